/*
 * Checks the text of the call log: the two header lines and the record written for a call. The
 * tests fill a CallRecord, pass it to CallLogRecord and compare the returned text, line ends and
 * padding included. Several start from one sample record and change a single field, so a failure
 * points at that field's formatting. The expected main line is put together here, apart from the
 * formatter, so a shifted column fails.
 */
#include "dialtext/call_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace telorin {
namespace {

// The length already holds letter O for zero, as the expected line does, while date and time hold
// digits that the formatter has to change. Notes stay empty, so a test adds just those it needs.
CallRecord HardwareStore() {
  CallRecord r;
  r.logName = "Hardware store";
  r.dialText = "555-0100";
  r.startDate = "01-05-1994";
  r.startTime = "14:45:09";
  r.callLength = "OO:O3:12";
  return r;
}

// Record line 2 of the example call: the name to column 36, blanks to 41,
// the date at 42, the time at 57, the length at 71.
const std::string kExampleLine = "Hardware store" + std::string(41 - 14, ' ') + "Jan  5, 1994" +
                                 "   " + " 2:45:O9 pm" + "   " + "OO:O3:12";

TEST(CallLog, Header) {
  const std::string header = CallLogHeader();
  const std::string first =
      "Name                                         Date           Time       Length";
  ASSERT_EQ(first.size(), 77u);
  // The rule is one byte wider than the labels, 78 against 77, the full width of a record line. It
  // starts at offset 79, after 77 label bytes and CR LF.
  EXPECT_EQ(header, first + "\r\n" + std::string(78, '\xCD') + "\r\n");
  EXPECT_EQ(Utf8FromCp437(header.substr(79, 3)), "═══");
  // The labels stand over their columns.
  EXPECT_EQ(header.substr(0, 4), "Name");
  EXPECT_EQ(header.substr(45, 4), "Date");
  EXPECT_EQ(header.substr(60, 4), "Time");
  EXPECT_EQ(header.substr(71, 8), "Length\r\n");
}

TEST(CallLog, ExampleRecordWithOneNote) {
  CallRecord r = HardwareStore();
  r.notes = {"Asked about hinges.", ""};
  const std::string record = CallLogRecord(r);
  EXPECT_EQ(record, "\r\n" + kExampleLine + "\r\n" + "  Telephone number: 555-0100\r\n" +
                        "  Asked about hinges.\r\n");
  // The columns of the layout, in the line the program writes.
  ASSERT_TRUE(record.starts_with("\r\n"));
  const std::string line = record.substr(2, record.find("\r\n", 2) - 2);
  // 41 for the name, 12 for the date, 3 blanks, 11 for the time, 3 blanks and 8 for the length
  // make 78.
  ASSERT_EQ(line.size(), 78u);
  EXPECT_EQ(line.substr(0, 14), "Hardware store");
  EXPECT_EQ(line.substr(14, 27), std::string(27, ' '));
  EXPECT_EQ(line.substr(41, 12), "Jan  5, 1994");
  EXPECT_EQ(line.substr(56, 11), " 2:45:O9 pm");
  EXPECT_EQ(line.substr(70), "OO:O3:12");
}

TEST(CallLog, NoNotesGiveThreeLines) {
  CallRecord r = HardwareStore();
  const std::string expected = "\r\n" + kExampleLine + "\r\n" + "  Telephone number: 555-0100\r\n";
  EXPECT_EQ(CallLogRecord(r), expected);
  r.notes = std::vector<std::string>(21);  // the editor opened, nothing typed
  EXPECT_EQ(CallLogRecord(r), expected);
}

TEST(CallLog, NotesUpToTheLastTypedLine) {
  CallRecord r = HardwareStore();
  r.notes = std::vector<std::string>(21);
  r.notes[0] = "first";
  // The empty notes[1] lies between two typed lines, so it still gets its two-blank indent; the 18
  // empty ones after this are dropped. Notes keep the digit 0.
  r.notes[2] = "third 0";
  EXPECT_EQ(CallLogRecord(r), "\r\n" + kExampleLine + "\r\n" + "  Telephone number: 555-0100\r\n" +
                                  "  first\r\n" + "  \r\n" + "  third 0\r\n");
}

TEST(CallLog, NameColumn) {
  struct Case {
    std::string name;
    std::string column;  // columns 1 to 41
  } cases[] = {
      {"", std::string(41, ' ')},
      {std::string(36, 'n'), std::string(36, 'n') + "     "},
      {std::string(37, 'n'), std::string(36, 'n') + "  >  "},
      // A manual number of 40 characters keeps its zeros.
      {"555-0100-0100-0100-0100-0100-0100-010099", "555-0100-0100-0100-0100-0100-0100-01  >  "},
  };
  // A name up to 36 characters is padded to 41. From 37 on it is cut to 36 and the mark fills the
  // other five, so the date stays at offset 41.
  for (const Case& c : cases) {
    CallRecord r = HardwareStore();
    r.logName = c.name;
    const std::string record = CallLogRecord(r);
    const std::string line = record.substr(2, record.find("\r\n", 2) - 2);
    EXPECT_EQ(line.substr(0, 41), c.column) << c.name;
    EXPECT_EQ(line.substr(41), kExampleLine.substr(41));
  }
}

TEST(CallLog, ZerosAsLetterOInDateTimeAndLengthOnly) {
  CallRecord r;
  r.logName = "Office 100";
  r.dialText = "555-0100";
  r.startDate = "10-10-2001";
  r.startTime = "10:00:00";
  r.callLength = "OO:OO:OO";
  const std::string record = CallLogRecord(r);
  EXPECT_EQ(record, "\r\nOffice 100" + std::string(31, ' ') +
                        "Oct 1O, 2OO1   1O:OO:OO am   OO:OO:OO\r\n" +
                        "  Telephone number: 555-0100\r\n");
}

TEST(CallLog, NumberLine) {
  struct Case {
    const char* dialText;
    const char* line;
  } cases[] = {
      {"0-555-0100|4111 2222", "  Telephone number: 0-555-0100|*********"},  // card digits hidden
      {"Incoming call", "  Telephone number: Unknown"},
      {"incoming call", "  Telephone number: incoming call"},
      {"", "  Telephone number: "},
  };
  for (const Case& c : cases) {
    CallRecord r = HardwareStore();
    r.dialText = c.dialText;
    const std::string record = CallLogRecord(r);
    const std::size_t start = record.find("  Telephone");
    EXPECT_EQ(record.substr(start), std::string(c.line) + "\r\n");
  }
}

TEST(CallLog, MissedCall) {
  const std::string name = "Busy Bakery";
  const std::string line = name + std::string(41 - name.size(), ' ') + "Dec 25, 2O26" + "   " +
                           " 2:53:OO am" + "   " + "OO:OO:OO";
  // The hour 02 becomes a blank and a 2, the zero seconds become letters, and the length is
  // written as zero since nobody answered.
  EXPECT_EQ(CallLogRecord(MissedCallRecord(name, "5550101", "12-25-2026", "02:53:00")),
            "\r\n" + line + "\r\n  Telephone number: 5550101\r\n  Not answered.\r\n");
  // No name from the lists or the network: the record says what it was.
  const std::string unnamed = CallLogRecord(MissedCallRecord("", "", "12-25-2026", "02:53:00"));
  EXPECT_EQ(unnamed.substr(2, 14), "Incoming call ");
  EXPECT_NE(unnamed.find("  Telephone number: Unknown\r\n  Not answered.\r\n"), std::string::npos);
}

}  // namespace
}  // namespace telorin
