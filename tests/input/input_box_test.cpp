/*
 * Runs InputBox on the simulated machine and checks the answer, the leaving key and the screen.
 * Keys and clicks are queued before the box opens, because Run returns only when the box ends; if
 * the queue runs dry first, ScriptEnded is thrown, and some tests use that to look at a box still
 * being edited. The box lives in window 21 and stays open after Run returns, so tests that need a
 * fresh one call CloseInputBox in between.
 */
#include <string>
#include <vector>

#include "input/input_fixture.h"

namespace telorin::testing {
namespace {

using namespace key;

class InputBoxTest : public InputTest {
 protected:
  // Window 2 covers rows 11 to 22 and columns 2 to 41, so the search box lies on it and the boxes
  // at rows 3 and 5 lie on the background pattern. With both options off, typing adds to the end
  // of a given answer.
  InputBoxTest() {
    tk.wind.OpenWindow(Slot{2}, "", 11, 2, 40, 12, Colour{31}, Border{0});
    input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  }

  struct Box {
    std::string answer;
    int key = -1;
  };
  // The answer goes in as the field's starting text and comes back as edited. The key travels in a
  // LeaveCode, so its code has to be copied out after the call.
  Box Run(const std::string& prompt, const std::string& code, int top, int left, int width,
          int boxColour, int fieldColour, std::string answer = "", int buttons = 0,
          int border = 0) {
    Box b{std::move(answer)};
    LeaveCode key{b.key};
    input.InputBox(prompt, code, top, left, width, Colour{boxColour}, Colour{fieldColour}, b.answer,
                   key, buttons, Border{border});
    b.key = key.code();
    return b;
  }
  Box Search() { return Run("", "A", 21, 4, 36, 79, 79); }
};

TEST_F(InputBoxTest, SearchBoxIsOneRowFieldAtRow21) {
  m.Type("smith");
  m.Key(kEnter);
  const Box b = Search();
  EXPECT_EQ(b.answer, "smith");
  EXPECT_EQ(b.key, 13);
  EXPECT_EQ(m.Text(21, 4, 36), "smith" + std::string(31, ' '));
  for (int col = 4; col <= 39; ++col) EXPECT_EQ(m.Attr(21, col), 79) << col;
  EXPECT_EQ(m.Attr(21, 40), 31);  // window 2 beyond the field
  EXPECT_EQ(m.Attr(21, 3), 31);
  EXPECT_EQ(tk.wind.active().number, 2);
  EXPECT_TRUE(tk.wind.IsOpen(Slot{21}));
}

TEST_F(InputBoxTest, CursorWhileEditingThenRestored) {
  m.Screen().SetCursor(51, 1);
  m.Type("ab");
  // No ending key is queued, so the cursor is caught in mid-edit after the two letters, at column
  // 4 + 2 = 6.
  EXPECT_THROW(Search(), ScriptEnded);
  EXPECT_EQ(m.Screen().CursorRow(), 21);
  EXPECT_EQ(m.Screen().CursorCol(), 6);

  input.CloseInputBox(0);
  m.Screen().SetCursor(51, 1);
  m.Screen().SetCursorShape(CursorShape::kBlock);
  m.Type("c");
  m.Key(kEnter);
  Search();
  EXPECT_EQ(m.Screen().CursorRow(), 51);
  EXPECT_EQ(m.Screen().CursorCol(), 1);
  EXPECT_EQ(m.Screen().Shape(), CursorShape::kBlock);
}

TEST_F(InputBoxTest, KeysThatEndTheBox) {
  struct Case {
    std::string exitKeys;
    std::vector<int> keys;
    int want;
    std::string answer;
    int clicks;
  };
  // With exit keys "1", F1 ends the box with code 1, and Esc brings back the starting text instead
  // of ending it: a, Esc, b gives "xb". In the last case eight keys precede Enter and six click,
  // which fits Home and End moving and the others being refused.
  for (const Case& c :
       {Case{"", {'a', kEnter}, 13, "xa", 0}, Case{"", {'a', kTab}, 15, "xa", 0},
        Case{"", {'a', kShiftTab}, 14, "xa", 0}, Case{"", {'a', kEsc}, 27, "xa", 0},
        Case{"1", {'a', kEsc, 'b', kF1}, 1, "xb", 0}, Case{"", {kF1, 'a', kEnter}, 13, "xa", 1},
        Case{"",
             {kHome, kLeft, kEnd, kRight, kUp, kDown, kCtrlHome, kCtrlEnd, kEnter},
             13,
             "x",
             6}}) {
    input.CloseInputBox(0);
    input.SetInputKeys(c.exitKeys, "");
    m.clicks = 0;
    for (int k : c.keys) m.Key(k);
    const Box b = Run("", "A", 21, 4, 36, 79, 79, "x");
    EXPECT_EQ(b.key, c.want) << c.exitKeys;
    EXPECT_EQ(b.answer, c.answer) << c.exitKeys;
    EXPECT_EQ(m.clicks, c.clicks) << c.exitKeys;
  }
}

TEST_F(InputBoxTest, CodeLettersChooseTheField) {
  struct Case {
    std::string code;
    int width;
    std::string typed, want;
  };
  // Codes "2" and "1" round to that many decimals, so 7.25 becomes 7.3, while "R" keeps the final
  // zero of 3.140.
  for (const Case& c :
       {Case{"U", 10, "abc", "ABC"}, Case{"upper", 10, "abc", "ABC"}, Case{"L", 10, "ABC", "abc"},
        Case{"A", 10, "aBc", "aBc"}, Case{"2", 8, "3.14159", "3.14"}, Case{"1", 8, "7.25", "7.3"},
        Case{"R", 8, "3.140", "3.140"}, Case{"D", 10, "1/2/1999", "01-02-1999"}}) {
    input.CloseInputBox(0);
    m.Type(c.typed);
    m.Key(kEnter);
    EXPECT_EQ(Run("", c.code, 5, 5, c.width, 31, 31).answer, c.want) << c.code;
  }
}

// The x is refused and the y raised to Y; with no new SetInputKeys call, the second box takes the
// x.
TEST_F(InputBoxTest, AllowedCharactersServeOneBoxOnly) {
  input.SetInputKeys("E", "YN");
  m.Type("xy");
  m.Key(kEnter);
  EXPECT_EQ(Run("", "U", 14, 73, 1, 112, 112).answer, "Y");
  input.CloseInputBox(0);
  m.Type("x");
  m.Key(kEnter);
  EXPECT_EQ(Run("", "U", 14, 73, 1, 112, 112).answer, "X");
}

TEST_F(InputBoxTest, PromptBeforeFieldWithoutBorder) {
  m.Key(kEnter);
  // The @ is not drawn, so the prompt fills columns 50 to 55 and the field 56 to 63.
  Run("@Name: ", "A", 5, 50, 8, 30, 112, "Al");
  EXPECT_EQ(m.Text(5, 50, 15), "Name: Al      ░");
  EXPECT_EQ(m.Attr(5, 55), 30);
  EXPECT_EQ(m.Attr(5, 56), 112);
  EXPECT_EQ(m.Attr(5, 63), 112);
  EXPECT_EQ(m.Attr(5, 64), kBackAttr);
}

TEST_F(InputBoxTest, FramedBoxHoldsPromptAndField) {
  m.Key(kEnter);
  Run("Name:", "A", 3, 50, 10, 30, 112, "Al", 0, 1);
  // 10 + 5 + 3 columns, 3 rows.
  EXPECT_EQ(m.Text(3, 50, 18), "┌────────────────┐");
  EXPECT_EQ(m.Text(4, 50, 18), "│ Name:Al        │");
  EXPECT_EQ(m.Text(5, 50, 18), "└────────────────┘");
  // Column 50 is the frame and 51 a blank; the prompt takes 52 to 56, the field 57 to 66 and the
  // right frame 67.
  EXPECT_EQ(m.Attr(4, 56), 30);
  EXPECT_EQ(m.Attr(4, 57), 112);
  EXPECT_EQ(m.Attr(4, 66), 112);
  EXPECT_EQ(m.Attr(4, 67), 30);
  EXPECT_EQ(m.Attr(3, 68), kBackAttr);
}

TEST_F(InputBoxTest, TitledBoxCentresTitleAndField) {
  m.Key(kEnter);
  // Border 101 gives the prompt a row of its own, with (12 - 4) / 2 = 4 blanks on each side.
  Run("@Name", "A", 3, 50, 10, 30, 112, "Al", 0, 101);
  // Width max(10 + 6, 4 + 2) - 2 = 14, 5 rows.
  EXPECT_EQ(m.Text(3, 50, 14), "┌────────────┐");
  EXPECT_EQ(m.Text(4, 50, 14), "│    Name    │");
  EXPECT_EQ(m.Text(5, 50, 14), "├────────────┤");
  EXPECT_EQ(m.Text(6, 50, 14), "│ Al         │");
  EXPECT_EQ(m.Text(7, 50, 14), "└────────────┘");
  EXPECT_EQ(m.Attr(6, 51), 30);
  EXPECT_EQ(m.Attr(6, 52), 112);
  EXPECT_EQ(m.Attr(6, 61), 112);
  EXPECT_EQ(m.Attr(6, 62), 30);
  EXPECT_EQ(m.Attr(8, 50), kBackAttr);
}

TEST_F(InputBoxTest, OpenBoxIsReusedUntilClosed) {
  m.Key(kEnter);
  Run("", "A", 5, 5, 10, 31, 31, "one");
  m.Key(kEnter);
  // A second box while window 21 is open edits the first box's field.
  const Box b = Run("", "A", 9, 9, 20, 30, 30, "two");
  EXPECT_EQ(b.answer, "two");
  EXPECT_EQ(m.Text(5, 5, 10), "two       ");
  // The second call's position is not used, only its answer.
  EXPECT_EQ(m.Attr(9, 9), kBackAttr);
  EXPECT_EQ(tk.wind.active().number, 2);
}

TEST_F(InputBoxTest, CloseInputBoxRestoresOnlyWhenAsked) {
  m.Key(kEnter);
  Run("", "A", 5, 5, 10, 31, 31, "one");
  input.CloseInputBox(0);
  EXPECT_FALSE(tk.wind.IsOpen(Slot{21}));
  EXPECT_EQ(m.Text(5, 5, 3), "one");

  m.Key(kEnter);
  Run("", "A", 5, 20, 10, 31, 31, "two");
  input.CloseInputBox(1);
  EXPECT_FALSE(tk.wind.IsOpen(Slot{21}));
  EXPECT_EQ(m.Text(5, 20, 10), "░░░░░░░░░░");
  EXPECT_EQ(m.Attr(5, 20), kBackAttr);
  EXPECT_EQ(tk.wind.active().number, 2);
}

TEST_F(InputBoxTest, ButtonsEndWithEnterOrEsc) {
  m.SetMousePresent(true);
  tk.kb.MouseOn(1);
  struct Case {
    int buttons;
    int column;  // of the button clicked
    std::string label;
    int want;
  };
  // A 23 by 7 box at row 3, column 30: the field boxed on rows 4-6, a divider
  // on row 7, the buttons centred on row 8.
  for (const Case& c : {Case{1, 38, "< OK >", 13}, Case{2, 40, "< CANCEL >", 27}}) {
    input.CloseInputBox(1);
    m.Type("hi");
    EXPECT_THROW(Run("Name:", "A", 3, 30, 10, 30, 112, "", c.buttons, 1), ScriptEnded);
    EXPECT_EQ(m.Text(8, c.column, static_cast<int>(c.label.size())), c.label);
    if (c.buttons == 2) {
      EXPECT_EQ(m.Text(8, 32, 6), "< OK >");
    }
    EXPECT_EQ(m.Text(7, 30, 1), "├");
    EXPECT_EQ(m.Text(5, 32, 17), "Name:│hi        │");
    EXPECT_EQ(m.Text(9, 52, 1), "┘");

    // The box from the abandoned run must go, or the next run would reuse it.
    input.CloseInputBox(1);
    m.Type("hi");
    // Two columns in is the label's first letter: 38 + 2 = 40 is the O of OK. Even CANCEL hands
    // back the typed text.
    m.Click(8, c.column + 2);
    const Box b = Run("Name:", "A", 3, 30, 10, 30, 112, "", c.buttons, 1);
    EXPECT_EQ(b.key, c.want);
    EXPECT_EQ(b.answer, "hi");
  }
}

}  // namespace
}  // namespace telorin::testing
