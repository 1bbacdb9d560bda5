#include "receipts/review.h"

// Placeholder until the review screen lands: the list is taken as it stands.
void reviewReceipts(ReceiptList&) {}
void editReceipt(ReceiptList&) {}
