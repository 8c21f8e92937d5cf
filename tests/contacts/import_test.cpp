/*
 * Follows contacts through the import: EntriesFor turns them into list entries with flags for what
 * happened to the name, AddEntries puts these into a PhoneList and reports in an ImportOutcome
 * what was added, skipped or left out, and SummaryLine words that outcome. The stages are tested
 * apart. Tests of AddEntries build their input with the helpers New and ListOf, so they do not
 * depend on how EntriesFor names or cuts anything.
 */
#include "contacts/import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/letters.h"

namespace telorin::contacts {
namespace {

// Comparing the names as one vector checks their number and order as well.
std::vector<std::string> Names(const std::vector<NewEntry>& entries) {
  std::vector<std::string> out;
  for (const NewEntry& e : entries) out.push_back(e.entry.name);
  return out;
}

TEST(EntriesFor, OneEntryPerNumberNamedByItsType) {
  // Bob's only number adds no type to his name, while Ann's three need telling apart; her third
  // has no type and gets its position, "(3)". A contact without numbers, or with a blank one,
  // gives no entry.
  const std::vector<Contact> contacts = {
      {"Ann Baker", "Bakery", {{"555-0101", "mobile"}, {"555-0102", "work"}, {"555-0103", ""}}, 0},
      {"Bob", "", {{"555-0200", "home"}}, 0},
      {"Nobody", "no number", {}, 0},
      {"Blank", "", {{"   ", "home"}}, 0},
  };
  const std::vector<NewEntry> got = EntriesFor(contacts);
  EXPECT_EQ(Names(got), (std::vector<std::string>{"Ann Baker (mobile)", "Ann Baker (work)",
                                                  "Ann Baker (3)", "Bob"}));
  EXPECT_EQ(got[0].entry.note, "Bakery");
  EXPECT_EQ(got[2].entry.number, "555-0103");
  EXPECT_EQ(got[0].entry.infoText(), InfoTextFor("Bakery", 0));
  // Adding a type to a name that still fits counts neither as shortening nor as transliterating.
  for (const NewEntry& e : got) {
    EXPECT_FALSE(e.nameShortened) << e.entry.name;
    EXPECT_FALSE(e.nameTransliterated) << e.entry.name;
  }
}

TEST(EntriesFor, WidthsAndCodePage437) {
  struct Case {
    const char* what;
    Contact contact;
    std::string name, note, number;
    // Both flags speak of the name alone: the case with note and number cut to 60 expects false
    // for each. Letters that CP437 has, as in "Jörg", are converted without setting the second
    // flag.
    bool shortened, transliterated;
  } cases[] = {
      {"36 characters fit",
       {std::string(36, 'n'), "", {{"1", ""}}, 0},
       std::string(36, 'n'),
       "",
       "1",
       false,
       false},
      {"37 are cut",
       {std::string(37, 'n'), "", {{"1", ""}}, 0},
       std::string(36, 'n'),
       "",
       "1",
       true,
       false},
      {"the type is kept when the name is cut",
       {"Alexandra Konstantinopoulou-Papadakis", "", {{"1", "mobile"}, {"2", "home"}}, 0},
       "Alexandra Konstantinopoulou (mobile)",
       "",
       "1",
       true,
       false},
      {"note and number at 60",
       {"A", std::string(70, 'x'), {{std::string(65, '5'), ""}}, 0},
       "A",
       std::string(60, 'x'),
       std::string(60, '5'),
       false,
       false},
      {"transliterated name",
       {"Łucja “Lu” Wiśniewska", "", {{"1", ""}}, 0},
       "Lucja \"Lu\" Wisniewska",
       "",
       "1",
       false,
       true},
      {"CP437 letters kept",
       {"Jörg Müller", "Straße", {{"1", ""}}, 0},
       Cp437("Jörg Müller"),
       Cp437("Straße"),
       "1",
       false,
       false},
      {"no name: the type alone",
       {"", "", {{"1", "home"}, {"2", ""}}, 0},
       "(home)",
       "",
       "1",
       false,
       false},
      {"line breaks become blanks",
       {"Ann\r\nBaker", "one\ntwo\n\nthree", {{"1", ""}}, 0},
       "Ann Baker",
       "one two three",
       "1",
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The braces make a list of one contact. Only its first entry is checked, so a second number
    // in a case is there just to bring the type into the name.
    const std::vector<NewEntry> got = EntriesFor({c.contact});
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].entry.name, c.name);
    EXPECT_EQ(got[0].entry.note, c.note);
    EXPECT_EQ(got[0].entry.number, c.number);
    EXPECT_EQ(got[0].nameShortened, c.shortened);
    EXPECT_EQ(got[0].nameTransliterated, c.transliterated);
  }
}

// A number's extension goes into the note where its 60 columns have room.
TEST(EntriesFor, TheExtensionGoesIntoTheNoteWhereThereIsRoom) {
  struct Case {
    const char* what;
    // The 11 characters of ", ext. 1234" after a note of 48 make 59 and fit. After a note of 50
    // they would make 61, over the 60 columns, so the note stays as it was rather than taking part
    // of the extension.
    std::string note, extension, want;
  } cases[] = {
      {"no note", "", "5555", "ext. 5555"},
      {"after the note", "Front desk", "12", "Front desk, ext. 12"},
      {"exactly filling the note", std::string(48, 'n'), "1234",
       std::string(48, 'n') + ", ext. 1234"},
      {"a full note stays as it is", std::string(50, 'n'), "1234", std::string(50, 'n')},
      {"no extension", "Front desk", "", "Front desk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<NewEntry> got =
        EntriesFor({{"Ann", c.note, {{"+1-555-555-5555", "", c.extension}}, 0}});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(TrimRight(got[0].entry.note), c.want);
    EXPECT_EQ(got[0].entry.number, "+1-555-555-5555");
  }
}

// An invisible character inside "tel:" hides the scheme from the reader;
// once conversion drops it, the entry's number must still be the number.
TEST(EntriesFor, ATelSchemeThatConversionRevealsGoes) {
  // The bytes C2 AD are a soft hyphen. Once it is dropped the text reads "tel:+420-601;ext=1", and
  // both the scheme and the part from the semicolon must go. The second number shows that capitals
  // make no difference to the scheme.
  const std::vector<NewEntry> got =
      EntriesFor({{"Ann", "", {{"te\xC2\xADl:+420-601;ext=1", ""}, {"TEL:5", ""}}, 0}});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].entry.number, "+420-601");
  EXPECT_EQ(got[1].entry.number, "5");
}

