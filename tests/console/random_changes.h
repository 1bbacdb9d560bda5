// Random changes to a screen for the tests that follow a renderer's frames through many steps:
// the same generator state always gives the same change.
#pragma once

#include <random>
#include <string>

#include "console/screen.h"

// Makes one random change to the screen: a clear (one time in ten), a cursor move (three in
// ten) or a print of up to 89 characters, a third of them spaces and the others drawn from
// byteCount byte values starting at firstByte, ending its line half of the time.
inline void makeRandomChange(Screen& screen, std::mt19937& random, int firstByte, int byteCount) {
    const int action = random() % 10;
    if (action == 0) {
        clearScreen(screen);
    } else if (action < 4) {
        locate(screen, 1 + random() % kScreenRows, 1 + random() % kScreenColumns);
    } else {
        std::string text(random() % 90, ' ');
        for (char& c : text)
            c = random() % 3 == 0 ? ' ' : static_cast<char>(firstByte + random() % byteCount);
        printText(screen, text, random() % 2 ? PrintEnding::Newline : PrintEnding::None);
    }
}
