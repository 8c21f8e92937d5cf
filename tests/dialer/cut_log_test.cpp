// A call logged after a record that a kill cut short.
#include <gtest/gtest.h>

#include "dial_fixture.h"
#include "dialtext/call_log.h"
#include "dialtext/call_log_reader.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

TEST(CutLog, TheNextCallStartsOnItsOwnLineAndEveryWholeRecordReads) {
  const std::string ann =
      CallLogRecord({"Ann", "555-0101", "01-05-1994", "14:45:09", "OO:O3:12", {"a note"}});
  const std::string bob = CallLogRecord({"Bob", "555-0102", "01-06-1994", "09:00:00", "OO:O1:O1", {}});
  const std::string whole = CallLogHeader() + ann;
  struct Case {
    const char* what;
    std::string cut;  // what the kill left of Bob's record
    // The bytes expected between the cut text and the new record, just enough to finish the line:
    // a cut that already ends in CR needs only LF, and a whole record needs nothing.
    std::string mend;
  } cases[] = {
      {"in the name line", bob.substr(0, 30), "\r\n"},
      {"in the number line", bob.substr(0, bob.find("0102")), "\r\n"},
      {"between CR and LF", bob.substr(0, bob.size() - 1), "\n"},
      {"a whole record", bob, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialApp app;
    app.dir.Write("qd.log", whole + c.cut);
    // ENTER dials Adam, the first entry; the second ENTER takes up the call, and ESC ends it so
    // that it is logged.
    app.m.Key(kEnter);
    app.m.Key(kEnter, 7000);
    app.m.Key(kEsc, 2000);
    EXPECT_EQ(app.Start(), -1);
    const std::string log = app.Log();
    ASSERT_TRUE(log.starts_with(whole + c.cut + c.mend + "\r\nAdam ")) << log;
    const CallLogRead read = ReadCallLog(log);
    // Bob's record may be read or skipped depending on the cut, so only the first and last calls
    // are checked by name.
    ASSERT_GE(read.calls.size(), 2u) << read.problem;
    EXPECT_EQ(read.calls.front().name, "Ann");
    EXPECT_EQ(read.calls.back().name, "Adam");
    EXPECT_LE(read.skipped.size(), 1u);
  }
}

}  // namespace
}  // namespace telorin::testing
