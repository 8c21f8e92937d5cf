/*
 * Lays out small directories, runs RenameOldFiles in them and compares what is left with what a
 * table expects. A case's entries go through Build onto the disk, and Snapshot reads the result
 * back in the same notation, so names and contents are compared in one step. The working directory
 * is the shared state: RenameOldFiles takes no argument and the paths here are relative, so each
 * test makes its ScratchDir first.
 */
#include "renamer/rename_old_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "support/lock_holder.h"
#include "support/scratch_dir.h"

namespace telorin::renamer {
namespace {

namespace fs = std::filesystem;
using telorin::testing::LockHolder;
using telorin::testing::ScratchDir;

// An entry is "name=contents" for a file, "name/" for a directory.
using Layout = std::vector<std::string>;

// Stays void because ASSERT_EQ returns from the function it stands in; a failure ends Build, not
// the calling test.
void Build(const ScratchDir& dir, const Layout& layout) {
  for (const std::string& entry : layout) {
    if (entry.back() == '/') {
      ASSERT_EQ(::mkdir(entry.substr(0, entry.size() - 1).c_str(), 0755), 0) << entry;
    } else {
      // The first "=" splits the entry, so contents may hold further ones but a name may not.
      std::size_t eq = entry.find('=');
      dir.Write(entry.substr(0, eq), entry.substr(eq + 1));
    }
  }
}

// The directory in the notation of Layout, sorted by name (the save lock's
// file left out).
Layout Snapshot(const ScratchDir& dir) {
  Layout out;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    if (name == files::kSaveLockFile) continue;  // what every save leaves
    out.push_back(e.is_directory() ? name + "/" : name + "=" + dir.Read(name));
  }
  // The order of directory_iterator is unspecified; without the sort equal directories could
  // compare unequal.
  std::sort(out.begin(), out.end());
  return out;
}

// Lets the table list its files in any order; takes a copy, since the cases are const and used by
// two tests.
Layout Sorted(Layout layout) {
  std::sort(layout.begin(), layout.end());
  return layout;
}

struct LayoutCase {
  const char* label;
  Layout before;
  Layout after;
};

// No rename may overwrite. With several releases, rovo20.cnf takes qd.cnf, so rovo21.cnf and
// qd30.cnf keep their names, while rovo21.log still gets the free qd.log.
const LayoutCase kCases[] = {
    {"nothing of an earlier release",
     {"qd.lst=list", "qd.cnf=cnf", "notes.txt=n"},
     {"notes.txt=n", "qd.cnf=cnf", "qd.lst=list"}},
    {"every .dat becomes .lst, title.dat too",
     {"title.dat=picture", "work.DAT=w", "qd.cnf=cnf"},
     {"qd.cnf=cnf", "title.lst=picture", "work.lst=w"}},
    {"several releases: the first step in order wins each extension",
     {"rovo21.cnf=21", "rovo20.cnf=20", "rovo21.log=21 log", "qd30.cnf=30", "qd30.lst=30 list",
      "rovo23.lst=23 list"},
     {"qd.cnf=20", "qd.log=21 log", "qd.lst=23 list", "qd30.cnf=30", "qd30.lst=30 list",
      "rovo21.cnf=21"}},
    {"a name taken in another letter case is not taken",
     {"QD.CNF=current", "rovo20.cnf=old"},
     {"QD.CNF=current", "rovo20.cnf=old"}},
    {"upper-case names keep the case of what the pattern matched",
     {"ROVO21.LOG=log", "ROVO22.CNF=cnf", "rovo20=bare"},
     {"qd=bare", "qd.CNF=cnf", "qd.LOG=log"}},
    {"a .dat whose .lst exists is left to the later steps",
     {"rovo20.dat=data", "rovo20.lst=list"},
     {"qd.dat=data", "qd.lst=list"}},
    {"directories are left alone",
     {"x.dat/", "rovo23.d/", "y.dat=y"},
     {"rovo23.d/", "x.dat/", "y.lst=y"}},
    {"the command-output file goes, in any letter case",
     {"MARDOW.TMP=old output", "qd.lst=list"},
     {"qd.lst=list"}},
    {"the sort's scratch file of the same name goes too", {"mardow.tmp=scratch"}, {}},
};

TEST(RenameOldFiles, GivesEarlierReleasesFilesTheCurrentNames) {
  for (const LayoutCase& c : kCases) {
    ScratchDir dir;
    Build(dir, c.before);
    RenameOldFiles();
    EXPECT_EQ(Snapshot(dir), Sorted(c.after)) << c.label;
  }
}

// Files left under old names must stay so: rovo21.cnf finds qd.cnf taken on the second run too.
TEST(RenameOldFiles, ASecondRunChangesNothing) {
  for (const LayoutCase& c : kCases) {
    ScratchDir dir;
    Build(dir, c.before);
    RenameOldFiles();
    Layout first = Snapshot(dir);
    RenameOldFiles();
    EXPECT_EQ(Snapshot(dir), first) << c.label;
  }
}

TEST(RenameOldFiles, WaitsForAnotherProgramsSave) {
  ScratchDir dir;
  Build(dir, {"rovo20.lst=list"});
  // The condition is true only before the rename: old name present, new name absent.
  LockHolder other(400, [] { return files::Exists("rovo20.lst") && !files::Exists("qd.lst"); });
  ASSERT_TRUE(other.Taken());
  RenameOldFiles();
  EXPECT_TRUE(other.Unchanged()) << "renamed while the other program held the lock";
  // Waiting must end in the rename, not in giving up.
  EXPECT_EQ(Snapshot(dir), Layout{"qd.lst=list"});
}

}  // namespace
}  // namespace telorin::renamer
