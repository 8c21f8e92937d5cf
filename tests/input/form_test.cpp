/*
 * Runs whole forms against a scripted machine and checks how they end, what they store and what
 * they paint. A test sets the options, starts a form, defines its fields and queues keys and mouse
 * events on m, all before Edit, which reads the events until one ends the form. Edit writes the
 * texts back into values and returns the ending key, field and button. MoveTest runs one form
 * through a table of moves, FormTest covers stored values, exit keys, numbers and dates, and
 * MouseFormTest works with the mouse turned on.
 */
#include <string>
#include <vector>

#include "input/input_fixture.h"

namespace telorin::testing {
namespace {

using namespace key;

// Three fields whose screen order (2, 3, 1) differs from their numbers;
// field 2 can be protected.
struct MoveCase {
  const char* name;
  bool secondProtected;
  std::string options;
  int start;
  std::vector<int> keys;  // F1 follows and ends the form
  int end;
};

// GoogleTest finds this through the type's namespace and prints the name in its messages; without
// it a failing case would show the raw bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveTest : public InputTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, EndsOnField) {
  const MoveCase& c = GetParam();
  input.SetInputOptions({.replaceFirst = false});
  input.InitForm(1, 25, "E1", Colour{0});
  // The rows and columns give the screen order: field 2 is at row 3, field 3 at row 5 column 2 and
  // field 1 at row 5 column 10, so 2, 3, 1.
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 8, Colour{112}, Colour{112}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(c.secondProtected ? 107 : 7), 3, 10, 8, Colour{112},
                    Colour{112}, Colour{79}, "");
  input.DefineField(1, 3, FieldCode::FromCode(7), 5, 2, 6, Colour{112}, Colour{112}, Colour{79},
                    "");
  for (int k : c.keys) m.Key(k);
  // F1 ends the form from whichever field is current without moving on, so out.field tells where
  // the keys before it led.
  m.Key(kF1);
  std::vector<std::string> values{"", "", ""};
  const Outcome out = Edit(1, values, c.start, c.options);
  EXPECT_EQ(out.key, 1);
  EXPECT_EQ(out.field, c.end);
}

// ENTER, UP and DOWN follow the field numbers and wrap round, so ENTER on 3 goes to 1. TAB and
// SHIFT+TAB follow the screen order 2, 3, 1 and stop at its ends: two TABs from 2 give 3 and then
// 1, and TAB on 1 stays. Option U makes them go by number, so TAB on 1 gives 2. A protected field
// 2 is passed over, even as the start; SHIFT+TAB from 3 then finds nothing before it and stays.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveTest,
    ::testing::Values(MoveCase{"EnterMovesOn", false, "", 1, {kEnter}, 2},
                      MoveCase{"EnterOnLastGoesToFirst", false, "", 3, {kEnter}, 1},
                      MoveCase{"DownOnLastGoesToFirst", false, "", 3, {kDown}, 1},
                      MoveCase{"UpOnFirstGoesToLast", false, "", 1, {kUp}, 3},
                      MoveCase{"CtrlHomeFirst", false, "", 2, {kCtrlHome}, 1},
                      MoveCase{"CtrlEndLast", false, "", 1, {kCtrlEnd}, 3},
                      MoveCase{"TabFollowsScreenOrder", false, "", 2, {kTab}, 3},
                      MoveCase{"TabTwice", false, "", 2, {kTab, kTab}, 1},
                      MoveCase{"TabAtScreenEndStays", false, "", 1, {kTab}, 1},
                      MoveCase{"ShiftTabBack", false, "", 1, {kShiftTab}, 3},
                      MoveCase{"ShiftTabAtScreenStartStays", false, "", 2, {kShiftTab}, 2},
                      MoveCase{"LeftAtStartLeavesBack", false, "", 1, {kLeft}, 3},
                      MoveCase{"RightAtEndLeavesOn", false, "", 3, {kRight}, 1},
                      MoveCase{"OptionUTabIsDown", false, "U", 1, {kTab}, 2},
                      MoveCase{"OptionUShiftTabIsUp", false, "U", 2, {kShiftTab}, 1},
                      MoveCase{"ProtectedSkippedDown", true, "", 1, {kDown}, 3},
                      MoveCase{"ProtectedSkippedUp", true, "", 3, {kUp}, 1},
                      MoveCase{"ProtectedStartSkipped", true, "", 2, {}, 3},
                      MoveCase{"ProtectedSkippedByTab", true, "", 3, {kShiftTab}, 3}),
    [](const auto& p) { return std::string(p.param.name); });

