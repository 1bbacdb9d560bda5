/*
 * Writes rows as plain lines: scrolled-off rows go out at once, and writePage later adds those
 * still on the screen and closes the page.
 */
#include "console/transcript.h"

#include "console/control_bytes.h"

std::string transcriptRow(const ScreenRow& row) {
    return shownText(trimmedRow(row));
}

void TranscriptDisplay::writeRow(const ScreenRow& row) {
    std::string line = transcriptRow(row);
    line.push_back('\n');
    write(line);
}

void TranscriptDisplay::rowScrolledOff(const ScreenRow& row) {
    writeRow(row);
    rowsWrittenOnPage = true;
}

void TranscriptDisplay::writePage(const Screen& screen) {
    int last = kScreenRows;
    while (last > 0 && screen.rowText(last).empty())
        --last;
    // When rows have scrolled off, even a blank screen gets the form feed, which ends their page.
    if (last == 0 && !rowsWrittenOnPage) return;
    for (int r = 1; r <= last; ++r)
        writeRow(screen.cells[r - 1]);
    write("\f\n");
    rowsWrittenOnPage = false;
}

void TranscriptDisplay::screenCleared(const Screen& before) {
    writePage(before);
}

void TranscriptDisplay::finish(const Screen& screen) {
    writePage(screen);
}
