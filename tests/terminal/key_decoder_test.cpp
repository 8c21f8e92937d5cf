/*
 * Feeds byte strings with invented times to a KeyDecoder and checks the keys, mouse reports and
 * repaint requests that come out. Feed hands over bytes at a given moment, Expire lets time pass
 * so that unfinished input is settled, and TakeKey gives one key per call and 0 when there is
 * none. The Decode helpers wrap this cycle; tests that look at the steps in between drive a
 * decoder by hand. The times are plain numbers passed in, so a slow machine does not change the
 * results.
 */
#include "platform/posix/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/keycodes.h"
#include "platform/posix/terminal/terminal_caps.h"

namespace telorin::terminal {
namespace {

using Keys = std::vector<int>;

// Bytes handed over in one Feed call and the time of that call. Splitting a sequence over several
// chunks tests what the decoder keeps between reads.
struct Chunk {
  std::string bytes;
  Millis at = 0;
};

// Feeds the chunks, lets time run to `end`, and returns every key decoded.
Keys Decode(KeyDecoder& d, const std::vector<Chunk>& chunks, Millis end = 10'000) {
  Keys keys;
  for (const Chunk& c : chunks) {
    // Expire is not called between chunks, so a late chunk must itself settle an overdue ESC: ESC
    // at 0 and "s" at 30 give kEsc first, then 's'.
    d.Feed(c.bytes, c.at);
    while (int k = d.TakeKey()) keys.push_back(k);
  }
  // The default end lies far beyond the chunk times used here, so whatever is unfinished is
  // settled: a lone ESC becomes kEsc, half a sequence disappears.
  d.Expire(end);
  while (int k = d.TakeKey()) keys.push_back(k);
  return keys;
}

// A new decoder for each call, so nothing pending carries over from one case to the next.
Keys Decode(const std::vector<Chunk>& chunks, Millis end = 10'000) {
  KeyDecoder d;
  return Decode(d, chunks, end);
}

Keys Decode(const std::string& bytes) { return Decode({{bytes, 0}}); }

struct Case {
  const char* what;
  std::string bytes;
  // A character code or a special key's code. The number given for F12 is scan code 134 times 256,
  // wrapped to signed 16 bits: 34304 - 65536 = -31232. The list of inputs that give no key leaves
  // this at 0 and does not read it.
  int key;
};

// The keys of each terminal family, as the built-in table knows them.
const Case kFamilies[] = {
    {"xterm F1 (SS3)", "\x1bOP", key::kF1},
    {"xterm F4 (SS3)", "\x1bOS", key::kF4},
    {"xterm F5", "\x1b[15~", key::kF5},
    {"xterm F6", "\x1b[17~", key::kF6},
    {"xterm F10", "\x1b[21~", key::kF10},
    {"xterm Up (CSI)", "\x1b[A", key::kUp},
    {"xterm Down (SS3)", "\x1bOB", key::kDown},
    {"xterm Right", "\x1b[C", key::kRight},
    {"xterm Left (SS3)", "\x1bOD", key::kLeft},
    {"xterm Home (CSI)", "\x1b[H", key::kHome},
    {"xterm End (SS3)", "\x1bOF", key::kEnd},
    {"xterm Ctrl-Home", "\x1b[1;5H", key::kCtrlHome},
    {"xterm Ctrl-End", "\x1b[1;5F", key::kCtrlEnd},
    {"xterm Ins", "\x1b[2~", key::kIns},
    {"xterm Del", "\x1b[3~", key::kDel},
    {"xterm PgUp", "\x1b[5~", key::kPgUp},
    {"xterm PgDn", "\x1b[6~", key::kPgDn},
    {"xterm Shift-TAB", "\x1b[Z", key::kShiftTab},
    {"xterm F12 (scan code 134)", "\x1b[24~", -31232},
    {"linux F1", "\x1b[[A", key::kF1},
    {"linux F5", "\x1b[[E", key::kF5},
    {"linux Home", "\x1b[1~", key::kHome},
    {"linux End", "\x1b[4~", key::kEnd},
    {"linux Shift-TAB", "\x1b\t", key::kShiftTab},
    {"rxvt F1", "\x1b[11~", key::kF1},
    {"rxvt F3", "\x1b[13~", key::kF3},
    {"rxvt Home", "\x1b[7~", key::kHome},
    {"rxvt End", "\x1b[8~", key::kEnd},
    {"rxvt Ctrl-Home", "\x1b[7^", key::kCtrlHome},
    {"rxvt Ctrl-End", "\x1b[8^", key::kCtrlEnd},
    {"screen/tmux Home", "\x1b[1~", key::kHome},
    {"screen/tmux F2", "\x1bOQ", key::kF2},
    {"screen/tmux F9", "\x1b[20~", key::kF9},
};

TEST(KeyDecoder, DecodesTheKeysOfEachTerminalFamily) {
  for (const Case& c : kFamilies) {
    SCOPED_TRACE(c.what);
    // Whole, then followed by a character that must come out on its own.
    EXPECT_EQ(Decode(c.bytes + "x"), (Keys{c.key, 'x'}));
    // One byte per read, 1 ms apart.
    std::vector<Chunk> bytes;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      // ESC O P becomes ESC at 0, O at 1 and P at 2, so the byte after ESC comes well within the
      // escape delay.
      bytes.push_back({c.bytes.substr(i, 1), static_cast<Millis>(i)});
    }
    EXPECT_EQ(Decode(bytes), (Keys{c.key}));
  }
}

// The key capabilities of terminal types from the terminal database, read here
// directly, decoded with the built-in table alone and with the type's own.
std::vector<KeySequence> DatabaseKeys(const char* term) {
  std::vector<KeySequence> out;
  int status = 0;
  // With a status pointer, setupterm returns an error for an unknown type instead of printing a
  // message and ending the process. The empty list then makes the caller skip.
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return out;
  for (const KeyCap& k : KeyCapNames()) {
    const char* s = tigetstr(k.name);
    // tigetstr gives null for a capability the type lacks and -1 for a name that is no string
    // capability. Neither is a string that can be read.
    if (s != nullptr && s != reinterpret_cast<const char*>(-1)) out.push_back({s, k.key});
  }
  del_curterm(cur_term);
  return out;
}

TEST(KeyDecoder, BuiltinTableCoversTheTerminalDatabaseOfEachFamily) {
  for (const char* term : {"xterm", "xterm-256color", "linux", "rxvt", "rxvt-unicode", "screen",
                           "screen-256color", "tmux-256color"}) {
    SCOPED_TRACE(term);
    std::vector<KeySequence> keys = DatabaseKeys(term);
    if (keys.empty()) GTEST_SKIP() << "terminal database lacks " << term;
    // Guards against passing on a nearly empty list, where the loop below would check next to
    // nothing.
    EXPECT_GE(keys.size(), 20u);  // the type defines the keys it has
    for (const KeySequence& k : keys) {
      SCOPED_TRACE(testing::PrintToString(k.bytes));
      EXPECT_EQ(Decode(k.bytes), (Keys{k.key}));
    }
  }
}

TEST(KeyDecoder, UsesTheSequencesTheTerminalDatabaseGives) {
  // vt100's F5..F10 are SS3 sequences no built-in family sends.
  TerminalCaps caps;
  std::string error;
  if (!LoadTerminalCaps("vt100", caps, error)) GTEST_SKIP() << error;
  std::vector<KeySequence> table = caps.keys;
  // The decoder gets both lists: ESC O t and ESC O x need the database's entries, while ESC [ A is
  // in the built-in table.
  table.insert(table.end(), BuiltinKeySequences().begin(), BuiltinKeySequences().end());
  KeyDecoder d(table);
  EXPECT_EQ(Decode(d, {{"\x1bOt\x1bOx\x1b[A", 0}}), (Keys{key::kF5, key::kF10, key::kUp}));
  EXPECT_EQ(Decode({{"\x1bOt", 0}}), Keys{});  // unknown without the database
}

TEST(KeyDecoder, LoneEscapeIsToldFromASequenceByTime) {
  KeyDecoder d;
  d.Feed("\x1b", 1000);
  // ESC may be the start of a sequence, so no key comes out yet. Deadline tells the caller when to
  // call Expire.
  EXPECT_EQ(d.TakeKey(), 0);
  EXPECT_EQ(d.Deadline(), 1000 + KeyDecoder::kEscapeDelayMs);
  // One millisecond before the deadline nothing changes; the deadline itself already counts as
  // expired.
  d.Expire(1000 + KeyDecoder::kEscapeDelayMs - 1);
  EXPECT_EQ(d.TakeKey(), 0);
  d.Expire(1000 + KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(d.TakeKey(), key::kEsc);
  // Nothing is pending any more, so there is no moment to wake up for.
  EXPECT_EQ(d.Deadline(), kNoDeadline);

  struct TimedCase {
    const char* what;
    std::vector<Chunk> chunks;
    Keys keys;
  };
  // Gaps of 5 and 10 ms fall within the escape delay, 30 and 40 ms beyond it. The last case pauses
  // 50 ms after ESC [ 1 ; 5 and still gives one key, because the short delay applies to a bare ESC
  // and not to a sequence under way.
  const TimedCase cases[] = {
      {"rest within the delay", {{"\x1b", 0}, {"[A", 10}}, {key::kUp}},
      {"rest after the delay", {{"\x1b", 0}, {"[A", 30}}, {key::kEsc, '[', 'A'}},
      {"digit within the delay", {{"\x1b", 0}, {"1", 5}}, {key::kF1}},
      {"digit after the delay", {{"\x1b", 0}, {"1", 40}}, {key::kEsc, '1'}},
      {"two escapes at once: Alt+Esc", {{"\x1b\x1b", 0}}, {key::Extended(1)}},
      {"two escapes apart", {{"\x1b", 0}, {"\x1b", 30}}, {key::kEsc, key::kEsc}},
      {"escape then a letter: Alt+Q", {{"\x1bq", 0}}, {key::Extended(16)}},
      {"letter within the delay: Alt+S", {{"\x1b", 0}, {"s", 10}}, {key::Extended(31)}},
      {"letter after the delay", {{"\x1b", 0}, {"s", 30}}, {key::kEsc, 's'}},
      {"sequence completed late", {{"\x1b[1;5", 0}, {"H", 50}}, {key::kCtrlHome}},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.chunks), c.keys);
  }
}

