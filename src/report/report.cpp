#include "report/report.h"

// Placeholder until the report lands: nothing is chosen, nothing is left to calculate.
int64_t reportResult(ReceiptList&, ReceiptState&, const int64_t&, const int64_t&,
                     const std::string&, const std::string&) {
    return 0;
}
void printRule() {}
