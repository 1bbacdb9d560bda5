#include "console/display_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes the name of every hook it is given into a shared log, behind its own tag.
struct LoggingDisplay : Display {
    std::string tag;
    std::vector<std::string>& log;
    LoggingDisplay(std::string t, std::vector<std::string>& l) : tag(std::move(t)), log(l) {}
    void rowScrolledOff(const ScreenRow& row) override {
        log.push_back(tag + " scrolled " + std::string(row.begin(), row.begin() + 2));
    }
    void screenCleared(const Screen& before) override {
        log.push_back(tag + " cleared " + before.rowText(1));
    }
    void screenSizeSet(const Screen&) override { log.push_back(tag + " size"); }
    void outputChanged(const Screen&) override { log.push_back(tag + " output"); }
    void beforeWait(const Screen&) override { log.push_back(tag + " wait"); }
    void duringWork(const Screen&) override { log.push_back(tag + " work"); }
    void finish(const Screen&) override { log.push_back(tag + " finish"); }
};

TEST(DisplayPair, EveryHookReachesBothDisplaysInOrder) {
    std::vector<std::string> log;
    LoggingDisplay a("a", log), b("b", log);
    DisplayPair pair(a, b);
    Screen screen;
    screen.cells[0][0] = 'h';
    screen.cells[0][1] = 'i';
    Display& display = pair;
    display.screenSizeSet(screen);
    display.outputChanged(screen);
    display.rowScrolledOff(screen.cells[0]);
    display.screenCleared(screen);
    display.duringWork(screen);
    display.beforeWait(screen);
    display.finish(screen);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a size", "b size", "a output", "b output", "a scrolled hi",
                                        "b scrolled hi", "a cleared hi", "b cleared hi", "a work",
                                        "b work", "a wait", "b wait", "a finish", "b finish"}));
}

}  // namespace