NewEntry New(const std::string& name, const std::string& number) {
  // No calls, and both flags false, as for a name that went in unchanged.
  return {MakeEntry(name, "", number, 0), false, false};
}

PhoneList ListOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  PhoneList list;
  // Pushes entries straight into the list, past the duplicate check and the limit of AddEntries,
  // so a test can set up any starting state.
  for (const auto& [name, number] : entries) list.entries.push_back(MakeEntry(name, "", number, 0));
  return list;
}

TEST(AddEntries, DuplicatesByNameAndDialledDigits) {
  PhoneList list = ListOf({{"Ann", "555-0101"}});
  // "(555) 0101" dials the same digits as Ann's entry and is skipped; "ann" differs in letter case
  // and is added. The second Bob matches the one added just before, so new entries are also
  // checked against each other. One entry plus three added makes four.
  const ImportOutcome got =
      AddEntries(list, {New("Ann", "(555) 0101"), New("ann", "5550101"), New("Bob", "1"),
                        New("Bob", "1 "), New("Ann", "555-0102")});
  EXPECT_EQ(got.duplicates, 2);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.entries[1].name, "ann");
  EXPECT_EQ(list.entries[2].name, "Bob");
  EXPECT_EQ(list.entries[3].number, "555-0102");
  EXPECT_EQ(got.added.size(), 3u);
  // Digits, * and # are kept; the plus sign, brackets, blanks, punctuation and letters are not.
  EXPECT_EQ(DialledDigitsOf("+1 (555) 010-1 *7#, ext"), "15550101*7#");
}

TEST(AddEntries, TheSeedEntryAloneIsReplaced) {
  PhoneList seed = SeedPhoneList();
  AddEntries(seed, {New("Ann", "1")});
  EXPECT_EQ(seed, ListOf({{"Ann", "1"}}));

  // As read back from a file (name trimmed, note padded to 60).
  PhoneList saved = ParseListFile(FormatList(SeedPhoneList())).list;
  // The padded form must still be recognised as the seed, or an import after the first save would
  // leave it in the list.
  AddEntries(saved, {New("Ann", "1")});
  EXPECT_EQ(saved, ListOf({{"Ann", "1"}}));

  // Beside other entries it stays.
  PhoneList two = ParseListFile(FormatList(SeedPhoneList())).list;
  two.entries.push_back(MakeEntry("Bob", "", "2", 0));
  AddEntries(two, {New("Ann", "1")});
  EXPECT_EQ(two.count(), 3);

  // Nothing added: the seed stays.
  PhoneList untouched = SeedPhoneList();
  // An import that brings nothing must not empty the list by removing the seed.
  const ImportOutcome none = AddEntries(untouched, {});
  EXPECT_EQ(untouched, SeedPhoneList());
  EXPECT_TRUE(none.added.empty());
}

