// Formatted number fields: a pattern in which a run of "#" (optionally led by "+") is a
// right-aligned number field and other characters up to the next format character are text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

// Returns the pieces that printUsing prints, in order, each printed without an ending: for every
// number the text before its field, the field, and the text after it. After the last number
// nothing more of the pattern is printed.
std::vector<std::string> usingPieces(std::string_view pattern,
                                     std::initializer_list<int64_t> numbers);
// Prints the numbers through the fields of the pattern at the cursor, then the ending.
void printUsing(std::string_view pattern, std::initializer_list<int64_t> numbers,
                PrintEnding ending);