using FormTest = InputTest;

TEST_F(FormTest, ValuesComeBackPerField) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(2, 25, "E1", Colour{14});
  input.DefineField(2, 1, FieldCode::FromCode(7), 4, 24, 36, Colour{112}, Colour{112}, Colour{79},
                    "");
  input.DefineField(2, 2, FieldCode::FromCode(17), 6, 24, 10, Colour{112}, Colour{112}, Colour{79},
                    "");
  m.Type("Ann");
  m.Key(kEnter);
  m.Type("b12");
  m.Key(kEsc);
  std::vector<std::string> values{"", ""};
  const Outcome out = Edit(2, values);
  EXPECT_EQ(out.key, 27);
  EXPECT_EQ(out.field, 2);
  EXPECT_EQ(values, (std::vector<std::string>{"Ann", "B12"}));
  EXPECT_EQ(m.Text(6, 24, 10), "B12       ");
  EXPECT_EQ(m.Attr(6, 24), 112);
}

TEST_F(FormTest, ExitKeysEndWithTheirCodesAndOthersAreRefused) {
  struct Case {
    std::string exitKeys;
    int key;
    int want;
  };
  for (const Case& c : {Case{"E1", kF1, 1}, Case{"0", kF10, 10}, Case{"U", kPgUp, 11},
                        Case{"D", kPgDn, 12}, Case{"E", kEsc, 27}}) {
    input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
    input.InitForm(1, 25, c.exitKeys, Colour{0});
    input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 8, Colour{112}, Colour{112}, Colour{79},
                      "");
    // m lives through all rounds, so the count starts again for each form. F2 is queued before the
    // ending key and must give the one click.
    m.clicks = 0;
    m.Keys({kF2, c.key});
    std::vector<std::string> values{""};
    EXPECT_EQ(Edit(1, values).key, c.want) << c.exitKeys;
    EXPECT_EQ(m.clicks, 1) << c.exitKeys;  // F2 is not among them
  }
}

// Leaving a field with code 10007 ends the form with the key that left it, though TAB is not among
// the exit keys: ENTER goes from 1 to 2, and TAB in 2 ends with 15. Field 3 is two cells wide and
// its code 21007 also leaves when full, so the 'b' ends the form with no key after it.
TEST_F(FormTest, EndingFieldEndsTheForm) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 8, Colour{112}, Colour{112}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(10007), 6, 10, 8, Colour{112}, Colour{112},
                    Colour{79}, "");
  input.DefineField(1, 3, FieldCode::FromCode(21007), 7, 10, 2, Colour{112}, Colour{112},
                    Colour{79}, "");
  std::vector<std::string> values{"", "", ""};
  m.Keys({kEnter, kTab});
  Outcome out = Edit(1, values);
  EXPECT_EQ(out.key, 15);
  EXPECT_EQ(out.field, 2);
  // Left because it was full: key 20.
  m.Type("ab");
  out = Edit(1, values, 3);
  EXPECT_EQ(out.key, 20);
  EXPECT_EQ(values[2], "ab");
}

TEST_F(FormTest, NoteLineMovesOnWhenFull) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E1", Colour{0});
  for (int i = 1; i <= 21; ++i)
    input.DefineField(1, i, FieldCode::FromCode(i < 21 ? 1007 : 7), i + 3, 3, 76, Colour{112},
                      Colour{112}, Colour{79}, "");
  const std::string line(76, 'n');
  // The 76 characters fill field 1 to its last cell, and the last of them moves on by itself. No
  // ENTER is queued, so the X can reach field 2 only that way.
  m.Type(line);
  m.Type("X");
  m.Key(kF1);
  std::vector<std::string> values(21);
  const Outcome out = Edit(1, values);
  EXPECT_EQ(out.key, 1);
  EXPECT_EQ(out.field, 2);
  EXPECT_EQ(values[0], line);
  EXPECT_EQ(values[1], "X");
}

