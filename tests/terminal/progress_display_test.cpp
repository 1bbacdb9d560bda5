// The progress screen of a search on a real terminal: the enumeration prints nothing between
// start positions and records, so what the display's pacing held back must still reach the
// terminal during the silent work that follows, without a frame for every step.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "calculation/progress_screen.h"
#include "console/console.h"
#include "console/terminal_display.h"

namespace {

// A platform that asks for one full redraw when told to, as a resize or a resume would.
struct ResizeEvents : TerminalEvents {
    bool resized = false;
    bool takeRedrawRequest() override { return std::exchange(resized, false); }
    void noteShownRows(int) override {}
};

struct ProgressDisplay : ::testing::Test {
    std::string sent;
    ResizeEvents events;
    TerminalDisplay display{[this](std::string_view text) { sent.append(text); },
                            [] { return TerminalSize{}; }, &events};

    void SetUp() override {
        resetConsole(nullptr, &display);
        display.beforeWait(console().screen);
        // As if a frame had just been drawn and output went on at full speed: the display's own
        // pacing never draws during the test.
        display.lastDraw = std::chrono::steady_clock::now() + std::chrono::hours(1);
        sent.clear();
    }
    void TearDown() override { resetConsole(nullptr, nullptr); }
};

TEST_F(ProgressDisplay, HeldBackProgressIsDrawnOnceTheIntervalHasPassed) {
    // A burst of progress right after a frame is held back, and the work that follows gets it
    // drawn only after the interval.
    display.lastDraw = std::chrono::steady_clock::now();
    showSearchHeader(4, 8, kAddTexts);
    showStartPosition(1);
    showTempMin(std::vector<int32_t>{0, 0, 1, 1, 0}, 9, 4);
    keepScreenShown();
    EXPECT_EQ(sent, "") << "drawn within the interval";

    display.lastDraw = std::chrono::steady_clock::now() - 2 * TerminalDisplay::kDrawInterval;
    keepScreenShown();
    EXPECT_NE(sent.find("Target = 4 / Goal =  8yen (Add method)"), std::string::npos) << sent;
    EXPECT_NE(sent.find("I = 1"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Temp Min.: 9"), std::string::npos) << sent;
    EXPECT_NE(sent.find("110"), std::string::npos) << sent;

    // Nothing new: the next chance to catch up draws nothing.
    sent.clear();
    display.lastDraw = std::chrono::steady_clock::now() - 2 * TerminalDisplay::kDrawInterval;
    keepScreenShown();
    EXPECT_EQ(sent, "");
}

TEST_F(ProgressDisplay, WorkWithoutOutputDrawsInFullAfterAResize) {
    showSearchHeader(4, 8, kAddTexts);
    printText("changed", PrintEnding::None);
    sent.clear();
    keepScreenShown();
    EXPECT_EQ(sent, "") << "drawn within the interval, with no resize";

    events.resized = true;
    keepScreenShown();
    EXPECT_NE(sent.find("\x1b[2J"), std::string::npos) << "not drawn in full: " << sent;
    EXPECT_NE(sent.find("changed"), std::string::npos) << sent;
    sent.clear();
    keepScreenShown();
    EXPECT_EQ(sent, "") << "drawn twice for one resize";
}

}  // namespace
