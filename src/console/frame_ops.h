// A frame of the renderer taken apart into the operations it asks of a terminal, for a console
// that is driven by calls (place the cursor, write cells, fill cells) rather than by escape
// sequences. Pure and portable, so it is tested on every platform.
#pragma once

#include <string_view>
#include <vector>

struct FrameOp {
    enum class Kind {
        Text,            // text: printable bytes, written from the cursor on
        MoveTo,          // row, column: the cursor's new place, 1-based
        EraseLine,       // blank from the cursor to the right edge
        EraseDisplay,    // blank the whole terminal
        CarriageReturn,  // the cursor to column 1
        LineFeed,        // the cursor one row down, scrolling at the bottom
        Ignored,         // never returned: showing or hiding the cursor, the resize request
    };
    Kind kind = Kind::Ignored;
    int row = 0;
    int column = 0;
    std::string_view text;
};

// Returns the operations of frame in order. A cursor position without parameters is row 1,
// column 1. Any other sequence, and any control byte but CR and LF, is dropped.
std::vector<FrameOp> parseFrame(std::string_view frame);