TEST(KeyDecoder, AltDigitsAreFunctionKeys) {
  const char digits[] = "1234567890";
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(digits[i]);
    // Function key codes lie 256 apart: i = 0 is digit 1 and F1, i = 9 is digit 0 and F10.
    EXPECT_EQ(Decode(std::string("\x1b") + digits[i]), (Keys{key::kF1 + 256 * i}));
  }
  // The literal is split because a hex escape takes in every hex digit that follows; joined, the 0
  // would become part of the escape.
  EXPECT_EQ(key::FunctionKeyNumber(Decode("\x1b"
                                          "0")
                                       .at(0)),
            10);
}

// Alt reaches the decoder as ESC before a key or as an xterm modifier number, and both must give
// the same code: Alt+Up is Extended(152) either way. The modifier is 1 plus 1 for Shift, 2 for Alt
// and 4 for Ctrl, so 3 is Alt, 4 is Alt+Shift and 7 is Ctrl+Alt.
TEST(KeyDecoder, AltKeysGiveThePcAltCodes) {
  // ESC with another key at once is Alt with that key, never ESC and the key.
  const Case cases[] = {
      {"Alt+Q", "\x1bq", key::Extended(16)},
      {"Alt+P", "\x1bp", key::Extended(25)},
      {"Alt+A",
       "\x1b"
       "a",
       key::Extended(30)},
      {"Alt+S", "\x1bs", key::Extended(31)},
      {"Alt+L", "\x1bl", key::Extended(38)},
      {"Alt+Z", "\x1bz", key::Extended(44)},
      {"Alt+X", "\x1bx", key::Extended(45)},
      {"Alt+M", "\x1bm", key::Extended(50)},
      {"Alt+Shift+S: as Alt+S", "\x1bS", key::Extended(31)},
      {"Alt+minus", "\x1b-", key::Extended(130)},
      {"Alt+equals", "\x1b=", key::Extended(131)},
      {"Alt+!: Alt+1's code", "\x1b!", key::Extended(120)},
      {"Alt+[", "\x1b[", key::Extended(26)},
      {"Alt+;", "\x1b;", key::Extended(39)},
      {"Alt+backslash", "\x1b\\", key::Extended(43)},
      {"Alt+/", "\x1b/", key::Extended(53)},
      {"Alt+?: as Alt+/", "\x1b?", key::Extended(53)},
      {"Alt+O", "\x1bO", key::Extended(24)},
      {"Alt+Enter", "\x1b\r", key::Extended(28)},
      {"Alt+Backspace", "\x1b\x7f", key::Extended(14)},
      {"Alt+Space: a space", "\x1b ", ' '},
      {"Alt+Esc", "\x1b\x1b", key::Extended(1)},
      {"Alt+Up, ESC before the sequence", "\x1b\x1b[A", key::Extended(152)},
      {"Alt+F1, ESC before the sequence", "\x1b\x1bOP", key::Extended(104)},
      {"Alt+Del, ESC before the sequence", "\x1b\x1b[3~", key::Extended(163)},
      {"Alt+Up, xterm modifier form", "\x1b[1;3A", key::Extended(152)},
      {"Alt+Shift+Left, xterm modifier form", "\x1b[1;4D", key::Extended(155)},
      {"Alt+F1, xterm modifier form", "\x1b[1;3P", key::Extended(104)},
      {"Alt+F5, xterm modifier form", "\x1b[15;3~", key::Extended(108)},
      {"Alt+F12, xterm modifier form", "\x1b[24;3~", key::Extended(140)},
      {"Alt+PgDn, xterm modifier form", "\x1b[6;3~", key::Extended(161)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ESC [ and ESC O also begin longer sequences, so they become Alt+[ and Alt+O only when time
    // runs out with nothing after them. Decode's last Expire brings that about.
    EXPECT_EQ(Decode(c.bytes), (Keys{c.key}));
    // Read a byte at a time, as a slow line delivers it.
    std::vector<Chunk> bytes;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      // For Alt+Up the bytes ESC ESC [ A come at 0, 1, 2 and 3 ms; the second ESC must not be
      // settled as Alt+Esc before the rest arrives.
      bytes.push_back({c.bytes.substr(i, 1), static_cast<Millis>(i)});
    }
    EXPECT_EQ(Decode(bytes), (Keys{c.key}));
  }
  // What a PC gives no code for is no key, and the next key is whole.
  const Case none[] = {
      {"Ctrl+Alt+A", "\x1b\x01", 0},
      {"Ctrl+Alt+L", "\x1b\x0c", 0},
      {"Ctrl+Alt+Up, xterm modifier form", "\x1b[1;7A", 0},
      {"Ctrl+Alt+Home", "\x1b\x1b[1;5H", 0},
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.bytes), Keys{});
    // Down after each input shows that its bytes were consumed whole: a leftover "A" or "H" would
    // come out as a letter first.
    EXPECT_EQ(Decode(c.bytes + "\x1b[B"), (Keys{key::kDown}));
  }
  // The first two ESC pair up as Alt+Esc; the third stands alone and becomes kEsc at the last
  // Expire.
  EXPECT_EQ(Decode("\x1b\x1b\x1b"), (Keys{key::Extended(1), key::kEsc}));
  // Alt with a character beyond ASCII has no code: the character alone.
  EXPECT_EQ(Decode("\x1b\xc3\xa9"), (Keys{130}));
}

