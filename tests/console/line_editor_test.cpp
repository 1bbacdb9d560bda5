#include "console/line_editor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/terminal.h"

namespace {

// ---- Key decoder ----

struct DecodeCase {
    const char* name;
    std::string bytes;
    bool complete;
    int key;
    size_t length;
};

TEST(DecodeKey, DecodesBytesAndSequences) {
    const std::vector<DecodeCase> cases = {
        {"letter", "a", false, 'a', 1},
        {"letter before more", "ab", false, 'a', 1},
        {"DEL", "\x7f", false, 127, 1},
        {"8-bit byte", "\xe9", false, 0xe9, 1},
        {"CSI up", "\x1b[A", false, kKeyUp, 3},
        {"SS3 up", "\x1bOA", false, kKeyUp, 3},
        {"CSI right, then a letter", "\x1b[Cx", false, kKeyRight, 3},
        {"modified left", "\x1b[1;5D", false, kKeyLeft, 6},
        {"CSI home", "\x1b[H", false, kKeyHome, 3},
        {"SS3 end", "\x1bOF", false, kKeyEnd, 3},
        {"VT220 home", "\x1b[1~", false, kKeyHome, 4},
        {"rxvt end", "\x1b[8~", false, kKeyEnd, 4},
        {"insert", "\x1b[2~", false, kKeyInsert, 4},
        {"delete", "\x1b[3~", false, kKeyDelete, 4},
        {"page down", "\x1b[6~", false, kKeyPageDown, 4},
        {"F1 as SS3", "\x1bOP", false, kKeyF1, 3},
        {"F4 as SS3", "\x1bOS", false, kKeyF4, 3},
        {"F5", "\x1b[15~", false, kKeyF5, 5},
        {"F6 after the gap at 16", "\x1b[17~", false, kKeyF6, 5},
        {"F10", "\x1b[21~", false, kKeyF10, 5},
        {"Linux console F3", "\x1b[[C", false, kKeyF3, 4},
        {"unknown tilde key", "\x1b[99~", false, kKeyUnknown, 5},
        {"unknown final", "\x1b[Z", false, kKeyUnknown, 3},
        {"ESC then a letter", "\x1bx", false, kEscape, 1},
        {"lone ESC, more may come", "\x1b", false, kKeyNone, 0},
        {"lone ESC, nothing more", "\x1b", true, kEscape, 1},
        {"cut-off CSI, more may come", "\x1b[1", false, kKeyNone, 0},
        {"cut-off CSI, nothing more", "\x1b[1", true, kKeyUnknown, 3},
        {"cut-off SS3, nothing more", "\x1bO", true, kKeyUnknown, 2},
        {"control byte inside CSI is kept", "\x1b[1\x03", false, kKeyUnknown, 3},
        {"overlong parameters", "\x1b[" + std::string(30, '1') + "~", false, kKeyUnknown,
         kMaxKeySequence},
        {"huge parameter value", "\x1b[99999999999~", false, kKeyUnknown, 14},
    };
    for (const DecodeCase& c : cases) {
        const KeyDecode decoded = decodeKey(c.bytes, c.complete);
        EXPECT_EQ(decoded.key, c.key) << c.name;
        EXPECT_EQ(decoded.length, c.length) << c.name;
    }
}

// Any input makes progress once no more bytes are coming, and asks for more only inside a
// short escape sequence: the keyboard can neither stall nor read past what it holds.
TEST(DecodeKey, AlwaysMakesProgressOnShortInputs) {
    for (int second = 0; second < 256; ++second) {
        for (int third = 0; third < 256; ++third) {
            const std::string bytes = {'\x1b', static_cast<char>(second), static_cast<char>(third)};
            for (size_t size = 1; size <= bytes.size(); ++size) {
                const std::string_view input(bytes.data(), size);
                const KeyDecode complete = decodeKey(input, true);
                ASSERT_GE(complete.length, 1u);
                ASSERT_LE(complete.length, size);
                ASSERT_NE(complete.key, kKeyNone);
                const KeyDecode partial = decodeKey(input, false);
                ASSERT_LE(partial.length, size);
                if (partial.length == 0) {
                    ASSERT_EQ(partial.key, kKeyNone);
                }
            }
        }
    }
}

TEST(InkeyText, GivesScanCodesForSpecialKeys) {
    const std::string ff(1, static_cast<char>(255));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a", "a"},
        {"\x1b[A", ff + char(72)},
        {"\x1b[B", ff + char(80)},
        {"\x1b[D", ff + char(75)},
        {"\x1b[C", ff + char(77)},
        {"\x1b[H", ff + char(71)},
        {"\x1b[F", ff + char(79)},
        {"\x1b[5~", ff + char(73)},
        {"\x1b[6~", ff + char(81)},
        {"\x1b[2~", ff + char(82)},
        {"\x1b[3~", ff + char(83)},
        {"\x1bOP", ff + char(59)},
        {"\x1b[15~", ff + char(63)},
        {"\x1b[21~", ff + char(68)},
        {"\x1b[Z", ""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(inkeyText(decodeKey(bytes, true).key), text) << bytes.substr(1);
    }
}

// ---- Line editor ----

constexpr int kBackspace = 127;
constexpr int kCtrlH = 8;
constexpr int kCtrlU = 21;
constexpr int kCtrlW = 23;
constexpr int kCtrlD = 4;

// Feeds keys to the editor and returns the step of the last one.
LineStep feed(LineEditor& editor, Console& console, const std::vector<int>& keys) {
    LineStep step = LineStep::Editing;
    for (int key : keys)
        step = editLine(editor, console, key);
    return step;
}

std::vector<int> typed(std::string_view text) {
    return std::vector<int>(text.begin(), text.end());
}

struct LineEditorTest : ::testing::Test {
    Console console;
    LineEditor editor;

