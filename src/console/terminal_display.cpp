/*
 * Paces the drawing of the screen model and hands each finished frame to a sink in one write. New
 * output is either drawn at once or marked in heldBack, which duringWork picks up after
 * kDrawInterval; beforeWait and finish draw regardless of the interval. Rows that scroll off
 * gather in scrolledOff between frames, and draw passes the newest of them to renderFrame and then
 * empties the list.
 */
#include "console/terminal_display.h"

#include <algorithm>
#include <span>
#include <string>

TerminalDisplay::TerminalDisplay(std::function<void(std::string_view)> sink,
                                 std::function<TerminalSize()> size, TerminalEvents* terminalEvents)
    : write(std::move(sink)), querySize(std::move(size)), events(terminalEvents) {
    view.size = querySize();
}

void TerminalDisplay::rowScrolledOff(const ScreenRow& row) {
    // Stored as a copy, because the screen overwrites its row 1 right after this call.
    scrolledOff.push_back(row);
    // The oldest go in batches, so that each row costs the same however much scrolls.
    if (scrolledOff.size() >= 2 * kScrollbackRowsKept)
        scrolledOff.erase(scrolledOff.begin(), scrolledOff.end() - kScrollbackRowsKept);
}

void TerminalDisplay::screenSizeSet(const Screen&) {
    view.size = querySize();
    if (resizeRequested) return;
    if (view.size.rows < kScreenRows || view.size.columns < kScreenColumns) {
        // The terminal may or may not grow; if it does, the next frame sees the new size.
        std::string request;
        appendResizeRequest(request);
        write(request);
        resizeRequested = true;
    }
}

bool TerminalDisplay::redrawDue() {
    // The answer stays in fullRedrawDue until draw clears it, so when outputChanged or duringWork
    // has asked first, draw still gets true.
    if (events && events->takeRedrawRequest()) fullRedrawDue = true;
    return fullRedrawDue;
}

void TerminalDisplay::outputChanged(const Screen& screen) {
    if (redrawDue() || std::chrono::steady_clock::now() - lastDraw >= kDrawInterval) {
        draw(screen);
    } else {
        heldBack = true;
    }
}

void TerminalDisplay::beforeWait(const Screen& screen) {
    draw(screen);
}

void TerminalDisplay::duringWork(const Screen& screen) {
    if (redrawDue() || (heldBack && std::chrono::steady_clock::now() - lastDraw >= kDrawInterval))
        draw(screen);
}

void TerminalDisplay::draw(const Screen& screen) {
    // Asked before every frame: a console may resize without telling anyone.
    const TerminalSize size = querySize();
    if (redrawDue() || size != view.size) {
        view.size = size;
        view.known = false;
        fullRedrawDue = false;
    }
    std::string frame;
    const std::span<const ScreenRow> latest(scrolledOff);
    // Up to 2 * kScrollbackRowsKept - 1 rows can be waiting, since rowScrolledOff trims only at
    // twice the limit; the older surplus is left out here.
    renderFrame(screen, view, frame, latest.last(std::min(latest.size(), kScrollbackRowsKept)));
    scrolledOff.clear();
    if (!frame.empty()) write(frame);
    if (events) events->noteShownRows(shownArea(view.size).rows);
    lastDraw = std::chrono::steady_clock::now();
    heldBack = false;
}

void TerminalDisplay::finish(const Screen& screen) {
    draw(screen);
    char below[kBelowScreenCapacity];
    write(std::string_view(below, belowScreenText(shownArea(view.size).rows, below)));
    // The cursor already stands below the screen, so 0 reports that no rows are left to move it
    // past.
    if (events) events->noteShownRows(0);
}
