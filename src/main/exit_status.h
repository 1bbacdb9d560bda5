// The exit statuses of the whole program, one table for the dialogue and the command line, so
// that a script can tell success from a bad option, a bad file and a failed write.
#pragma once

inline constexpr int kExitUserEnded = 0;      // success: the dialogue ended by the user, or done
inline constexpr int kExitInputEnded = 1;     // the dialogue's input ended before the user ended it
inline constexpr int kExitBadArguments = 2;   // a usage error
inline constexpr int kExitInternalError = 3;  // the output cannot be written, or a failure
inline constexpr int kExitBadInputData = 4;   // more than 1001 receipts, a field not an amount
inline constexpr int kExitBadInputFile = 5;   // the input file cannot be opened or read
