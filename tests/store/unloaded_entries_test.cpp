// Lists of more than 300 entries: the rest of the file is kept as read.
#include <gtest/gtest.h>

#include "store/phone_list.h"

namespace telorin {
namespace {

std::string Records(int from, int to, const std::string& lineEnd) {
  std::string out;
  for (int i = from; i <= to; ++i) {
    std::string name = "N" + std::to_string(i);
    out += name + std::string(36 - name.size(), ' ') + " 1" + lineEnd;
    out += "note" + std::string(56, ' ') + lineEnd + "555" + std::string(57, ' ') + lineEnd;
  }
  return out;
}

TEST(UnloadedEntries, TheTailIsKeptByteForByte) {
  struct Case {
    const char* what;
    std::string loaded;
    std::string tail;
  } cases[] = {
      {"exactly 300", Records(1, 300, "\r\n"), ""},
      {"one more", Records(1, 300, "\r\n"), Records(301, 301, "\r\n")},
      {"bare line ends", Records(1, 300, "\n"), Records(301, 302, "\r")},
      {"a stray empty line", Records(1, 300, "\r\n"), "\r\n"},
      {"a broken last entry", Records(1, 300, "\r\n"), "N301\r\nno number"},
      {"binary bytes", Records(1, 300, "\r"), std::string("\x00\xFF\x1A\r\n", 5)},
  };
  for (const Case& c : cases) {
    ListRead read = ParseListFile(c.loaded + c.tail);
    EXPECT_EQ(read.outcome, ListReadOutcome::kComplete) << c.what;
    ASSERT_EQ(read.list.count(), 300) << c.what;
    EXPECT_EQ(read.list.entries.back().name, "N300") << c.what;
    EXPECT_EQ(read.list.unloaded, c.tail) << c.what;
    // Written back after the loaded entries, in the file's own form.
    EXPECT_TRUE(FormatList(read.list) == Records(1, 300, "\r\n") + c.tail) << c.what;
  }
}

TEST(UnloadedEntries, ShortListsHaveNoTail) {
  for (int n : {0, 1, 299}) {
    ListRead read = ParseListFile(Records(1, n, "\r\n"));
    EXPECT_EQ(read.list.count(), n);
    EXPECT_EQ(read.list.unloaded, "");
  }
  // A broken entry before the 300th is reported, not kept.
  ListRead broken = ParseListFile(Records(1, 2, "\r\n") + "N3\r\n");
  EXPECT_EQ(broken.outcome, ListReadOutcome::kEndsInLaterEntry);
  EXPECT_EQ(broken.list.unloaded, "");
}

}  // namespace
}  // namespace telorin
