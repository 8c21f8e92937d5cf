// The simulated modem as a pure object: bytes in at a time, bytes out when due.
#include "modemsim/modem_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telorin::modemsim {
namespace {

constexpr Millis kT = 10'000;
constexpr Millis kReply = ModemSim::kReplyDelayMs;

// What the modem sends at the moment a line arrives, and what follows it
// (the reply, kReply later).
struct Answer {
  std::string atOnce;
  std::string later;
};

// Fetches the output in three steps, so a reply that comes even 1 ms early is reported. It uses
// the default reply delay and the fixed moment kT, so several exchanges on one modem share the
// same time.
Answer Exchange(ModemSim& m, const std::string& line) {
  m.Receive(line, kT);
  Answer a;
  a.atOnce = m.TakeOutput(kT);
  EXPECT_EQ(m.TakeOutput(kT + kReply - 1), "") << line;
  a.later = m.TakeOutput(kT + kReply);
  return a;
}

// Echo comes at once and the reply after the delay. A line without AT is echoed but not answered,
// and noise in front of AT is ignored. A dial ending in a semicolon gets OK straight away because
// it waits for no result.
TEST(ModemSim, AnswersCommandsInTheFormItIsSetTo) {
  struct Case {
    const char* what;
    bool echo, words;
    std::string line, atOnce, later;
  } cases[] = {
      {"plain AT", true, true, "AT\r", "AT\r", "\r\nOK\r\n"},
      {"without echo", false, true, "AT\r", "", "\r\nOK\r\n"},
      {"numeric", true, false, "AT\r", "AT\r", "0\r"},
      {"numeric without echo", false, false, "AT\r", "", "0\r"},
      {"lower case", true, true, "at\r", "at\r", "\r\nOK\r\n"},
      {"registers", false, true, "AT S8=2 S11=100\r", "", "\r\nOK\r\n"},
      {"default init string", false, true, "AT S7=45 M1 X4 V1 Q0 L3\r", "", "\r\nOK\r\n"},
      {"hang-up", false, true, "ATH0\r", "", "\r\nOK\r\n"},
      {"reset", false, true, "ATZ\r", "", "\r\nOK\r\n"},
      {"echo off answers after its own echo", true, true, "ATE0\r", "ATE0\r", "\r\nOK\r\n"},
      {"V0 answers in numbers at once", true, true, "ATV0\r", "ATV0\r", "0\r"},
      {"V1 answers in words at once", false, false, "ATV1\r", "", "\r\nOK\r\n"},
      {"quiet", false, true, "ATQ1\r", "", ""},
      {"extended commands", false, true, "AT&F&C1\\N3%C0\r", "", "\r\nOK\r\n"},
      {"register query", false, true, "ATS7?\r", "", "\r\n050\r\n\r\nOK\r\n"},
      {"bad character", false, true, "AT#\r", "", "\r\nERROR\r\n"},
      {"register without a value", false, true, "ATS8\r", "", "\r\nERROR\r\n"},
      {"register past 255", false, true, "ATS300=1\r", "", "\r\nERROR\r\n"},
      {"error in numbers", false, false, "AT&\r", "", "4\r"},
      {"noise before AT", false, true, "xyAT\r", "", "\r\nOK\r\n"},
      {"not a command", true, true, "hello\r", "hello\r", ""},
      {"line feed after CR", true, true, "AT\r\n", "AT\r\n", "\r\nOK\r\n"},
      {"backspace", false, true, "AX\bT\r", "", "\r\nOK\r\n"},
      {"dial holding the line", false, true, "ATDT5550100;\r", "", "\r\nOK\r\n"},
      {"card digits by tone", false, true, "atdt123456;\r", "", "\r\nOK\r\n"},
      {"line too long", false, true, "AT" + std::string(300, 'M') + "\r", "", "\r\nERROR\r\n"},
  };
  for (const auto& c : cases) {
    // A new modem for each row, since commands such as ATV0 change settings that would last into
    // the next.
    ModemSim m;
    m.SetEcho(c.echo);
    m.SetVerbose(c.words);
    Answer a = Exchange(m, c.line);
    EXPECT_EQ(a.atOnce, c.atOnce) << c.what;
    EXPECT_EQ(a.later, c.later) << c.what;
    // Nothing may be left over, such as a second reply caused by the line feed after the carriage
    // return.
    EXPECT_EQ(m.NextOutputAt(), kNever) << c.what;
  }
}

TEST(ModemSim, SettingsChangeFromTheNextCommandAndResetRestoresTheStoredOnes) {
  ModemSim m;
  m.SetEcho(false);  // the stored profile
  // V0 already applies to its own answer, hence "0" and not OK. The new echo setting shows only
  // from the next command on.
  EXPECT_EQ(Exchange(m, "ATE1 V0\r").later, "0\r");
  EXPECT_TRUE(m.Echo());
  EXPECT_EQ(Exchange(m, "AT S8=5\r").atOnce, "AT S8=5\r");
  EXPECT_EQ(m.Register(8), 5);
  // ATZ goes back to echo off and words, and the registers to their defaults.
  Answer z = Exchange(m, "ATZ\r");
  EXPECT_EQ(z.atOnce, "ATZ\r");  // echoed before the reset took effect
  EXPECT_EQ(z.later, "\r\nOK\r\n");
  EXPECT_FALSE(m.Echo());
  // 2 is the default of register 8, so the 5 set above is gone.
  EXPECT_EQ(m.Register(8), 2);
  EXPECT_EQ(Exchange(m, "AT\r").atOnce, "");
}

// The delay runs from the arrival of the command: nothing at 249 ms, the whole reply at 250.
TEST(ModemSim, ReplyDelayIsConfigurable) {
  ModemSim m;
  m.SetEcho(false);
  m.SetReplyDelay(250);
  m.Receive("AT\r", kT);
  EXPECT_EQ(m.NextOutputAt(), kT + 250);
  EXPECT_EQ(m.TakeOutput(kT + 249), "");
  EXPECT_EQ(m.TakeOutput(kT + 250), "\r\nOK\r\n");
}

TEST(ModemSim, PacedLineSendsOneByteAtATimeAtItsSpeed) {
  ModemSim m;
  m.SetPace(2400);  // 10 bits a byte: 4.17 ms each
  m.Receive("AT\r", kT);
  // The echo: one byte a write, each after the one before it.
  std::vector<std::pair<Millis, std::string>> got;
  // Goes from one due time to the next, so each write is noted with the moment it became due. The
  // loop ends when nothing is pending.
  for (Millis at = m.NextOutputAt(); at != kNever; at = m.NextOutputAt()) {
    for (const std::string& w : m.TakeWrites(at)) got.emplace_back(at, w);
  }
  const std::vector<std::pair<Millis, std::string>> expected = {
      {kT, "A"},
      {kT + 5, "T"},
      {kT + 9, "\r"},
      {kT + kReply, "\r"},
      {kT + kReply + 5, "\n"},
      {kT + kReply + 9, "O"},
      {kT + kReply + 13, "K"},
      {kT + kReply + 17, "\r"},
      {kT + kReply + 21, "\n"},
  };
  EXPECT_EQ(got, expected);
  // Taken late, what is due comes as one write per byte.
  m.Receive("AT\r", kT + 1000);
  EXPECT_EQ(m.TakeWrites(kT + 1000 + kReply + 100),
            (std::vector<std::string>{"A", "T", "\r", "\r", "\n", "O", "K", "\r", "\n"}));
  // Unpaced again: each output whole.
  m.SetPace(0);
  // The echo still comes in single bytes without pacing, while the reply is one write.
  m.Receive("AT\r", kT + 2000);
  EXPECT_EQ(m.TakeWrites(kT + 2000 + kReply),
            (std::vector<std::string>{"A", "T", "\r", "\r\nOK\r\n"}));
}

// At 300 a byte takes 33.3 ms. By +232 four bytes are out, as the fifth is due only at about +233;
// by +372 there are nine. The modem counts as online only once the final line feed has been taken.
TEST(ModemSim, PacedDialResultEndsTheDialWithItsLastByte) {
  ModemSim m;
  m.SetEcho(false);
  m.SetPace(300);  // 33 ms a byte
  m.ScriptDials({Reply::Result(kConnect, 100)});
  m.Receive("ATDT5\r", kT);
  EXPECT_EQ(m.TakeOutput(kT + 100 + 33 * 4), "\r\nCO");
  EXPECT_FALSE(m.Online());
  EXPECT_EQ(m.TakeOutput(kT + 100 + 34 * 8), "NNECT");
  EXPECT_FALSE(m.Online());
  EXPECT_EQ(m.TakeOutput(kT + 1000), "\r\n");
  EXPECT_TRUE(m.Online());
}

// The reply delay counts from the piece with the carriage return, at +9, not from the first piece.
TEST(ModemSim, CommandSplitOverSeveralReceiptsIsOneLine) {
  ModemSim m;
  m.Receive("AT", kT);
  m.Receive("H", kT + 5);
  m.Receive("0\r", kT + 9);
  EXPECT_EQ(m.TakeOutput(kT + 9), "ATH0\r");
  EXPECT_EQ(m.NextOutputAt(), kT + 9 + kReply);
  // The latest moment short of kNever, which collects whatever is still pending.
  EXPECT_EQ(m.TakeOutput(kNever - 1), "\r\nOK\r\n");
}

// Each code is tried in both forms. Code 13 reads as a plain CONNECT in words but keeps its own
// number in numeric form.
TEST(ModemSim, DialResultsInWordsAndNumbers) {
  struct Case {
    int code;
    std::string words, number;
  } cases[] = {
      {kBusy, "\r\nBUSY\r\n", "7\r"},
      {kNoCarrier, "\r\nNO CARRIER\r\n", "3\r"},
      {kNoDialtone, "\r\nNO DIALTONE\r\n", "6\r"},
      {kConnect, "\r\nCONNECT\r\n", "1\r"},
      {kConnect1200, "\r\nCONNECT 1200\r\n", "5\r"},
      {kNoAnswer, "\r\nNO ANSWER\r\n", "8\r"},
      {kConnect2400, "\r\nCONNECT 2400\r\n", "10\r"},
      {13, "\r\nCONNECT\r\n", "13\r"},
  };
  for (const auto& c : cases) {
    for (bool words : {true, false}) {
      ModemSim m;
      m.SetEcho(false);
      m.SetVerbose(words);
      m.ScriptDials({Reply::Result(c.code)});
      m.Receive("ATDT5550100\r", kT);
      EXPECT_EQ(m.NextOutputAt(), kT + kDialResultMs) << c.code;
      EXPECT_EQ(m.TakeOutput(kT + kDialResultMs - 1), "") << c.code;
      EXPECT_EQ(m.TakeOutput(kT + kDialResultMs), words ? c.words : c.number) << c.code;
    }
  }
}

// The two scripted replies are used up in order, whatever number is dialed. After that the rule
// decides by the number: 3 at the end gives NO DIALTONE, 4 gives CONNECT.
TEST(ModemSim, EachAttemptTakesTheNextScriptedReplyThenTheRule) {
  ModemSim m;
  m.SetEcho(false);
  m.ScriptDials({Reply::Result(kBusy, 1000), Reply::Result(kNoCarrier, 2000)});
  m.SetDialRule(ByLastDigit);
  struct Attempt {
    std::string command;
    Millis after;
    std::string result;
  } attempts[] = {
      {"ATDT5550109\r", 1000, "\r\nBUSY\r\n"},
      {"ATDT5550109\r", 2000, "\r\nNO CARRIER\r\n"},
      {"ATDT5550103\r", kDialResultMs, "\r\nNO DIALTONE\r\n"},  // the rule
      {"ATDT5550104\r", kDialResultMs, "\r\nCONNECT\r\n"},
  };
  Millis t = kT;
  for (const auto& a : attempts) {
    m.DropDtr();  // the connect leaves the modem online; each attempt starts afresh
    m.Receive(a.command, t);
    EXPECT_EQ(m.NextOutputAt(), t + a.after) << a.command;
    EXPECT_EQ(m.TakeOutput(t + a.after), a.result) << a.command;
    t += 10'000;
  }
  ASSERT_EQ(m.Dials().size(), 4u);
  // Scripted attempts are recorded as well, so index 2 is the first dial answered by the rule.
  EXPECT_EQ(m.Dials()[2].number, "5550103");
}

// No output is ever due, but the line stays off hook.
TEST(ModemSim, DialsWithoutScriptOrRuleRingOn) {
  ModemSim m;
  m.SetEcho(false);
  m.Receive("ATDT5550100\r", kT);
  EXPECT_EQ(m.NextOutputAt(), kNever);
  EXPECT_TRUE(m.OffHook());
}

// Split cuts the result after 4 bytes and sends the rest 300 ms later. In a raw reply each delay
// counts from the part before it, so 100 and 50 put the second part at +150.
TEST(ModemSim, ResultsSplitAcrossReads) {
  ModemSim m;
  m.SetEcho(false);
  m.ScriptDials({Reply::Split(kBusy, 4, 300), Reply::Raw({{100, "\r\nNO CA"}, {50, "RRIER\r\n"}})});
  m.Receive("ATDT1\r", kT);
  EXPECT_EQ(m.TakeOutput(kT + kDialResultMs), "\r\nBU");
  EXPECT_EQ(m.NextOutputAt(), kT + kDialResultMs + 300);
  EXPECT_EQ(m.TakeOutput(kT + kDialResultMs + 300), "SY\r\n");
  m.Receive("ATDT1\r", kT + 10'000);
  EXPECT_EQ(m.TakeOutput(kT + 10'100), "\r\nNO CA");
  EXPECT_EQ(m.TakeOutput(kT + 10'150), "RRIER\r\n");
}

// A raw reply is passed on byte for byte, even with the modem set to numeric results.
TEST(ModemSim, RawRepliesIgnoreTheModemsSettings) {
  ModemSim m;
  m.SetEcho(false);
  m.SetVerbose(false);
  m.ScriptDials({Reply::Raw({{10, std::string(150, 'x')}})});
  m.Receive("ATDT1\r", kT);
  EXPECT_EQ(m.TakeOutput(kT + 10), std::string(150, 'x'));
}

TEST(ModemSim, AnyByteDuringTheDialAbortsIt) {
  ModemSim m;
  m.ScriptDials({Reply::Result(kBusy)});
  m.Receive("ATDT5550100\r", kT);
  EXPECT_EQ(m.TakeOutput(kT), "ATDT5550100\r");
  // The hang-up command's first byte aborts the call; the rest is not a command.
  m.Receive("ATH0\r", kT + 1000);
  // The 'A' was used to abort the dial and is not echoed. The remaining "TH0" lacks its AT, so it
  // gets no OK, and NO CARRIER is the only answer.
  EXPECT_EQ(m.TakeOutput(kT + 1000), "TH0\r");
  EXPECT_EQ(m.TakeOutput(kT + 1000 + kReply), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(m.NextOutputAt(), kNever);  // no BUSY later
  EXPECT_FALSE(m.OffHook());
  EXPECT_EQ(Exchange(m, "AT\r").later, "\r\nOK\r\n");
}

TEST(ModemSim, AfterConnectCommandsAreDataUntilThePortCloses) {
  ModemSim m;
  m.ScriptDials({Reply::Result(kConnect, 100)});
  m.Receive("ATDT1\r", kT);
  // Fetching the result is what brings the modem online, so the call is needed even though its
  // text is not checked.
  m.TakeOutput(kT + 100);
  EXPECT_TRUE(m.Online());
  m.Receive("AT\r", kT + 200);
  // Not even an echo comes, although echo is on: the line went out as data.
  EXPECT_EQ(m.NextOutputAt(), kNever);
  m.DropDtr();
  EXPECT_FALSE(m.Online());
  EXPECT_FALSE(m.OffHook());
  EXPECT_EQ(Exchange(m, "AT\r").later, "\r\nOK\r\n");
}

// The dial with a semicolon holds the line but uses up no scripted reply, so the BUSY is still
// there for the second dial. ATH0 frees the line as soon as it is received, while a busy result
// does so when it is taken.
TEST(ModemSim, HookFollowsDialsResultsAndHangUps) {
  ModemSim m;
  m.ScriptDials({Reply::Result(kBusy, 100)});
  m.Receive("ATDT5550100;\r", kT);
  EXPECT_TRUE(m.OffHook());
  m.Receive("ATH0\r", kT + 50);
  EXPECT_FALSE(m.OffHook());
  m.Receive("ATDT1\r", kT + 100);
  EXPECT_TRUE(m.OffHook());
  m.TakeOutput(kT + 200);
  EXPECT_FALSE(m.OffHook());  // busy: the modem hung up
}

TEST(ModemSim, DroppingDtrForgetsPendingOutputAndAHalfCommand) {
  ModemSim m;
  m.ScriptDials({Reply::Result(kBusy)});
  m.Receive("ATDT1\r", kT);
  m.DropDtr();
  EXPECT_EQ(m.NextOutputAt(), kNever);
  // Had "ATH" been kept, the next command would be read as "ATHAT" and could not give a plain OK.
  m.Receive("ATH", kT + 10);
  m.DropDtr();
  m.SetEcho(false);
  EXPECT_EQ(Exchange(m, "AT\r").later, "\r\nOK\r\n");
}

// Silence covers the echo too, which is on by default. Both commands are still recorded.
TEST(ModemSim, SilentModemAnswersNothingButRecordsEverything) {
  ModemSim m;
  m.SetSilent(true);
  m.Receive("ATH0\r", kT);
  m.Receive("ATDT1\r", kT + 5);
  EXPECT_EQ(m.NextOutputAt(), kNever);
  EXPECT_EQ(m.ReceivedBytes(), "ATH0\rATDT1\r");
}

// A chunk ends at a carriage return or when the time changes. One receipt holding two commands is
// therefore split in two, while "AT" and "H0" stay apart because they came 3 ms apart.
// ReceivedBytes joins everything without regard to time.
TEST(ModemSim, RecordsReceiptsByMomentOneCommandLineAChunk) {
  ModemSim m;
  for (const char* piece : {"ATD", "T", "5", "5", "5", "\r"}) m.Receive(piece, kT);
  m.Receive("AT S8=2\rAT S7=45\r", kT + 1000);
  m.Receive("AT", kT + 2000);
  m.Receive("H0\r", kT + 2003);
  std::vector<ModemSim::Chunk> want = {
      {kT, "ATDT555\r"}, {kT + 1000, "AT S8=2\r"}, {kT + 1000, "AT S7=45\r"},
      {kT + 2000, "AT"}, {kT + 2003, "H0\r"},
  };
  EXPECT_EQ(m.Received(), want);
  EXPECT_EQ(m.ReceivedBytes(), "ATDT555\rAT S8=2\rAT S7=45\rATH0\r");
}

// The text is what follows ATD, kept as sent but without the carriage return. The number keeps
// digits, * and # and drops letters, commas and the semicolon, so "P*70W123;" gives "*70123". A
// semicolon at the end sets holdsLine. A dial without a number is recorded too, with an empty one.
TEST(ModemSim, DialRecordsTheNumberDialed) {
  struct Case {
    std::string command, text, number;
    bool holds;
  } cases[] = {
      {"ATDT5550100\r", "T5550100", "5550100", false},
      {"ATDT9,5550104477,22#\r", "T9,5550104477,22#", "9555010447722#", false},
      {"ATDP*70W123;\r", "P*70W123;", "*70123", true},
      {"atdt0104477;\r", "t0104477;", "0104477", true},
      {"ATDT\r", "T", "", false},
  };
  for (const auto& c : cases) {
    ModemSim m;
    m.Receive(c.command, kT);
    // Stops the test on a wrong count, since the lines below read the first entry.
    ASSERT_EQ(m.Dials().size(), 1u) << c.command;
    EXPECT_EQ(m.Dials()[0].at, kT);
    EXPECT_EQ(m.Dials()[0].text, c.text);
    EXPECT_EQ(m.Dials()[0].number, c.number);
    EXPECT_EQ(m.Dials()[0].holdsLine, c.holds) << c.command;
  }
}

// Only the endings 1 to 4 have a result. Other digits, a "#" and an empty number, which has no
// last digit, give silence.
TEST(Replies, ByLastDigit) {
  struct Case {
    std::string number;
    Reply::Kind kind;
    int code;
  } cases[] = {
      {"5550101", Reply::Kind::kResult, kBusy},
      {"5550102", Reply::Kind::kResult, kNoCarrier},
      {"5550103", Reply::Kind::kResult, kNoDialtone},
      {"5550104", Reply::Kind::kResult, kConnect},
      {"5550100", Reply::Kind::kSilence, 0},
      {"5550109", Reply::Kind::kSilence, 0},
      {"#", Reply::Kind::kSilence, 0},
      {"", Reply::Kind::kSilence, 0},
  };
  for (const auto& c : cases) {
    Reply r = ByLastDigit(c.number);
    EXPECT_EQ(r.kind, c.kind) << c.number;
    // A silent reply carries no result, so its code is not compared.
    if (c.kind == Reply::Kind::kResult) {
      EXPECT_EQ(r.code, c.code) << c.number;
    }
  }
}

// Names must match in lower case, and a number must fill the whole text: "7x" is not read as 7,
// and "-1" is refused. 0 is a valid code, so validity is told by the optional and not by the
// value.
TEST(Replies, ParseNames) {
  struct Case {
    const char* name;
    bool valid;
    Reply::Kind kind;
    int code;
  } cases[] = {
      {"busy", true, Reply::Kind::kResult, kBusy},
      {"no-carrier", true, Reply::Kind::kResult, kNoCarrier},
      {"no-dialtone", true, Reply::Kind::kResult, kNoDialtone},
      {"no-answer", true, Reply::Kind::kResult, kNoAnswer},
      {"connect", true, Reply::Kind::kResult, kConnect},
      {"silence", true, Reply::Kind::kSilence, 0},
      {"10", true, Reply::Kind::kResult, 10},
      {"0", true, Reply::Kind::kResult, 0},
      {"-1", false, Reply::Kind::kSilence, 0},
      {"7x", false, Reply::Kind::kSilence, 0},
      {"", false, Reply::Kind::kSilence, 0},
      {"BUSY", false, Reply::Kind::kSilence, 0},
  };
  for (const auto& c : cases) {
    std::optional<Reply> r = ParseReply(c.name, 1234);
    ASSERT_EQ(r.has_value(), c.valid) << c.name;
    // For names that must be refused there is nothing more to check, and reading the empty
    // optional would be undefined.
    if (!r) continue;
    EXPECT_EQ(r->kind, c.kind) << c.name;
    if (c.kind == Reply::Kind::kResult) {
      EXPECT_EQ(r->code, c.code) << c.name;
      // The delay given to ParseReply is passed on unchanged to the result.
      EXPECT_EQ(r->afterMs, 1234) << c.name;
    }
  }
}

}  // namespace
}  // namespace telorin::modemsim
