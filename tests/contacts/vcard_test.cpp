/*
 * Runs ReadVcards, LooksLikeVcard and VcardCard over literal card text and compares what comes
 * back. Most tests walk a table of cases: Card wraps the given lines into a whole card, Only reads
 * it and hands back the one Contact, and its fields are compared. ReadVcards appears in two forms,
 * one that returns the contacts and ends in an error on bad input, and one that takes callbacks
 * and carries on past a card it cannot read. The last test reads the writer's cards back to show
 * that nothing is lost on the way.
 */
#include "contacts/vcard.h"
#include "contacts/vcard_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_error_cases.h"

namespace telorin::contacts {
namespace {

// One card around the given lines (CR LF).
std::string Card(const std::string& version, const std::vector<std::string>& lines) {
  std::string out = "BEGIN:VCARD\r\nVERSION:" + version + "\r\n";
  for (const std::string& l : lines) out += l + "\r\n";
  return out + "END:VCARD\r\n";
}

// Uses EXPECT because the ASSERT macros need a function that returns void. With no card at all it
// returns an empty Contact, so the caller's comparisons fail instead of front() being called on an
// empty vector.
Contact Only(const std::string& text) {
  std::vector<Contact> got = ReadVcards(text);
  EXPECT_EQ(got.size(), 1u);
  return got.empty() ? Contact{} : got.front();
}

// The name comes from FN, then N, then ORG, and an empty property counts as missing. N is stored
// family first and put together as prefix, given, middle, family, suffix:
// "Baker;Ann;Marie;Dr.;Jr." gives "Dr. Ann Marie Baker Jr.". ORG also stands in for a missing
// NOTE.
TEST(ReadVcards, NamesAndNotes) {
  struct Case {
    const char* what;
    std::string version;
    std::vector<std::string> lines;
    std::string name, note;
  } cases[] = {
      {"FN first", "3.0", {"N:Baker;Ann;;;", "FN:Ann B.", "TEL:1"}, "Ann B.", ""},
      {"N when FN is missing",
       "3.0",
       {"N:Baker;Ann;Marie;Dr.;Jr.", "TEL:1"},
       "Dr. Ann Marie Baker Jr.",
       ""},
      {"N when FN is empty", "3.0", {"FN:", "N:Baker;Ann;;;", "TEL:1"}, "Ann Baker", ""},
      {"ORG when neither names",
       "3.0",
       {"N:;;;;", "ORG:Corner Shop;Till", "TEL:1"},
       "Corner Shop, Till",
       "Corner Shop, Till"},
      {"NOTE over ORG", "3.0", {"FN:A", "ORG:Firm", "NOTE:a note", "TEL:1"}, "A", "a note"},
      {"escapes",
       "3.0",
       {"FN:Smith\\, Jo\\; Co \\\\ x", "NOTE:one\\ntwo\\Nthree", "TEL:1"},
       "Smith, Jo; Co \\ x",
       "one\ntwo\nthree"},
      {"escaped semicolon inside N",
       "3.0",
       {"N:Baker\\;Smith;Ann;;;", "TEL:1"},
       "Ann Baker;Smith",
       ""},
      {"folding with a blank (3.0)", "3.0", {"FN:Ann Ba", " ker", "TEL:1"}, "Ann Baker", ""},
      {"folding with a tab (4.0)", "4.0", {"FN:Ann Ba", "\tker", "TEL:1"}, "Ann Baker", ""},
      {"folding keeps the blank in 2.1", "2.1", {"FN:Ann", " Baker", "TEL:1"}, "Ann Baker", ""},
      {"lower-case names", "3.0", {"fn:Ann", "tel:1"}, "Ann", ""},
      {"quoted-printable with a soft line break",
       "2.1",
       {"FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=C5=81ukasz Now=", "ak", "TEL:1"},
       "Łukasz Nowak",
       ""},
      {"bare QUOTED-PRINTABLE",
       "2.1",
       {"NOTE;QUOTED-PRINTABLE:a=0D=0Ab", "FN:A", "TEL:1"},
       "A",
       "a\nb"},
      {"ISO-8859-1", "2.1", {"FN;CHARSET=ISO-8859-1:J\xF6rg", "TEL:1"}, "Jörg", ""},
      {"ISO-8859-1 quoted-printable",
       "2.1",
       {"FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=F6rg", "TEL:1"},
       "Jörg",
       ""},
      {"Windows-1252", "2.1", {"FN;CHARSET=WINDOWS-1252:\x93Jo\x94", "TEL:1"}, "“Jo”", ""},
      {"2.1 without a charset: Latin-1 when not UTF-8", "2.1", {"FN:J\xF6rg", "TEL:1"}, "Jörg", ""},
      {"grouped FN", "3.0", {"item9.FN:Ann", "TEL:1"}, "Ann", ""},
      {"base64 photo skipped",
       "3.0",
       {"FN:Ann", "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ", " SkZJRg==", "TEL:1"},
       "Ann",
       ""},
  };
  // Unfolding depends on the version: 3.0 and 4.0 drop the line break and the blank after it, so
  // "Ann Ba" and " ker" give "Ann Baker", while 2.1 drops only the break and keeps the blank. The
  // trace names the failing case, which the shared EXPECT lines cannot.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Contact got = Only(Card(c.version, c.lines));
    EXPECT_EQ(got.name, c.name);
    EXPECT_EQ(got.note, c.note);
  }
}

// Type words are translated and joined with a blank: CELL becomes "mobile", WORK with FAX becomes
// "work fax", and VOICE and PREF add nothing. An X-ABLabel belongs to the TEL with the same group
// prefix, even though it comes later, and is put in lower case. In a tel: URI percent escapes are
// decoded, so "1%32" gives the extension "12".
TEST(ReadVcards, NumbersAndTheirTypes) {
  struct Case {
    const char* what;
    std::string version;
    std::vector<std::string> lines;
    // Number, type and, where a third value is given, extension. Whole vectors are compared, so
    // order and count matter too: the empty "TEL:" must leave no entry behind.
    std::vector<ContactNumber> numbers;
  } cases[] = {
      {"TYPE list", "3.0", {"TEL;TYPE=CELL,VOICE:555-0101"}, {{"555-0101", "mobile"}}},
      {"several TYPE parameters",
       "3.0",
       {"TEL;type=WORK;type=FAX;type=pref:5"},
       {{"5", "work fax"}}},
      {"2.1 bare parameters",
       "2.1",
       {"TEL;CELL;WORK:5", "TEL;HOME;VOICE:6", "TEL;PREF:7"},
       {{"5", "mobile work"}, {"6", "home"}, {"7", ""}}},
      {"grouped TEL with its label",
       "3.0",
       {"item1.TEL;type=pref:5", "item1.X-ABLabel:_$!<Mobile>!$_", "item2.TEL:6",
        "item2.X-ABLabel:Boat"},
       {{"5", "mobile"}, {"6", "boat"}}},
      {"4.0 tel: URI, quoted TYPE",
       "4.0",
       {"TEL;VALUE=uri;TYPE=\"voice,home\";PREF=1:tel:+1-555-0101"},
       {{"+1-555-0101", "home"}}},
      {"4.0 tel: URI with an extension, escapes and other parameters",
       "4.0",
       {"TEL;VALUE=uri:tel:+1-555-555-5555;ext=5555",
        "TEL;VALUE=uri;TYPE=work:tel:%2B44-20-7946-0000;phone-context=example.com;EXT=1%32",
        "TEL:tel:555-0101;isub=9"},
       {{"+1-555-555-5555", "", "5555"}, {"+44-20-7946-0000", "work", "12"}, {"555-0101", ""}}},
      {"blanks trimmed, empty TEL dropped",
       "3.0",
       {"TEL:  555 0101  ", "TEL:"},
       {{"555 0101", ""}}},
      {"a type word that is not UTF-8", "2.1", {"TEL;b\xF6t:5"}, {{"5", "b\xC3\xB6t"}}},
      {"a colon inside a quoted parameter",
       "4.0",
       {"TEL;X-NOTE=\"a:b\";TYPE=work:5"},
       {{"5", "work"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = c.lines;
    // The table's cases hold only the number lines, so a name is added in front of a copy; the
    // case itself is const.
    lines.insert(lines.begin(), "FN:X");
    EXPECT_EQ(Only(Card(c.version, lines)).numbers, c.numbers);
  }
}

// One input mixes a byte order mark, an empty line between cards, CR LF in the first card and a
// bare LF in the second. The second card has no TEL and still counts as a contact.
TEST(ReadVcards, SeveralCardsByteOrderMarkAndLineEnds) {
  const std::string text = "\xEF\xBB\xBF" + Card("3.0", {"FN:One", "TEL:1"}) + "\r\n" +
                           "BEGIN:VCARD\nVERSION:4.0\nFN:Two\nEND:VCARD\n";
  const std::vector<Contact> got = ReadVcards(text);
  // Has to stop the test here, because got[0] and got[1] are read next.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "One");
  EXPECT_EQ(got[1].name, "Two");
  EXPECT_TRUE(got[1].numbers.empty());
}

TEST(ReadVcards, BadInputNamesItsLine) {
  // "=F6" is plain ASCII until decoded, so that case shows the UTF-8 check runs after
  // quoted-printable decoding. The lone byte 81 is the first half of a two-byte Shift_JIS
  // character.
  testing::ExpectReadErrors(
      [](const std::string& text) { ReadVcards(text); },
      {
          {"a card without END", Card("3.0", {"FN:A"}) + "BEGIN:VCARD\r\nFN:B\r\n", 5,
           "a card without END:VCARD"},
          {"BEGIN inside a card", "BEGIN:VCARD\r\nFN:A\r\nBEGIN:VCARD\r\nEND:VCARD\r\n", 1,
           "a card without END:VCARD"},
          {"text outside a card", Card("3.0", {"FN:A"}) + "stray words\r\n", 5,
           "text outside a card (BEGIN:VCARD expected)"},
          {"not UTF-8 where UTF-8 is declared", Card("2.1", {"FN;CHARSET=UTF-8:J\xF6rg"}), 3,
           "text that is not UTF-8 where CHARSET=UTF-8 says so"},
          {"declared UTF-8 in quoted-printable",
           Card("2.1", {"FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=F6"}), 3,
           "text that is not UTF-8 where CHARSET=UTF-8 says so"},
          {"an unknown character set", Card("2.1", {"FN;CHARSET=X-NOWHERE:x"}), 3,
           "an unknown character set: X-NOWHERE"},
          {"bytes that are not text in the set declared",
           Card("2.1", {"FN;CHARSET=SHIFT_JIS:\x81"}), 3,
           "text that is not SHIFT_JIS where CHARSET=SHIFT_JIS says so"},
      });
}

// Without a CHARSET, valid UTF-8 is kept and other bytes are read as Windows-1252, where 92 is a
// closing quote. Literals such as "O\x92" "Brien" are split because a hex escape swallows every
// hex digit after it, and B is one.
TEST(ReadVcards, CharacterSets) {
  struct Case {
    const char* what;
    std::string version;
    std::string line;
    std::string name;
  } cases[] = {
      {"2.1 without CHARSET in Windows-1252", "2.1",
       "FN:O\x92"
       "Brien",
       "O’Brien"},
      {"3.0 without CHARSET, not UTF-8", "3.0",
       "FN:Jo\x93"
       "e\x94",
       "Jo“e”"},
      {"UTF-8 without CHARSET stays", "3.0", "FN:O’Brien", "O’Brien"},
      {"KOI8-R", "2.1", "FN;CHARSET=KOI8-R:\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
      {"KOI8-R quoted-printable", "2.1",
       "FN;CHARSET=koi8-r;ENCODING=QUOTED-PRINTABLE:=F0=D2=C9=D7=C5=D4", "Привет"},
      {"Shift_JIS", "2.1", "FN;CHARSET=SHIFT_JIS:\x93\xFA\x96\x7B", "日本"},
      {"controls dropped after conversion", "2.1",
       "FN;CHARSET=KOI8-R:\x01"
       "A\tB\x7F",
       "A B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Only(Card(c.version, {c.line, "TEL:1"})).name, c.name);
  }
}

// Outside text is cleaned where it is read: controls (C1 too) go, a TAB is a
// blank, blanks at the ends are trimmed; a note keeps its line breaks.
TEST(ReadVcards, TextIsCleanedWhereItIsRead) {
  // Only the ESC byte goes, so its "[2J" stays as ordinary text; C2 9B is the C1 control U+009B in
  // UTF-8. The control inside "ce\x05ll" has to go before the type word is looked up, or it would
  // not become "mobile".
  const Contact c = Only(Card("3.0", {"FN:\x1B[2J\tAnn\xC2\x9B Baker\x07 ", "NOTE:one \\n\x01two",
                                      "TEL;TYPE=ce\x05ll:\t555\x0B-0101"}));
  EXPECT_EQ(c.name, "[2J Ann Baker");
  // The blank before the escaped line break is gone as well: trimming applies to the ends of each
  // line of a note.
  EXPECT_EQ(c.note, "one\ntwo");
  EXPECT_EQ(c.numbers, (std::vector<ContactNumber>{{"555-0101", "mobile"}}));
}

// Cards that fail go to the second callback and reading goes on. Cy's card is closed by the next
// BEGIN, which is why Dee is still read in full.
TEST(ReadVcards, ACardThatCannotBeReadIsSkippedAndTheRestRead) {
  const std::string text = Card("3.0", {"FN:Ann", "TEL:1"}) +                    // lines 1-5
                           Card("2.1", {"FN:Bob", "TEL;CHARSET=X-NOWHERE:2"}) +  // 6-10
                           Card("2.1", {"FN;CHARSET=UTF-8:J\xF6rg", "TEL:3"}) +  // 11-15
                           "BEGIN:VCARD\r\nFN:Cy\r\n" +                          // 16-17
                           Card("4.0", {"FN:Dee", "TEL:4"}) +                    // 18-22
                           "BEGIN:VCARD\r\nFN:Eve\r\nTEL:5\r\n";                 // 23-25
  std::vector<std::string> names;
  std::vector<SkippedContact> skipped;
  ReadVcards(TextSource(text), {[&](Contact&& c) { names.push_back(c.name); },
                                [&](const SkippedContact& s) { skipped.push_back(s); }});
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Dee"}));
  // The loop below indexes want by the size of skipped, so a fifth entry would read past the
  // table.
  ASSERT_EQ(skipped.size(), 4u);
  struct Want {
    // The line is the offending one for undecodable text (9 is Bob's TEL, in a card that starts at
    // 6) and the BEGIN for an unfinished card. The number counts every card, read or not: Dee is
    // 5, so Eve is 6.
    int line, number;
    const char* name;
    const char* reason;
  } want[] = {
      {9, 2, "Bob", "an unknown character set: X-NOWHERE"},
      {13, 3, "J\xC3\xB6rg", "text that is not UTF-8 where CHARSET=UTF-8 says so"},
      {16, 4, "Cy", "a card without END:VCARD"},
      {23, 6, "Eve", "a card without END:VCARD"},
  };
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(skipped[i].line, want[i].line);
    EXPECT_EQ(skipped[i].number, want[i].number);
    EXPECT_EQ(skipped[i].name, want[i].name);
    EXPECT_EQ(skipped[i].reason, want[i].reason);
  }
}

// Photos and other values the list has no use for are passed over, folded or
// not; a text longer than what is kept is cut, never refused.
TEST(ReadVcards, LargeValuesArePassedOver) {
  const std::string photo(3 << 20, 'A');
  std::vector<std::string> folded = {"FN:Ann", "PHOTO;ENCODING=b;TYPE=JPEG:" + photo.substr(0, 70)};
  // A blank and 74 letters make lines of 75 bytes, about 1.5 MB of photo in all. The TEL after it
  // shows that reading picks up again at the next property.
  for (int i = 0; i < 20000; ++i) folded.push_back(" " + photo.substr(0, 74));
  folded.push_back("TEL:1");
  const Contact a = Only(Card("3.0", folded));
  EXPECT_EQ(a.name, "Ann");
  EXPECT_EQ(a.numbers, (std::vector<ContactNumber>{{"1", ""}}));

  const std::string longNote(100000, 'n');
  // The same kind of value on one unfolded line of 3 MiB. In the note, é takes bytes 65536 and
  // 65537, so a limit of 65536 bytes falls inside it and 65535 bytes remain.
  const Contact b = Only(Card("3.0", {"PHOTO;ENCODING=b:" + photo, "FN:Bob", "TEL:2",
                                      "NOTE:" + longNote.substr(0, 65535) + "é" + longNote}));
  EXPECT_EQ(b.name, "Bob");
  EXPECT_EQ(b.note, longNote.substr(0, 65535));  // cut before the letter the limit splits
  EXPECT_EQ(b.numbers, (std::vector<ContactNumber>{{"2", ""}}));
}

// A byte order mark, empty lines, leading blanks and letter case are ignored, but BEGIN:VCARD must
// be the first text; further down it does not count.
TEST(LooksLikeVcard, FromTheContent) {
  EXPECT_TRUE(LooksLikeVcard("BEGIN:VCARD\r\n"));
  EXPECT_TRUE(LooksLikeVcard("\xEF\xBB\xBF\r\n  begin:vcard\n"));
  EXPECT_FALSE(LooksLikeVcard("Name,Phone\nBEGIN:VCARD\n"));
  EXPECT_FALSE(LooksLikeVcard(""));
}

// An empty note writes no NOTE line, and a single-word name goes into the family field of N. The
// cases below hold characters that need escaping and letters of two and three bytes, since the
// line limit counts bytes.
TEST(VcardCard, ThreeZeroCardThatReadsBack) {
  EXPECT_EQ(VcardCard("Ann Baker", "Bakery; back door", "555-0101"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Baker\r\nN:Baker;Ann;;;\r\n"
            "TEL;TYPE=VOICE:555-0101\r\nNOTE:Bakery\\; back door\r\nEND:VCARD\r\n");
  EXPECT_EQ(
      VcardCard("Cher", "", "1"),
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Cher\r\nN:Cher;;;;\r\nTEL;TYPE=VOICE:1\r\nEND:VCARD\r\n");
  struct Case {
    std::string name, note, number;
  } cases[] = {
      {"Smith, Jo; \\ Co", "line\nbreak, comma", "9,555-0101\\x"},
      {"Zoë Čapek", std::string(60, 'x'), "1"},
      {"ééééééééééééééééééééééééééééééééééééééééé", "€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€", "2"},
  };
  for (const Case& c : cases) {
    const std::string card = VcardCard(c.name, c.note, c.number);
    std::size_t start = 0;
    while (start < card.size()) {  // no line longer than 75 bytes
      const std::size_t end = card.find("\r\n", start);
      EXPECT_LE(end - start, 75u) << card;
      start = end + 2;
    }
    const Contact back = Only(card);
    EXPECT_EQ(back.name, c.name);
    EXPECT_EQ(back.note, c.note);
    // An empty type is written as TYPE=VOICE, which the reader turns back into an empty type.
    EXPECT_EQ(back.numbers, (std::vector<ContactNumber>{{c.number, ""}}));
  }
}

}  // namespace
}  // namespace telorin::contacts
