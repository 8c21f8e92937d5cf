/*
 * Checks renaming by wildcard patterns, renaming without replacing, copying and deleting, all with
 * names matched in any letter case. The new name is first worked out purely from strings, then the
 * same rules are tried on real files, where a taken name must never be overwritten. Pattern
 * renaming returns how many files it renamed; the other disk operations answer true or false,
 * though renaming a missing file throws Failure.
 */
#include "filecmd/filecmd.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/files/files_internal.h"
#include "support/scratch_dir.h"

namespace telorin::filecmd {
namespace {

using telorin::testing::ScratchDir;

TEST(RenamedName, BuildsTheNewNameLikeRen) {
  const struct {
    const char* name;
    const char* oldPattern;
    const char* newPattern;
    const char* renamed;
  } cases[] = {
      {"title.dat", "*.dat", "*.lst", "title.lst"},
      {"WORK.DAT", "*.dat", "*.lst", "WORK.lst"},
      {"ROVO21.LOG", "rovo21.*", "qd.*", "qd.LOG"},
      {"rovo20", "rovo20.*", "qd.*", "qd"},
      {"my.list.dat", "*.dat", "*.lst", "my.list.lst"},
      {"rovo20.tar.gz", "rovo20.*", "qd.*", "qd.tar.gz"},
      {"abcdef.txt", "*.txt", "???.bak", "abc.bak"},
      {"a.txt", "*.txt", "???.bak", "a.bak"},
      {"report.txt", "*.txt", "x?????.*", "xeport.txt"},
      {"report.txt", "*.txt", "new*.?", "newort.t"},
      {"notes.txt", "*.*", "*", "notes"},
      {"x.dat", "*.lst", "*.x", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenamedName(c.name, c.oldPattern, c.newPattern), c.renamed)
        << c.name << ": " << c.oldPattern << " -> " << c.newPattern;
  }
}

TEST(RenameByPattern, NeverTakesANameThatExistsInAnyCase) {
  ScratchDir dir;
  dir.Write("a.dat", "a");
  dir.Write("B.DAT", "b");
  dir.Write("b.lst", "taken");
  ASSERT_EQ(::mkdir("c.lst", 0755), 0);
  dir.Write("c.dat", "c");
  ASSERT_EQ(::mkdir("dir.dat", 0755), 0);

  EXPECT_EQ(RenameByPattern("*.DAT", "*.lst"), 1);
  EXPECT_EQ(dir.Listing(), "B.DAT a.lst b.lst c.dat c.lst dir.dat");
  EXPECT_EQ(dir.Read("a.lst"), "a");
  EXPECT_EQ(dir.Read("b.lst"), "taken");
}

// Both new names, x.lst and X.lst, differ only in case, so whichever file is renamed first takes
// the name. Either result is accepted, and the file left behind must still hold its own text.
TEST(RenameByPattern, TwoFilesForOneNameLeaveTheSecondAlone) {
  ScratchDir dir;
  dir.Write("x.dat", "lower");
  dir.Write("X.DAT", "upper");
  EXPECT_EQ(RenameByPattern("*.dat", "*.lst"), 1);
  std::string listing = dir.Listing();
  EXPECT_TRUE(listing == "X.DAT x.lst" || listing == "X.lst x.dat") << listing;
  EXPECT_EQ(dir.Read(listing == "X.DAT x.lst" ? "X.DAT" : "x.dat"),
            listing == "X.DAT x.lst" ? "upper" : "lower");
}

// A taken target is an ordinary false, while a missing source is a Failure. The target counts as
// taken by QD.CNF even though the spelling differs.
TEST(RenameNoReplace, RefusesTakenNamesAndMissingFiles) {
  ScratchDir dir;
  dir.Write("from.cnf", "f");
  dir.Write("QD.CNF", "q");
  EXPECT_FALSE(files::RenameNoReplace("from.cnf", "qd.cnf"));
  EXPECT_THROW(files::RenameNoReplace("missing.cnf", "other.cnf"), Failure);
  EXPECT_TRUE(files::RenameNoReplace("FROM.CNF", "new.cnf"));
  EXPECT_EQ(dir.Listing(), "QD.CNF new.cnf");
  EXPECT_EQ(dir.Read("new.cnf"), "f");
}

// Calls the internal helper directly, so it is tested whether or not RenameNoReplace makes use of
// it. After success the old name must be gone.
TEST(RenameByLink, RenamesOnlyOntoAFreeName) {
  ScratchDir dir;
  dir.Write("a.cnf", "a");
  dir.Write("b.cnf", "b");
  EXPECT_FALSE(files::internal::RenameByLink("a.cnf", "b.cnf"));
  EXPECT_EQ(dir.Listing(), "a.cnf b.cnf");
  EXPECT_EQ(dir.Read("b.cnf"), "b");
  EXPECT_TRUE(files::internal::RenameByLink("a.cnf", "c.cnf"));
  EXPECT_EQ(dir.Listing(), "b.cnf c.cnf");
  EXPECT_EQ(dir.Read("c.cnf"), "a");
}

TEST(CopyFile, ReplacesTheTargetAsAWhole) {
  ScratchDir dir;
  dir.Write("Work.LST", "list\r\n");
  EXPECT_TRUE(CopyFile("work.lst", "work.old"));
  EXPECT_EQ(dir.Listing(), "Work.LST work.old");
  EXPECT_EQ(dir.Read("work.old"), "list\r\n");

  dir.Write("mardow.tmp", "sorted\r\n");
  ASSERT_EQ(::chmod("Work.LST", 0640), 0);
  // The target is found as Work.LST and keeps that spelling and its own mode 0640; only the
  // contents come from the source, which stays in place.
  EXPECT_TRUE(CopyFile("mardow.tmp", "work.lst"));
  EXPECT_EQ(dir.Listing(), "Work.LST mardow.tmp work.old");
  EXPECT_EQ(dir.Read("Work.LST"), "sorted\r\n");
  EXPECT_EQ(dir.Mode("Work.LST"), 0640);
}

// The listing would also show a temporary file, so it proves that neither failure left one behind.
TEST(CopyFile, AFailedCopyChangesNothing) {
  ScratchDir dir;
  dir.Write("work.old", "backup");
  ASSERT_EQ(::mkdir("dir.lst", 0755), 0);
  EXPECT_FALSE(CopyFile("missing.lst", "work.old"));
  EXPECT_FALSE(CopyFile("work.old", "dir.lst"));
  EXPECT_EQ(dir.Listing(), "dir.lst work.old");
  EXPECT_EQ(dir.Read("work.old"), "backup");
}

TEST(DeleteFile, RemovesOneFileInAnyCase) {
  ScratchDir dir;
  dir.Write("new.lst", "n");
  dir.Write("other.lst", "o");
  ASSERT_EQ(::mkdir("dir.LST", 0755), 0);
  EXPECT_TRUE(DeleteFile("NEW.LST"));
  EXPECT_FALSE(DeleteFile("NEW.LST"));
  EXPECT_FALSE(DeleteFile("DIR.LST"));
  EXPECT_EQ(dir.Listing(), "dir.LST other.lst");
}

}  // namespace
}  // namespace telorin::filecmd
