// What the dial loop recognises does not depend on how the modem's answers
// are cut into reads: a paced modem hands them over one byte at a time, and
// a table of cut points splits each result in two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dial_fixture.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;
using modemsim::Piece;
using modemsim::Reply;

constexpr const char* kNumericInit = "AT S7=45 M1 X4 V0 Q0 L3";
constexpr long kSlowLine = 2400;  // about 4 ms a byte
constexpr Millis kLateOk = 2500;  // each answer 2.5 s after its command

// The time from ENTER to the dial command, with the modem answering every
// command late, paced or whole.
Millis EnterToDial(bool paced, bool numeric, bool echo) {
  DialApp app;
  app.modem().SetReplyDelay(kLateOk);
  app.modem().SetEcho(echo);
  if (paced) app.modem().SetPace(kSlowLine);
  if (numeric) {
    app.modem().SetVerbose(false);
    app.config.c.settings.initString = kNumericInit;
  }
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start(), -1);
  for (const Sent& s : app.Received()) {
    if (s.bytes.rfind("ATDT", 0) == 0) return s.at;
  }
  ADD_FAILURE() << "no dial command";
  return -1;
}

TEST(ModemCuts, LateOkByteByByteEndsEachWaitAsAWholeOneDoes) {
  struct Case {
    const char* what;
    bool numeric, echo;
  } cases[] = {
      {"OK in words, echo on", false, true},
      {"OK in words, echo off", false, false},
      {"numeric OK, echo on", true, true},
  };
  for (const auto& c : cases) {
    const Millis whole = EnterToDial(false, c.numeric, c.echo);
    const Millis paced = EnterToDial(true, c.numeric, c.echo);
    // The hang-up's OK at 2.5 s, the init string's at 5 s.
    EXPECT_EQ(whole, 2 * kLateOk) << c.what;
    EXPECT_GE(paced, whole) << c.what;
    EXPECT_LE(paced, whole + 300) << c.what;
  }
}

// A dial result sent as it stands, cut into two writes at `at` (0: whole).
Reply CutAt(const std::string& text, std::size_t at) {
  if (at == 0) return Reply::Raw({Piece{4000, text}});
  return Reply::Raw({Piece{4000, text.substr(0, at)}, Piece{300, text.substr(at)}});
}

TEST(ModemCuts, EveryCutOfAResultIsRecognised) {
  struct Case {
    const char* text;
    bool numeric;
    const char* message;
  } cases[] = {
      {"\r\nBUSY\r\n", false, "Busy!"},
      {"\r\nNO CARRIER\r\n", false, "No answer."},
      {"\r\nNO DIALTONE\r\n", false, "No dial tone."},
      {"7\r", true, "Busy!"},
      {"3\r", true, "No answer."},
      {"6\r", true, "No dial tone."},
      {"2\r7\r", true, "Busy!"},          // a RING, then BUSY
      {"8\r2\r3\r", true, "No answer."},  // NO ANSWER and RING are nothing
      {"\r\nRING\r\n7\r", true, "Busy!"},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    for (std::size_t at = 0; at < text.size(); ++at) {
      DialApp app;
      if (c.numeric) app.config.c.settings.initString = kNumericInit;
      app.modem().ScriptDials({CutAt(text, at)});
      app.m.Key(kEnter);
      // The result comes at 7 s, the rest by 7.3 s; stop at 8 s.
      EXPECT_EQ(app.Start("", 8000), -1);
      const std::string message = c.message;
      EXPECT_EQ(app.Row(25).substr(0, 1 + message.size()), " " + message)
          << "cut at " << at << " of " << c.numeric << " result\n"
          << app.Screen();
    }
  }
}

TEST(ModemCuts, ResultByteByByteIsRecognised) {
  struct Case {
    int code;
    bool numeric;
    const char* message;
  } cases[] = {
      {modemsim::kBusy, false, "Busy!"},  {modemsim::kNoCarrier, false, "No answer."},
      {modemsim::kBusy, true, "Busy!"},   {modemsim::kNoDialtone, true, "No dial tone."},
      {modemsim::kConnect2400, true, ""}, {modemsim::kConnect2400, false, ""},
  };
  for (const auto& c : cases) {
    DialApp app;
    app.modem().SetPace(kSlowLine);
    if (c.numeric) app.config.c.settings.initString = kNumericInit;
    app.modem().ScriptDials({Reply::Result(c.code)});
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start("", 8000), -1) << c.code;
    const std::string message = c.message;
    if (message.empty()) {
      EXPECT_FALSE(app.modem().PortOpen()) << c.code << " (connect closes the port)";
      EXPECT_EQ(app.At(12, 4, 4), "Adam") << c.code;
    } else {
      EXPECT_EQ(app.Row(25).substr(0, 1 + message.size()), " " + message)
          << c.code << " numeric " << c.numeric << "\n"
          << app.Screen();
    }
  }
}

// A partial numeric line is not a result: "1" of "10" waits for its end, and
// a "7" at the end of an echo is no busy.
TEST(ModemCuts, NumericResultNeedsAWholeLine) {
  DialApp app;
  app.config.c.settings.initString = kNumericInit;
  app.modem().ScriptDials({Reply::Raw({Piece{4000, "x7"}, Piece{300, "\r8\r"}})});
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start("", 8000), -1);
  EXPECT_EQ(app.At(19, 4, 37), "- Lift phone and press ENTER to talk.") << app.Screen();
}

// A modem sending faster than the program reads: each pass takes what waits
// once and goes on with the keys, so ESC is served while the flood goes on.
TEST(ModemFlood, EscapeInTheResultWaitIsServedWhileTheModemFloods) {
  DialApp app;
  constexpr std::size_t kFlood = 4 * 1024 * 1024;
  app.modem().FloodAfter("ATDT", kFlood, 4096);
  app.m.Key(kEnter);
  app.m.Key(kEsc, 6100);  // the flood is read from 6 s, a millisecond a read
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.Received().back().bytes, "ATH0\r");  // ESC hung up
  // The hang-up went out 100 reads into the flood, most of it still to come.
  EXPECT_GT(app.modem().FloodLeftAtNextSend(), kFlood / 2);
}

// The same in an OK wait: ESC during the preparation.
TEST(ModemFlood, EscapeInTheOkWaitIsServedWhileTheModemFloods) {
  DialApp app;
  constexpr std::size_t kFlood = 4 * 1024 * 1024;
  app.modem().FloodAfter("ATH0", kFlood, 4096);
  app.modem().SetSilent(true);
  app.m.Key(kEnter);
  app.m.Key(kEsc, 1100);  // the OK wait reads the flood from 1 s
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.modem().Received().size(), 1u);  // nothing sent after ESC
  EXPECT_GT(app.modem().FloodLeft(), kFlood / 2);
}

}  // namespace
}  // namespace telorin::testing
