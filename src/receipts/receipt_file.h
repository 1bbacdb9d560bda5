// Loading the receipt list from a text file of amounts: asks for the name, shows every value as
// it is read, shows the counts and waits for Enter. A name that cannot be opened is shown with
// the system's reason and asked again. A file of more than kMaxReceipts values is shown in full,
// only the first kMaxReceipts are stored, and the program then ends.
#pragma once

#include "search/receipt_list.h"

// Fills receipts from the file that the user names; ends the program with kExitBadInputData
// after the over-limit message.
void loadReceiptFile(ReceiptList& receipts);
