// The main driver: the loop over goals, and for each goal the loop over calculations on what is
// left of the receipt list while it still reaches the goal.
#pragma once

#include "receipts/receipt_reader.h"
#include "search/bundle.h"

// Runs the whole dialogue on the active console, each calculation by the strategy and each
// receipt file read by the options; returns the exit status (0 when the user ends it, 1 when
// the input ended before that, 4 after the over-limit end).
int runProgram(Strategy strategy = Strategy::LeastExcess, const ReadOptions& files = {});
