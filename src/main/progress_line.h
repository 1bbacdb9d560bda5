// The one-line progress indicator of a bundling run from the command line: nothing during the
// first half second, then one line that is redrawn now and then with what the search is at, and
// a clear that leaves the line empty when the bundling is done. It decides and formats only:
// the caller gives it the clock and the writer, and uses it only when the stream is a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "search/search_observer.h"

class ProgressLine : public SearchObserver {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using Write = std::function<void(std::string_view)>;

    // How long a bundling runs before the line appears.
    static constexpr Clock::duration kDelay = std::chrono::milliseconds(500);
    // The least time between two drawings of the line.
    static constexpr Clock::duration kRedrawInterval = std::chrono::milliseconds(100);

    // Starts the clock: the line may appear kDelay after now() returns here.
    ProgressLine(Write write, Now now);

    void opening(SearchMethod method) override;
    void header(SearchMethod method, int32_t n, int64_t workingGoal) override;
    void startPosition(int32_t start) override;
    void working() override;

    // Overwrites the line with blanks and returns the cursor to its start, when it is shown.
    void clear();
    // Returns the text the line shows now, without the carriage return that leads it.
    std::string text() const;

  private:
    // Draws the line when the delay has passed and the last drawing is old enough.
    void maybeDraw();

    Write write_;                              // receives every byte of the line
    Now now_;                                  // the clock
    Clock::time_point began_;                  // when the bundling started
    Clock::time_point lastDraw_;               // when the line was last drawn
    bool shown_ = false;                       // the line is on the screen
    size_t shownWidth_ = 0;                    // how many columns the line last drawn takes
    int32_t searches_ = 0;                     // searches opened so far, the one running included
    SearchMethod method_ = SearchMethod::Add;  // the method of the search running
    int32_t candidates_ = 0;  // how many candidates it goes through; 0 before its header
    int32_t start_ = 0;       // the start position it is at; 0 before the first
};
