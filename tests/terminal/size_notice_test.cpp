// The notice a terminal too small for the picture shows.
#include "platform/posix/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telorin::terminal {
namespace {

using Lines = std::vector<std::string>;

// The notice gives sizes as columns x rows, while the cases and SizeNoticeLines take rows first.
// The how-to names only the dimension that falls short: 24 x 80 asks for rows, 25 x 79 for
// columns, 20 x 60 for both.
TEST(SizeNotice, SaysWhatIsNeededHowToGetItAndHowToLeave) {
  struct Case {
    int rows, cols;
    Lines lines;
  };
  // In 4 x 40 the whole text would not fit, so the how-to is dropped and three lines remain; with
  // 2 rows the Ctrl-C line goes too. In 4 x 6 "Telorin" is split after six letters and the text
  // stops when the four rows are full.
  const Case cases[] = {
      {24,
       80,
       {"Telorin needs a terminal of at least 80 x 25; this one is 80 x 24.",
        "Make it at least 25 rows high (a taller window or a smaller font) and Telorin",
        "goes on where it was.", "Press Ctrl-C to leave Telorin."}},
      {25,
       79,
       {"Telorin needs a terminal of at least 80 x 25; this one is 79 x 25.",
        "Make it at least 80 columns wide (a wider window or a smaller font) and Telorin",
        "goes on where it was.", "Press Ctrl-C to leave Telorin."}},
      {20,
       60,
       {"Telorin needs a terminal of at least 80 x 25; this one is", "60 x 20.",
        "Make it at least 80 columns wide and 25 rows high (a larger",
        "window or a smaller font) and Telorin goes on where it was.",
        "Press Ctrl-C to leave Telorin."}},
      // Too few rows for it all: the how-to goes first.
      {4,
       40,
       {"Telorin needs a terminal of at least", "80 x 25; this one is 40 x 4.",
        "Press Ctrl-C to leave Telorin."}},
      {2, 40, {"Telorin needs a terminal of at least", "80 x 25; this one is 40 x 2."}},
      // A word longer than the line is cut where the line ends.
      {4, 6, {"Telori", "n", "needs", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
    const Lines lines = SizeNoticeLines(c.rows, c.cols);
    EXPECT_EQ(lines, c.lines);
    // One line too many would scroll the notice, and one too long would wrap or lose its end.
    EXPECT_LE(lines.size(), static_cast<std::size_t>(c.rows));
    for (const std::string& l : lines) EXPECT_LE(l.size(), static_cast<std::size_t>(c.cols)) << l;
  }
}

}  // namespace
}  // namespace telorin::terminal
