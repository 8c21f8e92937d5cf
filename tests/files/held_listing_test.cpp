#include <gtest/gtest.h>

#include <string>

#include "gone_pid.h"
#include "platform/files.h"
#include "platform/posix/files/files_internal.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;

// The start-up's pattern: both clean-ups, then lookups of names that are
// there in another letter case and of one that is not there at all.
TEST(HeldListing, TheCleanUpsAndTheLookupsShareOneReading) {
  ScratchDir dir;
  const std::string gone = std::to_string(GonePid());
  const std::string temp = ".qd.cnf." + gone + "-1-0.tmp";
  dir.Write("qd.cnf", "settings");
  dir.Write("QD.LST", "list");
  dir.Write(temp, "half written");
  dir.Write("qd.log.utf8." + gone, "copy");

  const int before = internal::DirectoryReadings();
  {
    HeldListing held;
    RemoveLeftovers({"qd.cnf", "*.lst"});
    RemoveScratchCopies("*.log.utf8");
    EXPECT_EQ(ResolveName("qd.lst"), "QD.LST");
    EXPECT_TRUE(Present("Qd.Cnf"));
    EXPECT_FALSE(Present("telorin.conf"));
    EXPECT_EQ(ReadIfPresent("qd.lst"), "list");
    EXPECT_EQ(ReadIfPresent("telorin.conf"), std::nullopt);
    // What the clean-ups removed has left the held reading too.
    EXPECT_FALSE(internal::AnyEntryLike(".QD.CNF." + gone + "-1-0.TMP"));
    EXPECT_EQ(internal::DirectoryReadings() - before, 1);
  }
  EXPECT_EQ(dir.Listing(), "QD.LST qd.cnf");

  // Without a hold every lookup that lists reads the directory.
  ResolveName("qd.lst");
  ResolveName("qd.lst");
  EXPECT_EQ(internal::DirectoryReadings() - before, 3);
}

TEST(HeldListing, AWriteInTheDirectoryDropsTheReading) {
  ScratchDir dir;
  HeldListing held;
  EXPECT_EQ(ResolveName("NOTES.TXT"), "NOTES.TXT");
  Replace("notes.txt", "one");
  EXPECT_EQ(ResolveName("NOTES.TXT"), "notes.txt");
  Append("log.txt", "a");
  EXPECT_TRUE(Exists("LOG.TXT"));
  EXPECT_TRUE(RenameNoReplace("log.txt", "calls.txt"));
  EXPECT_FALSE(Present("LOG.TXT"));
  EXPECT_TRUE(Remove("calls.txt"));
  EXPECT_FALSE(Present("CALLS.TXT"));
}

}  // namespace
}  // namespace telorin::files
