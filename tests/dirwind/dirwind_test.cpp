// The directory listing on scratch directories.
#include "toolkit/dirwind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "support/scratch_dir.h"

namespace telorin {
namespace {

using testing::ScratchDir;

// Sorts its own copy, by byte value, so capitals come before small letters: "QD.LST" before
// "Work.Lst". Tests about which names are found compare sorted lists, because the listing keeps
// the directory's order.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A directory holding one entry of every kind the listing tells apart.
struct Kinds {
  // The bare names given to chmod, mkdir and symlink reach these entries because the scratch
  // directory is the working directory while this member lives. As a member it is ready before the
  // constructor body runs.
  ScratchDir dir;
  Kinds() {
    dir.Write("plain.lst", "x");
    dir.Write("locked.lst", "x");
    ::chmod("locked.lst", 0444);
    dir.Write(".hidden.lst", "x");
    ::mkdir("folder.lst", 0755);
    ::mkfifo("pipe.lst", 0644);
    ::symlink("plain.lst", "link.lst");
    ::symlink("nowhere", "dangling.lst");
    // Fails the "*.lst" mask, so no row may list it, whatever its letters.
    dir.Write("other.txt", "x");
  }
};

// Letters add up: "DO" gives what "D" and "O" give separately. "A" takes regular files, hidden and
// read-only ones included, while "O" leaves those two out. Links are judged by what they lead to,
// so link.lst counts as a plain file, and dangling.lst, which leads nowhere, falls under "S" with
// the pipe.
TEST(ListDirectory, AttributeLettersSelectKinds) {
  struct Case {
    const char* letters;
    std::vector<std::string> names;
  } cases[] = {
      {"ASO", {".hidden.lst", "dangling.lst", "link.lst", "locked.lst", "pipe.lst", "plain.lst"}},
      {"aso", {".hidden.lst", "dangling.lst", "link.lst", "locked.lst", "pipe.lst", "plain.lst"}},
      {"A", {".hidden.lst", "link.lst", "locked.lst", "plain.lst"}},
      {"O", {"link.lst", "plain.lst"}},
      {"R", {"locked.lst"}},
      {"H", {".hidden.lst"}},
      {"D", {"folder.lst"}},
      {"S", {"dangling.lst", "pipe.lst"}},
      {"V", {}},
      {"", {}},
      {"DO", {"folder.lst", "link.lst", "plain.lst"}},
  };
  Kinds k;
  for (const Case& c : cases) {
    DirListing l = ListDirectory("*.lst", c.letters);
    EXPECT_EQ(Sorted(l.names), c.names) << c.letters;
    EXPECT_EQ(l.count(), static_cast<int>(c.names.size())) << c.letters;
    // Details are filled only on request by the letter L; without it the names come alone.
    EXPECT_TRUE(l.details.empty()) << c.letters;
  }
}

// The owner's write bit alone decides. In 0577 the owner digit 5 is read and execute, so a.lst is
// read-only although group and others may write. In 0244 the digit 2 is write, so b.lst is not,
// although its owner cannot read it.
TEST(ListDirectory, ReadOnlyOnlyWhenTheOwnerCannotWrite) {
  ScratchDir dir;
  dir.Write("a.lst", "x");
  ::chmod("a.lst", 0577);  // others may write; the owner may not
  dir.Write("b.lst", "x");
  ::chmod("b.lst", 0244);
  EXPECT_EQ(ListDirectory("*.lst", "R").names, std::vector<std::string>{"a.lst"});
  // Read-only files are still archive files, so "ASO" lists them.
  EXPECT_EQ(Sorted(ListDirectory("*.lst", "ASO").names),
            (std::vector<std::string>{"a.lst", "b.lst"}));
}

// "lst" has no dot and "qd.lst.bak" ends differently, so "*.lst" takes neither. In "q?.*" the last
// star spans further dots, which lets "qd.lst.bak" in.
TEST(ListDirectory, MasksIgnoreCaseAndKeepTheSpelling) {
  ScratchDir dir;
  dir.Write("QD.LST", "");
  dir.Write("Work.Lst", "");
  dir.Write("qd.lst.bak", "");
  dir.Write("lst", "");
  EXPECT_EQ(Sorted(ListDirectory("*.lst", "ASO").names),
            (std::vector<std::string>{"QD.LST", "Work.Lst"}));
  EXPECT_EQ(Sorted(ListDirectory("q?.*", "A").names),
            (std::vector<std::string>{"QD.LST", "qd.lst.bak"}));
}

// As in DOS, "*.*" also takes names without a dot, such as "noext".
TEST(ListDirectory, ABareDriveMeansEveryEntry) {
  ScratchDir dir;
  dir.Write("one.lst", "");
  dir.Write("noext", "");
  for (const char* mask : {"C:", "c:\\", "*.*"}) {
    EXPECT_EQ(Sorted(ListDirectory(mask, "ASO").names),
              (std::vector<std::string>{"noext", "one.lst"}))
        << mask;
  }
}

TEST(ListDirectory, NoMatchGivesAnEmptyListing) {
  ScratchDir dir;
  dir.Write("a.txt", "");
  DirListing l = ListDirectory("*.lst", "ASO");
  EXPECT_EQ(l.count(), 0);
  EXPECT_TRUE(l.names.empty());
}

TEST(ListDirectory, TheDirectoryOrderIsKept) {
  ScratchDir dir;
  for (int i = 0; i < 200; ++i) dir.Write("n" + std::to_string(i) + ".lst", "");
  // Nothing changes the directory between the two readings, so the names can be compared unsorted.
  DirListing l = ListDirectory("*.lst", "ASO");
  ASSERT_EQ(l.count(), 200);
  // The same order as a second reading of the directory, whatever it is.
  EXPECT_EQ(ListDirectory("*.lst", "ASO").names, l.names);
}

TEST(ListDirectory, DetailsWithTheLetterL) {
  ScratchDir dir;
  dir.Write("a.lst", std::string(1234, 'x'));
  ::chmod("a.lst", 0444);
  ::mkdir("d.lst", 0755);
  // 14:05 local time on 3 July 2025.
  struct tm t {};
  // Years count from 1900 and months from 0, so 125 and 6 mean July 2025. The -1 below lets mktime
  // work out daylight saving for that day; a fixed value could move the hour in some time zones.
  t.tm_year = 125;
  t.tm_mon = 6;
  t.tm_mday = 3;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_isdst = -1;
  const time_t when = mktime(&t);
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, "a.lst", times, 0), 0);
  // L picks no entries itself; it adds one details record for each name that the other letters
  // picked.
  DirListing l = ListDirectory("a.lst", "AL");
  ASSERT_EQ(l.count(), 1);
  ASSERT_EQ(l.details.size(), 1u);
  EXPECT_EQ(l.details[0].size, 1234);
  EXPECT_EQ(l.details[0].date, "07-03-2025");
  EXPECT_EQ(l.details[0].time, "02:05p");
  EXPECT_EQ(l.details[0].attributes, kAttrArchive | kAttrReadOnly);
  // a.lst fits this mask too but is no directory, so one record remains.
  DirListing d = ListDirectory("*.lst", "DL");
  ASSERT_EQ(d.details.size(), 1u);
  EXPECT_EQ(d.details[0].attributes, kAttrDirectory);
}

// Hours 0 and 12 both print as 12, told apart by the final a or p; 13 wraps to 01.
TEST(ListDirectory, TwelveHourTimes) {
  struct Case {
    int hour, minute;
    const char* text;
  } cases[] = {{0, 0, "12:00a"},  {0, 59, "12:59a"}, {1, 5, "01:05a"},  {11, 59, "11:59a"},
               {12, 0, "12:00p"}, {13, 7, "01:07p"}, {23, 59, "11:59p"}};
  for (const Case& c : cases) EXPECT_EQ(TwelveHourTime(c.hour, c.minute), c.text) << c.text;
}

}  // namespace
}  // namespace telorin
