#include "search/search.h"

// Placeholder until the calculation lands.
void searchCombination(ReceiptList&, CandidateList&, ReceiptState&, int64_t&, int64_t&,
                       std::string&, std::string&) {}
