/*
 * Checks the text LogSummary makes from a call log, and the sorting of calls into made, answered,
 * missed and blocked that its columns rest on. The tables come from one fixture log, summed over
 * windows of different lengths that end on one fixed day, so the machine's clock cannot change a
 * result. Expected tables are compared whole, which pins spacing, bar lengths, totals and callers
 * at once. Calls built by hand cover what the fixture lacks.
 */
#include "contacts/log_summary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixture_text.h"

namespace telorin::contacts {
namespace {

using std::chrono::year_month_day;
using namespace std::chrono_literals;

// summary.log: a call made on Dec 11 (outside the last 30 days), then from
// Dec 12 to Jan 10: 3 made (one with the note "Not answered." but a length),
// 1 answered, 4 missed (one a listener's "Rang 2 times."), 3 blocked.
std::vector<LoggedCall> SummaryLog() {
  const CallLogRead read = ReadCallLog(testing::Fixture("summary.log"));
  // EXPECT rather than ASSERT, because a gtest ASSERT can only return from a void function and
  // this one hands back the calls. After a failure here the tests still go on with whatever was
  // read.
  EXPECT_EQ(read.badLine, 0) << read.problem;
  return read.calls;
}

// The fixture's callers in the last 30 and 45 days alike: two without a
// number, logged as "Incoming call", count as one caller.
const std::string kFixtureCallers =
    "Heard most:\n"
    "   2  Bob                                   5550111\n"
    "   2  Incoming call                         Private number\n"
    "   1  Busy Bakery                           5550199\n"
    "\n"
    "Blocked:\n"
    "   2  V CHARITY\n"
    "   1  Prefix 1900\n";

SummaryOptions Options(int days, bool utf8) {
  SummaryOptions o;
  o.logName = "summary.log";
  // The window includes this day: 30 days are the last 20 of December and 10 of January.
  o.today = year_month_day{2027y / 1 / 10};
  o.days = days;
  o.utf8 = utf8;
  return o;
}

// The date is the day Options ends on, so the call falls into even a one-day window.
LoggedCall Logged(const std::string& name, const std::string& number, long long seconds,
                  std::vector<std::string> notes = {}) {
  LoggedCall c;
  c.name = name;
  c.number = number;
  c.date = "2027-01-10";
  c.start = "11:00:00";
  c.seconds = seconds;
  c.notes = std::move(notes);
  return c;
}

TEST(LogSummary, KindsFromTheRecords) {
  struct Case {
    LoggedCall call;
    CallKind kind;
  };
  // A length of zero is needed before a note makes a call missed: "Not answered." with 40 seconds
  // stays made. The ring note needs its number, so "Rang times." is an ordinary note, and
  // "Blocked." behind another note does not count.
  const Case cases[] = {
      {Logged("Bob", "5550111", 65), CallKind::kMade},
      {Logged("Bob", "5550111", 0, {"Not answered."}), CallKind::kMissed},
      {Logged("Bob", "5550111", 0, {"Rang 1 time."}), CallKind::kMissed},
      {Logged("Bob", "5550111", 0, {"Rang 12 times."}), CallKind::kMissed},
      {Logged("Bob", "5550111", 0, {"Rang times."}), CallKind::kMade},
      {Logged("V*", "8005550000", 0, {"Blocked."}), CallKind::kBlocked},
      {Logged("Incoming call", "Unknown", 0, {"Blocked."}), CallKind::kBlocked},
      {Logged("Incoming call", "Unknown", 30), CallKind::kAnswered},
      // Notes the user typed on calls made.
      {Logged("Bob", "5550111", 40, {"Not answered."}), CallKind::kMade},
      {Logged("Bob", "5550111", 0, {"Call back", "Blocked."}), CallKind::kMade},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOf(c.call), c.kind) << c.call.name << " " << c.call.seconds;
  }
}

TEST(LogSummary, TheLast30DaysDayByDay) {
  const std::string out = LogSummary(SummaryLog(), Options(30, true));
  // The busiest day has 2 of a kind: 8 blocks for 2, 4 for 1.
  const std::string quiet = "         0             0             0             0";
  // A column is 14 wide: the count right-aligned in 4, a blank, up to 8 blocks and a blank.
  // Padding goes by characters, since a block takes three bytes in UTF-8, and the last column has
  // no trailing blanks.
  const std::map<std::string, std::string> busy = {
      {"Sat Dec 12", "         1 ████        0             0             0"},
      {"Tue Jan  5", "         0             0             1 ████        0"},
      {"Fri Jan  8", "         1 ████        0             0             2 ████████"},
      {"Sat Jan  9", "         0             1 ████        2 ████████    0"},
      {"Sun Jan 10", "         1 ████        0             1 ████        1 ████"},
  };
  std::string days;
  const char* names[] = {"Sat Dec 12", "Sun Dec 13", "Mon Dec 14", "Tue Dec 15", "Wed Dec 16",
                         "Thu Dec 17", "Fri Dec 18", "Sat Dec 19", "Sun Dec 20", "Mon Dec 21",
                         "Tue Dec 22", "Wed Dec 23", "Thu Dec 24", "Fri Dec 25", "Sat Dec 26",
                         "Sun Dec 27", "Mon Dec 28", "Tue Dec 29", "Wed Dec 30", "Thu Dec 31",
                         "Fri Jan  1", "Sat Jan  2", "Sun Jan  3", "Mon Jan  4", "Tue Jan  5",
                         "Wed Jan  6", "Thu Jan  7", "Fri Jan  8", "Sat Jan  9", "Sun Jan 10"};
  for (const char* n : names) {
    const std::string d = n;
    // A day without calls must still print, as a row of zeros, so all 30 days appear.
    const std::string counts = busy.contains(d) ? busy.at(d) : quiet;
    days += d + counts + "\n";
  }
  EXPECT_EQ(out,
            "Calls in summary.log, Dec 12, 2026 to Jan 10, 2027 (30 days)\n"
            "\n"
            "Day             Made          Answered      Missed        Blocked\n" +
                days +
                "Total              3             1             4             3\n"
                "\n"
                "Talk time: 1:14:12\n"
                "\n" +
                kFixtureCallers)
      << out;
}

TEST(LogSummary, PastAMonthWeekByWeekWithoutUtf8) {
  // 45 days back from Sunday Jan 10: Nov 27 to Jan 10, in weeks ending on a
  // Sunday; the first holds three days.
  const std::string out = LogSummary(SummaryLog(), Options(45, false));
  // The highest count is 4 and gets 8 marks, so 3 gets 6 and 1 gets 2. The wider window adds the
  // call of Dec 11: Made rises from 3 to 4 and the talk time by two minutes, while the callers
  // stay the same.
  EXPECT_EQ(out,
            "Calls in summary.log, Nov 27, 2026 to Jan 10, 2027 (45 days)\n"
            "\n"
            "Week            Made          Answered      Missed        Blocked\n"
            "Nov 27 - Nov 29    0             0             0             0\n"
            "Nov 30 - Dec  6    0             0             0             0\n"
            "Dec  7 - Dec 13    2 ####        0             0             0\n"
            "Dec 14 - Dec 20    0             0             0             0\n"
            "Dec 21 - Dec 27    0             0             0             0\n"
            "Dec 28 - Jan  3    0             0             0             0\n"
            "Jan  4 - Jan 10    2 ####        1 ##          4 ########    3 ######\n"
            "Total              4             1             4             3\n"
            "\n"
            "Talk time: 1:16:12\n"
            "\n" +
                kFixtureCallers)
      << out;
}

TEST(LogSummary, AQuietDayAndNamesOutsideAscii) {
  std::vector<LoggedCall> calls = SummaryLog();
  // Byte 0x89 is ë in code page 437. It must come out as ë in UTF-8 and as one ? otherwise, with
  // the number in the same column both times.
  calls.push_back(Logged("Zo\x89", "5550177", 0, {"Not answered."}));
  const std::string utf8 = LogSummary(calls, Options(1, true));
  const std::string ascii = LogSummary(calls, Options(1, false));
  EXPECT_NE(utf8.find("   1  Zoë                                   5550177\n"), std::string::npos)
      << utf8;
  EXPECT_NE(ascii.find("   1  Zo?                                   5550177\n"), std::string::npos)
      << ascii;
  // Without calls the day keeps its row, the highest count is 0 and no bar is drawn, and each
  // empty list says none on its heading line.
  EXPECT_EQ(LogSummary({}, Options(1, true)),
            "Calls in summary.log, Jan 10, 2027 to Jan 10, 2027 (1 day)\n"
            "\n"
            "Day             Made          Answered      Missed        Blocked\n"
            "Sun Jan 10         0             0             0             0\n"
            "Total              0             0             0             0\n"
            "\n"
            "Talk time: 0:00:00\n"
            "\n"
            "Heard most: none\n"
            "\n"
            "Blocked: none\n");
}

}  // namespace
}  // namespace telorin::contacts