TEST(AddEntries, StopsAt300AndNamesWhatIsLeftOut) {
  PhoneList list;
  for (int i = 0; i < 298; ++i)
    list.entries.push_back(MakeEntry("E" + std::to_string(i), "", "1", 0));
  list.unloaded = "";
  // Two places are free, which A and B take. C finds the list full; the second A is still counted
  // as a duplicate and not as left out; D is left out too.
  const ImportOutcome got =
      AddEntries(list, {New("A", "1"), New("B", "2"), New("C", "3"), New("A", "1"), New("D", "4")});
  EXPECT_EQ(list.count(), 300);
  EXPECT_EQ(got.added.size(), 2u);
  EXPECT_EQ(got.duplicates, 1);
  EXPECT_EQ(got.leftOutCount, 2u);
  ASSERT_EQ(got.leftOut.size(), 2u);
  EXPECT_EQ(got.leftOut[0].name, "C");
  EXPECT_EQ(got.leftOut[1].name, "D");
}

TEST(AddEntries, NamesTheFirst20LeftOutAndCountsThemAll) {
  PhoneList list;
  std::vector<NewEntry> entries;
  // The numbers are alike but the names differ, so none is a duplicate. N0 to N299 fill the list,
  // 30 remain, and the names kept are those from N300 to N319.
  for (int i = 0; i < 330; ++i) entries.push_back(New("N" + std::to_string(i), "1"));
  const ImportOutcome got = AddEntries(list, entries);
  EXPECT_EQ(got.added.size(), 300u);
  EXPECT_EQ(got.leftOutCount, 30u);
  ASSERT_EQ(got.leftOut.size(), 20u);
  EXPECT_EQ(got.leftOut.front().name, "N300");
  EXPECT_EQ(got.leftOut.back().name, "N319");
}

TEST(AddEntries, AFullListKeepsItsTail) {
  std::string file;
  // Joins 302 files of one entry into one text, two entries more than a list takes.
  for (int i = 0; i < 302; ++i) file += FormatList(ListOf({{"E" + std::to_string(i), "1"}}));
  PhoneList list = ParseListFile(file).list;
  const ImportOutcome got = AddEntries(list, {New("New", "9")});
  EXPECT_TRUE(got.added.empty());
  EXPECT_EQ(got.leftOutCount, 1u);
  // Writing the list must give back the entries beyond the 300th as well, or saving after an
  // import would delete them from the user's file.
  EXPECT_EQ(FormatList(list), file);
}

TEST(SummaryLine, CountsInWords) {
  ImportOutcome o;
  // Only the number of added entries matters to the line, so empty ones will do.
  o.added.resize(212);
  o.duplicates = 3;
  o.namesShortened = 1;
  EXPECT_EQ(SummaryLine(o, "QD.LST", {"contacts.vcf"}, false),
            "imported 212 entries into QD.LST from contacts.vcf (3 duplicates skipped, 1 name "
            "shortened, 0 left out)");
  // Transliterated names are mentioned only when there are some, whereas the other counts appear
  // even at 0.
  o.namesTransliterated = 3;
  EXPECT_EQ(SummaryLine(o, "QD.LST", {"contacts.vcf"}, false),
            "imported 212 entries into QD.LST from contacts.vcf (3 duplicates skipped, 1 name "
            "shortened, 3 names transliterated, 0 left out)");
  ImportOutcome one;
  one.added.resize(1);
  one.duplicates = 1;
  // The count is set without any names in leftOut: the line must take its number from
  // leftOutCount, since leftOut stops at 20.
  one.leftOutCount = 2;
  EXPECT_EQ(SummaryLine(one, "qd.lst", {"a.vcf", "b.csv"}, true),
            "would import 1 entry into qd.lst from a.vcf, b.csv (1 duplicate skipped, 0 names "
            "shortened, 2 left out)");
}

}  // namespace
}  // namespace telorin::contacts
