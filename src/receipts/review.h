// The review and correction screen: the receipt list in four columns of 20, and the small
// dialog that adds an amount at the end, changes one, or deletes one. One screen holds 80
// entries; a longer list is shown in pages of 80, the question standing under the last page.
#pragma once

#include <cstdint>

#include "receipts/receipt_list.h"

constexpr int32_t kEntriesPerPage = 80;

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
// Shows the list and asks whether to correct it, until the user answers no.
void reviewReceipts(ReceiptList& receipts);
// Moves the list through one correction: Add, Change or Delete, chosen from a menu.
void editReceipt(ReceiptList& receipts);
