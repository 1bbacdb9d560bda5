#include "console/line_input.h"

void echoTyped(Console& console, std::string_view text) {
    for (char c : text) {
        printText(console.screen, std::string_view(&c, 1), PrintEnding::None);
    }
    if (console.display) console.display->outputChanged(console.screen);
}

void echoEnter(Console& console) {
    printText(console.screen, "", PrintEnding::Newline);
    if (console.display) console.display->outputChanged(console.screen);
}

namespace {

// Removes a final LF, a final CR, or a final CR LF.
void dropLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

std::optional<std::string> StreamKeyboard::readLine(Console& console) {
    if (ended) return std::nullopt;
    std::string line;
    int c;
    while ((c = std::getc(stream)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (c == EOF) {
        ended = true;
        if (line.empty()) return std::nullopt;
    }
    dropLineEnd(line);
    echoTyped(console, line);
    echoEnter(console);
    return line;
}

std::optional<std::string> ScriptedKeyboard::readLine(Console& console) {
    if (lines.empty()) return std::nullopt;
    std::string line = std::move(lines.front());
    lines.pop_front();
    echoTyped(console, line);
    echoEnter(console);
    return line;
}

std::string ScriptedKeyboard::inkey() {
    if (pendingKeys.empty()) return {};
    std::string key = std::move(pendingKeys.front());
    pendingKeys.pop_front();
    return key;
}