TEST_F(FormTest, NoteLineShortOfFullStays) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E1", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(1007), 4, 3, 5, Colour{112}, Colour{112}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(1007), 5, 3, 5, Colour{112}, Colour{112}, Colour{79},
                    "");
  m.Type("abcd");
  m.Keys({kHome, 'X'});  // the text fills the width but the cursor is not at its end
  m.Key(kF1);
  std::vector<std::string> values(2);
  const Outcome out = Edit(1, values);
  EXPECT_EQ(out.field, 1);
  EXPECT_EQ(values[0], "Xabcd");
}

// Each field shows one rule of normalising: code 17 trims the blanks and makes capitals, 27 makes
// small letters, a protected value is left as it is, and three NUL characters become an empty
// text. VIEW paints and returns with key 0; idles staying 0 shows that it did not wait for an
// event.
TEST_F(FormTest, ViewNormalisesAndPaintsWithoutWaiting) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(17), 3, 5, 6, Colour{112}, Colour{112}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(27), 4, 5, 6, Colour{30}, Colour{112}, Colour{79},
                    "");
  input.DefineField(1, 3, FieldCode::FromCode(107), 5, 5, 4, Colour{31}, Colour{112}, Colour{79},
                    "");
  input.DefineField(1, 4, FieldCode::FromCode(7), 6, 5, 3, Colour{112}, Colour{112}, Colour{79},
                    "");
  std::vector<std::string> values{"  smith  ", "JONES", "protected text", std::string(3, '\0')};
  const Outcome out = Edit(1, values, 1, "VIEW");
  EXPECT_EQ(out.key, 0);
  EXPECT_EQ(values, (std::vector<std::string>{"SMITH", "jones", "protected text", ""}));
  EXPECT_EQ(m.Text(3, 4, 8), "░SMITH ░");
  EXPECT_EQ(m.Text(4, 5, 6), "jones ");
  // 30 is the first of the field's three colours, the one for a field that is not being edited.
  EXPECT_EQ(m.Attr(4, 5), 30);
  EXPECT_EQ(m.Text(5, 4, 6), "░prot░");
  EXPECT_EQ(m.Text(6, 5, 3), "   ");
  EXPECT_EQ(m.idles, 0);
}

TEST_F(FormTest, RefreshFieldNormalisesOnlyThatField) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(17), 3, 5, 6, Colour{112}, Colour{112}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(17), 4, 5, 6, Colour{112}, Colour{112}, Colour{79},
                    "");
  std::vector<std::string> values{" ab", " cd"};
  int field = 1, refresh = 2, button = 0;
  LeaveCode key;
  // refresh is 2, so the second value alone is trimmed and made capital; the first keeps its blank
  // although field 1 has the same code and is the current one.
  input.EditForm(1, field, "VIEW", refresh, key, values, button);
  EXPECT_EQ(values, (std::vector<std::string>{" ab", "CD"}));
}

