/*
 * Checks the phone list's file format in both directions. ParseList takes lines and ParseListFile
 * whole contents; both return a list with an outcome that tells whether the lines ran out inside
 * an entry. FormatList writes a list back at fixed widths. An entry is three lines: a 36-column
 * name followed by the call count, a 60-column note and a 60-column number. Many cases go through
 * FormatList, files::SplitLines and ParseList in turn to show what survives a save and a load.
 */
#include "store/phone_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"

namespace telorin {
namespace {

// Cuts as well as pads: a text longer than width loses its end, so the result is exactly width
// bytes.
std::string Pad(const std::string& text, std::size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// One entry's three lines with a plain note and number.
std::vector<std::string> EntryLines(const std::string& line1) {
  return {line1, Pad("a note", 60), Pad("555-0199", 60)};
}

std::vector<std::string> ListLines(int entries) {
  std::vector<std::string> lines;
  for (int i = 1; i <= entries; ++i) {
    // The name fills columns 1 to 36, so the count starts at column 37, here as a blank and a 1.
    for (const std::string& line : EntryLines(Pad("Entry " + std::to_string(i), 36) + " 1"))
      lines.push_back(line);
  }
  return lines;
}

TEST(ParseList, SplitsLineOneIntoNameAndCount) {
  const std::string name36 = "Thirty-six characters of name here!!";
  ASSERT_EQ(name36.size(), 36u);
  // The split is by column, not by words. "Municipal water works, billing office (east)" is cut
  // after "offic", and the remaining "e (east)" begins with no digit, so the count is 0. In the
  // pharmacy line the 37th column starts "24 hours", which counts as 24. Trailing blanks of the
  // name go, leading ones stay.
  const struct {
    std::string line1;
    std::string name;
    int calls;
  } cases[] = {
      {Pad("Alice", 36) + " 0", "Alice", 0},
      {name36 + " 12", name36, 12},
      {name36 + "7", name36, 7},  // column 37 is the count whatever stands there
      {"Municipal water works, billing office (east)", "Municipal water works, billing offic", 0},
      {"Night pharmacy, Elm and Fifth Avenue24 hours", "Night pharmacy, Elm and Fifth Avenue", 24},
      {"Bob", "Bob", 0},
      {Pad("Bob", 36), "Bob", 0},
      {"", "", 0},
      {Pad("  Indented", 36) + " 3", "  Indented", 3},
      {Pad("Carol", 36) + "abc", "Carol", 0},
      {Pad("Carol", 36) + " 99999", "Carol", 32767},
      {Pad("Carol", 36) + "-5", "Carol", -5},
      {Pad("Carol", 36) + "  12", "Carol", 12},
      {Pad("Carol", 36) + "\t12", "Carol", 12},
      {Pad("Carol", 36) + "-99999", "Carol", -32768},
      {Pad("Carol", 36) + " 2.5", "Carol", 2},
      {Pad("Carol", 36) + " 3.5", "Carol", 4},
      {Pad("\x81\xB3\xFF\x01", 36) + " 1", "\x81\xB3\xFF\x01", 1},
  };
  for (const auto& c : cases) {
    ListRead read = ParseList(EntryLines(c.line1));
    ASSERT_EQ(read.outcome, ListReadOutcome::kComplete) << c.line1;
    ASSERT_EQ(read.list.count(), 1) << c.line1;
    EXPECT_EQ(read.list.entries[0].name, c.name) << c.line1;
    EXPECT_EQ(read.list.entries[0].calls, c.calls) << c.line1;
  }
}

TEST(ParseList, KeepsTheNoteAsReadAndTrimsTheNumber) {
  // The note is 64 characters long and is held whole, but infoText shows just its first 60. The
  // number loses its trailing blanks and keeps its leading ones.
  const std::string longNote = std::string(60, 'n') + "tail";
  ListRead read = ParseList({Pad("Dave", 36) + " 7", longNote, "  (555) 0123 ~ 9   "});
  ASSERT_EQ(read.list.count(), 1);
  const PhoneEntry& e = read.list.entries[0];
  EXPECT_EQ(e.note, longNote);
  EXPECT_EQ(e.number, "  (555) 0123 ~ 9");
  EXPECT_EQ(e.infoText(), std::string(60, 'n') + Cp437(" │ Calls:") + " 7");
}

TEST(ParseList, CutsTheNumberToItsSixtyColumnsAsTheNameIsCut) {
  const std::string million(1'000'000, '5');
  // In the last case the order matters. Cutting to 60 columns first removes the 99, and trimming
  // then leaves "555-0100". Trimming first would find no blanks at the end, and the later cut
  // would leave the number padded.
  const struct {
    std::string line3;
    std::string number;
  } cases[] = {
      {million, std::string(60, '5')},
      {std::string(60, '7') + "8", std::string(60, '7')},
      {std::string(60, '7'), std::string(60, '7')},
      {Pad("555-0100", 60) + "99", "555-0100"},  // what stands past column 60 is not the number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line3.size());
    ListRead read = ParseList({Pad("Eve", 36) + " 1", "", c.line3});
    ASSERT_EQ(read.list.count(), 1);
    EXPECT_EQ(read.list.entries[0].number, c.number);
    // Saved, the number line is the cut number at its width.
    EXPECT_EQ(files::SplitLines(FormatList(read.list))[2], Pad(c.number, 60));
  }
}

TEST(InfoTextFor, PadsTheNoteAndWritesTheCount) {
  // The expected texts are written in UTF-8, where the bar takes three bytes, and pass through
  // Cp437 before the comparison. A negative count puts its sign where the blank would stand, so -5
  // reads "Calls:-5".
  const struct {
    std::string note;
    int calls;
    std::string utf8;
  } cases[] = {
      {"Call after 6", 7, Pad("Call after 6", 60) + " │ Calls: 7"},
      {"", 0, std::string(60, ' ') + " │ Calls: 0"},
      {std::string(61, 'x'), 32767, std::string(60, 'x') + " │ Calls: 32767"},
      {"owes us", -5, Pad("owes us", 60) + " │ Calls:-5"},
  };
  for (const auto& c : cases) {
    const std::string info = InfoTextFor(c.note, c.calls);
    EXPECT_EQ(info, Cp437(c.utf8)) << c.note;
    // The note takes positions 0 to 59 and a blank takes 60, so the bar is at 61 as the single
    // byte 179.
    EXPECT_EQ(static_cast<unsigned char>(info[61]), 179u);
  }
}

TEST(ParseList, TellsWhereTheLinesRanOut) {
  const std::vector<std::string> two = ListLines(2);
  // Takes the first n of the six lines, so n must not go past 6.
  auto first = [&two](std::size_t n) {
    return std::vector<std::string>(two.begin(), two.begin() + n);
  };
  // No lines at all is a complete, empty list, while one empty line already begins an entry. Only
  // whole entries are counted: four lines hold one entry and the first line of a second, which
  // gives a count of 1 and kEndsInLaterEntry.
  const struct {
    std::vector<std::string> lines;
    ListReadOutcome outcome;
    int count;
  } cases[] = {
      {{}, ListReadOutcome::kComplete, 0},
      {first(1), ListReadOutcome::kEndsInFirstEntry, 0},
      {first(2), ListReadOutcome::kEndsInFirstEntry, 0},
      {{""}, ListReadOutcome::kEndsInFirstEntry, 0},
      {first(3), ListReadOutcome::kComplete, 1},
      {first(4), ListReadOutcome::kEndsInLaterEntry, 1},
      {first(5), ListReadOutcome::kEndsInLaterEntry, 1},
      {two, ListReadOutcome::kComplete, 2},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ListRead read = ParseList(cases[i].lines);
    EXPECT_EQ(read.outcome, cases[i].outcome) << "case " << i;
    EXPECT_EQ(read.list.count(), cases[i].count) << "case " << i;
  }
}

TEST(ParseList, AStrayEmptyLineAfterTheLastEntryEndsInALaterEntry) {
  // Two entries make six lines, and the extra CR LF adds a seventh, empty one. That line starts a
  // third entry that never finishes, yet the two whole entries are still returned.
  std::vector<std::string> lines =
      files::SplitLines(FormatList(ParseList(ListLines(2)).list) + "\r\n");
  ASSERT_EQ(lines.size(), 7u);
  ListRead read = ParseList(lines);
  EXPECT_EQ(read.outcome, ListReadOutcome::kEndsInLaterEntry);
  EXPECT_EQ(read.list.count(), 2);
}

TEST(ParseList, StopsAtThreeHundredEntries) {
  const std::vector<std::string> longer = ListLines(350);
  for (int extraLines : {1, 3, 150}) {
    std::vector<std::string> lines(longer.begin(), longer.begin() + 900 + extraLines);
    ListRead read = ParseList(lines);
    EXPECT_EQ(read.outcome, ListReadOutcome::kComplete) << extraLines;
    ASSERT_EQ(read.list.count(), kListCapacity) << extraLines;
    EXPECT_EQ(read.list.entries.back().name, "Entry 300");
  }
}

// A file as the program writes it: every field at its width, CR LF.
const std::string kCanonicalFile =
    Pad("Hardware & paint, 2nd floor", 36) + " 0\r\n" + Pad("Open 8-5, ask for Pat", 60) + "\r\n" +
    Pad("555-0142", 60) + "\r\n" + "Thirty-six characters of name here!! 32767\r\n" +
    Pad("   leading blanks kept", 60) + "\r\n" + Pad("1-800-555-0100 ~~ 123#", 60) + "\r\n" +
    Pad("Caf\x82 \x94l", 36) + "-5\r\n" + std::string(60, 'z') + "\r\n" + Pad("  (555) 0100", 60) +
    "\r\n" + Pad("", 36) + " 12\r\n" + Pad("", 60) + "\r\n" + Pad("A,\"B\"", 60) + "\r\n";

// The file reader splits lines itself: it must read every line-end shape as
// the line reader does.
TEST(ParseListFile, ReadsAsParseListDoesWhateverTheLineEnds) {
  const std::string a = Pad("Ann", 36) + " 3", b = Pad("a note  ", 60), c = Pad("555-0101", 60);
  // Beside the three line ends and a mixture of them, these files have an empty note, a missing
  // number, a second entry cut short, a stray empty line, three empty lines, no contents and a
  // single character.
  const std::vector<std::string> files = {
      a + "\r\n" + b + "\r\n" + c + "\r\n",
      a + "\n" + b + "\n" + c + "\n",
      a + "\r" + b + "\r" + c + "\r",
      a + "\r\n" + b + "\n" + c,
      a + "\r\n\r\n" + c + "\r\n",
      a + "\r\n" + b + "\r\n",
      a + "\r\n" + b + "\r\n" + c + "\r\n" + a + "\r\n",
      a + "\r\n" + b + "\r\n" + c + "\r\n\r\n",
      "\r\n\r\n\r\n",
      "",
      "x",
  };
  for (const std::string& file : files) {
    const ListRead fromFile = ParseListFile(file);
    const ListRead fromLines = ParseList(files::SplitLines(file));
    EXPECT_EQ(fromFile.outcome, fromLines.outcome) << file;
    EXPECT_EQ(fromFile.list, fromLines.list) << file;
  }
}

TEST(FormatList, WritesACanonicalFileBackByteForByte) {
  // This works only if nothing is lost on the way: leading blanks, bytes above 127, a negative
  // count written without a blank, and an entry without a name must all come through.
  ListRead read = ParseList(files::SplitLines(kCanonicalFile));
  ASSERT_EQ(read.outcome, ListReadOutcome::kComplete);
  ASSERT_EQ(read.list.count(), 4);
  EXPECT_EQ(FormatList(read.list), kCanonicalFile);
}

TEST(FormatList, WritesEachFieldAtItsWidth) {
  // The second entry is too long in its three texts. Its name is cut after "ch", the 36th
  // character, and -5 follows directly because the sign takes the place of the blank.
  PhoneList list;
  list.entries = {MakeEntry("Ann", "short", "555 1234", 0),
                  MakeEntry("A name far longer than thirty-six chars", std::string(70, 'n'),
                            std::string(65, '5'), -5)};
  EXPECT_EQ(FormatList(list), Pad("Ann", 36) + " 0\r\n" + Pad("short", 60) + "\r\n" +
                                  Pad("555 1234", 60) + "\r\n" +
                                  "A name far longer than thirty-six ch-5\r\n" +
                                  std::string(60, 'n') + "\r\n" + std::string(60, '5') + "\r\n");
}

TEST(FormatList, ListsReadBackAsTheyWereHeld) {
  PhoneList list;
  list.entries = {MakeEntry("Ann", "short", "555 1234", 0),
                  MakeEntry("Thirty-six characters of name here!!", Pad("", 60), "9", 32767),
                  MakeEntry("\x01\xB3\xDB", Pad("full-width note", 60), "*70 555 0100", 1)};
  ListRead read = ParseList(files::SplitLines(FormatList(list)));
  ASSERT_EQ(read.outcome, ListReadOutcome::kComplete);
  ASSERT_EQ(read.list.count(), 3);
  // Notes come back at the file's 60 columns; everything else as held.
  PhoneList expected = list;
  // Only this note was held shorter than 60. Parsing keeps a note's trailing blanks, so it returns
  // padded, while the other two were full width from the start.
  expected.entries[0].note = Pad("short", 60);
  EXPECT_EQ(read.list, expected);
}

TEST(SeedPhoneList, IsOneUncalledEntryNamedForAFirstStart) {
  PhoneList seed = SeedPhoneList();
  ASSERT_EQ(seed.count(), 1);
  const PhoneEntry& e = seed.entries[0];
  // The seed holds its name padded to 36 columns. After saving and reading, the blanks are trimmed
  // and the name equals kSeedName itself.
  EXPECT_EQ(e.name, Pad(kSeedName, 36));
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(e.name.rfind(std::string(kSeedName).substr(0, 12), 0), 0u);
  EXPECT_EQ(e.calls, 0);
  EXPECT_FALSE(e.number.empty());
  EXPECT_LE(e.note.size(), 60u);
  EXPECT_EQ(e.infoText(), Pad(e.note, 60) + Cp437(" │ Calls: 0"));
  ListRead saved = ParseList(files::SplitLines(FormatList(seed)));
  ASSERT_EQ(saved.list.count(), 1);
  EXPECT_EQ(saved.list.entries[0].name, kSeedName);
}

}  // namespace
}  // namespace telorin
