/*
 * Feeds tables of names and numbers to MakeNoticeText: the kind decides the summary and category,
 * and the name, number and markup flag decide the body.
 */
#include "platform/posix/notify/notice_text.h"

#include <gtest/gtest.h>

#include <string>

namespace telorin {
namespace {

TEST(NoticeText, EachKindHasItsSummaryAndCategory) {
  struct Case {
    CallNotice kind;
    NoticeText want;
  };
  for (const Case& c :
       {Case{CallNotice::kIncoming, {"Incoming call", "Ann\n555-0100", "call.incoming"}},
        Case{CallNotice::kMissed, {"Missed call", "Ann\n555-0100", "call.unanswered"}},
        Case{CallNotice::kBlocked, {"Blocked call", "Ann\n555-0100", "call.ended"}}}) {
    EXPECT_EQ(MakeNoticeText(c.kind, "Ann", "555-0100", false), c.want) << c.want.summary;
  }
}

// Name and number are trimmed and joined by a line feed only when both are there. Each byte of
// broken UTF-8 becomes one U+FFFD, so C0 AF ED A0 80 gives five.
TEST(NoticeText, TheBodyIsCleanUtf8WithWhatIsKnown) {
  struct Case {
    std::string name, number;
    bool markup;
    std::string body;
  };
  // Some literals are split because a hex escape would swallow the B after it. Of an escape
  // sequence only the control character goes, so "[2J" stays.
  const Case cases[] = {
      {"", "555-0100", false, "555-0100"},
      {"Ann", "", false, "Ann"},
      {"", "", false, ""},
      {"  Ann  ", " 555 ", false, "Ann\n555"},
      {"Zo\xC3\xAB \xE2\x99\xAA", "1", false, "Zo\xC3\xAB \xE2\x99\xAA\n1"},  // kept as it is
      {"A\xFF"
       "B\xC3",
       "1", false,
       "A\xEF\xBF\xBD"
       "B\xEF\xBF\xBD\n1"},                 // no UTF-8
      {"\xC0\xAF\xED\xA0\x80", "1", false,  // overlong, surrogate
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n1"},
      {"A\tB\x1B[2J\x7F\xC2\x9B", "1\r\n", false, "AB[2J\n1"},  // controls go
      {"Fish & <Chips>", "1", true, "Fish &amp; &lt;Chips&gt;\n1"},
      {"Fish & <Chips>", "1", false, "Fish & <Chips>\n1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeNoticeText(CallNotice::kIncoming, c.name, c.number, c.markup).body, c.body)
        << c.name;
  }
}

}  // namespace
}  // namespace telorin