    void type(std::string_view text) { feed(editor, console, typed(text)); }
    void press(int key) { editLine(editor, console, key); }
};

TEST_F(LineEditorTest, EchoesBehindThePromptAndEntersWithANewline) {
    printText(console.screen, "Goal? ", PrintEnding::None);
    type("100");
    EXPECT_EQ(console.screen.rowText(1), "Goal? 100");
    EXPECT_EQ(editLine(editor, console, '\r'), LineStep::Entered);
    EXPECT_EQ(editor.line, "100");
    EXPECT_EQ(console.screen.row, 2);
    EXPECT_EQ(console.screen.column, 1);
}

TEST_F(LineEditorTest, LineFeedAlsoEnters) {
    type("y");
    EXPECT_EQ(editLine(editor, console, '\n'), LineStep::Entered);
    EXPECT_EQ(editor.line, "y");
}

TEST_F(LineEditorTest, BackspaceNeverErasesThePrompt) {
    printText(console.screen, "? ", PrintEnding::None);
    type("12");
    press(kBackspace);
    press(kCtrlH);
    press(kBackspace);
    EXPECT_EQ(editor.line, "");
    EXPECT_EQ(console.screen.rowText(1), "?");
    EXPECT_EQ(console.screen.column, 3);
}

TEST_F(LineEditorTest, BackspaceCrossesBackOverARowBoundary) {
    locate(console.screen, 3, 79);
    type("abc");  // b fills column 80, c wraps to row 4
    ASSERT_EQ(console.screen.at(4, 1), 'c');
    press(kBackspace);
    press(kBackspace);
    EXPECT_EQ(editor.line, "a");
    EXPECT_EQ(console.screen.at(3, 79), 'a');
    EXPECT_EQ(console.screen.at(3, 80), ' ');
    EXPECT_EQ(console.screen.at(4, 1), ' ');
    EXPECT_EQ(console.screen.row, 3);
    EXPECT_EQ(console.screen.column, 80);
    type("z");
    EXPECT_EQ(console.screen.at(3, 80), 'z');
    EXPECT_EQ(console.screen.row, 4);
    EXPECT_EQ(console.screen.column, 1);
}

TEST_F(LineEditorTest, BackspaceUndoesTheHeldWrapInTheBottomRightCell) {
    printText(console.screen, "top", PrintEnding::None);
    locate(console.screen, 25, 75);
    type("123456");
    ASSERT_TRUE(console.screen.wrapPending);
    press(kBackspace);
    EXPECT_FALSE(console.screen.wrapPending);
    EXPECT_EQ(console.screen.at(25, 80), ' ');
    EXPECT_EQ(console.screen.column, 80);
    type("7");
    // Typed again into the last cell: the wrap is held once more and nothing has scrolled.
    EXPECT_TRUE(console.screen.wrapPending);
    EXPECT_EQ(console.screen.rowText(1), "top");
    EXPECT_EQ(console.screen.rowText(25), std::string(74, ' ') + "123457");
    EXPECT_EQ(editLine(editor, console, '\r'), LineStep::Entered);
    EXPECT_EQ(editor.line, "123457");
    // The Enter performs the one held scroll and leaves no empty row.
    EXPECT_EQ(console.screen.rowText(24), std::string(74, ' ') + "123457");
    EXPECT_EQ(console.screen.rowText(25), "");
    EXPECT_EQ(console.screen.row, 25);
    EXPECT_EQ(console.screen.column, 1);
}

TEST_F(LineEditorTest, BackspaceAfterTheHeldWrapScrolledReachesTheRowAbove) {
    locate(console.screen, 25, 79);
    type("abc");  // b holds the wrap, c scrolls the screen and lands in column 1
    ASSERT_EQ(console.screen.at(24, 80), 'b');
    ASSERT_EQ(console.screen.at(25, 1), 'c');
    press(kBackspace);
    press(kBackspace);
    EXPECT_EQ(editor.line, "a");
    EXPECT_EQ(console.screen.at(24, 79), 'a');
    EXPECT_EQ(console.screen.at(24, 80), ' ');
    EXPECT_EQ(console.screen.row, 24);
    EXPECT_EQ(console.screen.column, 80);
}

TEST_F(LineEditorTest, ControlUErasesTheWholeLineAcrossRows) {
    printText(console.screen, "? ", PrintEnding::None);
    type(std::string(100, 'x'));
    press(kCtrlU);
    EXPECT_EQ(editor.line, "");
    EXPECT_EQ(console.screen.rowText(1), "?");
    EXPECT_EQ(console.screen.rowText(2), "");
    EXPECT_EQ(console.screen.row, 1);
    EXPECT_EQ(console.screen.column, 3);
}

TEST_F(LineEditorTest, ControlWErasesTheLastWordAndTheBlanksBehindIt) {
    struct Case {
        std::string typed;
        std::string left;
    };
    const std::vector<Case> cases = {
        {"ab cd", "ab "}, {"ab  cd  ", "ab  "}, {"word", ""}, {"   ", ""}, {"a b c", "a b "},
    };
    for (const Case& c : cases) {
        Console fresh;
        LineEditor lineEditor;
        feed(lineEditor, fresh, typed(c.typed));
        feed(lineEditor, fresh, {kCtrlW});
        EXPECT_EQ(lineEditor.line, c.left) << c.typed;
        std::string shown = c.left;
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        EXPECT_EQ(fresh.screen.rowText(1), shown) << c.typed;
        EXPECT_EQ(fresh.screen.column, static_cast<int>(c.left.size()) + 1) << c.typed;
    }
}

TEST_F(LineEditorTest, ControlDEndsOnlyAnEmptyLine) {
    EXPECT_EQ(editLine(editor, console, kCtrlD), LineStep::Ended);
    type("4");
    EXPECT_EQ(editLine(editor, console, kCtrlD), LineStep::Editing);
    EXPECT_EQ(editor.line, "4");
}

TEST_F(LineEditorTest, IgnoresOtherControlKeysAndSpecialKeys) {
    type("ab");
    for (int key : {int(kEscape), 1, 9, 0, 31, int(kKeyUp), int(kKeyDelete), int(kKeyF1)}) {
        EXPECT_EQ(editLine(editor, console, key), LineStep::Editing) << key;
    }
    EXPECT_EQ(editor.line, "ab");
    EXPECT_EQ(console.screen.rowText(1), "ab");
    EXPECT_EQ(console.screen.column, 3);
}

// ---- The terminal keyboard on a pipe ----

struct PipeKeyboardTest : ::testing::Test {
    int fds[2] = {-1, -1};
    Console console;

