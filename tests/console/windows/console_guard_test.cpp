#include "console/windows/console_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A second guard would save the key mode as the one to restore, and its end would remove the
// first guard's control handler: the console would stay in key mode.
TEST(ConsoleGuard, ASecondGuardIsRefusedAndTheFirstKeepsItsState) {
    {
        ConsoleGuard first(nullptr, nullptr);
        EXPECT_THROW(ConsoleGuard(nullptr, nullptr), std::logic_error);
        first.noteResize();
        EXPECT_TRUE(first.takeRedrawRequest()) << "the first guard's state is untouched";
    }
    // Once the first is gone, the console can be taken again.
    ConsoleGuard next(nullptr, nullptr);
    EXPECT_FALSE(next.takeRedrawRequest());
}

}  // namespace
