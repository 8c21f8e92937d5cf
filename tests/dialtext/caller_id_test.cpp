#include "dialtext/caller_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telorin {
namespace {

// What a reader makes of a whole text: the rings and fields counted, and the
// caller ID heard at the end.
struct Outcome {
  int rings = 0;
  int fields = 0;
  CallerId heard;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Feeds the text cut at the given offsets and adds up the news from each piece. The cuts must rise
// and stay within the text, as each piece runs from the last cut to the next; with no cuts the
// whole text goes in at once.
Outcome ReadInPieces(const std::string& text, const std::vector<std::size_t>& cuts) {
  CallerIdReader reader;
  Outcome o;
  std::size_t from = 0;
  for (std::size_t at : cuts) {
    const CallerIdNews n = reader.Feed(std::string_view(text).substr(from, at - from));
    o.rings += n.rings;
    o.fields += n.fields;
    from = at;
  }
  // What follows the last cut; it is empty when that cut is at the end of the text.
  const CallerIdNews n = reader.Feed(std::string_view(text).substr(from));
  o.rings += n.rings;
  o.fields += n.fields;
  o.heard = reader.Heard();
  return o;
}

// A hardware modem: the report between the first and the second RING, with
// blanks around "=".
const std::string kSpaced =
    "\r\nRING\r\n\r\nDATE = 1225\r\nTIME = 0253\r\nNMBR = 5550101\r\nNAME = Busy Bakery\r\n"
    "\r\nRING\r\n";
// A software modem: the report before the first RING, no blanks, more tags.
const std::string kTight =
    "\r\nDATE=1225\r\n\r\nTIME=0253\r\n\r\nNAME=Busy Bakery\r\n\r\nNMBR=5550101\r\n\r\n"
    "ANID=<NONE>\r\n\r\nUSER=<NONE>\r\n\r\nCDID=<NONE>\r\n\r\nNDID=<NONE>\r\n\r\nRING\r\n";

// Date, time, name, number: the order of the struct, not the order in which either modem sends
// them.
const CallerId kBakery{"1225", "0253", "Busy Bakery", "5550101"};

TEST(CallerIdReader, BothFormsGiveTheSameReport) {
  struct Case {
    const std::string& text;
    int rings;
  } cases[] = {{kSpaced, 2}, {kTight, 1}};
  for (const Case& c : cases) {
    // Four fields are counted in both texts, although the tight one has eight lines with a tag:
    // ANID, USER, CDID and NDID do not count.
    const Outcome whole = ReadInPieces(c.text, {});
    EXPECT_EQ(whole, (Outcome{c.rings, 4, kBakery})) << c.text;
  }
}

TEST(CallerIdReader, AnyCutGivesTheSameOutcome) {
  for (const std::string* text : {&kSpaced, &kTight}) {
    const Outcome whole = ReadInPieces(*text, {});
    // Both ends are included, so an empty first piece, an empty last piece and a cut between "\r"
    // and "\n" are tried as well.
    for (std::size_t a = 0; a <= text->size(); ++a) {
      EXPECT_EQ(ReadInPieces(*text, {a}), whole) << "cut at " << a;
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < text->size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(ReadInPieces(*text, everyByte), whole);
  }
}

TEST(CallerIdReader, LinesItDoesNotKnow) {
  // A ring must be the whole line, with case and outer blanks ignored, so "RING RING" and "22" do
  // not count. A field needs a known tag and "=", and its value runs from the first "=" to the
  // line end, as "A=B" shows. An empty value still counts as a field. Either "\r" or "\n" can end
  // a line.
  struct Case {
    const char* text;
    Outcome outcome;
  } cases[] = {
      {"OK\r\nERROR\r\nRINGING\r\nRING RING\r\n", {}},
      {"ring\r\n  RING  \r\n", {2, 0, {}}},
      {"2\r2\r0\r4\r22\r", {2, 0, {}}},  // numeric results: RING is 2
      {"MESG=0102\r\nDDN_NMBR=5550101\r\n", {}},
      {"NMBR 5550101\r\n", {}},
      {"nmbr=5550101\n", {0, 1, {"", "", "", "5550101"}}},
      {"NMBR=\r\n", {0, 1, {}}},
      {"NAME=A=B\r", {0, 1, {"", "", "A=B", ""}}},
      {"NMBR=5550101", {}},  // no line end yet
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInPieces(c.text, {}), c.outcome) << c.text;
}

TEST(CallerIdReader, AnOverlongLineIsSkippedWhole) {
  const std::string longName = "NAME=" + std::string(CallerIdReader::kMaxLine, 'x');
  EXPECT_EQ(ReadInPieces(longName + "\r\nNMBR=5550101\r\nRING\r\n", {7, 60}),
            (Outcome{1, 1, {"", "", "", "5550101"}}));
  // Right at the bound the line still counts.
  const std::string fits = "NAME=" + std::string(CallerIdReader::kMaxLine - 5, 'y');
  EXPECT_EQ(ReadInPieces(fits + "\r\n", {}).heard.name.size(), CallerIdReader::kMaxLine - 5);
  // A line that fits but grows when written plainly (Windows-1252 "þ" is
  // "th") is cut back to a line.
  const std::string grows = "NAME=" + std::string(CallerIdReader::kMaxLine - 5, '\xfe');
  const std::string heard = ReadInPieces(grows + "\r\n", {3}).heard.name;
  EXPECT_EQ(heard.size(), CallerIdReader::kMaxLine);
  EXPECT_EQ(heard.substr(0, 4), "thth");
}

// The modem's text is UTF-8 (plain ASCII from most networks), else read as
// Windows-1252; either way it becomes CP437 without a control byte.
TEST(CallerIdReader, ReportedTextIsCleanedAndMadeCp437) {
  using namespace std::string_literals;
  struct Case {
    std::string sent;
    std::string heard;  // CP437
  } cases[] = {
      {"\x1b[2J\x1b]0;X\x07"
       "EVIL"s +
           '\0' + "CO\x7f",
       "[2J]0;XEVILCO"},
      {"\tA\tB  C\t", "A B  C"},
      {"Zo\xc3\xab \xc2\x9b"
       "1m",
       "Zo\x89 1m"},  // UTF-8 ë; C1 CSI dropped
      {"Zo\xeb \x9b"
       "1m \x85",
       "Zo\x89 >1m ..."},                            // Windows-1252 ë, ›, …
      {"\xc5\x81ukasz \xe2\x82\xac", "Lukasz EUR"},  // no CP437 form: plain letters
      {"\x81\x8d\x8f\x90\x9d", "?????"},             // Windows-1252 has no such bytes
      {"\x1b\x07"s + '\0', ""},
  };
  for (const Case& c : cases) {
    for (const char* tag : {"NAME=", "NMBR="}) {
      const Outcome o = ReadInPieces(tag + c.sent + "\r\n", {});
      const std::string& got = tag[1] == 'A' ? o.heard.name : o.heard.number;
      EXPECT_EQ(got, c.heard) << tag << c.sent;
      for (char b : got) {
        const auto u = static_cast<unsigned char>(b);
        EXPECT_TRUE(u >= 0x20 && u != 0x7f) << tag << c.sent;
      }
    }
  }
}

TEST(CallerIdReader, NextCallForgetsTheFields) {
  CallerIdReader reader;
  // The second number has no line end yet, so the report heard is still the first one.
  reader.Feed(kTight + "NMBR=55");
  EXPECT_EQ(reader.Heard(), kBakery);
  reader.NextCall();
  EXPECT_EQ(reader.Heard(), CallerId{});
  // NextCall drops the fields but not the unfinished line: "NMBR=55" and "50199" join to 5550199.
  reader.Feed("50199\r\n");
  EXPECT_EQ(reader.Heard().number, "5550199");
}

TEST(CallerIdText, WithheldAndUnknownNumbers) {
  // The codes are compared as whole texts, so "Pat" is not taken for a "P". A withheld or unknown
  // number gives an empty name, so that the code is not shown as one.
  struct Case {
    const char* sent;
    const char* number;
    const char* name;
  } cases[] = {
      {"P", "Private number", ""},
      {"PRIVATE", "Private number", ""},
      {"private", "Private number", ""},
      {"O", "Unknown", ""},
      {"OUT OF AREA", "Unknown", ""},
      {"5550101", "5550101", "5550101"},
      {"Pat", "Pat", "Pat"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownNumber(c.sent), c.number) << c.sent;
    EXPECT_EQ(ShownName(c.sent), c.name) << c.sent;
  }
}

TEST(CallerIdText, ReportedTime) {
  const LocalTime now{2026, 12, 25, 3, 0, 10};
  const LocalTime fallback{2026, 12, 25, 2, 59, 41};
  struct Case {
    const char* date;
    const char* time;
    LocalTime expected;
  } cases[] = {
      {"1225", "0253", {2026, 12, 25, 2, 53, 0}},
      {"1231", "2359", {2025, 12, 31, 23, 59, 0}},  // after today: last year's
      {"0101", "0000", {2026, 1, 1, 0, 0, 0}},
      {"1325", "0253", fallback},
      {"1225", "2460", fallback},
      {"12x5", "0253", fallback},
      {"", "0253", fallback},
      {"1225", "253", fallback},
      {"0231", "1200", fallback},  // no such day
      {"0431", "1200", fallback},
      {"0430", "1200", {2026, 4, 30, 12, 0, 0}},
      {"0132", "1200", fallback},
      {"0100", "1200", fallback},
      {"0229", "1200", fallback},  // 2026 has none
      {"0228", "1200", {2026, 2, 28, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    const LocalTime t = ReportedTime({c.date, c.time, "", ""}, now, fallback);
    const LocalTime& e = c.expected;
    EXPECT_TRUE(t.year == e.year && t.month == e.month && t.day == e.day && t.hour == e.hour &&
                t.minute == e.minute && t.second == e.second)
        << c.date << " " << c.time;
  }
}

TEST(CallerIdText, Feb29IsCheckedInTheYearTheCallIsGiven) {
  const LocalTime fallback{2030, 1, 1, 0, 0, 0};
  struct Case {
    LocalTime now;
    int year;  // 0: the fallback
  } cases[] = {
      {{2028, 3, 1, 9, 0, 0}, 2028},   // this year's, a leap year
      {{2028, 2, 29, 9, 0, 0}, 2028},  // today
      {{2029, 1, 5, 9, 0, 0}, 2028},   // after today: last year's, a leap year
      {{2028, 2, 28, 9, 0, 0}, 0},     // after today: 2027 has none
      {{2100, 3, 1, 9, 0, 0}, 0},      // a century that is no leap year
      {{2000, 3, 1, 9, 0, 0}, 2000},   // one that is
  };
  for (const Case& c : cases) {
    const LocalTime t = ReportedTime({"0229", "0800", "", ""}, c.now, fallback);
    if (c.year == 0) {
      EXPECT_EQ(t.year, fallback.year) << c.now.year;
      EXPECT_EQ(t.month, fallback.month);
    } else {
      EXPECT_EQ(t.year, c.year);
      EXPECT_EQ(t.month * 100 + t.day, 229) << c.now.year;
      EXPECT_EQ(t.hour, 8);
    }
  }
}

}  // namespace
}  // namespace telorin
