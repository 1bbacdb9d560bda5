#include "console/frame_ops.h"

namespace {

constexpr char kEscapeByte = '\x1b';

bool isFinalByte(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

// Returns the operation of the control sequence "ESC [ parameters final".
FrameOp controlOp(std::string_view parameters, char final) {
    FrameOp op;
    if (final == 'H') {
        op.kind = FrameOp::Kind::MoveTo;
        op.row = 1;
        op.column = 1;
        const size_t split = parameters.find(';');
        const auto number = [](std::string_view digits) {
            int n = 0;
            for (char c : digits) {
                if (c < '0' || c > '9') return 1;
                n = n * 10 + (c - '0');
                if (n > 9999) return 9999;
            }
            return n > 0 ? n : 1;
        };
        op.row = number(parameters.substr(0, split));
        if (split != std::string_view::npos) op.column = number(parameters.substr(split + 1));
    } else if (final == 'K' && parameters.empty()) {
        op.kind = FrameOp::Kind::EraseLine;
    } else if (final == 'J' && parameters == "2") {
        op.kind = FrameOp::Kind::EraseDisplay;
    }
    return op;
}

}  // namespace

std::vector<FrameOp> parseFrame(std::string_view frame) {
    std::vector<FrameOp> ops;
    size_t i = 0;
    while (i < frame.size()) {
        const unsigned char c = frame[i];
        if (c == kEscapeByte) {
            if (i + 1 >= frame.size() || frame[i + 1] != '[') {
                ++i;
                continue;
            }
            size_t end = i + 2;
            while (end < frame.size() && !isFinalByte(frame[end]))
                ++end;
            if (end >= frame.size()) break;
            FrameOp op = controlOp(frame.substr(i + 2, end - i - 2), frame[end]);
            if (op.kind != FrameOp::Kind::Ignored) ops.push_back(op);
            i = end + 1;
        } else if (c == '\r' || c == '\n') {
            FrameOp op;
            op.kind = c == '\r' ? FrameOp::Kind::CarriageReturn : FrameOp::Kind::LineFeed;
            ops.push_back(op);
            ++i;
        } else if (c >= 32 && c <= 126) {
            size_t end = i + 1;
            while (end < frame.size() && static_cast<unsigned char>(frame[end]) >= 32 &&
                   static_cast<unsigned char>(frame[end]) <= 126)
                ++end;
            FrameOp op;
            op.kind = FrameOp::Kind::Text;
            op.text = frame.substr(i, end - i);
            ops.push_back(op);
            i = end;
        } else {
            ++i;
        }
    }
    return ops;
}