    void SetUp() override { ASSERT_EQ(::pipe(fds), 0); }
    void TearDown() override {
        ::close(fds[0]);
        if (fds[1] >= 0) ::close(fds[1]);
    }
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void hangUp() {
        ::close(fds[1]);
        fds[1] = -1;
    }
};

TEST_F(PipeKeyboardTest, ReadsEditedLinesAndSkipsEscapeSequences) {
    TerminalKeyboard keyboard(fds[0]);
    send(
        "12\x7f"
        "3\x1b[A4\r"
        "next\n");
    EXPECT_EQ(keyboard.readLine(console), "134");
    EXPECT_EQ(keyboard.readLine(console), "next");
    EXPECT_EQ(console.screen.rowText(1), "134");
    EXPECT_EQ(console.screen.rowText(2), "next");
}

TEST_F(PipeKeyboardTest, ControlDEndsOneReadButDoesNotLatch) {
    TerminalKeyboard keyboard(fds[0]);
    send(
        "\x04"
        "after\r");
    EXPECT_EQ(keyboard.readLine(console), std::nullopt);
    EXPECT_EQ(keyboard.readLine(console), "after");
}

TEST_F(PipeKeyboardTest, EndOfTheTerminalEndsTheLine) {
    TerminalKeyboard keyboard(fds[0]);
    send("half");
    hangUp();
    EXPECT_EQ(keyboard.readLine(console), std::nullopt);
    EXPECT_EQ(keyboard.inkey(), "");
}

TEST_F(PipeKeyboardTest, InkeyTakesOneKeyPressAtATimeWithoutWaiting) {
    TerminalKeyboard keyboard(fds[0]);
    EXPECT_EQ(keyboard.inkey(), "");
    send("a\x1b[B\x1b[3~b");
    EXPECT_EQ(keyboard.inkey(), "a");
    EXPECT_EQ(keyboard.inkey(), std::string({char(255), char(80)}));
    EXPECT_EQ(keyboard.inkey(), std::string({char(255), char(83)}));
    EXPECT_EQ(keyboard.inkey(), "b");
    EXPECT_EQ(keyboard.inkey(), "");
    // Keys taken by inkey never reach a later line.
    send("x\r");
    EXPECT_EQ(keyboard.inkey(), "x");
    EXPECT_EQ(keyboard.readLine(console), "");
}

TEST_F(PipeKeyboardTest, ALoneEscapeIsOneKeyPress) {
    TerminalKeyboard keyboard(fds[0]);
    send("\x1b");
    EXPECT_EQ(keyboard.inkey(), "\x1b");
    EXPECT_EQ(keyboard.inkey(), "");
}

// ---- The guard on a pseudo-terminal ----

TEST(TerminalGuard, EntersRawModeAndRestoresTheSavedMode) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    ASSERT_TRUE(before.c_lflag & ECHO);
    {
        TerminalGuard guard(slave, -1);
        termios during{};
        ASSERT_EQ(::tcgetattr(slave, &during), 0);
        EXPECT_FALSE(during.c_lflag & ICANON);
        EXPECT_FALSE(during.c_lflag & ECHO);
        EXPECT_FALSE(during.c_iflag & ICRNL);
        EXPECT_TRUE(during.c_lflag & ISIG);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    ::close(slave);
    ::close(master);
}

}  // namespace
