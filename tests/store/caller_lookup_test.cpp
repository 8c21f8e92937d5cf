/*
 * Checks how a caller's reported number becomes a name from the phone lists. NumbersMatch compares
 * two numbers by their final digits; ListNameForNumber looks in the list held in memory first and
 * then in the .lst files on disk. OtherLists keeps what those files held, so that several lookups
 * share one reading. The file tests need their scratch directory in place before the first lookup,
 * since that is when the disk is read.
 */
#include "store/caller_lookup.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace telorin {
namespace {

// Seven equal digits are enough only when one number has no more to compare: 2125550101 and
// 9175550101 share 5550101 but differ further left. Text without digits does not match even
// itself.
TEST(NumbersMatch, DigitsOfTheLastSevenOrMore) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"5550101", "5550101", true},
      {"555-0101", "5550101", true},
      {"1 (212) 555-0101", "5550101", true},
      {"2125550101", "12125550101", true},
      {"2125550101", "9175550101", false},  // the last 10 differ
      {"5550101", "5550102", false},
      {"550101", "550101", false},  // fewer than 7 digits
      {"T9,555-0101", "5550101", true},
      {"", "", false},
      {"Private number", "Private number", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumbersMatch(c.a, c.b), c.same) << c.a << " / " << c.b;
    // Swapping the arguments must not change the answer, whichever number is the longer.
    EXPECT_EQ(NumbersMatch(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

PhoneList ListOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
  PhoneList l;
  for (auto [name, number] : entries) l.entries.push_back(MakeEntry(name, "", number, 0));
  return l;
}

TEST(ListNameForNumber, CurrentListFirstThenTheOthersInNameOrder) {
  testing::ScratchDir dir;
  const PhoneList current = ListOf({{"Hardware store", "555-0100"}});
  dir.Write("QD.lst", FormatList(ListOf({{"Stale copy", "555-0101"}})));
  dir.Write("zoo.lst", FormatList(ListOf({{"Zoo", "555-0101"}, {"Vet", "555-0777"}})));
  // Both this list and zoo.lst hold a number ending in 5550101, so the name order decides. The
  // capital extension still counts as a list, while notes.txt is ignored.
  dir.Write("Bakery.LST", FormatList(ListOf({{"Busy Bakery", "1-212-555-0101"}})));
  dir.Write("notes.txt", FormatList(ListOf({{"Not a list", "555-0199"}})));

  EXPECT_EQ(ListNameForNumber(current, "qd.lst", "5550100"), "Hardware store");
  // The current list's file is not read again: the one on disk may be older.
  EXPECT_EQ(ListNameForNumber(current, "qd.lst", "5550101"), "Busy Bakery");
  EXPECT_EQ(ListNameForNumber(current, "qd.lst", "555-0777"), "Vet");
  EXPECT_EQ(ListNameForNumber(current, "qd.lst", "5550199"), "");
  EXPECT_EQ(ListNameForNumber(current, "qd.lst", "P"), "");
}

// The two bad files sort before c.lst, so the name is found only if neither of them stops the
// search.
TEST(ListNameForNumber, EmptyAndBrokenListsArePassedOver) {
  testing::ScratchDir dir;
  dir.Write("a.lst", "");
  dir.Write("b.lst", "Short\r\n");
  dir.Write("c.lst", FormatList(ListOf({{"Found", "5550101"}})));
  EXPECT_EQ(ListNameForNumber(PhoneList{}, "qd.lst", "5550101"), "Found");
}

TEST(ListNameForNumber, InTheLineCountrysTermsAFullMatchBeatsAShortOneAnywhere) {
  testing::ScratchDir dir;
  // Each line gives the country code, the international prefix and the national prefix. For uk,
  // 02079460000 loses its 0 and gains 44, and 00442079460000 loses its 00; both become
  // 442079460000, the London entry.
  const LineCountry uk{"44", "00", "0"}, us{"1", "011", "1"};
  const PhoneList current = ListOf({{"Short Sam", "555-0101"}, {"London", "+44 20 7946 0000"}});
  dir.Write("a.lst", FormatList(ListOf({{"Another Sam", "555-0101"}})));
  dir.Write("b.lst",
            FormatList(ListOf({{"Full Fay", "+1 (555) 555-0101"}, {"Dublin", "+353 1 234 5678"}})));
  // Washington and London share their last ten digits, 2079460000. On a us line the number becomes
  // 12079460000, so only Washington matches in full, though London stands in the list searched
  // first.
  dir.Write("c.lst", FormatList(ListOf({{"Washington", "+1 207 946 0000"}})));
  struct Case {
    LineCountry line;
    const char* reported;
    const char* name;
  } cases[] = {
      {uk, "02079460000", "London"},
      {uk, "442079460000", "London"},
      {uk, "+442079460000", "London"},
      {uk, "00442079460000", "London"},
      {us, "5555550101", "Full Fay"},  // the short entries before it do not win
      {us, "15555550101", "Full Fay"},
      {us, "2079460000", "Washington"},  // the London entry ends the same
      {us, "011442079460000", "London"},
      {us, "5550101", "Short Sam"},  // short on both sides: the first, as ever
      {uk, "0035312345678", "Dublin"},
      {uk, "0015550109999", ""},
      {uk, "2345678", "Dublin"},  // only the last digits: a short match
  };
  for (const Case& c : cases)
    EXPECT_EQ(ListNameForNumber(current, "qd.lst", c.reported, c.line), c.name) << c.reported;
  // Without a country the first entry whose last digits agree, as ever.
  EXPECT_EQ(ListNameForNumber(current, "qd.lst", "5555550101"), "Short Sam");
  // London wins here because the current list is searched before c.lst and ten equal digits
  // suffice.
  EXPECT_EQ(ListNameForNumber(current, "qd.lst", "2079460000"), "London");
}

TEST(OtherLists, OneCallReadsTheListsOnceAtItsFirstLookup) {
  testing::ScratchDir dir;
  const PhoneList current = ListOf({{"Hardware store", "555-0100"}});
  OtherLists others("qd.lst");
  // A hit in the current list leaves the disk untouched, which is why zoo.lst can still be written
  // after it.
  EXPECT_EQ(ListNameForNumber(current, others, "5550100"), "Hardware store");
  // Nothing read yet: the lists written now are the ones the call sees.
  dir.Write("zoo.lst", FormatList(ListOf({{"Zoo", "555-0101"}, {"Vet", "555-0777"}})));
  EXPECT_EQ(ListNameForNumber(current, others, "5550101"), "Zoo");
  // These writes follow the reading, so others goes on answering Vet; a second reading would find
  // 555-0777 only under Aviary.
  dir.Write("zoo.lst", FormatList(ListOf({{"Moved", "555-0101"}})));
  dir.Write("aviary.lst", FormatList(ListOf({{"Aviary", "555-0777"}})));
  EXPECT_EQ(others.NameFor("555-0777"), "Vet");
  EXPECT_EQ(others.NameFor("5550199"), "");
  // The next call reads them again.
  OtherLists next("qd.lst");
  EXPECT_EQ(next.NameFor("555-0777"), "Aviary");
  EXPECT_EQ(next.NameFor("5550101"), "Moved");
}

}  // namespace
}  // namespace telorin
