// Two displays that show the same screen: every hook is passed to the first, then the second.
// The dialogue uses it to write a plain transcript to a file while the terminal shows the screen.
#pragma once

#include "console/console.h"

struct DisplayPair : Display {
    Display& first;   // not owned
    Display& second;  // not owned

    DisplayPair(Display& a, Display& b) : first(a), second(b) {}
    void rowScrolledOff(const ScreenRow& row) override { toBoth(&Display::rowScrolledOff, row); }
    void screenCleared(const Screen& before) override { toBoth(&Display::screenCleared, before); }
    void screenSizeSet(const Screen& s) override { toBoth(&Display::screenSizeSet, s); }
    void outputChanged(const Screen& s) override { toBoth(&Display::outputChanged, s); }
    void beforeWait(const Screen& s) override { toBoth(&Display::beforeWait, s); }
    void duringWork(const Screen& s) override { toBoth(&Display::duringWork, s); }
    void finish(const Screen& s) override { toBoth(&Display::finish, s); }

  private:
    // Calls the hook on the first display, then on the second.
    template <typename Argument>
    void toBoth(void (Display::*hook)(const Argument&), const Argument& argument) {
        (first.*hook)(argument);
        (second.*hook)(argument);
    }
};
