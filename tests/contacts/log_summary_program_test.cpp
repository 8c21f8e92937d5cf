// telorin-lists log --summary as built: its options, today's calls, and bars
// drawn as the locale allows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "dialtext/call_log.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace telorin::testing {
namespace {

Outcome Lists(const std::vector<std::string>& args) { return RunProgram("telorin-lists", args); }

// Today as the log writes a date, "mm-dd-yyyy".
std::string TodaysDate() {
  // Uses local time, so that the records fall on the day the program takes for today.
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A newline at the end of the text adds no empty line, but blank lines within it are kept, so
  // the line counts below include them.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets LC_ALL for the programs run while it lives.
struct Locale {
  explicit Locale(const char* name) {
    // The value is copied because the pointer from getenv may no longer hold after setenv. It is
    // null when the variable is unset, and saved then stays empty.
    if (const char* old = std::getenv("LC_ALL")) saved = old;
    setenv("LC_ALL", name, 1);
  }
  // Restores the environment even when an ASSERT leaves the test early. An LC_ALL that was set but
  // empty ends up unset, which means the same to programs reading it.
  ~Locale() {
    if (saved.empty()) {
      unsetenv("LC_ALL");
    } else {
      setenv("LC_ALL", saved.c_str(), 1);
    }
  }
  std::string saved;
};

TEST(ListsLogSummary, TodaysCallsWithBarsAsTheLocaleAllows) {
  ScratchDir dir;
  const std::string today = TodaysDate();
  // One call that was talked on and one that was missed, both today. The length is written with
  // the letter O in places of zero, and the summary must still read it as 0:03:12.
  dir.Write("qd.log",
            CallLogHeader() +
                CallLogRecord({"Hardware store", "555-0100", today, "09:00:00", "OO:O3:12", {}}) +
                CallLogRecord(MissedCallRecord("Bob", "5550111", today, "09:30:00")));
  struct Case {
    const char* locale;
    const char* row;  // today's, past its label
  };
  for (const Case& c : {Case{"C", "   1 ########    0             1 ########    0"},
                        Case{"C.UTF-8", "   1 ████████    0             1 ████████    0"}}) {
    SCOPED_TRACE(c.locale);
    Locale locale(c.locale);
    const Outcome run = Lists({"log", "qd", "--summary", "--days", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 7u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("Calls in qd.log, ") && lines[0].ends_with(" (3 days)"))
        << lines[0];
    EXPECT_EQ(lines[2].substr(0, 4), "Day ");
    EXPECT_EQ(lines[5].substr(16), c.row) << run.out;
    EXPECT_EQ(lines[6], "Total              1             0             1             0");
    EXPECT_NE(run.out.find("\nTalk time: 0:03:12\n"), std::string::npos) << run.out;
  }
  // Thirty days by default, one row each; weeks past 31 days.
  EXPECT_EQ(Lines(Lists({"log", "qd", "--summary"}).out).size(), 3u + 30u + 1u + 7u);
  // 32 days are four weeks and four days, so five rows. With the three lines before them, the
  // total and the seven lines after it, that makes 16.
  const std::vector<std::string> weeks =
      Lines(Lists({"log", "qd", "--summary", "--days", "32"}).out);
  ASSERT_GE(weeks.size(), 3u);
  EXPECT_EQ(weeks[2].substr(0, 5), "Week ");
  EXPECT_EQ(weeks.size(), 3u + 5u + 1u + 7u);
}

TEST(ListsLogSummary, WrongOptionsEndWithStatus2) {
  // The options clash, lack their partner or value, or give a number that is zero, negative,
  // followed by a letter or too large. The last number does not fit in 64 bits, so it must be
  // refused rather than wrapped or clipped.
  const std::vector<std::vector<std::string>> lines = {
      {"log", "qd", "--csv", "--summary"},
      {"log", "qd", "--days", "7"},
      {"log", "qd", "--csv", "--days", "7"},
      {"log", "qd", "--summary", "--days"},
      {"log", "qd", "--summary", "--days", "0"},
      {"log", "qd", "--summary", "--days", "-3"},
      {"log", "qd", "--summary", "--days", "7x"},
      {"log", "qd", "--summary", "--days", "3661"},
      {"log", "qd", "--summary", "--days", "99999999999999999999"},
      {"export", "qd", "--summary"},
  };
  for (const auto& args : lines) {
    SCOPED_TRACE(args.back());
    ScratchDir dir;
    // A readable log is there, so status 2 can only come from the command line and not from a
    // missing file.
    dir.Write("qd.log", CallLogHeader());
    const Outcome run = Lists(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: telorin-lists"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(ListsLogSummary, ARecordNotWholeIsLeftOutAndNamed) {
  ScratchDir dir;
  const std::string today = TodaysDate();
  // Lines 3 to 6 a record, 7 and 8 one cut short, then a whole one again.
  dir.Write("qd.log", CallLogHeader() +
                          CallLogRecord(MissedCallRecord("Bob", "5550111", today, "09:30:00")) +
                          "\r\nCut sho\r\n" +
                          CallLogRecord(MissedCallRecord("Ann", "5550112", today, "10:30:00")));
  const Outcome run = Lists({"log", "qd", "--summary", "--days", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.starts_with("telorin-lists: qd.log:8: ")) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 5u) << run.out;
  // Both missed calls are counted, Ann's after the damage as well as Bob's before it, so reading
  // picks up again at the next whole record.
  EXPECT_EQ(lines[4], "Total              0             0             2             0");
}

}  // namespace
}  // namespace telorin::testing
