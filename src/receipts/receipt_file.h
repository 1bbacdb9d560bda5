// Loading the receipt list from a text file of amounts: asks for the name, shows every value as
// it is read, shows the counts and waits for Enter. A name that cannot be opened is shown with
// the system's reason and asked again. A file of more than kMaxReceipts values is shown in full,
// only the first kMaxReceipts are stored, and the program then ends. With a table column
// given, each file named is read as a table and its column's amounts are shown the same way; a
// table that cannot be read is shown with the reason and another name is asked for.
#pragma once

#include "receipts/receipt_reader.h"
#include "search/receipt_list.h"

// Fills receipts from the file that the user names, as a table when options name a column;
// ends the program with kExitBadInputData after the over-limit message.
void loadReceiptFile(ReceiptList& receipts, const ReadOptions& options = {});
