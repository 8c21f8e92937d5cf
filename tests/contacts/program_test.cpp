// telorin-lists as built, in a scratch directory: its command line, what
// import writes (and keeps), the errors that write nothing, the exports, and
// the save lock it shares with qd321.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialtext/call_log.h"
#include "fixture_text.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/letters.h"
#include "store/phone_list.h"
#include "support/lock_holder.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace telorin::testing {
namespace {

// Relative names in the arguments resolve in the scratch directory, as do those in the tests' own
// chmod, mkdir and mkfifo calls, so a test has to create its ScratchDir before it runs the
// program.
Outcome Lists(const std::vector<std::string>& args) { return RunProgram("telorin-lists", args); }

// A list file is just its entries, three lines each, with no header, so the tests build longer
// lists by joining the results of several calls.
std::string Record(const std::string& name, const std::string& note, const std::string& number) {
  PhoneList list;
  list.entries.push_back(MakeEntry(name, note, number, 0));
  return FormatList(list);
}

TEST(ListsCommandLine, HelpAndVersion) {
  ScratchDir dir;
  const Outcome help = Lists({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(
      help.out.starts_with("usage: telorin-lists import FILE... [--list NAME] [--dir DIR] "
                           "[--dry-run]\n"))
      << help.out;
  const Outcome version = Lists({"--version"});
  EXPECT_EQ(version.status, 0);
  // TELORIN_VERSION has to be a string literal, since it is joined to its neighbours by the
  // compiler.
  EXPECT_EQ(version.out, "telorin-lists (Telorin) " TELORIN_VERSION "\n");
  EXPECT_EQ(dir.Listing(), "");
}

TEST(ListsCommandLine, WrongUseEndsWithStatus2AndWritesNothing) {
  // Among the cases: an option without its value, a list name with a slash, an option of another
  // command, export with no format or with two, and log without --csv. Each must be refused before
  // any file is touched.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"frobnicate"},
      {"import"},
      {"import", "a.vcf", "--bogus"},
      {"import", "a.vcf", "--list"},
      {"import", "a.vcf", "--list", "sub/dir"},
      {"import", "a.vcf", "--csv"},
      {"export", "qd"},
      {"export", "qd", "--csv", "--vcard"},
      {"export", "--csv"},
      {"export", "qd", "other", "--csv"},
      {"log", "qd"},
      {"log", "qd", "--vcard"},
      {"--help", "extra"},
  };
  for (const auto& args : lines) {
    // front() and back() on an empty vector are undefined, so the run without arguments gets its
    // own label.
    SCOPED_TRACE(args.empty() ? "(none)" : args.front() + " ... " + args.back());
    ScratchDir dir;
    // The input and the list both exist, so status 2 can only come from the command line and not
    // from a missing file.
    dir.Write("a.vcf", Fixture("v40.vcf"));
    dir.Write("qd.lst", Record("Ann", "", "1"));
    const Outcome run = Lists(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with("telorin-lists: ")) << run.err;
    EXPECT_NE(run.err.find("usage: telorin-lists"), std::string::npos);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Listing(), "a.vcf qd.lst");
    EXPECT_EQ(dir.Read("qd.lst"), Record("Ann", "", "1"));
  }
}

TEST(ListsImport, IntoAFreshDirectory) {
  ScratchDir dir;
  dir.Write("contacts.vcf", Fixture("phone21.vcf"));
  const Outcome run = Lists({"import", "contacts.vcf"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The report goes to standard output, and its part on transliterated names appears only when
  // there are some: the reports further down without any leave it out, while the other counts are
  // printed even at 0.
  EXPECT_EQ(run.out,
            "imported 6 entries into qd.lst from contacts.vcf (0 duplicates skipped, 2 names "
            "shortened, 3 names transliterated, 0 left out)\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Read("qd.lst"), Fixture("phone21.lst"));
  EXPECT_EQ(dir.Listing(), "contacts.vcf qd.lst");  // no old list to keep
}

TEST(ListsImport, AppendsKeepingTheOldListAndSkippingDuplicates) {
  ScratchDir dir;
  dir.Write("in.csv", Fixture("sheet.csv"));
  // The number is written with a blank here and with a hyphen in the sheet, yet the two must count
  // as the same entry. The note differs as well and must not matter.
  const std::string before = Record("Ann Baker", "had it already", "555 0101");
  // The list is asked for as "qd" below, and the file in capitals has to be found and kept under
  // its own name. A second file called qd.lst would split the user's list in two.
  dir.Write("QD.LST", before);
  ::chmod("QD.LST", 0640);
  const Outcome run = Lists({"import", "in.csv", "--list", "qd"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "imported 3 entries into QD.LST from in.csv (1 duplicate skipped, 0 names shortened, "
            "0 left out)\n");
  // The sheet's third entry (Ann Baker, 555-0101) is the one already there.
  const ListRead after = ParseListFile(dir.Read("QD.LST"));
  // One entry was there and three of the sheet's four are new. The old entry stays first with its
  // own note, and the new ones follow in the order of the sheet.
  ASSERT_EQ(after.list.count(), 4);
  EXPECT_EQ(after.list.entries[0].note.substr(0, 14), "had it already");
  EXPECT_EQ(after.list.entries[1].name, Cp437("Müller, Jörg (telephone)"));
  EXPECT_EQ(after.list.entries[3].name, "Smith; Jo");
  // The former contents go to qd.old byte for byte, and the file that replaces the list takes over
  // its permissions, 0640 here.
  EXPECT_EQ(dir.Read("qd.old"), before);
  EXPECT_EQ(dir.Mode("QD.LST"), 0640);
  EXPECT_EQ(dir.Listing(), "QD.LST in.csv qd.old");

  // Again: everything is a duplicate, and nothing is rewritten.
  const std::string now = dir.Read("QD.LST");
  // The marker shows whether the backup is written again. If an import that adds nothing still
  // saved, qd.old would become a copy of the current list and the real previous one would be lost.
  dir.Write("qd.old", "marker");
  // No --list this time: the default is the same list, so all four entries of the sheet are now
  // found in it.
  const Outcome again = Lists({"import", "in.csv"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out,
            "imported 0 entries into QD.LST from in.csv (4 duplicates skipped, 0 names shortened, "
            "0 left out)\n");
  EXPECT_EQ(dir.Read("QD.LST"), now);
  EXPECT_EQ(dir.Read("qd.old"), "marker");
}

TEST(ListsImport, TheSeedEntryAloneIsReplaced) {
  ScratchDir dir;
  // A list holding nothing but the seed entry counts as empty. The result must equal the fixture
  // exactly, so the seed may not stay in front of the imported entries.
  dir.Write("qd.lst", FormatList(SeedPhoneList()));
  dir.Write("a.vcf", Fixture("v40.vcf"));
  ASSERT_EQ(Lists({"import", "a.vcf"}).status, 0);
  EXPECT_EQ(dir.Read("qd.lst"), Fixture("v40.lst"));
}

TEST(ListsImport, SeveralFilesOtherDirectoryAndListName) {
  ScratchDir dir;
  dir.Write("a.vcf", Fixture("v40.vcf"));
  dir.Write("b.csv", Fixture("web.csv"));
  ::mkdir("data", 0755);
  // Options may stand before, between and after the files. --dir applies to the list only: a.vcf
  // and b.csv are still found in the working directory, and no list appears there.
  const Outcome run = Lists({"import", "--dir", "data", "a.vcf", "b.csv", "--list", "Phones"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "imported 8 entries into Phones.lst from a.vcf, b.csv (0 duplicates skipped, 0 names "
            "shortened, 3 names transliterated, 0 left out)\n");
  // Three entries come from a.vcf and five from b.csv, all in one list.
  EXPECT_EQ(ParseListFile(dir.Read("data/Phones.lst")).list.count(), 8);
  EXPECT_EQ(dir.Listing(), "a.vcf b.csv data");
}

TEST(ListsImport, DryRunPrintsTheEntriesAndWritesNothing) {
  ScratchDir dir;
  dir.Write("a.vcf", Fixture("v40.vcf"));
  const Outcome run = Lists({"import", "a.vcf", "--dry-run"});
  EXPECT_EQ(run.status, 0);
  // Each entry prints as name, note and number with tabs between them, and an empty note leaves
  // two tabs in a row. The names appear as they would be stored but in UTF-8, and the report says
  // "would import".
  EXPECT_EQ(run.out,
            "Zoë Capek (mobile)\tPrefers \"evenings\"; owes EUR20\t+420-601-111-222\n"
            "Zoë Capek (home)\tPrefers \"evenings\"; owes EUR20\t+420-222-333-444\n"
            "Ann Baker\t\t555-0101\n"
            "would import 3 entries into qd.lst from a.vcf (0 duplicates skipped, 0 names "
            "shortened, 2 names transliterated, 0 left out)\n");
  EXPECT_EQ(dir.Listing(), "a.vcf");
}

TEST(ListsImport, At300EntriesTheRestIsLeftOutAndNamed) {
  ScratchDir dir;
  std::string list;
  // Names and numbers all differ, so no entry is a duplicate. With 299 in the list there is room
  // for exactly one more.
  for (int i = 0; i < 299; ++i) list += Record("E" + std::to_string(i), "", std::to_string(i));
  dir.Write("qd.lst", list);
  dir.Write("a.vcf", Fixture("v40.vcf"));
  const Outcome run = Lists({"import", "a.vcf"});
  EXPECT_EQ(run.status, 0);
  // The first of the three entries takes the last place and the other two are named in file order.
  // Only imported entries count as transliterated: 1 here, where the dry run of the same file says
  // 2.
  EXPECT_EQ(
      run.out,
      "imported 1 entry into qd.lst from a.vcf (0 duplicates skipped, 0 names shortened, "
      "1 name transliterated, 2 left out)\nleft out: Zoë Capek (home)\nleft out: Ann Baker\n");
  EXPECT_EQ(ParseListFile(dir.Read("qd.lst")).list.count(), 300);
}

// A tel: URI's extension is no part of what is dialled: it goes into the note.
TEST(ListsImport, ATelUriExtensionGoesIntoTheNote) {
  ScratchDir dir;
  dir.Write("a.vcf",
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Desk\r\n"
            "TEL;VALUE=uri:tel:+1-555-555-5555;ext=5555\r\nEND:VCARD\r\n");
  const Outcome run = Lists({"import", "a.vcf"});
  EXPECT_EQ(run.status, 0);
  const PhoneList list = ParseListFile(dir.Read("qd.lst")).list;
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.entries[0].number, "+1-555-555-5555");
  // Trailing blanks are trimmed so that only the text of the note is compared.
  EXPECT_EQ(TrimRight(list.entries[0].note), "ext. 5555");
}

TEST(ListsImport, PastTwentyLeftOutTheRestAreCounted) {
  ScratchDir dir;
  std::string list;
  for (int i = 0; i < 300; ++i) list += Record("E" + std::to_string(i), "", std::to_string(i));
  dir.Write("qd.lst", list);
  std::string csv = "Name,Phone\r\n";
  // N0 to N299 have the same numbers as E0 to E299 but other names, and the report still says 0
  // duplicates: an equal number alone does not make one.
  for (int i = 0; i < 1023; ++i) csv += "N" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  dir.Write("a.csv", csv);
  const Outcome run = Lists({"import", "a.csv"});
  EXPECT_EQ(run.status, 0);
  std::string want =
      "imported 0 entries into qd.lst from a.csv (0 duplicates skipped, 0 names shortened, 1023 "
      "left out)\n";
  // The first 20 are named and 1023 - 20 = 1003 are left for the last line, which groups its
  // digits while the report line does not.
  for (int i = 0; i < 20; ++i) want += "left out: N" + std::to_string(i) + "\n";
  EXPECT_EQ(run.out, want + "... and 1,003 more\n");
  EXPECT_EQ(dir.Read("qd.lst"), list);
}

TEST(ListsImport, AFileOfMoreThan300EntriesIsLeftAsItIs) {
  ScratchDir dir;
  std::string list;
  // Two entries over the limit, so the room left works out at 300 - 302 = -2. That must be taken
  // as no room: nothing is added, and the entries past 300 are not cut off either.
  for (int i = 0; i < 302; ++i) list += Record("E" + std::to_string(i), "", std::to_string(i));
  dir.Write("qd.lst", list);
  dir.Write("a.vcf", Fixture("v40.vcf"));
  const Outcome run = Lists({"import", "a.vcf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(
      run.out.starts_with("imported 0 entries into qd.lst from a.vcf (0 duplicates skipped, "
                          "0 names shortened, 3 left out)\n"))
      << run.out;
  EXPECT_EQ(dir.Read("qd.lst"), list);
  // No qd.old, because nothing was saved.
  EXPECT_EQ(dir.Listing(), "a.vcf qd.lst");
}

TEST(ListsImport, BadInputSaysFileAndLineAndWritesNothing) {
  // The contents with the NUL need their length given, 12 + 7 + 8 = 27 bytes for the three lines,
  // since a string made from the bare literal would end at the NUL and the case would no longer
  // test it.
  struct Case {
    const char* what;
    std::string contents;
    std::string err;
  } cases[] = {
      {"text outside the cards", "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nDear Ann\r\n",
       "telorin-lists: bad.txt:4: text outside a card (BEGIN:VCARD expected)\n"},
      {"no number column", "Name,E-mail\r\nAnn,a@b\r\n",
       "telorin-lists: bad.txt:1: a CSV header with no number column (phone, telephone, mobile or "
       "number)\n"},
      {"a NUL byte", std::string("Name,Phone\r\nAnn,1\r\nJ\0rg,2\r\n", 27),
       "telorin-lists: bad.txt:3: neither a vCard nor a CSV file\n"},
      {"neither", "Dear Ann\r\n", "telorin-lists: bad.txt:1: neither a vCard nor a CSV file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("good.vcf", Fixture("v40.vcf"));
    dir.Write("bad.txt", c.contents);
    // The good file comes first, so its entries have been read by the time the bad one fails. No
    // list may appear even then: an import of several files is written as a whole or not at all.
    const Outcome run = Lists({"import", "good.vcf", "bad.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Listing(), "bad.txt good.vcf");
  }
}

// A card that cannot be read is left out with one line naming it; the rest
// of the file, and the other files, are imported.
TEST(ListsImport, ACardThatCannotBeReadIsSkippedWithOneWarning) {
  ScratchDir dir;
  dir.Write("a.vcf",
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nTEL:1\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Bob\r\nTEL;CHARSET=X-NOWHERE:2\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-15:Caf\xE9 \xA4\r\nTEL:3\r\n"
            "END:VCARD\r\nBEGIN:VCARD\r\nFN:Cy\r\nTEL:4\r\n");
  // The literal is split after \x92 because B is a hex digit and would be taken into the escape.
  // In Windows-1252 the byte is a curly apostrophe, stored as a plain one.
  dir.Write("b.csv",
            "Name,Phone\r\nO\x92"
            "Brien,5\r\n");
  const Outcome run = Lists({"import", "a.vcf", "b.csv"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "telorin-lists: a.vcf:9: card 2 (Bob) skipped: an unknown character set: X-NOWHERE\n"
            "telorin-lists: a.vcf:16: card 4 (Cy) skipped: a card without END:VCARD\n");
  EXPECT_EQ(run.out,
            "imported 3 entries into qd.lst from a.vcf, b.csv (0 duplicates skipped, 0 names "
            "shortened, 2 names transliterated, 0 left out)\n");
  const PhoneList list = ParseListFile(dir.Read("qd.lst")).list;
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.entries[1].name, Cp437("Café EUR"));
  EXPECT_EQ(list.entries[2].name, "O'Brien");
}

TEST(ListsImport, RefusesWhatIsNotARegularFileWithoutWaiting) {
  ScratchDir dir;
  // Opening a FIFO for reading normally blocks until a writer opens it, and nobody does here, so a
  // plain open would hang the test.
  ASSERT_EQ(::mkfifo("pipe.vcf", 0600), 0);
  const Outcome fifo = Lists({"import", "pipe.vcf"});
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.err, "telorin-lists: cannot read pipe.vcf: not a regular file\n");
  // A device that never reaches its end: reading it until end of file would not finish.
  const Outcome device = Lists({"import", "/dev/zero"});
  EXPECT_EQ(device.status, 1);
  EXPECT_TRUE(device.err.starts_with("telorin-lists: cannot read /dev/zero")) << device.err;
  const Outcome missing = Lists({"import", "none.vcf"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.starts_with("telorin-lists: cannot open none.vcf")) << missing.err;
  EXPECT_EQ(dir.Listing(), "pipe.vcf");
}

TEST(ListsImport, AListThatEndsInsideAnEntryIsNotReplaced) {
  ScratchDir dir;
  const std::string broken = Record("Ann", "", "1") + "Bob\r\n";
  dir.Write("qd.lst", broken);
  dir.Write("a.vcf", Fixture("v40.vcf"));
  const Outcome run = Lists({"import", "a.vcf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "telorin-lists: qd.lst:4: the list ends inside an entry (three lines an entry)\n");
  EXPECT_EQ(dir.Read("qd.lst"), broken);
  EXPECT_EQ(dir.Listing(), "a.vcf qd.lst");
}

// Another program's save in progress (qd321 holds the lock around reading
// its list fresh, changing it and replacing it): the import waits for it and
// then reads the list that save left, so neither loses the other's entry.
TEST(ListsImport, WaitsForAnotherProgramsSaveAndKeepsIt) {
  ScratchDir dir;
  dir.Write("qd.lst", Record("Ann", "", "1"));
  dir.Write("a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed\r\nTEL:9\r\nEND:VCARD\r\n");
  // The pipe sets the order: the child writes its byte once it holds the lock and has read the
  // list, and only then does the parent start the import.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t saver = ::fork();
  if (saver == 0) {
    // Held until the child ends. _exit runs no destructors, so the lock is let go with the
    // process, after the list has been replaced, and gtest's own code does not go on in the child.
    files::SaveLock lock;
    const std::string fresh = files::ReadAll("qd.lst");
    (void)!::write(ready[1], "x", 1);
    // Leaves the import time to run into the lock. Had it not waited, it would read a list without
    // Bob, and whichever program saved last would drop the other's entry.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    files::Replace("qd.lst", fresh + Record("Bob", "", "2"));
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const Outcome run = Lists({"import", "a.vcf"});
  int status = 0;
  ::waitpid(saver, &status, 0);
  EXPECT_EQ(run.status, 0) << run.err;
  // Zed comes after Bob, which shows that the import read the list only once the other save was
  // complete.
  EXPECT_EQ(dir.Read("qd.lst"),
            Record("Ann", "", "1") + Record("Bob", "", "2") + Record("Zed", "", "9"));
  ::close(ready[0]);
  ::close(ready[1]);
}

// A holder stopped as Ctrl-Z stops a program: the import says once whom it
// waits for, then saves when the holder has gone on and let go.
TEST(ListsImport, AWaitForAStoppedHolderIsSaidInOneLine) {
  ScratchDir dir;
  dir.Write("a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zed\r\nTEL:9\r\nEND:VCARD\r\n");
  StoppedLockHolder holder;
  ASSERT_TRUE(holder.Stopped());
  // Goes on well after the import has waited its first second.
  const pid_t waker = ::fork();
  // A separate process wakes the holder, because the parent is busy inside Lists until the import
  // ends. Three seconds are long enough for the message, and for a second one if it were repeated.
  if (waker == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    holder.Continue();
    ::_exit(0);
  }
  const Outcome run = Lists({"import", "a.vcf"});
  int status = 0;
  ::waitpid(waker, &status, 0);
  EXPECT_TRUE(holder.Ended());
  EXPECT_EQ(run.status, 0) << run.err;
  // The whole of standard error is compared, so the line may appear once only. The holder shows up
  // under this test program's own name.
  EXPECT_EQ(run.err, "telorin-lists: waiting for another Telorin program (pid " +
                         std::to_string(holder.Pid()) + " " + program_invocation_short_name +
                         ") to finish saving...\n");
  EXPECT_EQ(dir.Read("qd.lst"), Record("Zed", "", "9"));
}

TEST(ListsExport, CsvAndVcardToStandardOutputOrAFile) {
  ScratchDir dir;
  dir.Write("Qd.Lst", Fixture("mail30.lst"));
  const Outcome csv = Lists({"export", "qd", "--csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // The note holds a comma, so CSV puts it in quotes. The vCard below writes the same comma with a
  // backslash.
  EXPECT_TRUE(
      csv.out.starts_with("Name,Note,Number,Calls\r\nAnn Baker (mobile),\"Baker & Sons, "
                          "Bakery\",+1 555 0102,0\r\n"))
      << csv.out;
  const Outcome vcard = Lists({"export", "qd", "--vcard", "-o", "out.vcf"});
  EXPECT_EQ(vcard.status, 0) << vcard.err;
  EXPECT_EQ(vcard.out, "");
  // Entries of one person become one card: the "(mobile)" at the end of a name turns into a TEL
  // type, and a label with no type of its own, "boat", goes into an X-ABLabel tied to its number
  // by the item1 group.
  EXPECT_TRUE(dir.Read("out.vcf").starts_with(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Baker\r\nN:Baker;Ann;;;\r\n"
      "TEL;TYPE=CELL:+1 555 0102\r\nitem1.TEL;TYPE=VOICE:+1 555 0109\r\n"
      "item1.X-ABLabel:boat\r\nTEL;TYPE=WORK:555 0104\r\nNOTE:Baker & Sons\\, Bakery\r\n"
      "END:VCARD\r\n"))
      << dir.Read("out.vcf");

  // Exported as CSV and imported into an empty directory: the same file.
  ::mkdir("empty", 0755);
  ASSERT_EQ(Lists({"export", "qd", "--csv", "-o", "empty/back.csv"}).status, 0);
  ASSERT_EQ(Lists({"import", "empty/back.csv", "--dir", "empty"}).status, 0);
  // The round trip has to give back the same bytes, so CSV may lose nothing that a list stores.
  EXPECT_EQ(dir.Read("empty/qd.lst"), Fixture("mail30.lst"));

  const Outcome missing = Lists({"export", "nolist", "--csv"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "telorin-lists: no list nolist.lst\n");
}

TEST(ListsLog, CallLogAsCsv) {
  ScratchDir dir;
  dir.Write("QD.LOG", Fixture("calls.log"));
  const Outcome run = Lists({"log", "qd", "--csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Fixture("calls.csv"));
  ASSERT_EQ(Lists({"log", "qd", "--csv", "-o", "calls.csv"}).status, 0);
  EXPECT_EQ(dir.Read("calls.csv"), Fixture("calls.csv"));

  // A line out of place leaves out the record it ends, with one warning.
  dir.Write("bad.log", Fixture("calls.log") + "stray\r\n");
  const Outcome bad = Lists({"log", "bad", "--csv", "-o", "some.csv"});
  EXPECT_EQ(bad.status, 0);
  EXPECT_EQ(bad.err,
            "telorin-lists: bad.log:22: a line that is neither a note (two blanks first) nor a new "
            "call record; left out the call record of line 20\n");
  const std::string all = Fixture("calls.csv");
  // Expected is the full CSV without its last row. The search starts at size - 3 to pass over the
  // final CR LF and finds the one before it, and the + 2 keeps that one: "a\r\nb\r\n" becomes
  // "a\r\n".
  EXPECT_EQ(dir.Read("some.csv"), all.substr(0, all.rfind("\r\n", all.size() - 3) + 2));

  const Outcome missing = Lists({"log", "none", "--csv", "-o", "never.csv"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "telorin-lists: cannot open none.log: No such file or directory\n");
  // A log that cannot be opened must not leave an empty output file behind.
  EXPECT_FALSE(dir.Has("never.csv"));
}

// A record cut short by a kill, and the next one appended right after it (as
// a log written before line ends were mended holds it): every other record
// goes out, and the warning names the line.
TEST(ListsLog, ACutRecordIsLeftOutAndTheRestGoesOut) {
  ScratchDir dir;
  auto record = [](const std::string& name, const std::string& number) {
    return CallLogRecord({name, number, "01-05-1994", "14:45:09", "OO:O3:12", {"a note"}});
  };
  const std::string a = record("Ann", "555-0101"), b = record("Bob", "555-0102"),
                    c = record("Cy", "555-0103");
  dir.Write("whole.log", CallLogHeader() + a + c);
  // Bob's record stops after "555-" with no line end, so Cy's is joined to that same line. Cy must
  // still be found: the output has to equal that of a log with only Ann and Cy in it.
  dir.Write("qd.log", CallLogHeader() + a + b.substr(0, b.find("0102")) + c);
  const Outcome whole = Lists({"log", "whole", "--csv"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const Outcome cut = Lists({"log", "qd", "--csv"});
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.err,
            "telorin-lists: qd.log:10: a line that is neither a note (two blanks first) nor a new "
            "call record; left out the call record of line 8\n");
  EXPECT_EQ(cut.out, whole.out);
}

// A log only grows: one past the lists' 8 MiB read cap still goes out whole.
TEST(ListsLog, ALogPastTheListsSizeCap) {
  ScratchDir dir;
  // The date is month first and the length is written with letters O, which are read as zeros: the
  // rows below have 1994-01-05 and 3 * 60 + 12 = 192 seconds.
  CallRecord r{"Entry with a longer name",
               "555-0101",
               "01-05-1994",
               "14:45:09",
               "OO:O3:12",
               {"a note line long enough to make the records grow faster than they would"}};
  std::string log = CallLogHeader();
  int records = 0;
  // Stops at the first size above the cap, so the log is too long by less than one record.
  while (log.size() <= files::kMaxReadBytes) {
    log += CallLogRecord(r);
    ++records;
  }
  dir.Write("qd.log", log);
  ASSERT_EQ(Lists({"log", "qd", "--csv", "-o", "all.csv"}).status, 0);
  const std::string csv = dir.Read("all.csv");
  std::size_t rows = 0;
  // Counts line ends, one a row because no field holds a line break. The header row accounts for
  // the 1 added below.
  for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
    ++rows;
  EXPECT_EQ(rows, static_cast<std::size_t>(records) + 1);
  // The last row must be complete too, since a count of rows alone would not show a cut inside it.
  EXPECT_TRUE(
      csv.ends_with(",1994-01-05,14:45:09,192,a note line long enough to make the records grow "
                    "faster than they would\r\n"));
}

}  // namespace
}  // namespace telorin::testing
