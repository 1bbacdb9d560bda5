// The plain transcript: what a script or a log sees when standard output is not a terminal.
// No escape sequences. A row that scrolls off the top is written at once; at a clear and at the
// end the screen is written as a page (its rows up to the last non-blank one, then "\f\n").
// A page on which nothing was written at all is left out. Control bytes are written as "?".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

struct TranscriptDisplay : Display {
    std::function<void(std::string_view)> write;  // where the transcript goes
    bool rowsWrittenOnPage = false;  // a row has scrolled off since the last page was written

    explicit TranscriptDisplay(std::function<void(std::string_view)> sink)
        : write(std::move(sink)) {}
    void rowScrolledOff(const ScreenRow& row) override;
    void screenCleared(const Screen& before) override;
    void finish(const Screen& screen) override;

  private:
    void writeRow(const ScreenRow& row);
    void writePage(const Screen& screen);
};

// Returns the row as the transcript writes it: trailing blanks removed, control bytes as "?".
std::string transcriptRow(const ScreenRow& row);
