// The display on a real terminal or console: draws the screen model through the renderer and
// sends each frame whole through the platform's writer. What the platform notices between
// frames (a resize, a return from a stop) reaches it through TerminalEvents, and it tells the
// platform's way out how much of the terminal the screen takes.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/renderer.h"

// Implemented by each platform's guard of the terminal.
struct TerminalEvents {
    virtual ~TerminalEvents() = default;
    // Returns whether the terminal must be drawn in full (it was resized, or the program was
    // resumed) and clears the request. Cheap: called between the steps of a search.
    virtual bool takeRedrawRequest() = 0;
    // Tells the way out how many terminal rows the last frame took (0: the display finished).
    virtual void noteShownRows(int rows) = 0;
};

// Draws before every wait, and while output runs at most every kDrawInterval; output held back
// by that pacing is drawn by duringWork once the interval has passed, so the last progress step
// before a long silent computation still shows. A redraw request, or a terminal whose size
// differs from the last frame's, makes the next draw a full one. The rows that scroll off the
// screen between two frames are kept, up to kScrollbackRowsKept of the latest, and the next
// frame puts them into the terminal's scrollback. A failed write is the writer's to report: it
// throws, and nothing here catches it.
struct TerminalDisplay : Display {
    static constexpr std::chrono::milliseconds kDrawInterval{30};
    // More than a terminal keeps by default (tmux 2000 rows, xterm 1024); the oldest beyond it
    // would scroll out of the terminal's scrollback at once anyway.
    static constexpr size_t kScrollbackRowsKept = 10000;

    std::function<void(std::string_view)> write;  // sends one whole frame
    std::function<TerminalSize()> querySize;      // the terminal's size now
    TerminalEvents* events = nullptr;             // not owned; null: no events
    TerminalView view;
    bool resizeRequested = false;  // the resize request has been sent
    bool fullRedrawDue = false;    // a redraw request was taken and not yet drawn
    std::chrono::steady_clock::time_point lastDraw{};
    bool heldBack = false;               // output came after the last frame and is not drawn yet
    std::vector<ScreenRow> scrolledOff;  // rows that left the screen since the last frame,
                                         // oldest first; the latest kScrollbackRowsKept count

    TerminalDisplay(std::function<void(std::string_view)> sink, std::function<TerminalSize()> size,
                    TerminalEvents* terminalEvents = nullptr);

    // Keeps the row for the next frame, which puts it into the terminal's scrollback.
    void rowScrolledOff(const ScreenRow& row) override;
    // Asks a terminal smaller than 80x25 to grow, once.
    void screenSizeSet(const Screen& screen) override;
    // Draws when kDrawInterval has passed since the last frame, or a redraw is due.
    void outputChanged(const Screen& screen) override;
    // Draws now.
    void beforeWait(const Screen& screen) override;
    // Draws output held back once kDrawInterval has passed, and draws in full when a redraw is
    // due; else does nothing.
    void duringWork(const Screen& screen) override;
    // Draws the last screen and puts the cursor on the line below it.
    void finish(const Screen& screen) override;
    // Draws now, in full when a redraw is due or the terminal's size changed.
    void draw(const Screen& screen);

  private:
    // Returns whether a full redraw is due, taking a waiting request from events.
    bool redrawDue();
};
