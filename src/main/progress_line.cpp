#include "main/progress_line.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kPrefix = "receipt-bundler: search ";

}  // namespace

ProgressLine::ProgressLine(Write write, Now now)
    : write_(std::move(write)), now_(std::move(now)), began_(now_()) {}

void ProgressLine::opening(SearchMethod method) {
    ++searches_;
    method_ = method;
    candidates_ = 0;
    start_ = 0;
    maybeDraw();
}

void ProgressLine::header(SearchMethod, int32_t n, int64_t) {
    candidates_ = n;
    maybeDraw();
}

void ProgressLine::startPosition(int32_t start) {
    start_ = start;
    maybeDraw();
}

void ProgressLine::working() {
    maybeDraw();
}

std::string ProgressLine::text() const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now_() - began_);
    const int64_t tenths = elapsed.count() / 100;
    std::string line = std::string(kPrefix) + std::to_string(searches_);
    line += method_ == SearchMethod::Add ? " (Add)" : " (del)";
    if (candidates_ > 0) {
        line += ", " + std::to_string(candidates_) + " receipts";
        if (start_ > 0) line += ", start " + std::to_string(start_);
    }
    line += ", " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    return line;
}

void ProgressLine::maybeDraw() {
    const Clock::time_point at = now_();
    if (at - began_ < kDelay) return;
    if (shown_ && at - lastDraw_ < kRedrawInterval) return;
    const std::string line = text();
    // A shorter line than the last one covers what is left of it with blanks.
    std::string frame = "\r" + line;
    if (line.size() < shownWidth_) frame += std::string(shownWidth_ - line.size(), ' ');
    write_(frame);
    shown_ = true;
    shownWidth_ = std::max(shownWidth_, line.size());
    lastDraw_ = at;
}

void ProgressLine::clear() {
    if (!shown_) return;
    // Built by appends: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal plus a temporary.
    std::string blank(1, '\r');
    blank.append(shownWidth_, ' ');
    blank += '\r';
    write_(blank);
    shown_ = false;
    shownWidth_ = 0;
}