TEST(KeyDecoder, CtrlLAsksForARepaintAndIsNoKey) {
  KeyDecoder d;
  EXPECT_FALSE(d.TakeRepaint());
  // Split before the b, which would otherwise be read as another hex digit of the escape.
  d.Feed(
      "a\x0c\x0c"
      "b",
      0);
  EXPECT_EQ(d.TakeKey(), 'a');
  EXPECT_EQ(d.TakeKey(), 'b');
  EXPECT_EQ(d.TakeKey(), 0);
  // Two Ctrl-L bytes leave one request, which the first call takes and clears.
  EXPECT_TRUE(d.TakeRepaint());
  EXPECT_FALSE(d.TakeRepaint());
  // Discarding the typed keys keeps the request.
  d.Feed("x\x0c", 1);
  d.DiscardKeys();
  EXPECT_TRUE(d.TakeRepaint());
  // Neither the discarded x nor the request already taken still counts as input.
  EXPECT_FALSE(d.HasInput());
}

TEST(KeyDecoder, ControlBytesAndCharacters) {
  // Characters arrive as UTF-8 and come out as CP437 codes: C3 A9 is U+00E9, which is 130 there.
  // Both DEL and BS must give Backspace, and both CR and LF Enter, since terminals differ in what
  // they send.
  const Case cases[] = {
      {"DEL", "\x7f", key::kBackspace},
      {"BS", "\x08", key::kBackspace},
      {"CR", "\r", key::kEnter},
      {"LF", "\n", key::kEnter},
      {"TAB", "\t", key::kTab},
      {"Ctrl-E", "\x05", key::kCtrlE},
      {"letter", "a", 'a'},
      {"e acute", "\xc3\xa9", 130},
      {"u umlaut", "\xc3\xbc", 129},
      {"light shade", "\xe2\x96\x91", 176},
      {"sharp s", "\xc3\x9f", 225},
      {"no-break space", "\xc2\xa0", 255},
      {"pound", "\xc2\xa3", 156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.bytes), (Keys{c.key}));
  }
}

