#include "dialtext/modem_result.h"

#include <gtest/gtest.h>

#include <string>

namespace telorin {
namespace {

TEST(ModemResult, OkText) {
  struct Case {
    const char* taken;
    bool ok;
  } cases[] = {
      {"\r\nOK\r\n", true}, {"ATH0\r\r\nOK\r\n", true},  // after the echo
      {"OK", true},         {"\r0\r", true},             // numeric OK
      {"ATZ\r0\r", true},   {"0\r", false},              // no carriage return before the 0
      {"\r0", false},       {"ok", false},
      {"O", false},         {"\r10\r", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOkText(c.taken), c.ok) << c.taken;
}

TEST(ModemResult, WordsAndCodes) {
  using R = DialResult;
  struct Case {
    const char* modemText;
    const char* received;  // the lines since the last pass
    DialResult result;
  } cases[] = {
      {"\r\nBUSY\r\n", "\r\nBUSY\r\n", R::kBusy},
      {"\r\nNO CARRIER\r\n", "", R::kNoCarrier},
      {"\r\nNO DIALTONE\r\n", "", R::kNoDialTone},
      {"\r\nCONNECT 2400\r\n", "", R::kConnect},
      {"ATDT5550100;\r\r\nOK\r\n", "\r\nOK\r\n", R::kNone},  // echo and OK are nothing
      {"ATDT5550100\r", "ATDT5550100\r", R::kNone},          // echo of a number
      {"NO ANSWER", "", R::kNone},
      {"busy", "", R::kNone},  // words in capitals only
      // Numeric codes come from whole lines since the last pass.
      {"7\r", "7\r", R::kBusy},
      {"3\r", "3\r", R::kNoCarrier},
      {"6\r", "6\r", R::kNoDialTone},
      {"1\r", "1\r", R::kConnect},
      {"5\r", "5\r", R::kConnect},
      {"10\r", "10\r", R::kConnect},
      {"18\r", "18\r", R::kConnect},
      {"8\r", "8\r", R::kNone},  // no answer in the numeric set is not recognised
      {"0\r", "0\r", R::kNone},
      {"2\r", "2\r", R::kNone},
      {"4\r", "4\r", R::kNone},
      {"9\r", "9\r", R::kNone},
      {" 7\r", " 7\r", R::kBusy},  // leading blanks skipped
      {"x7\r", "x7\r", R::kNone},  // not at the start
      {"7\r", "", R::kNone},       // a line of an earlier pass is not read again
      {"7", "7", R::kNone},        // nor a line not yet ended
      {"7\n", "7\n", R::kBusy},
      {"2\r7\r", "2\r7\r", R::kBusy},                      // a RING before it
      {"ATDT5550101\r7\r", "ATDT5550101\r7\r", R::kBusy},  // the echo before it
      // A word split over two reads is found in the collected text.
      {"BU"
       "SY\r\n",
       "SY\r\n", R::kBusy},
      // The first that holds wins: busy, no carrier, no dial tone, connect.
      {"CONNECT NO DIALTONE NO CARRIER BUSY", "", R::kBusy},
      {"CONNECT NO DIALTONE NO CARRIER", "", R::kNoCarrier},
      {"CONNECT NO DIALTONE", "", R::kNoDialTone},
      {"CONNECT", "7\r", R::kBusy},
      {"NO CARRIER", "6\r", R::kNoCarrier},
      {"NO DIALTONE", "1\r", R::kNoDialTone},
      {"", "", R::kNone},
  };
  for (const Case& c : cases) {
    ResultLines lines;
    lines.Add(c.received);
    EXPECT_EQ(MatchDialResult(c.modemText, lines.Take()), c.result)
        << "modemText \"" << c.modemText << "\" received \"" << c.received << "\"";
  }
}

TEST(ModemResult, ModemTextKeepsTheLastHundredCharacters) {
  std::string text;
  AppendModemText(text, "BU");
  AppendModemText(text, "SY");
  EXPECT_EQ(text, "BUSY");

  text = std::string(98, '.');
  AppendModemText(text, "BUSY");
  EXPECT_EQ(text.size(), kModemTextLimit);
  EXPECT_EQ(text, std::string(96, '.') + "BUSY");

  // A single chunk longer than the window keeps its tail.
  AppendModemText(text, "NO CARRIER" + std::string(200, '-') + "OK12");
  EXPECT_EQ(text, std::string(96, '-') + "OK12");

  // A word pushed out of the window is no longer matched.
  text = "BUSY";
  AppendModemText(text, std::string(97, '-'));
  EXPECT_EQ(MatchDialResult(text, {}), DialResult::kNone);
  EXPECT_EQ(text, "USY" + std::string(97, '-'));
}

TEST(ModemResult, LinesCountWhenTheyEndWhereverTheReadsWereCut) {
  const std::string text = "ATDT5550101\r2\r7\r";
  for (std::size_t at = 0; at <= text.size(); ++at) {
    ResultLines lines;
    lines.Add(text.substr(0, at));
    FoundResults first = lines.Take();
    lines.Add(text.substr(at));
    FoundResults second = lines.Take();
    EXPECT_EQ(first.busy, at == text.size()) << at;
    EXPECT_EQ(second.busy, at < text.size()) << at;
  }
  // Words too, wherever the cut falls, and however much follows them in a read.
  const std::string words = "\r\nNO DIALTONE\r\n";
  for (std::size_t at = 0; at <= words.size(); ++at) {
    ResultLines watch;
    watch.Add(words.substr(0, at));
    FoundResults first = watch.Take();
    watch.Add(words.substr(at) + std::string(500, '.'));
    FoundResults second = watch.Take();
    EXPECT_TRUE(first.noDialTone || second.noDialTone) << at;
    EXPECT_EQ(MatchDialResult("", second), at >= 13 ? DialResult::kNone : DialResult::kNoDialTone)
        << at;
  }
  // A line begun is forgotten by Clear; a long one keeps its start.
  ResultLines lines;
  lines.Add("7");
  lines.Clear();
  lines.Add("\r");
  EXPECT_FALSE(lines.Take().busy);
  lines.Add("7" + std::string(500, ' ') + "\r");
  EXPECT_TRUE(lines.Take().busy);
}

}  // namespace
}  // namespace telorin
