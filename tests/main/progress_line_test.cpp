// The progress line's decisions on a clock that the test moves by hand: when it appears, what it
// shows, how often it is redrawn, and how it is cleared.
#include "main/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "search/bundling.h"

namespace {

using std::chrono::milliseconds;

// One thing that happens to the line: the clock moves to `at`, then the hook is called.
struct Step {
    int at;  // milliseconds since the line was made
    enum { Opening, Header, Start, Working, Clear } hook;
    SearchMethod method = SearchMethod::Add;
    int32_t value = 0;  // Header: the candidates; Start: the start position
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> writes;  // every write, in order
};

std::string blanks(size_t n) {
    return std::string(n, ' ');
}

const std::string kDelLine = "receipt-bundler: search 1 (del), 27 receipts, start 3, 0.6 s";
const std::string kLongLine = "receipt-bundler: search 1 (Add), 1001 receipts, start 250, 0.7 s";
const std::string kShortLine = "receipt-bundler: search 2 (del), 1.2 s";
const std::string kFirstLine = "receipt-bundler: search 1 (Add), 0.5 s";

const Case kCases[] = {
    {"QuietForTheFirstHalfSecond",
     {{0, Step::Opening},
      {10, Step::Header, SearchMethod::Add, 12},
      {499, Step::Working},
      {499, Step::Clear}},
     {}},
    {"AppearsAfterTheDelayWithWhatTheSearchIsAt",
     {{0, Step::Opening, SearchMethod::Del},
      {1, Step::Header, SearchMethod::Del, 27},
      {2, Step::Start, SearchMethod::Del, 3},
      {600, Step::Working}},
     {"\r" + kDelLine}},
    {"BeforeTheHeaderOnlyTheSearchIsShown",
     {{0, Step::Opening}, {500, Step::Working}},
     {"\r" + kFirstLine}},
    {"RedrawnAtMostEveryTenthOfASecond",
     {{0, Step::Opening},
      {550, Step::Working},
      {600, Step::Working},
      {649, Step::Working},
      {650, Step::Working}},
     {"\r" + kFirstLine, "\rreceipt-bundler: search 1 (Add), 0.6 s"}},
    {"EverySearchCountsAndStartsItsFiguresAfresh",
     {{0, Step::Opening},
      {0, Step::Header, SearchMethod::Add, 1001},
      {0, Step::Start, SearchMethod::Add, 250},
      {700, Step::Working},
      {1234, Step::Opening, SearchMethod::Del}},
     // The shorter line covers the end of the longer one with blanks.
     {"\r" + kLongLine, "\r" + kShortLine + blanks(kLongLine.size() - kShortLine.size())}},
    {"ClearBlanksTheWidestLineOnce",
     {{0, Step::Opening, SearchMethod::Del},
      {1, Step::Header, SearchMethod::Del, 27},
      {2, Step::Start, SearchMethod::Del, 3},
      {600, Step::Working},
      {601, Step::Clear},
      {602, Step::Clear}},
     {"\r" + kDelLine, "\r" + blanks(kDelLine.size()) + "\r"}},
    {"AfterAClearItAppearsAgainAtOnce",
     {{0, Step::Opening}, {500, Step::Working}, {510, Step::Clear}, {520, Step::Working}},
     {"\r" + kFirstLine, "\r" + blanks(kFirstLine.size()) + "\r", "\r" + kFirstLine}},
};

class ProgressLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(ProgressLineCases, WritesExactlyTheseBytes) {
    const Case& c = GetParam();
    const ProgressLine::Clock::time_point origin{};
    ProgressLine::Clock::time_point now = origin;
    std::vector<std::string> writes;
    ProgressLine line([&](std::string_view text) { writes.emplace_back(text); },
                      [&] { return now; });
    for (const Step& step : c.steps) {
        now = origin + milliseconds(step.at);
        switch (step.hook) {
            case Step::Opening:
                line.opening(step.method);
                break;
            case Step::Header:
                line.header(step.method, step.value, 100);
                break;
            case Step::Start:
                line.startPosition(step.value);
                break;
            case Step::Working:
                line.working();
                break;
            case Step::Clear:
                line.clear();
                break;
        }
    }
    EXPECT_EQ(writes, c.writes);
}

INSTANTIATE_TEST_SUITE_P(ProgressLine, ProgressLineCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A list that keeps the core searching, and the way it searches.
struct LongSearch {
    const char* name;
    std::vector<int32_t> amounts;
    int32_t goal;
};

// No pass meets the odd goals exactly. One refund is walked by the fast search; seventeen whose
// partial sums all differ are too many for it, and the enumeration runs.
const LongSearch kLongSearches[] = {
    {"FastSearchWithARefund",
     {1076, 1762, -1266, 586, 218, 1126, 1992, 256, 1282, 298, 1148, 360, 1574, 1666, 1800, 494},
     7001},
    {"EnumerationOfManyRefunds",
     {-2,    -4,    -8,     -16,    -32,    -64,     -128,   -256,   -512,   -1024, -2048,
      -4096, -8192, -16384, -32768, -65536, -131072, 200002, 200010, 200020, 200100},
     268995},
};

class CoreDrawsTheLine : public ::testing::TestWithParam<LongSearch> {};

// Driven by the core on a clock that moves 50 ms at every look, a long search draws the line
// while it runs; every drawing is one line that fits a terminal of 80 columns, and the clear
// leaves nothing on it.
TEST_P(CoreDrawsTheLine, WhileItSearches) {
    const LongSearch& c = GetParam();
    ProgressLine::Clock::time_point now{};
    std::string written;
    int drawings = 0;
    ProgressLine line(
        [&](std::string_view text) {
            written += text;
            ++drawings;
        },
        [&] { return now += milliseconds(50); });
    bundleLeastExcess(c.amounts, c.goal, GoalAnswers{}, &line);
    EXPECT_GT(drawings, 2);
    line.clear();
    // What the terminal shows after every carriage return: the last piece must be blank.
    size_t from = 0;
    std::string piece;
    for (size_t at = 0; at <= written.size(); ++at) {
        if (at == written.size() || written[at] == '\r') {
            piece = written.substr(from, at - from);
            EXPECT_LT(piece.size(), 80u) << piece;
            EXPECT_EQ(piece.find('\n'), std::string::npos) << piece;
            from = at + 1;
        }
    }
    EXPECT_EQ(written.back(), '\r');
    const size_t lastDrawing = written.rfind("receipt-bundler: search ");
    ASSERT_NE(lastDrawing, std::string::npos);
    EXPECT_EQ(written.find_first_not_of(' ', written.find('\r', lastDrawing) + 1),
              written.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(ProgressLine, CoreDrawsTheLine, ::testing::ValuesIn(kLongSearches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
