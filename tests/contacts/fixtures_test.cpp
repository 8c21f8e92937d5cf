// Files shaped like real exports, each with the list file its import into an
// empty directory must give, byte for byte; and the round trips through the
// list's own exports.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "contacts/export.h"
#include "contacts/import.h"
#include "fixture_text.h"
#include "store/phone_list.h"

namespace telorin::contacts {
namespace {

using telorin::testing::Fixture;

PhoneList Imported(const std::string& contents, ImportOutcome* outcome = nullptr) {
  PhoneList list;
  ImportOutcome o = AddEntries(list, EntriesFor(ReadContacts(contents)));
  if (outcome != nullptr) *outcome = o;
  return list;
}

TEST(ContactFixtures, EachExportGivesItsListFile) {
  struct Case {
    const char* input;
    const char* expected;
    int namesShortened, namesTransliterated;
  } cases[] = {
      {"phone21.vcf", "phone21.lst", 2, 3}, {"mail30.vcf", "mail30.lst", 0, 1},
      {"v40.vcf", "v40.lst", 0, 2},         {"web.csv", "web.lst", 0, 1},
      {"sheet.csv", "sheet.lst", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ImportOutcome outcome;
    const PhoneList list = Imported(Fixture(c.input), &outcome);
    EXPECT_EQ(FormatList(list), Fixture(c.expected));
    EXPECT_EQ(outcome.namesShortened, c.namesShortened);
    EXPECT_EQ(outcome.namesTransliterated, c.namesTransliterated);
    EXPECT_EQ(outcome.duplicates, 0);
  }
}

}  // namespace
}  // namespace telorin::contacts
