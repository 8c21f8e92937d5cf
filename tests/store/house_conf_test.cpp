/*
 * Checks how "key = value" lines become a HouseConf, first from strings through ParseHouseConf,
 * then from a file through ReadHouseConf. The parser fills the object it is given and returns
 * either nothing or a problem holding a line number and a message. The reader hands back
 * configuration and problem together, with the file's name in front of the message.
 */
#include "store/house_conf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/scratch_dir.h"

namespace telorin {
namespace {

TEST(HouseConf, ReadsEveryKeyWithCommentsBlanksAndLineEnds) {
  HouseConf conf;
  // CR LF, a lone CR and LF each end a line here, and the last line has no end at all. Blanks
  // around a key or value are dropped, and gb is held as GB.
  auto bad = ParseHouseConf(
      "# screening\r\n"
      "  screening = known-only  \r\n"
      "\n"
      "block-action=fax-tone\r"
      "country = gb\n"
      "international-prefix = 00\n"
      "trunk-prefix = 0",
      conf);
  ASSERT_FALSE(bad.has_value()) << bad->what;
  EXPECT_EQ(conf.screening, Screening::kKnownOnly);
  EXPECT_EQ(conf.blockAction, BlockAction::kFaxTone);
  EXPECT_EQ(conf.country, "GB");
  EXPECT_EQ(conf.internationalPrefix, "00");
  EXPECT_EQ(conf.trunkPrefix, "0");
}

TEST(HouseConf, DefaultsAndLaterLineWins) {
  HouseConf conf;
  EXPECT_FALSE(ParseHouseConf("", conf).has_value());
  EXPECT_EQ(conf, HouseConf{});
  // The second country replaces the first, and +1 is held without its plus.
  EXPECT_FALSE(ParseHouseConf("country = 44\ncountry = +1\nscreening = off\n", conf).has_value());
  EXPECT_EQ(conf.country, "1");
  EXPECT_EQ(conf.screening, Screening::kOff);
}

TEST(HouseConf, BadLinesAreNamedByNumber) {
  struct Case {
    const char* text;
    HouseConfProblem problem;
  } cases[] = {
      {"screening = sometimes\n", {1, "screening takes listed, known-only or off"}},
      {"# ok\n\nblock-action = shout\n", {3, "block-action takes hang-up or fax-tone"}},
      {"country = 0044\n", {1, "country takes a calling code (44) or a region code (GB)"}},
      {"country = 4444\n", {1, "country takes a calling code (44) or a region code (GB)"}},
      {"country = G1\n", {1, "country takes a calling code (44) or a region code (GB)"}},
      {"international-prefix = +\n", {1, "international-prefix takes digits (00, 011)"}},
      {"trunk-prefix =\n", {1, "trunk-prefix takes digits (0, 1)"}},
      {"screening\n", {1, "a line that is not \"key = value\""}},
      {"colour = red\n", {1, "unknown setting \"colour\""}},
      {"Screening = off\n", {1, "unknown setting \"Screening\""}},
  };
  for (const Case& c : cases) {
    HouseConf conf;
    auto bad = ParseHouseConf(c.text, conf);
    ASSERT_TRUE(bad.has_value()) << c.text;
    EXPECT_EQ(*bad, c.problem) << c.text;
  }
}

TEST(HouseConf, TheFileInTheWorkingDirectory) {
  testing::ScratchDir dir;
  HouseConfRead none = ReadHouseConf();
  EXPECT_FALSE(none.problem.has_value());
  EXPECT_EQ(none.conf, HouseConf{});

  dir.Write("Telorin.CONF", "country = 1\n");
  HouseConfRead read = ReadHouseConf();
  EXPECT_FALSE(read.problem.has_value());
  EXPECT_EQ(read.conf.country, "1");

  dir.Write("Telorin.CONF", "country = 1\nscreening = maybe\n");
  HouseConfRead bad = ReadHouseConf();
  ASSERT_TRUE(bad.problem.has_value());
  EXPECT_EQ(*bad.problem, "Telorin.CONF:2: screening takes listed, known-only or off");
  EXPECT_EQ(bad.conf, HouseConf{});
}

TEST(HouseConf, AFileThatCannotBeReadIsAProblem) {
  testing::ScratchDir dir;
  // A directory of that name can be found but not read as a file. The reason after the bracket is
  // not compared.
  ASSERT_EQ(mkdir((dir.path() + "/telorin.conf").c_str(), 0755), 0);
  HouseConfRead read = ReadHouseConf();
  ASSERT_TRUE(read.problem.has_value());
  EXPECT_EQ(read.problem->rfind("telorin.conf: cannot be read (", 0), 0u) << *read.problem;
}

}  // namespace
}  // namespace telorin
