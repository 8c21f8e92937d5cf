/*
 * Checks how a raw command tail becomes a list base name and two switches, and how separate
 * arguments are joined into such a tail. A table of tails runs through ParseCommandTail, and each
 * row holds all three expected results. A tail that gives no name yields "qd".
 */
#include "screens/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telorin {
namespace {

TEST(CommandTail, NameAndSwitch) {
  // The name is upper-cased, loses its outer blanks, ends at a dot, slash or carriage return, and
  // keeps at most eight characters: "abcdefghijk.lst" gives "ABCDEFGH". A repeated or unknown
  // switch, or text after one, leaves both flags off, so "/H /X" sets neither.
  struct Case {
    const char* tail;
    const char* name;
    bool noHangUp;
    bool callerId = false;
  } cases[] = {
      {"", "qd", false},
      {"   ", "qd", false},
      {"mylist.lst /h", "MYLIST", true},
      {"MYLIST.LST /H", "MYLIST", true},
      {"/H", "qd", true},
      {"/h", "qd", true},
      {"ABC /HX", "ABC", false},
      {"LIST/H", "LIST", true},
      {"abcdefghijk", "ABCDEFGH", false},
      {"abcdefghijk.lst", "ABCDEFGH", false},
      {"my list", "MY LIST", false},
      {"  lead", "LEAD", false},
      {"name\rrest /H", "NAME", false},
      {"x.y.z", "X", false},
      {"abcdefg .lst", "ABCDEFG", false},
      {"/X", "qd", false},
      {"/C", "qd", false, true},
      {"mylist /c", "MYLIST", false, true},
      {"/H /C", "qd", true, true},
      {"/C/H", "qd", true, true},
      {"/h/c", "qd", true, true},
      {"LIST /C  /H", "LIST", true, true},
      {"LIST/C", "LIST", false, true},
      {"/H /H", "qd", false, false},
      {"/C /C", "qd", false, false},
      {"/CH", "qd", false, false},
      {"/C X", "qd", false, false},
      {"/H /X", "qd", false, false},
      {"/H /", "qd", false, false},
      {"/C LIST", "qd", false, false},
  };
  for (const auto& c : cases) {
    CommandLine cl = ParseCommandTail(c.tail);
    EXPECT_EQ(cl.listBaseName, c.name) << '"' << c.tail << '"';
    EXPECT_EQ(cl.noHangUp, c.noHangUp) << '"' << c.tail << '"';
    EXPECT_EQ(cl.callerId, c.callerId) << '"' << c.tail << '"';
  }
}

TEST(CommandTail, ArgumentsJoinWithBlanks) {
  const std::vector<std::string> args{"mylist.lst", "/h"};
  EXPECT_EQ(JoinArguments(args), "mylist.lst /h");
  EXPECT_EQ(ParseCommandTail(JoinArguments(args)).listBaseName, "MYLIST");
  EXPECT_EQ(JoinArguments({}), "");
}

}  // namespace
}  // namespace telorin
