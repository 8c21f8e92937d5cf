// The list's exports and the call log's, and their round trips through import.
#include "contacts/export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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
  PhoneList list;
  list.entries = {
      MakeEntry("Baker, Ann", Cp437("Straße 5; \"back\" door   "), "555-0101", 12),
      MakeEntry(Cp437("Jörg Müller ½"), "", "9,,555-0102~A", 0),
      MakeEntry(std::string(36, 'W'), std::string(60, 'n'), std::string(60, '7'), 32767),
      MakeEntry("Minus", Cp437("│ boxed │"), "1", -3),
  };
  // Formatting and parsing once brings blanks and padding to the form a loaded list has. Without
  // it the first note's three trailing blanks could make the comparisons below fail on form alone.
  return ParseListFile(FormatList(list)).list;  // as loading holds it
}

PhoneList ImportedIntoEmpty(const std::string& text) {
  PhoneList list;
  // The same three steps an import takes, without files. CSV and vCard text both go in here, as
  // ReadContacts gets no format. The ImportOutcome is dropped, so a skipped or left-out entry
  // shows up as a difference in the list.
  AddEntries(list, EntriesFor(ReadContacts(text)));
  return list;
}

TEST(ListAsCsv, HeaderAndQuotedRows) {
  PhoneList list;
  list.entries = {MakeEntry("Baker, Ann", Cp437("Straße \"5\"   "), "555-0101", 12)};
  // The note's CP437 bytes come out as UTF-8, its three trailing blanks are gone, and each quote
  // in it is doubled. The name is quoted for its comma, the number and the count stay bare.
  EXPECT_EQ(ListAsCsv(list),
            "Name,Note,Number,Calls\r\n\"Baker, Ann\",\"Straße \"\"5\"\"\",555-0101,12\r\n");
}

TEST(ListAsCsv, ImportedIntoAnEmptyListGivesTheFileBack) {
  std::vector<PhoneList> lists = {Awkward()};
  for (const char* name : {"phone21.lst", "mail30.lst", "v40.lst", "web.lst", "sheet.lst"}) {
    lists.push_back(ParseListFile(Fixture(name)).list);
  }
  for (const PhoneList& list : lists) {
    SCOPED_TRACE(list.entries.front().name);
    // Comparing the formatted text holds the import to the bytes a list file would have.
    EXPECT_EQ(FormatList(ImportedIntoEmpty(ListAsCsv(list))), FormatList(list));
  }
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
    // Stops here on a different count, because the loop indexes both lists by the same position.
    ASSERT_EQ(back.count(), list.count());
    for (int i = 0; i < list.count(); ++i) {
      const PhoneEntry& want = list.entries[static_cast<std::size_t>(i)];
      const PhoneEntry& got = back.entries[static_cast<std::size_t>(i)];
      EXPECT_EQ(got.name, want.name);
      // Trailing blanks in a note are padding, so they are trimmed on both sides. The call count
      // is not compared: unlike a CSV row, a card has no field for it.
      EXPECT_EQ(TrimRight(got.note), TrimRight(want.note));
      EXPECT_EQ(got.number, want.number);
    }
  }
}

TEST(CallLogAsCsv, EveryRecordOneRowWithItsSeconds) {
  const CallLogRead read = ReadCallLog(Fixture("calls.log"));
  // A bad line of 0 means the whole log was understood; otherwise the reader's own message is
  // printed.
  ASSERT_EQ(read.badLine, 0) << read.problem;
  EXPECT_EQ(read.calls.size(), 5u);
  EXPECT_EQ(CallLogAsCsv(read.calls), Fixture("calls.csv"));
}

}  // namespace
}  // namespace telorin::contacts
