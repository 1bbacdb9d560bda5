// The review and correction screen: the receipt list in four columns of 20, and the small
// dialog that adds an amount at the end, changes one, or deletes one.
#pragma once

#include "receipts/receipt_list.h"

// Shows the list and asks whether to correct it, until the user answers no.
void reviewReceipts(ReceiptList& receipts);
// One correction: Add, Change or Delete, chosen from a menu.
void editReceipt(ReceiptList& receipts);
