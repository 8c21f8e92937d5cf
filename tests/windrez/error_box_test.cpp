/*
 * Checks the toolkit's error messages twice over: the text alone, and the box that shows it on the
 * screen. The box tests queue keys on the test machine, call ShowToolkitError and then read
 * characters and attributes back from its screen. Idle lets a queued key arrive, so the order of
 * the Key and Idle calls decides whether a key is typed before or after the box appears.
 */
#include <string>

#include "windrez/windrez_fixture.h"

namespace telorin::testing {
namespace {

TEST(ToolkitErrorTextTest, FormsNumberAndMessage) {
  // A number without a message still yields its colon and trailing blank, and for -1 the minus
  // sign stands where the blank would be.
  const std::pair<int, std::string> cases[] = {
      {1, "ERROR 1: NO ACTIVE WINDOW"},
      {5, "ERROR 5: BAD BORDER"},
      {7, "ERROR 7: "},
      {12, "ERROR 12: INFOLINE/PULLDOWN MENUBAR LOCATION"},
      {16, "ERROR 16: STRING WON'T FIT"},
      {20, "ERROR 20: "},
      {30, "ERROR 30: ALL FIELDS PROTECTED"},
      {31, "ERROR 31: "},
      {-1, "ERROR-1: "},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(ToolkitErrorText(number), text);
}

struct BoxCase {
  int number;
  int col;  // (76 - length) / 2, a half to the even neighbour
  std::string text;
};

class ErrorBoxTest : public WindRezTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ErrorBoxTest, DrawsThreeRowsAtRow12AndWaitsForAKey) {
  const BoxCase& b = GetParam();
  m.Key('x');
  m.Idle(kNoDeadline);  // 'x' is waiting before the box appears
  m.Key(key::kEnter);
  wind.ShowToolkitError(b.number);

  // A bar and a blank on either side take four cells, so a 19-character text needs 23.
  const int width = static_cast<int>(b.text.size()) + 4;
  std::string rule;
  // The line character is several bytes long, so the rule is built cell by cell and not with the
  // fill constructor of std::string.
  for (int i = 0; i < width; ++i) rule += "─";
  EXPECT_EQ(m.Text(12, b.col, width), rule);
  EXPECT_EQ(m.Text(13, b.col, width), "│ " + b.text + " │");
  EXPECT_EQ(m.Text(14, b.col, width), rule);
  for (int r = 12; r <= 14; ++r) {
    EXPECT_EQ(m.Attr(r, b.col), 0x70);
    EXPECT_EQ(m.Attr(r, b.col + width - 1), 0x70);
    EXPECT_EQ(m.Attr(r, b.col - 1), kBackAttr);
    EXPECT_EQ(m.Attr(r, b.col + width), kBackAttr);
  }
  EXPECT_EQ(m.Attr(11, b.col), kBackAttr);
  EXPECT_EQ(m.Attr(15, b.col), kBackAttr);
  EXPECT_EQ(m.beeps, 1);
  // The early key was discarded and ENTER answered the box.
  EXPECT_EQ(m.PendingEvents(), 0u);
  EXPECT_EQ(m.ReadKey(), 0);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ErrorBoxTest,
                         ::testing::Values(BoxCase{5, 28, "ERROR 5: BAD BORDER"},  // 28.5 -> 28
                                           BoxCase{7, 34, "ERROR 7: "},            // 33.5 -> 34
                                           BoxCase{11, 23, "ERROR 11: BAD ROW/COLUMN/WIDTH"},
                                           BoxCase{12, 16,
                                                   "ERROR 12: INFOLINE/PULLDOWN MENUBAR "
                                                   "LOCATION"}));

TEST_F(WindRezTest, ErrorBoxBlocksUntilAKeyArrives) {
  // With no key to come, the wait blocks in Idle and the test machine gives up.
  EXPECT_THROW(wind.ShowToolkitError(4), ScriptEnded);
  // The box has to be drawn before the wait starts, as it is still there after the exception.
  EXPECT_EQ(m.Text(13, 24, 33), "│ ERROR 4: WINDOW SIZE/LOCATION │");  // 23.5 -> 24
  EXPECT_GE(m.idles, 1);
}

}  // namespace
}  // namespace telorin::testing
