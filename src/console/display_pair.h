// Two displays that show the same screen: every hook is passed to the first, then the second.
// The dialogue uses it to write a plain transcript to a file while the terminal shows the screen.
#pragma once

#include "console/console.h"

struct DisplayPair : Display {
    Display& first;   // not owned
    Display& second;  // not owned

    DisplayPair(Display& a, Display& b) : first(a), second(b) {}
    void rowScrolledOff(const ScreenRow& row) override {
        first.rowScrolledOff(row);
        second.rowScrolledOff(row);
    }
    void screenCleared(const Screen& before) override {
        first.screenCleared(before);
        second.screenCleared(before);
    }
    void screenSizeSet(const Screen& screen) override {
        first.screenSizeSet(screen);
        second.screenSizeSet(screen);
    }
    void outputChanged(const Screen& screen) override {
        first.outputChanged(screen);
        second.outputChanged(screen);
    }
    void beforeWait(const Screen& screen) override {
        first.beforeWait(screen);
        second.beforeWait(screen);
    }
    void duringWork(const Screen& screen) override {
        first.duringWork(screen);
        second.duringWork(screen);
    }
    void finish(const Screen& screen) override {
        first.finish(screen);
        second.finish(screen);
    }
};
