#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;

TEST(ReadAll, ReadsTheFileInAnyLetterCase) {
  ScratchDir dir;
  dir.Write("qd.cnf", std::string("a\r\nb\0c", 6));
  EXPECT_EQ(ReadAll("QD.CNF"), std::string("a\r\nb\0c", 6));
  EXPECT_EQ(ReadLines("Qd.Cnf"), (std::vector<std::string>{"a", std::string("b\0c", 3)}));
}

TEST(ReadAll, FailsOnMissingFilesAndDirectories) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir("qd.lst", 0755), 0);
  EXPECT_THROW(ReadAll("missing.lst"), Failure);
  EXPECT_THROW(ReadAll("qd.lst"), Failure);
  EXPECT_THROW(ReadLines("missing.lst"), Failure);
}

TEST(Append, CreatesWithTheProgramsSpellingOrExtendsTheExistingFile) {
  ScratchDir dir;
  Append("qd.log", "one\r\n");
  Append("QD.LOG", "two\r\n");
  EXPECT_EQ(dir.Listing(), "qd.log");
  EXPECT_EQ(dir.Read("qd.log"), "one\r\ntwo\r\n");

  dir.Write("OTHER.LOG", "old\r\n");
  Append("other.log", "new\r\n");
  EXPECT_EQ(dir.Listing(), "OTHER.LOG qd.log");
  EXPECT_EQ(dir.Read("OTHER.LOG"), "old\r\nnew\r\n");
}

TEST(Append, FailsOnADirectory) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir("qd.log", 0755), 0);
  EXPECT_THROW(Append("QD.LOG", "x"), Failure);
}

TEST(Remove, RemovesOneFileIgnoringCase) {
  ScratchDir dir;
  dir.Write("Work.LST", "w");
  dir.Write("keep.lst", "k");
  ASSERT_EQ(::mkdir("folder.lst", 0755), 0);

  EXPECT_TRUE(Remove("work.lst"));
  EXPECT_FALSE(Remove("work.lst"));
  EXPECT_FALSE(Remove("FOLDER.LST"));
  EXPECT_EQ(dir.Listing(), "folder.lst keep.lst");
}

}  // namespace
}  // namespace telorin::files