TEST(KeyDecoder, DropsWhatIsNoKeyAndKeepsWhatFollows) {
  struct DropCase {
    const char* what;
    // A std::string with an explicit length lets the NUL case hold a zero byte, at which a plain
    // literal would end.
    std::string bytes;
    Keys keys;
  };
  // Input that cuts a sequence short must not be lost with it: in ESC [ 1 ; 5 ESC [ A the second
  // ESC starts afresh and gives Up, and in ESC [ 1 CR b the CR still gives Enter. Likewise a
  // broken UTF-8 character must not swallow the "a" behind it.
  const DropCase cases[] = {
      {"euro sign: not in CP437",
       "\xe2\x82\xac"
       "a",
       {'a'}},
      {"smiley: a control glyph",
       "\xe2\x98\xba"
       "a",
       {'a'}},
      {"emoji",
       "\xf0\x9f\x98\x80"
       "a",
       {'a'}},
      {"NUL", std::string("\0a", 2), {'a'}},
      {"unknown sequence", "\x1b[99~a", {'a'}},
      {"unknown SS3", "\x1bOza", {'a'}},
      {"sequence cut by another", "\x1b[1;5\x1b[A", {key::kUp}},
      {"sequence cut by a control byte", "\x1b[1\rb", {key::kEnter, 'b'}},
      {"stray continuation byte",
       "\x80"
       "a",
       {'a'}},
      {"invalid byte",
       "\xff\xfe"
       "a",
       {'a'}},
      {"truncated two-byte",
       "\xc3"
       "a",
       {'a'}},
      {"truncated three-byte then a key", "\xe2\x82\x1b[B", {key::kDown}},
      {"overlong slash",
       "\xc0\xaf"
       "a",
       {'a'}},
      {"overlong three-byte",
       "\xe0\x80\xaf"
       "a",
       {'a'}},
      {"surrogate",
       "\xed\xa0\x80"
       "a",
       {'a'}},
      {"past U+10FFFF",
       "\xf4\x90\x80\x80"
       "a",
       {'a'}},
      {"linux prefix then garbage", "\x1b[[\x01", {1}},
      {"wheel report", "\x1b[<64;5;5Ma", {'a'}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
  // A partial sequence or character left at the deadline is dropped.
  EXPECT_EQ(Decode({{"\x1b[2", 0}}), Keys{});
  EXPECT_EQ(Decode({{"\xc3", 0}}), Keys{});
  // A sequence under way does expire in the end: after 200 ms the x is a key of its own, not the
  // end of ESC [ 2.
  EXPECT_EQ(Decode({{"\x1b[2", 0}, {"x", 200}}), (Keys{'x'}));
}

TEST(KeyDecoder, FloodsAreBounded) {
  // An endless sequence is cut off and the key after it still arrives.
  EXPECT_EQ(Decode("\x1b[" + std::string(100'000, '1') + "\x1b[B"), (Keys{key::kDown}));
  // More keys than are kept: the extra ones are dropped, the queue stays bounded,
  // and decoding goes on once keys are taken.
  KeyDecoder d;
  // No key is taken until the whole string is in, so the queue has to fill. This tests the limit
  // only while kMaxQueued is below 10,000.
  d.Feed(std::string(10'000, 'a'), 0);
  std::size_t taken = 0;
  while (d.TakeKey()) ++taken;
  EXPECT_EQ(taken, KeyDecoder::kMaxQueued);
  d.Feed("\x1b[A", 1);
  EXPECT_EQ(d.TakeKey(), key::kUp);
}

TEST(KeyDecoder, DiscardingKeysKeepsAPartialSequence) {
  KeyDecoder d;
  d.Feed("ab\x1b[", 0);
  // Drops the finished keys a and b while ESC [ stays pending, so the A fed next completes Up
  // instead of coming out as a letter.
  d.DiscardKeys();
  d.Feed("A", 1);
  EXPECT_EQ(d.TakeKey(), key::kUp);
  EXPECT_EQ(d.TakeKey(), 0);
}

using Kind = MouseReport::Kind;

TEST(SgrMouse, ParsesReports) {
  struct MouseCase {
    std::string params;
    char final;
    std::optional<MouseReport> want;
  };
  // The parameters are button, column, row, but MouseReport takes the row first: 0;10;5 becomes
  // button 0, row 5, column 10. In the button number 16 marks Ctrl and 32 motion, so 35 is 32 + 3,
  // motion with no button held. Positions count from 1, so column 0 is refused, while column 120
  // is passed on for the caller to judge.
  const MouseCase cases[] = {
      {"0;10;5", 'M', MouseReport{Kind::kPress, 0, 5, 10}},
      {"0;10;5", 'm', MouseReport{Kind::kRelease, 0, 5, 10}},
      {"2;80;25", 'M', MouseReport{Kind::kPress, 2, 25, 80}},
      {"1;3;4", 'M', MouseReport{Kind::kPress, 1, 4, 3}},
      {"32;11;5", 'M', MouseReport{Kind::kMotion, 0, 5, 11}},  // drag with left held
      {"35;11;5", 'M', MouseReport{Kind::kMotion, 3, 5, 11}},  // motion, no button
      {"16;2;3", 'M', MouseReport{Kind::kPress, 0, 3, 2}},     // with Ctrl
      {"0;120;3", 'M', MouseReport{Kind::kPress, 0, 3, 120}},  // beyond the screen
      {"64;1;1", 'M', std::nullopt},                           // wheel
      {"0;10", 'M', std::nullopt},
      {"0;10;5;7", 'M', std::nullopt},
      {"0;;5", 'M', std::nullopt},
      {"a;1;1", 'M', std::nullopt},
      {"0;0;5", 'M', std::nullopt},
      {"0;1;999999", 'M', std::nullopt},
      {"0;1;1", 'x', std::nullopt},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.params + c.final);
    EXPECT_EQ(ParseSgrMouse(c.params, c.final), c.want);
  }
}

TEST(SgrMouse, DecoderSeparatesReportsFromKeys) {
  KeyDecoder d;
  d.Feed("a\x1b[<0;10;5M\x1b[<0;10;5mb", 0);
  // Keys and mouse reports are taken separately, each in its own order: b was sent after both
  // reports yet can be read before them.
  EXPECT_EQ(d.TakeKey(), 'a');
  EXPECT_EQ(d.TakeKey(), 'b');
  EXPECT_EQ(d.TakeMouse(), (MouseReport{Kind::kPress, 0, 5, 10}));
  EXPECT_EQ(d.TakeMouse(), (MouseReport{Kind::kRelease, 0, 5, 10}));
  EXPECT_EQ(d.TakeMouse(), std::nullopt);

  // A report cut in half is dropped, whether by the deadline or by the next one.
  d.Feed("\x1b[<0;1", 0);
  // This drops the first half report, a second after it came. The next half is still pending when
  // the ESC of the complete report cuts it off.
  d.Expire(1000);
  d.Feed("\x1b[<0;12", 1001);
  d.Feed("\x1b[<2;7;8M", 1002);
  EXPECT_EQ(d.TakeMouse(), (MouseReport{Kind::kPress, 2, 8, 7}));
  EXPECT_EQ(d.TakeMouse(), std::nullopt);
  // The digits of the cut reports must not come out as typed keys.
  EXPECT_EQ(d.TakeKey(), 0);

  // X10 reports (terminals without SGR mode): three raw bytes after CSI M.
  d.Feed("\x1b[M !\"\x1b[M#!\"", 2000);
  // X10 adds 32 to each value: the space is button 0, "!" (33) is column 1 and the double quote
  // (34) is row 2. In the second report "#" (35) is button 3, which means a release without saying
  // of which button.
  EXPECT_EQ(d.TakeMouse(), (MouseReport{Kind::kPress, 0, 2, 1}));
  EXPECT_EQ(d.TakeMouse(), (MouseReport{Kind::kRelease, 3, 2, 1}));
}

}  // namespace
}  // namespace telorin::terminal