TEST_F(FormTest, NumbersAreShownWithTheirDecimals) {
  struct Case {
    int decimalPoint, code, width;
    std::string value, want;
  };
  // Code 2 rounds to two decimals. 2.005 must give 2.01, although the double nearest to it lies
  // just below and would round to 2.00. Code 12 also fills with zeros to the width, after the
  // sign: -3.1 in 8 cells becomes -0003.10. Code 30 keeps the 1.50 as it was given. In the last
  // row 123.40 has 6 characters for 4 cells: the value keeps them all and the screen shows four
  // stars, as a cut number would read as another one.
  for (const Case& c : {Case{1, 2, 8, "3.14159", "3.14"}, Case{1, 2, 8, "2.005", "2.01"},
                        Case{1, 0, 5, "99.5", "100"}, Case{1, 12, 8, "3.14159", "00003.14"},
                        Case{1, 12, 8, "-3.1", "-0003.10"}, Case{0, 3, 8, "1,5", "1,500"},
                        Case{1, 30, 6, "1.50", "1.50"}, Case{1, 40, 6, "42", "000042"},
                        Case{1, 2, 4, "123.4", "123.40"}}) {
    input.SetInputOptions({.decimalPoint = c.decimalPoint >= 1 ? '.' : ',',
                           .cursorAtStart = false,
                           .replaceFirst = false});
    input.InitForm(1, 25, "E", Colour{0});
    input.DefineField(1, 1, FieldCode::FromCode(c.code), 3, 5, c.width, Colour{112}, Colour{112},
                      Colour{79}, "");
    std::vector<std::string> values{c.value};
    Edit(1, values, 1, "VIEW");
    EXPECT_EQ(values[0], c.want) << c.value;
    const std::string shown = static_cast<int>(c.want.size()) > c.width
                                  ? std::string(static_cast<std::size_t>(c.width), '*')
                                  : c.want + std::string(c.width - c.want.size(), ' ');
    EXPECT_EQ(m.Text(3, 5, c.width), shown) << c.value;
  }
}

TEST_F(FormTest, InvalidNumberOrDateStaysForCorrection) {
  struct Case {
    int dateOrder, code, width;
    std::string bad, good, stored;
  };
  // Each bad value fails for its own reason. February has no 30th; 12-31-1900 and 01-01-2100 lie
  // just outside the years 1901 to 2099, whose first and last days are the good values; 12-31-1999
  // has month 31 with dateOrder 3, which reads the day first; 02-29 is wrong in 99, no leap year,
  // and right in 96; "1-2" is made of number keys but is no number. Good values are stored in the
  // full form: 2/28/2001 as 02-28-2001.
  for (const Case& c :
       {Case{1, 8, 10, "02-30-2001", "2/28/2001", "02-28-2001"},
        Case{1, 8, 10, "12-31-1900", "1-1-1901", "01-01-1901"},
        Case{1, 8, 10, "01-01-2100", "12-31-2099", "12-31-2099"},
        Case{3, 8, 10, "12-31-1999", "31-12-1999", "31-12-1999"},
        Case{1, 8, 8, "02-29-99", "02-29-96", "02-29-96"}, Case{1, 2, 8, "1-2", "-1.5", "-1.50"}}) {
    input.SetInputOptions(
        {.dateOrder = c.dateOrder, .cursorAtStart = false, .replaceFirst = false});
    input.InitForm(1, 25, "E1", Colour{0});
    input.DefineField(1, 1, FieldCode::FromCode(c.code), 3, 5, c.width, Colour{112}, Colour{112},
                      Colour{79}, "");
    input.DefineField(1, 2, FieldCode::FromCode(7), 4, 5, 6, Colour{112}, Colour{112}, Colour{79},
                      "");
    // ENTER on the bad value must not move on. If it did, CTRL+E and the good value would go to
    // field 2, and the bad text would be left in values[0].
    m.Type(c.bad);
    m.Key(kEnter);
    m.Key(kCtrlE);  // still in field 1
    m.Type(c.good);
    m.Keys({kEnter, 'z', kF1});
    std::vector<std::string> values{"", ""};
    const Outcome out = Edit(1, values);
    EXPECT_EQ(out.field, 2) << c.bad;
    EXPECT_EQ(values[0], c.stored) << c.bad;
    EXPECT_EQ(values[1], "z") << c.bad;
  }
}

TEST_F(FormTest, FieldKeysAreFixedForNumbersAndDates) {
  input.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(0), 3, 5, 6, Colour{112}, Colour{112}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(8), 4, 5, 10, Colour{112}, Colour{112}, Colour{79},
                    "");
  m.Type("1a.5");  // no letters, and no point without decimals
  m.Key(kEnter);
  m.Type("1x/2/1999");
  m.Key(kEsc);
  std::vector<std::string> values{"", ""};
  Edit(1, values);
  // The date stays 1/2/1999 because ESC ended the form: it is not put in the full form with zeros,
  // as happens on ENTER in the test above.
  EXPECT_EQ(values, (std::vector<std::string>{"15", "1/2/1999"}));
  EXPECT_EQ(m.clicks, 3);
}

