/*
 * Gives CSV texts to ReadCsvContacts and compares the contacts it returns, or the line and message
 * of its error, with what the test tables hold. Accepted text is compared as whole contacts, so a
 * column read into the wrong field shows up as a difference. Text in Windows-1252 and text that
 * must be refused have tests of their own, the latter through the shared ExpectReadErrors.
 */
#include "contacts/address_csv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "read_error_cases.h"

namespace telorin::contacts {

// GoogleTest finds this through the namespace of Contact, so it must stay outside the unnamed
// namespace below; otherwise a failed comparison prints raw bytes.
void PrintTo(const Contact& c, std::ostream* os) {
  *os << "{" << c.name << " | " << c.note << " | calls " << c.calls;
  for (const ContactNumber& n : c.numbers) *os << " | " << n.number << " (" << n.type << ")";
  *os << "}";
}

namespace {

TEST(ReadCsvContacts, ColumnsRecognisedByName) {
  struct Case {
    const char* what;
    // In the row typed per cell, "1 ::: 2" under "* Mobile" gives two mobile numbers, and 3 takes
    // its type from the label "Work". A company fills the note only where Notes is empty, as for
    // Bob. With semicolons as separator, "1,5" stays one number.
    std::string text;
    std::vector<Contact> contacts;
  } cases[] = {
      {"the list's own export",
       "Name,Note,Number,Calls\r\nAnn,a note,555-0101,7\r\n",
       {{"Ann", "a note", {{"555-0101", "number"}}, 7}}},
      {"first, middle and last name",
       "First Name,Middle Name,Last Name,Mobile Phone\nAnn,M.,Baker,5\n",
       {{"Ann M. Baker", "", {{"5", "mobile"}}, 0}}},
      {"display name",
       "Display Name,Home Phone,Business Phone,Company\nAnn,1,2,Firm\n",
       {{"Ann", "Firm", {{"1", "home"}, {"2", "business"}}, 0}}},
      {"Name wins over its parts",
       "Name,Given Name,Family Name,Phone\nA B,X,Y,1\n",
       {{"A B", "", {{"1", "phone"}}, 0}}},
      {"the parts when Name is empty",
       "Name,Given Name,Family Name,Phone\n,X,Y,1\n",
       {{"X Y", "", {{"1", "phone"}}, 0}}},
      {"typed per row, several numbers in a cell",
       "Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value\n"
       "Ann,* Mobile,1 ::: 2,Work,3\n",
       {{"Ann", "", {{"1", "mobile"}, {"2", "mobile"}, {"3", "work"}}, 0}}},
      {"Notes over Organization",
       "Name,Organization,Notes,Telephone\nAnn,Firm,hi,1\nBob,Firm,,2\n",
       {{"Ann", "hi", {{"1", "telephone"}}, 0}, {"Bob", "Firm", {{"2", "telephone"}}, 0}}},
      {"semicolons and a byte-order mark",
       "\xEF\xBB\xBFName;Number\n\"Smith; Jo\";1,5\n",
       {{"Smith; Jo", "", {{"1,5", "number"}}, 0}}},
      {"letter case of the header", "NAME,MOBILE\nAnn,1\n", {{"Ann", "", {{"1", "mobile"}}, 0}}},
      {"short rows", "Name,Phone,Notes\nAnn\n", {{"Ann", "", {}, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadCsvContacts(c.text), c.contacts);
  }
}

// What spreadsheets on many desktops write: a field that is not UTF-8 is
// Windows-1252; cleaned as every outside text.
TEST(ReadCsvContacts, TextThatIsNotUtf8IsWindows1252) {
  // The literals are split where a hex escape would otherwise swallow the next character: \x92
  // before "B", \x01 before "2". The tab after the closing quote and the \x01 must both be gone
  // from the result.
  const std::vector<Contact> got = ReadCsvContacts(
      "Name,Phone,Notes\r\nO\x92"
      "Brien,1,caf\xE9\r\n\x93Jo\x94\t,\x01"
      "2,x\r\n");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "O’Brien");
  EXPECT_EQ(got[0].note, "café");
  EXPECT_EQ(got[1].name, "“Jo”");
  EXPECT_EQ(got[1].numbers, (std::vector<ContactNumber>{{"2", "phone"}}));
}

TEST(ReadCsvContacts, BadInputNamesItsLine) {
  testing::ExpectReadErrors(
      [](const std::string& text) { ReadCsvContacts(text); },
      {
          {"no name column", "E-mail,Phone\nx,1\n", 1,
           "a CSV header with no name column (Name, Display Name, First Name, Last Name)"},
          {"no number column", "\r\nName,E-mail\r\nAnn,x\r\n", 2,
           "a CSV header with no number column (phone, telephone, mobile or number)"},
          {"neither: plain words", "just some words\nmore\n", 1, "neither a vCard nor a CSV file"},
          {"neither: empty", "", 1, "neither a vCard nor a CSV file (it is empty)"},
          {"neither: binary", std::string("Name,Phone\n\x01\x02\0\x03", 15), 2,
           "neither a vCard nor a CSV file"},
          {"an unclosed quote", "Name,Phone\n\"Ann,1\n", 2, "a quoted field that never ends"},
      });
}

}  // namespace
}  // namespace telorin::contacts
