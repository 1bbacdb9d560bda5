// The small prompts that several screens share: the yes/no question, the dropping of waiting
// key presses, and the blanking of a screen line from a column to the right edge.
#pragma once

#include <string_view>

// Asks until the answer is a single Y, y, N or n; returns 1 for yes, 0 for no. With row and
// column both non-zero the line is blanked from there and the prompt shown there again on
// every attempt; otherwise each attempt takes its own line.
int askYesNo(std::string_view prompt, int row, int column);
// Drops up to 20 waiting key presses; never waits.
void flushKeyboard();
// Blanks the row from the column through column 80 and leaves the cursor at row, column.
void clearLineFrom(int row, int column);
