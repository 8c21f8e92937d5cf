// Saves that read their file fresh under the save lock and apply one change.
#include "store/fresh_save.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "support/scratch_dir.h"

namespace telorin {
namespace {

using testing::ScratchDir;

PhoneList ListOf(std::initializer_list<const char*> names) {
  PhoneList l;
  for (const char* n : names) l.entries.push_back(MakeEntry(n, "note", "555", 1));
  return l;
}

// Serves both as the change handed to ChangeListFile and as the way to build the expected list, so
// the two cannot drift apart.
ListChangeOutcome AddZed(PhoneList& l) {
  l.entries.push_back(MakeEntry("Zed", "", "9", 0));
  return ListChangeOutcome::kChanged;
}

TEST(ChangeListFile, ChangesWhatTheFileHoldsNow) {
  const struct {
    const char* what;
    std::optional<std::string> file;  // none: no file
    PhoneList before;                 // what the change is given
  } cases[] = {
      {"a list", FormatList(ListOf({"Ann", "Bo"})),
       ParseListFile(FormatList(ListOf({"Ann", "Bo"}))).list},
      {"no file: the stand-in", std::nullopt, ListOf({"Seed"})},
      {"an empty file: the stand-in", std::string(), ListOf({"Seed"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    if (c.file) dir.Write("x.lst", *c.file);
    PhoneList seen;
    // The list is copied before AddZed touches it, so what the change was given can be checked
    // apart from what was saved.
    const ListSave save = ChangeListFile("x.lst", ListOf({"Seed"}), [&](PhoneList& l) {
      seen = l;
      return AddZed(l);
    });
    EXPECT_EQ(seen, c.before);
    PhoneList after = c.before;
    AddZed(after);
    EXPECT_EQ(save.outcome, ListChangeOutcome::kChanged);
    EXPECT_EQ(dir.Read("x.lst"), FormatList(after));
    // Compared with a parsed list and not with `after`: a load brings notes back at 60 columns, so
    // Zed's empty note returns as 60 blanks.
    EXPECT_EQ(save.list, ParseListFile(FormatList(after)).list);  // as a load reads it
  }
}

// Each outcome but kChanged must leave the file's bytes alone, even when the callback has already
// altered the list it was given.
TEST(ChangeListFile, OnlyAChangedListIsWritten) {
  for (ListChangeOutcome outcome :
       {ListChangeOutcome::kUnchanged, ListChangeOutcome::kGone, ListChangeOutcome::kFull}) {
    ScratchDir dir;
    // Padding a save would not write back as it stands.
    const std::string before = "Ann\r\nnote\r\n555\r\n";
    dir.Write("x.lst", before);
    const ListSave save = ChangeListFile("x.lst", PhoneList{}, [&](PhoneList& l) {
      l.entries.clear();  // a change that gives up must not be written
      return outcome;
    });
    EXPECT_EQ(save.outcome, outcome);
    EXPECT_EQ(dir.Read("x.lst"), before);
    // Nothing else may remain in the directory either, such as a backup or a temporary file.
    EXPECT_EQ(dir.Listing(), "x.lst");
  }
  ScratchDir none;
  ChangeListFile("x.lst", ListOf({"Seed"}), [](PhoneList&) { return ListChangeOutcome::kGone; });
  EXPECT_EQ(none.Listing(), "");
}

// A list holds at most kListCapacity entries, but the file may hold more. What lies past that must
// survive a save, although it never was in the list the change saw.
TEST(ChangeListFile, KeepsTheTailPastThreeHundredAndTheBackup) {
  ScratchDir dir;
  PhoneList full;
  for (int i = 1; i <= kListCapacity; ++i)
    full.entries.push_back(MakeEntry("N" + std::to_string(i), "", "5", 0));
  // Entry 301: four characters and 32 blanks fill the 36 name columns, then comes the count 4. Its
  // note and number lines are not padded to 60 columns as FormatList would do, so the comparison
  // below shows that the tail is copied byte for byte.
  const std::string tail = "N301" + std::string(32, ' ') + " 4\r\n\r\n6\r\n";
  const std::string file = FormatList(full) + tail;
  dir.Write("x.lst", file);
  const ListSave save = ChangeListFile(
      "x.lst", PhoneList{},
      [](PhoneList& l) {
        // Leaves 299 entries in front of the tail, so N301 becomes the 300th and fits when the
        // file is read back.
        l.entries.erase(l.entries.begin());
        return ListChangeOutcome::kChanged;
      },
      "x.old");
  // The backup is the whole file as it was before the change, tail included.
  EXPECT_EQ(dir.Read("x.old"), file);
  PhoneList rest = full;
  rest.entries.erase(rest.entries.begin());
  EXPECT_EQ(dir.Read("x.lst"), FormatList(rest) + tail);
  // Read back as a load reads it: the 301st entry comes in.
  ASSERT_EQ(save.list.count(), kListCapacity);
  EXPECT_EQ(save.list.entries.back().name, "N301");
  EXPECT_EQ(save.list.entries.back().calls, 4);
}

// The file has all of Ann but only the first of Bo's three lines. The save throws and writes
// nothing, so the partial entry is not lost.
TEST(ChangeListFile, AListThatEndsInsideAnEntryIsLeftAlone) {
  ScratchDir dir;
  const std::string broken = FormatList(ListOf({"Ann"})) + "Bo\r\n";
  dir.Write("x.lst", broken);
  EXPECT_THROW(ChangeListFile("x.lst", PhoneList{}, AddZed), Failure);
  EXPECT_EQ(dir.Read("x.lst"), broken);
}

// The child saves while the parent holds the lock. The `go` pipe holds the child back until the
// lock is taken, and the `done` pipe reports that its save has returned.
TEST(ChangeListFile, WaitsForTheSaveLock) {
  ScratchDir dir;
  dir.Write("x.lst", FormatList(ListOf({"Ann"})));
  int done[2], go[2];
  ASSERT_EQ(::pipe(done), 0);
  ASSERT_EQ(::pipe(go), 0);
  // Forked before the lock is taken, so the child holds no copy of it.
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(10);
    char g = 0;
    // Blocks until the parent has the lock; without this the child could save first and the test
    // would prove nothing.
    if (::read(go[0], &g, 1) != 1) ::_exit(2);
    ChangeListFile("x.lst", PhoneList{}, AddZed);
    ::_exit(::write(done[1], "d", 1) == 1 ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  std::optional<files::SaveLock> held;
  held.emplace();
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  pollfd fd{done[0], POLLIN, 0};
  // No byte within 300 ms means the child is still waiting. The file is checked as well, in case
  // it was written before the save returned.
  EXPECT_EQ(::poll(&fd, 1, 300), 0) << "saved while another program held the lock";
  EXPECT_EQ(dir.Read("x.lst"), FormatList(ListOf({"Ann"})));
  held.reset();
  // Once the lock is released the child should finish soon; the long limit only keeps a slow
  // machine from failing the test.
  EXPECT_EQ(::poll(&fd, 1, 10000), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Ann from the file and the child's Zed.
  EXPECT_EQ(ParseListFile(dir.Read("x.lst")).list.count(), 2);
  for (int f : {done[0], done[1], go[0], go[1]}) ::close(f);
}

// FindSameEntry compares name, note and number but not the call count, which is why `ann` with 5
// calls matches entries with 1. FindSameNameAndNumber leaves out the note too.
TEST(FindEntry, ByContentsThePlaceGivenFirst) {
  PhoneList l = ListOf({"Ann", "Bo", "Ann"});
  l.entries[1].calls = 9;
  const PhoneEntry ann = MakeEntry("Ann", "note", "555", 5);  // another count
  // Entries 0 and 2 are equal, so the given place decides. Place 1 holds Bo and place 7 is past
  // the end; both fall back to the first match, 0. No match gives -1.
  EXPECT_EQ(FindSameEntry(l, ann, 2), 2);
  EXPECT_EQ(FindSameEntry(l, ann, 1), 0);
  EXPECT_EQ(FindSameEntry(l, ann, 7), 0);
  EXPECT_EQ(FindSameEntry(l, MakeEntry("Ann", "other", "555", 1), 0), -1);
  EXPECT_EQ(FindSameNameAndNumber(l, MakeEntry("Ann", "other", "555", 1), 2), 2);
  EXPECT_EQ(FindSameNameAndNumber(l, MakeEntry("Ann", "note", "556", 1), 0), -1);
}

// `theirs` stands for what another program saved after `mine` was loaded. The change must land on
// top of those values and not put the older ones back.
TEST(ChangeConfigFile, ReadsTheFileFreshOverTheStandIn) {
  Config mine;
  FillDefaults(mine.settings);
  mine.macros[0] = "mine";
  Config theirs = mine;
  theirs.options.useRedial = 1;
  theirs.settings.baudRate = "9600";
  const auto addMacroB = [](Config& c) { c.macros[1] = "B"; };
  {
    ScratchDir dir;
    dir.Write("qd.cnf", FormatConfig(theirs));
    const Config written = ChangeConfigFile(mine, addMacroB);
    Config expected = theirs;
    addMacroB(expected);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(dir.Read("qd.cnf"), FormatConfig(expected));
    // Only the owner may read or write the saved configuration.
    EXPECT_EQ(dir.Mode("qd.cnf"), 0600);
  }
  {
    ScratchDir dir;  // no file: the stand-in
    Config expected = mine;
    addMacroB(expected);
    EXPECT_EQ(ChangeConfigFile(mine, addMacroB), expected);
    EXPECT_EQ(dir.Read("qd.cnf"), FormatConfig(expected));
  }
  {
    ScratchDir dir;  // a short file: its lines, then the stand-in's values
    dir.Write("qd.cnf", "1\r\n9600\r\n");
    const Config written = ChangeConfigFile(mine, addMacroB);
    EXPECT_EQ(written.settings.baudRate, "9600");
    EXPECT_EQ(written.macros[0], "mine");
    EXPECT_EQ(written.macros[1], "B");
  }
}

}  // namespace
}  // namespace telorin
