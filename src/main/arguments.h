// The command line: --help and --version, and the refusal of anything else. The program takes
// no other arguments; with none it starts its dialogue as usual.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "console/exit_status.h"

// Returns nullopt when there are no arguments, so the dialogue starts; otherwise prints the
// usage text or "receipt-bundler <version>" to out, or one line naming a bad argument to err,
// and returns the exit status. Every argument must be --help or --version; the first decides.
std::optional<int> handleArguments(int argc, char** argv, std::string_view version, std::FILE* out,
                                   std::FILE* err);
