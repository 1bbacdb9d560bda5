#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

}  // namespace
