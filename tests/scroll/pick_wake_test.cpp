// The pick list's wake-up: what besides keys and the mouse may end it.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/keycodes.h"
#include "scroll/pick_fixture.h"

namespace telorin {
namespace {

using PickWakeTest = PickFixture;

// The check runs when the list is drawn and finds nothing waiting, then again once RING has
// arrived, which ends the list with kWoken in place of a key. The bytes are only counted by the
// check, so the test can still take them from the port afterwards.
TEST_F(PickWakeTest, EndsWhenTheCheckSeesModemBytesAndOnlyThen) {
  OpenList(3);
  std::unique_ptr<SerialPort> port = fake.OpenSerialPort(1, 2400);
  modemsim::IncomingCall call;
  // The call comes a minute ahead on the fake clock, so an elapsed time of exactly 60'000 shows
  // that the list slept until the bytes came.
  call.at = fake.MonotonicMs() + 60'000;
  call.number = "5550101";
  call.rings = 1;
  fake.Modem().ScriptCall(call);
  const Millis start = fake.MonotonicMs();
  int checks = 0;
  scroll.SetPickWake({[&] {
                        ++checks;
                        return port->Waiting() > 0;
                      },
                      {},
                      {}});
  const PickResult r = Pick({.lines = Names(5)});
  EXPECT_EQ(r.key, pick::kWoken.code());
  EXPECT_EQ(fake.MonotonicMs() - start, 60'000);
  EXPECT_EQ(port->Take(100), "\r\nRING\r\n");
  EXPECT_EQ(fake.timedIdles, 0);  // no clock wake-ups on the way
  EXPECT_EQ(checks, 2);           // once drawn, once after the bytes
}

TEST_F(PickWakeTest, LooksAgainAtItsDeadline) {
  OpenList(3);
  const Millis due = fake.MonotonicMs() + 8000;
  // Nothing but the second callable tells the list when to look again: no bytes come, and the Down
  // key arrives while the check is still false.
  scroll.SetPickWake({[&] { return fake.MonotonicMs() >= due; }, [&] { return due; }, {}});
  fake.Key(key::kDown, 1000);
  const PickResult r = Pick({.lines = Names(5)});
  EXPECT_EQ(r.key, pick::kWoken.code());
  EXPECT_EQ(fake.MonotonicMs(), due);
  EXPECT_EQ(r.current, 2);  // keys before it still work
}

TEST_F(PickWakeTest, ServesOneListOnly) {
  OpenList(3);
  // This check would end any list at once. The second Pick ends on Enter instead, so a wake-up has
  // to be set anew before each list that needs one.
  scroll.SetPickWake({[] { return true; }, {}, {}});
  EXPECT_EQ(Pick({.lines = Names(5)}).key, pick::kWoken.code());
  fake.Key(key::kEnter);
  EXPECT_EQ(Pick({.lines = Names(5)}).key, pick::kEnter.code());
}

// A note handed over once, then nothing.
std::function<std::string()> Once(std::string text) {
  // The lambda is mutable because the exchange empties its own copy of the text: the first call
  // returns the note, later ones an empty string.
  return [text]() mutable { return std::exchange(text, {}); };
}

TEST_F(PickWakeTest, NoteStandsOnTheInfoLineUntilTheNextKey) {
  OpenList(3);
  wind.OpenInfoLine(25, 1, 80, Colour{31});
  const std::vector<std::string> info = {"first info", "second info", "third info"};
  scroll.SetPickWake({[] { return true; }, {}, Once("Missed call: Busy Bakery")});
  EXPECT_EQ(Pick({.lines = Names(3), .info = info}).key, pick::kWoken.code());
  EXPECT_EQ(fake.Text(25, 1, 25), "Missed call: Busy Bakery ");

  // With no check this list can end only by a key, which leaves time to see the note go.
  scroll.SetPickWake({{}, {}, Once("Missed call: Busy Bakery")});
  fake.Key(key::kF2);  // not an ending key: it only takes the note away
  fake.Key(key::kEsc);
  EXPECT_EQ(Pick({.lines = Names(3), .info = info, .keys = "E"}).key, pick::kEsc.code());
  // The note is 24 characters and "first info" is 10, so the 15 blanks show that the rest of the
  // note was cleared too.
  EXPECT_EQ(fake.Text(25, 1, 25), "first info               ");
}

TEST_F(PickWakeTest, ANoteThatComesWithAKeyStandsAfterIt) {
  OpenList(3);
  wind.OpenInfoLine(25, 1, 80, Colour{31});
  const std::vector<std::string> info = {"first info", "second info", "third info"};
  std::string pending;
  bool learnt = false;
  const Millis start = fake.MonotonicMs();
  // The check learns something when the key wakes the list.
  scroll.SetPickWake({[&] {
                        // The clock test keeps the check made at drawing time from learning
                        // anything; the flag makes it learn only once.
                        if (fake.MonotonicMs() > start && !learnt) {
                          learnt = true;
                          pending = "No modem";
                        }
                        // False keeps the list open, so the note has to appear without the list
                        // ending.
                        return false;
                      },
                      {},
                      [&] { return std::exchange(pending, {}); }});
  fake.Key(key::kDown, 5000);
  // No key follows Down, so the list is left by the exception when the script runs out, and the
  // screen is examined as it stood then.
  EXPECT_THROW(Pick({.lines = Names(3), .info = info}), testing::ScriptEnded);
  EXPECT_EQ(fake.Text(25, 1, 10), "No modem  ");
}

}  // namespace
}  // namespace telorin
