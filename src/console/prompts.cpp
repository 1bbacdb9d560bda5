#include "console/prompts.h"

#include <string>

#include "console/console.h"

namespace {

constexpr int kFlushedKeyLimit = 20;

}  // namespace

int askYesNo(std::string_view prompt, int row, int column) {
    flushKeyboard();
    printText("", PrintEnding::Newline);
    std::string answer;
    while (answer.size() != 1 ||
           std::string_view("YyNn").find(answer[0]) == std::string_view::npos) {
        if (row != 0 && column != 0) clearLineFrom(row, column);
        printText(prompt, PrintEnding::None);
        inputLine("", false);
        answer = readText();
    }
    const int result = (answer[0] == 'Y' || answer[0] == 'y') ? 1 : 0;
    printText("", PrintEnding::Newline);
    return result;
}

void flushKeyboard() {
    for (int i = 0; i < kFlushedKeyLimit; ++i)
        inkey();
}

void clearLineFrom(int row, int column) {
    locate(row, column);
    printText(spaces(81 - column), PrintEnding::None);
    locate(row, column);
}
