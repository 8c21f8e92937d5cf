// The program on a terminal without colours (a VT100): the highlight bar and
// the selected items stand out in reverse video.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "terminal/program_files.h"
#include "terminal/pty_support.h"
#include "terminal/vt_model.h"

namespace telorin::terminal {
namespace {

using telorin::testing::VtModel;

TEST(NoColours, Qd321ShowsTheHighlightBarInReverseVideo) {
  const char* build = std::getenv("TELORIN_BUILD_DIR");
  if (build == nullptr) GTEST_SKIP() << "TELORIN_BUILD_DIR not set";
  const std::string program = std::string(build) + "/qd321";
  testing::ScratchDir dir;
  testing::WriteProgramFiles(dir, {"Ada", "Bob", "Cy"});
  // UTF-8, and a locale whose frames go through the terminal's own set.
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    testing::PtyChild c;
    testing::SpawnOnPty(c, 25, 80, "vt100", [&program, locale](int) {
      setenv("LC_ALL", locale, 1);
      execl(program.c_str(), "qd321", static_cast<char*>(nullptr));
      return 127;
    });
    // Until the list is up.
    auto shows = [](const std::string& out) {
      VtModel vt(25, 80, false);
      vt.Feed(out);
      return vt.RowText(22).find("Total entries: 3") != std::string::npos &&
             vt.RowText(14).find("Cy") != std::string::npos;
    };
    ASSERT_TRUE(c.ReadUntil(shows));
    c.ReadUntil([](const std::string&) { return false; }, 300);  // the rest of the frame
    VtModel vt(25, 80, false);
    vt.Feed(c.output);
    EXPECT_EQ(vt.Unknown(), std::vector<std::string>{});
    // Row 12 holds the bar on Ada, columns 3 to 40 of the list window; the
    // rows below it are plain bright text.
    EXPECT_NE(vt.RowText(12).find(" Ada "), std::string::npos) << vt.RowText(12);
    EXPECT_NE(vt.RowText(13).find(" Bob "), std::string::npos) << vt.RowText(13);
    for (int col = 3; col <= 40; ++col) {
      EXPECT_TRUE(vt.At(12, col).reverse) << "row 12, column " << col;
      EXPECT_EQ(vt.At(12, col).attr, -1) << "a colour was sent";
      for (int row : {13, 14, 15}) {
        EXPECT_FALSE(vt.At(row, col).reverse) << "row " << row << ", column " << col;
        EXPECT_TRUE(vt.At(row, col).bold) << "row " << row << ", column " << col;
      }
    }
    // The window stands out from the background, which is reversed too.
    EXPECT_TRUE(vt.At(12, 1).reverse);
    EXPECT_FALSE(vt.At(12, 2).reverse);
    // The scroll bar's thumb (row 13) is not its track.
    const VtModel::ModelCell thumb = vt.At(13, 41), track = vt.At(14, 41);
    EXPECT_TRUE(thumb.cp != track.cp || thumb.reverse != track.reverse);
    EXPECT_FALSE(track.reverse);
  }
}

}  // namespace
}  // namespace telorin::terminal
