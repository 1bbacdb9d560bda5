// The exit statuses of the whole program, one table for the dialogue and the command line, so
// that a script can tell a bad file from a bad option from success.
#pragma once

inline constexpr int kExitUserEnded = 0;      // the user ended it
inline constexpr int kExitInputEnded = 1;     // the input ended before the user ended it
inline constexpr int kExitBadArguments = 2;   // usage: an argument that is not understood
// the output cannot be written, the memory cannot serve the search, or an unexpected failure
inline constexpr int kExitInternalError = 3;
inline constexpr int kExitBadInputData = 4;   // more than 1001 receipts, or a field not an amount
inline constexpr int kExitBadInputFile = 5;   // an input file that cannot be opened or read
