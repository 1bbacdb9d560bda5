// The review and correction screen: the receipt list in four columns of 20, and the small
// dialog that adds an amount at the end, changes one, or deletes one. One screen holds 80
// entries; a longer list is shown in pages of 80, the question standing under the last page.
#pragma once

#include <cstdint>

#include "search/receipt_list.h"

constexpr int32_t kEntriesPerPage = 80;

// A place on the screen, both counted from 1.
struct ScreenPlace {
    int row;
    int column;
};

// Returns the place of entry k on a screen of entries 1 to 80: rows 4 to 23, columns of 20
// starting in columns 1, 22, 43 and 64. Beyond entry 80 the column lies off the screen.
ScreenPlace listPosition(int32_t k);
// Returns the page, counted from 0, on which entry k is shown.
int32_t listPage(int32_t k);
// Returns the place of entry k on its own page.
ScreenPlace pagePosition(int32_t k);
// Returns when the user answers no to correcting the list; shows the list before every question
// and applies each correction asked for.
void reviewReceipts(ReceiptList& receipts);
// Returns after one correction of the list, Add, Change or Delete, chosen from a menu; Change
// and Delete of an empty list return at once.
void editReceipt(ReceiptList& receipts);
