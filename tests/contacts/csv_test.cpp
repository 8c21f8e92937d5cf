/*
 * Checks reading and writing of CSV text against fixed strings and then against each other.
 * ReadCsv splits text into records that carry their fields and the line they start on, and throws
 * a ReadError when a quote stays open. GuessSeparator picks a comma or a semicolon from the
 * header. CsvField quotes one value, CsvLine joins values into a finished row, and the last test
 * feeds such a row back to ReadCsv.
 */
#include "contacts/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/contact.h"

namespace telorin::contacts {
namespace {

using Fields = std::vector<std::string>;

TEST(ReadCsv, Rfc4180Records) {
  struct Case {
    const char* name;
    std::string text;
    char separator;
    std::vector<Fields> records;
    std::vector<int> lines;
  } cases[] = {
      {"plain, CR LF", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"LF and a last line without an end", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"bare CR", "a\rb\r", ',', {{"a"}, {"b"}}, {1, 2}},
      {"quoted separator and doubled quotes",
       "\"x,y\",\"say \"\"hi\"\"\"\n",
       ',',
       {{"x,y", "say \"hi\""}},
       {1}},
      {"line breaks inside quotes",
       "\"one\r\ntwo\",z\r\nnext,row\r\n",
       ',',
       {{"one\r\ntwo", "z"}, {"next", "row"}},
       {1, 3}},
      {"empty fields and an empty quoted field", ",,\"\"\n", ',', {{"", "", ""}}, {1}},
      {"empty lines skipped", "\r\na\r\n\r\nb\r\n", ',', {{"a"}, {"b"}}, {2, 4}},
      {"semicolons",
       "Name;Tel\n\"Smith; Jo\";1,2\n",
       ';',
       {{"Name", "Tel"}, {"Smith; Jo", "1,2"}},
       {1, 2}},
      {"a quote inside an unquoted field is a character",
       "5\" disk,x\n",
       ',',
       {{"5\" disk", "x"}},
       {1}},
      {"text after a closing quote is kept", "\"ab\"c,d\n", ',', {{"abc", "d"}}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CsvRecord> got = ReadCsv(c.text, c.separator);
    ASSERT_EQ(got.size(), c.records.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].fields, c.records[i]);
      EXPECT_EQ(got[i].line, c.lines[i]);
    }
  }
}

TEST(ReadCsv, AQuoteThatNeverClosesNamesTheLineItOpenedOn) {
  try {
    ReadCsv("Name,Phone\r\nAnn,1\r\n\"Bob\r\nstill open,2\r\n", ',');
    FAIL() << "no error";
  } catch (const ReadError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_STREQ(e.what(), "a quoted field that never ends");
  }
}

TEST(GuessSeparator, TheHeaderDecides) {
  EXPECT_EQ(GuessSeparator("Name,Phone\n"), ',');
  // The second line has four commas against the header's two semicolons; counting past the header
  // would give a comma.
  EXPECT_EQ(GuessSeparator("Name;Phone;Notes\nA,B,C,D,E\n"), ';');
  EXPECT_EQ(GuessSeparator("\"a;b;c\",d\n"), ',');  // quoted semicolons do not count
  EXPECT_EQ(GuessSeparator("Name\n"), ',');
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("plain text"), "plain text");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(CsvField("cr\r"), "\"cr\r\"");
  EXPECT_EQ(CsvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

TEST(CsvField, WrittenFieldsReadBackAsThemselves) {
  // Read back with a comma, these need the quote doubled and the line break quoted, while the
  // outer blanks and the empty first field must survive unquoted.
  const Fields fields = {"", "plain", "a,b", "\"", "line\nbreak", "semi;colon", " blanks "};
  const std::vector<CsvRecord> back = ReadCsv(CsvLine(fields), ',');
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].fields, fields);
}

}  // namespace
}  // namespace telorin::contacts