class MouseFormTest : public InputTest {
 protected:
  // The machine having a mouse and the toolkit using it are two settings: clicks of a mouse that
  // is there but not turned on are dropped.
  MouseFormTest() {
    m.SetMousePresent(true);
    tk.kb.MouseOn(1);
    input.SetInputOptions({});
  }
  void TwoFields(const std::string& exitKeys) {
    input.InitForm(1, 25, exitKeys, Colour{0});
    // Three different colours, so one attribute tells a field's state: 112 at rest, 113 while it
    // is edited, 79 while the button is held on it. Each field covers columns 10 to 17.
    input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 8, Colour{112}, Colour{113}, Colour{79},
                      "");
    input.DefineField(1, 2, FieldCode::FromCode(7), 7, 10, 8, Colour{112}, Colour{113}, Colour{79},
                      "");
  }
};

TEST_F(MouseFormTest, ClickMakesFieldCurrentAtClickedColumnWithoutReplacing) {
  TwoFields("E");
  m.Click(7, 12);
  m.Type("J");
  m.Key(kEsc);
  std::vector<std::string> values{"Ann", "Smith"};
  const Outcome out = Edit(1, values);
  EXPECT_EQ(out.field, 2);
  EXPECT_EQ(values[1], "SmJith");
}

TEST_F(MouseFormTest, ClickPastTheTextPlacesCursorThere) {
  TwoFields("E");
  // Column 15 is cell 5, past the two characters of "ab"; cells 2 to 4 become blanks in the stored
  // text.
  m.Click(7, 15);
  m.Type("J");
  m.Key(kEsc);
  std::vector<std::string> values{"", "ab"};
  Edit(1, values);
  EXPECT_EQ(values[1], "ab   J");
}

TEST_F(MouseFormTest, HeldButtonShowsPressColour) {
  TwoFields("E");
  // No release follows, so the script runs out while the form waits for it. The throw leaves the
  // screen as it was at that moment, press colour included.
  m.MousePress(7, 11);
  m.idleLimitMs = 1000;
  std::vector<std::string> values{"", ""};
  EXPECT_THROW(Edit(1, values), ScriptEnded);
  EXPECT_EQ(m.Attr(7, 10), 79);
  EXPECT_EQ(m.Attr(7, 17), 79);
  EXPECT_EQ(m.Attr(5, 10), 113);  // the current field keeps its edit colour
}

TEST_F(MouseFormTest, ClickOutsideEndsOnlyWithO) {
  TwoFields("EO");
  m.Click(20, 40);
  std::vector<std::string> values{"", ""};
  EXPECT_EQ(Edit(1, values).key, 200);

  TwoFields("E");
  m.Click(20, 40);
  m.Type("k");
  m.Key(kEsc);
  const Outcome out = Edit(1, values);
  EXPECT_EQ(out.key, 27);
  EXPECT_EQ(values[0], "k");
}

TEST_F(MouseFormTest, ClickOnProtectedFieldIsIgnored) {
  // O is among the exit letters, so the form would end with 200 if the protected field counted as
  // outside. It does not: the click is dropped and the k goes to field 1.
  input.InitForm(1, 25, "EO", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 8, Colour{112}, Colour{113}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(107), 7, 10, 8, Colour{112}, Colour{113}, Colour{79},
                    "");
  m.Click(7, 12);
  m.Type("k");
  m.Key(kEsc);
  std::vector<std::string> values{"", "p"};
  const Outcome out = Edit(1, values);
  EXPECT_EQ(out.field, 1);
  EXPECT_EQ(values[0], "k");
}

