/*
 * Checks the cards VcardCard writes, property by property and as a whole, and that ReadVcards gets
 * the same contact back from them. TypeWrittenPlainly is tested apart, on which type words survive
 * that round trip.
 */
#include "contacts/vcard_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/vcard.h"

namespace telorin::contacts {
namespace {

// The card's line that starts with the given property name.
std::string LineOf(const std::string& card, const std::string& name) {
  // The line break in front ties the match to the start of a line; a search for "N:" alone would
  // already hit inside "BEGIN:".
  const std::size_t at = card.find("\r\n" + name);
  if (at == std::string::npos) return "";
  return card.substr(at + 2, card.find("\r\n", at + 2) - at - 2);
}

// FN keeps the name as given. For N a closing bracket such as "(mobile)" or "(2)" is dropped, then
// the text before a comma, or else the last word, becomes the family name. A name that is nothing
// but a bracket is kept.
TEST(VcardCardName, FnWholeAndNWithoutTheBracketedType) {
  struct Case {
    std::string name, fn, n;
  } cases[] = {
      {"René François (mobile)", "FN:René François (mobile)", "N:François;René;;;"},
      {"René François", "FN:René François", "N:François;René;;;"},
      {"Ann Baker (2)", "FN:Ann Baker (2)", "N:Baker;Ann;;;"},
      {"Mary Ann van Dyke (work fax)", "FN:Mary Ann van Dyke (work fax)", "N:Dyke;Mary Ann van;;;"},
      {"Baker, Ann", "FN:Baker\\, Ann", "N:Baker;Ann;;;"},
      {"Baker, Ann (home)", "FN:Baker\\, Ann (home)", "N:Baker;Ann;;;"},
      {"Smith, Jo; \\ Co", "FN:Smith\\, Jo\\; \\\\ Co", "N:Smith;Jo\\; \\\\ Co;;;"},
      {"Cher", "FN:Cher", "N:Cher;;;;"},
      {"Cher (mobile)", "FN:Cher (mobile)", "N:Cher;;;;"},
      {"(mobile)", "FN:(mobile)", "N:(mobile);;;;"},
  };
  for (const Case& c : cases) {
    const std::string card = VcardCard(c.name, "", "1");
    EXPECT_EQ(LineOf(card, "FN:"), c.fn) << c.name;
    EXPECT_EQ(LineOf(card, "N:"), c.n) << c.name;
    EXPECT_EQ(LineOf(card, "TEL"), "TEL;TYPE=VOICE:1") << c.name;
  }
}

// Types without a TYPE word of their own are written as VOICE with a label. Groups count only
// labelled numbers, so the fourth number gets item1.
TEST(VcardCardNumbers, EachTelTypedAndReadBackAsGiven) {
  Contact c;
  c.name = "Ann Baker";
  c.note = "Bakery";
  c.numbers = {{"1", "mobile"},    {"2", ""},          {"3", "work fax"}, {"4", "boat"},
               {"5", "home home"}, {"6", "2nd-line"}, {"7", "pager"}};
  const std::string card = VcardCard(c);
  EXPECT_EQ(card,
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Baker\r\nN:Baker;Ann;;;\r\n"
            "TEL;TYPE=CELL:1\r\nTEL;TYPE=VOICE:2\r\nTEL;TYPE=WORK,FAX:3\r\n"
            "item1.TEL;TYPE=VOICE:4\r\nitem1.X-ABLabel:boat\r\n"
            "item2.TEL;TYPE=VOICE:5\r\nitem2.X-ABLabel:home home\r\n"
            "item3.TEL;TYPE=VOICE:6\r\nitem3.X-ABLabel:2nd-line\r\n"
            "TEL;TYPE=PAGER:7\r\nNOTE:Bakery\r\nEND:VCARD\r\n");
  const std::vector<Contact> back = ReadVcards(card);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back.front(), c);
}

// Refused are words the reader translates or drops, such as "cell" and "voice", and text it would
// change, such as capitals or doubled blanks.
TEST(TypeWrittenPlainly, OnlyTypesThatReadBackTheSame) {
  for (const char* yes : {"mobile", "work fax", "boat", "2nd-line", "home home", "3"}) {
    EXPECT_TRUE(TypeWrittenPlainly(yes)) << yes;
  }
  for (const char* no : {"", "Work", "cell", "voice", "pref", "x-own", "work  fax", " work", "work ",
                         "büro", "a,b", "a;b"}) {
    EXPECT_FALSE(TypeWrittenPlainly(no)) << no;
  }
}

}  // namespace
}  // namespace telorin::contacts
