/*
 * Checks how a name asked for in one letter case finds a directory entry in another, how DOS-style
 * masks match and split names, and how a mask lists the current directory. The tests that touch
 * the disk make a ScratchDir first and then use relative names throughout, so that directory has
 * to be the working directory while they run. Expectations sit in tables of input and result, and
 * a failing row prints its input. The tests of MaskMatches and MaskSplit work on strings alone.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;

TEST(ResolveName, FindsTheFileWhateverTheLetterCase) {
  ScratchDir dir;
  dir.Write("qd.lst", "q");
  dir.Write("MyList.LST", "m");
  dir.Write("exact.txt", "lower");
  dir.Write("EXACT.TXT", "upper");
  // data.cnf is a directory and DATA.CNF a file, so both names must be able to exist side by side:
  // the table needs a file system that tells letter case apart.
  ASSERT_EQ(::mkdir("data.cnf", 0755), 0);
  dir.Write("DATA.CNF", "file");
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  dir.Write("sub/Inner.Log", "i");

  // A name without a match comes back as it was asked, as new.lst does. SUB finds a directory
  // because no file competes for the name.
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"QD.LST", "qd.lst"},
      {"mylist.lst", "MyList.LST"},
      {"exact.txt", "exact.txt"},
      {"EXACT.TXT", "EXACT.TXT"},
      {"new.lst", "new.lst"},
      {"Data.Cnf", "DATA.CNF"},  // a file before a directory
      {"sub/INNER.LOG", "sub/Inner.Log"},
      {"SUB", "sub"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveName(c.asked), c.found) << c.asked;

  EXPECT_TRUE(Exists("QD.LST"));
  // ResolveName finds the directory sub, but Exists answers for files and stays false.
  EXPECT_FALSE(Exists("sub"));
  EXPECT_FALSE(Exists("missing.lst"));
}

// In the first three pairs the exact name belongs to a directory, a pipe or a dangling link, so
// the regular file in another case wins. In the fourth the exact name leads to a file and keeps
// its precedence.
TEST(ResolveName, ARegularFileWinsOverAnExactNameOfAnotherKind) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir("qd2.lst", 0755), 0);
  dir.Write("QD2.LST", "file");
  ASSERT_EQ(::mkfifo("qd3.lst", 0644), 0);
  dir.Write("Qd3.Lst", "file");
  ASSERT_EQ(::symlink("nowhere", "qd4.lst"), 0);
  dir.Write("qD4.lst", "file");
  ASSERT_EQ(::symlink("QD2.LST", "qd5.lst"), 0);  // a link to a file counts as the file
  dir.Write("QD5.LST", "other");

  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"qd2.lst", "QD2.LST"},
      {"qd3.lst", "Qd3.Lst"},
      {"qd4.lst", "qD4.lst"},
      {"qd5.lst", "qd5.lst"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveName(c.asked), c.found) << c.asked;
  // ReadAll resolves names by the same rule; opening the exact name would hit the directory.
  EXPECT_EQ(ReadAll("qd2.lst"), "file");
  EXPECT_TRUE(Exists("qd3.lst"));
}

TEST(ResolveName, ChoosesAmongCaseVariantsTheSameWayInAnyDirectoryOrder) {
  // Exact first, then the byte-wise smallest spelling; regular files before other kinds.
  ScratchDir dir;
  // Each file holds its own name, so the ReadAll below shows which one was opened.
  for (const char* n : {"qd.LST", "Qd.lst", "qD.Lst", "QD.lst", "qd.lsT", "QD.LST", "Qd.LsT"}) {
    dir.Write(n, n);
  }
  for (const char* n : {"lists", "LISTS", "Lists", "lISTS"}) ASSERT_EQ(::mkdir(n, 0755), 0);
  ASSERT_EQ(::mkdir("log", 0755), 0);
  ASSERT_EQ(::mkdir("LOG.old", 0755), 0);
  ASSERT_EQ(::mkdir("Log.Old", 0755), 0);
  dir.Write("lOg.OlD", "file");

  // Capitals have smaller byte values than small letters, so QD.LST sorts before QD.lst and the
  // rest. lOg.OlD sorts last of its group but is the one regular file there. The directory log
  // must not match log.old.
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"qd.lst", "QD.LST"}, {"Qd.lst", "Qd.lst"}, {"QD.LsT", "QD.LST"},
      {"LiStS", "LISTS"},   {"lists", "lists"},   {"log.old", "lOg.OlD"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveName(c.asked), c.found) << c.asked;
  EXPECT_EQ(ReadAll("qd.lst"), "QD.LST");
}

// A mask has to cover the whole name. A name without a dot counts as having an empty extension, so
// rovo20.* takes rovo20 and *.* takes README. The star in *.dat must stretch past the first dot of
// my.list.dat, and a question mark needs one character, which .lst does not offer.
TEST(MaskMatches, DosMasksIgnoringCase) {
  const struct {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.lst", "QD.LST", true},
      {"*.lst", "qd.lst.bak", false},
      {"*.lst", "qdlst", false},
      {"*.dat", "my.list.dat", true},
      {"rovo20.*", "ROVO20.CNF", true},
      {"rovo20.*", "rovo20", true},
      {"rovo20.*", "rovo20.tar.gz", true},
      {"rovo20.*", "rovo201.cnf", false},
      {"rovo20.*", "xrovo20.cnf", false},
      {"qd.*", "qd30.cnf", false},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"?.lst", "a.lst", true},
      {"?.lst", "ab.lst", false},
      {"?.lst", ".lst", false},
      {"a*b*c.txt", "aXbYbZc.TXT", true},
      {"a*b*c.txt", "aXbYbZ.txt", false},
      {"abc.", "abc", true},
      {"abc.", "abc.d", false},
      {"", "", true},
      {"", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << c.mask << " vs " << c.name;
  }
}

// The result is the index where the extension begins, or the length of the name if it has none, as
// with 6 for rovo20. The text before the mask's dot decides: rovo20.* splits rovo20.tar.gz at its
// first dot, 6, while *.* splits a.b.c at its last, 3. A name that does not match gives npos.
TEST(MaskSplit, PlacesTheExtensionWhereTheMaskPutsIt) {
  const std::size_t npos = std::string::npos;
  const struct {
    const char* mask;
    const char* name;
    std::size_t split;
  } cases[] = {
      {"*.dat", "my.list.dat", 7},
      {"rovo20.*", "rovo20.tar.gz", 6},
      {"rovo20.*", "rovo20", 6},
      {"*.*", "a.b.c", 3},
      {"*", "a.b", 1},
      {"*", "ab", 2},
      {"*.lst", "x.dat", npos},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskSplit(c.mask, c.name), c.split) << c.mask << " vs " << c.name;
  }
}

TEST(Matching, RegularFilesInDirectoryOrder) {
  ScratchDir dir;
  for (const char* name : {"a.lst", "B.LST", "c.dat", "zz.Lst", "m.lst.old"}) dir.Write(name, "x");
  ASSERT_EQ(::mkdir("d.lst", 0755), 0);
  ASSERT_EQ(::symlink("a.lst", "e.lst"), 0);
  ASSERT_EQ(::symlink("nowhere", "f.lst"), 0);

  // The file system sets the order of entries, so the expected order is read from the directory
  // itself. The link e.lst counts because it leads to a file; the directory d.lst and the dangling
  // f.lst do not.
  std::vector<std::string> expected;
  DIR* d = ::opendir(".");
  ASSERT_NE(d, nullptr);
  while (const dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "a.lst" || n == "B.LST" || n == "zz.Lst" || n == "e.lst") expected.push_back(n);
  }
  ::closedir(d);

  EXPECT_EQ(Matching("*.LST"), expected);
  EXPECT_EQ(Matching("*.txt"), std::vector<std::string>{});
}

}  // namespace
}  // namespace telorin::files