TEST_F(MouseFormTest, ButtonFieldIsChosenByClickOrEnter) {
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 8, Colour{112}, Colour{113}, Colour{79},
                    "");
  // The last argument places the hot letter: the third character of "< OK >" is the O, at column
  // 10 + 2 = 12. The click and ENTER both give button 2, the number of the field.
  input.DefineField(1, 2, FieldCode::FromCode(30007), 7, 10, 6, Colour{112}, Colour{113},
                    Colour{79}, "", 3);
  std::vector<std::string> values{"", "< OK >"};
  m.Click(7, 12);
  Outcome out = Edit(1, values);
  EXPECT_EQ(out.button, 2);
  EXPECT_EQ(m.Attr(7, 12), 0x70 | 15);  // the hot letter in the accent colour
  EXPECT_EQ(m.Attr(7, 11), 112);

  m.Keys({kDown, kEnter});
  out = Edit(1, values);
  EXPECT_EQ(out.button, 2);
  EXPECT_EQ(out.field, 2);
}

// The button held on field 2 while a key comes: held from before the form
// (waited out on entry) or pressed during it (followed to its release). The
// key ends the wait or abandons the click and goes to field 1; the release
// that follows chooses nothing.
TEST_F(MouseFormTest, KeyWhileTheButtonIsHeldGoesToTheFieldAndDropsTheClick) {
  for (const bool pressedBefore : {true, false}) {
    SCOPED_TRACE(pressedBefore ? "held from before the form" : "pressed in the form");
    TwoFields("E");
    m.MousePress(7, 11);
    if (pressedBefore) m.Idle(kNoDeadline);  // the press arrives before the form starts
    m.Type("k");
    // Queued after the k, so the key comes while the button is still down. The release is over
    // field 2, yet the text and the end of the form must belong to field 1.
    m.MouseRelease(7, 11, 100);
    m.Key(kEsc);
    std::vector<std::string> values{"", "p"};
    const Outcome out = Edit(1, values);
    EXPECT_EQ(out.key, 27);
    EXPECT_EQ(out.field, 1);
    EXPECT_EQ(values, (std::vector<std::string>{"k", "p"}));
    EXPECT_EQ(m.Attr(7, 10), 112);  // no press colour left behind
    EXPECT_EQ(m.PendingEvents(), 0u);
  }
}

// A long hold wakes nothing on the clock: the waits block until the release.
TEST_F(MouseFormTest, HeldButtonIsWaitedForWithoutWakingOnTheClock) {
  for (const bool pressedBefore : {true, false}) {
    SCOPED_TRACE(pressedBefore ? "held from before the form" : "pressed in the form");
    TwoFields("E");
    m.MousePress(7, 10);
    if (pressedBefore) m.Idle(kNoDeadline);
    m.MouseRelease(7, 10, 5000);
    m.Type("J");
    m.Key(kEsc);
    // Cleared after the Idle call above, so that the count covers just the waits made by the form.
    m.timedIdles = 0;
    std::vector<std::string> values{"", ""};
    const Outcome out = Edit(1, values);
    EXPECT_EQ(m.timedIdles, 0);
    // Waited out on entry, the release picks nothing; followed, it picks field 2.
    EXPECT_EQ(out.field, pressedBefore ? 1 : 2);
    EXPECT_EQ(values[pressedBefore ? 0 : 1], "J");
  }
}

// With the toolkit's mouse off, clicks on a machine that has one are taken
// and dropped, so the field's wait does not spin on them.
TEST_F(InputTest, ClicksAreIgnoredWhenTheMouseIsNotInUse) {
  // Built on InputTest and not on MouseFormTest, whose constructor turns the toolkit's mouse on.
  m.SetMousePresent(true);
  input.SetInputOptions({});
  input.InitForm(1, 25, "E", Colour{0});
  input.DefineField(1, 1, FieldCode::FromCode(7), 5, 10, 8, Colour{112}, Colour{113}, Colour{79},
                    "");
  input.DefineField(1, 2, FieldCode::FromCode(7), 7, 10, 8, Colour{112}, Colour{113}, Colour{79},
                    "");
  m.Click(7, 12);
  m.Type("k");
  m.Click(7, 12);
  m.Key(kEsc);
  std::vector<std::string> values{"", ""};
  const Outcome out = Edit(1, values);
  EXPECT_EQ(out.field, 1);
  EXPECT_EQ(values[0], "k");
  // 112 is the resting colour, so neither click left field 2 with the edit or the press colour.
  EXPECT_EQ(m.Attr(7, 10), 112);
}

}  // namespace
}  // namespace telorin::testing
