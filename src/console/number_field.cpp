#include "console/number_field.h"

#include "console/console.h"

namespace {

bool isFormatCharacter(char c) {
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '&':
        case '*':
        case '+':
        case ',':
        case '.':
        case '\\':
            return true;
        default:
            return false;
    }
}

// Returns the literal text from position up to the next format character, moving position to
// it. An underscore makes the character after it literal and is itself not printed.
std::string literalRun(std::string_view pattern, size_t& position) {
    std::string run;
    while (position < pattern.size() && !isFormatCharacter(pattern[position])) {
        if (pattern[position] == '_' && position + 1 < pattern.size()) ++position;
        run.push_back(pattern[position++]);
    }
    return run;
}

// Returns the width of the field at position, consuming a leading "+" and the "#" run.
size_t fieldWidth(std::string_view pattern, size_t& position) {
    if (position < pattern.size() && pattern[position] == '+') ++position;
    size_t width = 0;
    while (position < pattern.size() && pattern[position] == '#') {
        ++width;
        ++position;
    }
    return width;
}

}  // namespace

std::vector<std::string> usingPieces(std::string_view pattern,
                                     std::initializer_list<int64_t> numbers) {
    std::vector<std::string> pieces;
    size_t position = 0;
    for (int64_t number : numbers) {
        if (position >= pattern.size()) position = 0;
        pieces.push_back(literalRun(pattern, position));
        const size_t width = fieldWidth(pattern, position);
        std::string digits = std::to_string(number);
        if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
        pieces.push_back(std::move(digits));
        pieces.push_back(literalRun(pattern, position));
        // A format character that is not part of a "+#" field would stop every later run at the
        // same place; step over it so that the pattern is still used from its next text.
        if (position < pattern.size() && pattern[position] != '+' && pattern[position] != '#')
            ++position;
    }
    return pieces;
}

void printUsing(std::string_view pattern, std::initializer_list<int64_t> numbers,
                PrintEnding ending) {
    for (const std::string& piece : usingPieces(pattern, numbers))
        printText(piece, PrintEnding::None);
    if (ending == PrintEnding::Newline) printText("", PrintEnding::Newline);
}
