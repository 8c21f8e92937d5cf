// The readers take their input piece by piece: what they find never depends
// on how the reads cut it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "contacts/import.h"
#include "fixture_text.h"
#include "platform/line_reader.h"

namespace telorin::contacts {
namespace {

using telorin::testing::Fixture;

// A source handing out at most `piece` bytes a read.
ByteSource Pieces(const std::string& text, std::size_t piece) {
  return [&text, piece, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
    const std::size_t n = std::min({size, piece, text.size() - at});
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  };
}

std::vector<Contact> ReadInPieces(const std::string& text, std::size_t piece) {
  std::vector<Contact> got;
  ReadContacts(Pieces(text, piece), {[&got](Contact&& c) { got.push_back(std::move(c)); }, {}});
  return got;
}

TEST(ReadContacts, TheSameHoweverTheReadsCutTheInput) {
  std::vector<std::string> inputs;
  for (const char* name : {"phone21.vcf", "mail30.vcf", "v40.vcf", "web.csv", "sheet.csv"}) {
    inputs.push_back(Fixture(name));
  }
  // A byte-order mark, CR LF, folds and soft line breaks, quoted CSV line breaks.
  inputs.push_back(
      "\xEF\xBB\xBF\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:A=\r\nn=\r\n"
      "n\r\nNOTE:x\r\n  y\r\nTEL;CELL:1\r\nEND:VCARD\r\n");
  inputs.push_back("\xEF\xBB\xBFName;Phone;Notes\r\n\"Ann\r\nB\";1;\"a \"\"b\"\"\"\r\nCy;2;\r");
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<Contact> whole = ReadContacts(inputs[i]);
    ASSERT_FALSE(whole.empty());
    for (std::size_t piece : {1, 2, 3, 7, 64}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(ReadInPieces(inputs[i], piece), whole);
    }
  }
}

// Peek looks at the next line's first byte without taking it, whatever the
// reads cut (a CR LF split between two reads included).
TEST(LineReader, PeekSeesTheNextLineAcrossReads) {
  const std::string text = "a\r\n b\r\rc\n";
  for (std::size_t piece : {1, 2, 3, 100}) {
    SCOPED_TRACE(piece);
    LineReader reader(Pieces(text, piece));
    std::vector<std::string> lines;
    std::string peeked, line;
    for (;;) {
      const int next = reader.Peek();
      if (!reader.Next(line)) {
        EXPECT_EQ(next, -1);
        break;
      }
      peeked.push_back(next < 0 ? '$' : static_cast<char>(next));
      lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", " b", "", "c"}));
    EXPECT_EQ(peeked, std::string("a \rc"));
  }
}

}  // namespace
}  // namespace telorin::contacts
