// The list's exports and the call log's, and their round trips through import.
#include "contacts/export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "contacts/import.h"
#include "fixture_text.h"
#include "platform/cp437.h"
#include "platform/letters.h"

namespace telorin::contacts {
namespace {

using telorin::testing::Fixture;

// A list with what a list's fields may hold: commas, quotes, CP437 letters
// and lines, counts, a note with trailing blanks, a full-width name.
PhoneList Awkward() {
  // The third entry fills its fields to the limit: 36 columns of name, 60 of note and 60 of
  // number. The counts include a large one, zero and a negative one, so an export that loses or
  // clips the calls is noticed.
  PhoneList list;
  list.entries = {
      MakeEntry("Baker, Ann", Cp437("Straße 5; \"back\" door   "), "555-0101", 12),
      MakeEntry(Cp437("Jörg Müller ½"), "", "9,,555-0102~A", 0),
      MakeEntry(std::string(36, 'W'), std::string(60, 'n'), std::string(60, '7'), 32767),
      MakeEntry("Minus", Cp437("│ boxed │"), "1", -3),
  };
  return ParseListFile(FormatList(list)).list;  // as loading holds it
}

// Takes the same steps as an import into an empty directory's list. ReadContacts works out for
// itself whether the text is a vCard or CSV, so both exports come back through here. The outcome
// is dropped: a lost or doubled entry shows only when the caller compares the lists.
PhoneList ImportedIntoEmpty(const std::string& text) {
  PhoneList list;
  AddEntries(list, EntriesFor(ReadContacts(text)));
  return list;
}

TEST(ListAsCsv, HeaderAndQuotedRows) {
  PhoneList list;
  // The comma forces quotes around the name, the quotes inside the note are doubled, the CP437
  // letter goes out as UTF-8, and the three trailing blanks are left out.
  list.entries = {MakeEntry("Baker, Ann", Cp437("Straße \"5\"   "), "555-0101", 12)};
  EXPECT_EQ(ListAsCsv(list),
            "Name,Note,Number,Calls\r\n\"Baker, Ann\",\"Straße \"\"5\"\"\",555-0101,12\r\n");
}

TEST(ListAsCsv, ImportedIntoAnEmptyListGivesTheFileBack) {
  std::vector<PhoneList> lists = {Awkward()};
  for (const char* name : {"phone21.lst", "mail30.lst", "v40.lst", "web.lst", "sheet.lst"}) {
    lists.push_back(ParseListFile(Fixture(name)).list);
  }
  // The name of the first entry labels the trace, so none of these lists may be empty.
  for (const PhoneList& list : lists) {
    SCOPED_TRACE(list.entries.front().name);
    // Comparing the formatted files rather than chosen fields covers the calls too, which CSV
    // carries in its last column.
    EXPECT_EQ(FormatList(ImportedIntoEmpty(ListAsCsv(list))), FormatList(list));
  }
}

// Address-book CSV imported, exported and imported again gives the same list
// file: what import makes, the export writes so that import reads it alike.
TEST(ListAsCsv, WhatImportMadeComesBackByteForByte) {
  // These texts need not come back as they were written. The first import may clean or drop
  // things; what is tested is that its result is stable, so that exporting and importing it once
  // more changes nothing. In the case of the 60th column, "Jörg" and seventy more characters stand
  // before the 5, so a cut at 60 would leave a number without digits, and no such entry may get
  // into the list.
  struct Case {
    const char* what;
    std::string csv;
  } cases[] = {
      {"a fuzzer's input: C1 controls before names, controls inside a text",
       "name ,number\n\n-,lname\nr\n\n,,l,\n,,\n\n\na\nnumber\n\n-,lname\nr\n\n,,l,\n,,\n\n\na\n"
       "-,laaa\n\n,,=,\n,,\n\n\n\xC2\x92-,laaa\n\n,,=,\n,,\n\n\n\xC2\x92"
       "a\n,aa\x0E"
       "aaaZaa\x0E"},
      {"a note that begins with a C1 control and blanks", "Name,Note,Phone\nAnn,\xC2\x85  x,5\n"},
      {"a note and a name that begin with a control and a blank",
       "Name,Note,Phone\n\x01 Ann,\x02 back door,5\n"},
      {"a tab before a name", "Name,Phone\n\t Ann,5\n"},
      {"a combining accent before a blank", "Name,Note,Phone\n\xCC\x81 Ann,\xCC\x81 x,5\n"},
      {"a zero-width space before a blank", "Name,Phone\n\xE2\x80\x8B Ann,5\n"},
      {"a number whose digits come after its 60th column",
       "Name,Phone\nAnn,J\xF6rg" + std::string(70, '\xFF') + "5\n"},
      {"a number of letters only beside a real one", "Name,Phone,Mobile\nAnn,n/a,5\nBob,lname,\n"},
      {"a number whose controls are its only blanks",
       "Name,Phone\nAnn,\x0E"
       "5\x0E"
       "5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PhoneList list = ImportedIntoEmpty(c.csv);
    EXPECT_EQ(FormatList(ImportedIntoEmpty(ListAsCsv(list))), FormatList(list));
    for (const PhoneEntry& e : list.entries) {
      // The export leaves out blanks before a name or note, so an entry that began with one could
      // not come back the same.
      EXPECT_FALSE(e.name.starts_with(' ')) << e.name;
      EXPECT_FALSE(e.note.starts_with(' ')) << e.note;
      // The dialled digits may also hold * and #, so looking for a real digit is stricter than
      // asking whether the text is empty. "lname" must therefore give no entry.
      EXPECT_NE(DialledDigitsOf(e.number).find_first_of("0123456789"), std::string::npos)
          << e.number;
    }
  }
}

// Blanks before a hand-edited name or note are not written: import would
// drop them, and what the file holds is what import reads.
TEST(ListAsCsv, BlanksBeforeANameOrNoteAreNotWritten) {
  PhoneList list;
  // The expected row also shows that only the leading blanks go: the blank inside "back door"
  // stays.
  list.entries = {MakeEntry("  Ann", "   back door", "555-0101", 2)};
  EXPECT_EQ(ListAsCsv(list), "Name,Note,Number,Calls\r\nAnn,back door,555-0101,2\r\n");
  const PhoneList back = ImportedIntoEmpty(ListAsCsv(list));
  ASSERT_EQ(back.count(), 1);
  EXPECT_EQ(back.entries[0].name, "Ann");
  EXPECT_EQ(TrimRight(back.entries[0].note), "back door");
}

TEST(ListAsVcards, ImportedGivesTheSameNamesNotesAndNumbers) {
  std::vector<PhoneList> lists = {Awkward()};
  for (const char* name : {"phone21.lst", "mail30.lst", "v40.lst", "web.lst", "sheet.lst"}) {
    lists.push_back(ParseListFile(Fixture(name)).list);
  }
  for (const PhoneList& list : lists) {
    SCOPED_TRACE(list.entries.front().name);
    const std::string cards = ListAsVcards(list);
    EXPECT_TRUE(cards.starts_with("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    const PhoneList back = ImportedIntoEmpty(cards);
    ASSERT_EQ(back.count(), list.count());
    // Fields are compared one by one because the calls are not part of what this round trip
    // promises. Notes are trimmed on both sides, since a loaded list pads them with blanks. The
    // count is asserted first, as the loop indexes both lists.
    for (int i = 0; i < list.count(); ++i) {
      const PhoneEntry& want = list.entries[static_cast<std::size_t>(i)];
      const PhoneEntry& got = back.entries[static_cast<std::size_t>(i)];
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(TrimRight(got.note), TrimRight(want.note));
      EXPECT_EQ(got.number, want.number);
    }
  }
}

std::size_t CardCount(const std::string& cards) {
  std::size_t n = 0;
  // Searching on from one past the last match finds the next card; a text without cards gives 0.
  for (std::size_t at = cards.find("BEGIN:VCARD"); at != std::string::npos;
       at = cards.find("BEGIN:VCARD", at + 1)) {
    ++n;
  }
  return n;
}

TEST(ListAsVcards, EntriesImportMadeFromOneContactGoOutAsOneCard) {
  const std::string longName = "Bartholomew Fitzgerald-Montgomery III";  // 37: cut in the list
  // Eight entries come from these four contacts. A number without a type is named by its position,
  // hence "(2)" for René's second.
  const std::vector<Contact> contacts = {
      {"René François", "Atelier", {{"+33 1 5555", "mobile"}, {"+33 1 6666", ""}, {"7", "work"}}},
      {longName, "", {{"555 0101", "mobile"}, {"555 0102", "home"}}},
      {"Solo Entry", "", {{"555 0103", "mobile"}}},
      {"Two Unknown", "", {{"1", ""}, {"2", ""}}},
  };
  PhoneList list;
  AddEntries(list, EntriesFor(contacts));
  ASSERT_EQ(list.entries[0].name, "Ren\x82 Fran\x87ois (mobile)");
  ASSERT_EQ(list.entries[1].name, "Ren\x82 Fran\x87ois (2)");
  // The type is kept whole and the name gives way: " (mobile)" takes 9 of the 36 columns and
  // leaves 27, " (home)" takes 7 and leaves 29. The two names of one contact thus differ in
  // length, and the export must still join them.
  ASSERT_EQ(list.entries[3].name, "Bartholomew Fitzgerald-Mont (mobile)");
  ASSERT_EQ(list.entries[4].name, "Bartholomew Fitzgerald-Montgo (home)");
  // Look-alikes that are not one contact (another note, a type with a
  // capital, a bracket inside a word) and a typed entry on its own.
  for (const auto& [name, note] : std::vector<std::pair<std::string, std::string>>{
           {"Ann Baker (mobile)", "Shop"},
           {"Ann Baker (home)", "House"},
           {"Bob Lee (Work)", ""},
           {"Bob Lee (home)", ""},
           {"Dot(mobile)", ""},
           {"Dot(home)", ""},
           {"Eve Ray (mobile)", ""}}) {
    // The seven share one number, but their names differ, so the import at the end does not take
    // them for duplicates.
    list.entries.push_back(MakeEntry(name, note, "555 0200", 0));
  }
  const std::string cards = ListAsVcards(list);
  // One card for each of the four contacts, and one for each of the seven entries added by hand.
  EXPECT_EQ(CardCount(cards), 4u + 7u);
  EXPECT_TRUE(cards.starts_with(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:René François\r\nN:François;René;;;\r\n"
      "TEL;TYPE=CELL:+33 1 5555\r\nTEL;TYPE=VOICE:+33 1 6666\r\nTEL;TYPE=WORK:7\r\n"
      "NOTE:Atelier\r\nEND:VCARD\r\n"))
      << cards;
  // The joined card carries the longer of the two cut names, the 29 characters from the "(home)"
  // entry.
  EXPECT_NE(cards.find("FN:Bartholomew Fitzgerald-Montgo\r\n"), std::string::npos) << cards;
  // A card with a single number keeps "(mobile)" in FN, because import adds the type to a name
  // only when a contact has several numbers. Without it the entry would come back as "Eve Ray".
  EXPECT_NE(cards.find("FN:Eve Ray (mobile)\r\nN:Ray;Eve;;;\r\nTEL;TYPE=CELL:555 0200\r\n"),
            std::string::npos)
      << cards;
  EXPECT_NE(cards.find("FN:Ann Baker (home)\r\nN:Baker;Ann;;;\r\nTEL;TYPE=HOME:555 0200\r\n"),
            std::string::npos)
      << cards;
  // The joined cards must split again into the same entries, in the same order and with the same
  // cut names, for the files to be equal.
  EXPECT_EQ(FormatList(ImportedIntoEmpty(cards)), FormatList(list));
}

TEST(CallLogAsCsv, EveryRecordOneRowWithItsSeconds) {
  const CallLogRead read = ReadCallLog(Fixture("calls.log"));
  // A badLine of 0 means that no record was refused. The test stops here otherwise, since
  // comparing the CSV of a partly read log would only hide the cause.
  ASSERT_EQ(read.badLine, 0) << read.problem;
  EXPECT_EQ(read.calls.size(), 5u);
  EXPECT_EQ(CallLogAsCsv(read.calls), Fixture("calls.csv"));
}

}  // namespace
}  // namespace telorin::contacts
