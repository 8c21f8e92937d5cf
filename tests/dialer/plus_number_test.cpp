// List numbers in international form, dialled as the line's country dials
// them (telorin.conf), shown and logged as the list holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dial_fixture.h"
#include "platform/keycodes.h"
#include "screens/startup.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

constexpr const char* kUk = "country = 44\ninternational-prefix = 00\ntrunk-prefix = 0\n";
constexpr const char* kNorthAmerica = "country = US\n";  // 011 and 1 by default

struct PlusCase {
  const char* conf;    // telorin.conf, or nullptr for none
  const char* number;  // the entry's number
  int dialPrefix;      // the dial option, with the prefix "9,"
  const char* macroA;  // macro A
  const char* dialed;  // the dial command as the modem got it
  // The number as shown and logged when not the prefix and the number as
  // listed (its macro letters expanded).
  const char* shownAs = nullptr;
};

const PlusCase kPlusCases[] = {
    {kUk, "+44 20 7946 0000", 0, "", "ATDT02079460000\r"},
    {kUk, "+44 (0)20 7946 0000", 0, "", "ATDT02079460000\r"},
    {kUk, "+1 555 555 0101", 0, "", "ATDT0015555550101\r"},
    {kUk, "+1 (555) 555-0101 ~ 22#", 0, "", "ATDT0015555550101,22#\r"},
    {kUk, "020 7946 0000", 0, "", "ATDT02079460000\r"},
    {kNorthAmerica, "+1 (555) 555-0101", 0, "", "ATDT15555550101\r"},
    {kNorthAmerica, "+1.555.555.0101", 0, "", "ATDT15555550101\r"},
    {kNorthAmerica, "+44 20 7946 0000", 0, "", "ATDT011442079460000\r"},
    {kNorthAmerica, "+44 20 7946 0000", 1, "", "ATDT9,011442079460000\r"},
    {kNorthAmerica, "+1 555 555 0101 A", 0, ",,*72", "ATDT15555550101,,*72\r",
     "+1 555 555 0101 ,,*72"},
    {kNorthAmerica, "A+1 555 555 0101", 0, "*67", "ATDT*67+15555550101\r", "*67+1 555 555 0101"},
    {kNorthAmerica, "555-0101", 0, "", "ATDT5550101\r"},
    // No country: the bytes as they stand.
    {nullptr, "+44 20 7946 0000", 0, "", "ATDT+442079460000\r"},
    {nullptr, "+1.555.555.0101", 0, "", "ATDT+1.555.555.0101\r"},
};

TEST(PlusNumbers, DialledAsTheLineDialsThemShownAndLoggedAsListed) {
  for (const PlusCase& c : kPlusCases) {
    SCOPED_TRACE(std::string(c.conf ? c.conf : "no telorin.conf") + " " + c.number);
    DialApp app(std::vector<std::string>{});
    PhoneList list;
    list.entries.push_back(MakeEntry("Abroad", "", c.number, 0));
    app.dir.Write("qd.lst", FormatList(list));
    if (c.conf) app.dir.Write("telorin.conf", c.conf);
    app.options.dialPrefix = c.dialPrefix;
    app.config.c.settings.dialPrefix = "9~";
    app.config.c.macros[0] = c.macroA;
    app.m.keepScreens = true;

    app.m.Key(kEnter);
    app.m.Key(kEnter, 11000);  // the call taken up in the result wait, after any pause
    app.m.Key(kEsc, 2000);     // and ended
    EXPECT_EQ(app.Start(), -1);

    const std::string bytes = app.Bytes();
    const std::vector<std::string> dials = DialCommands(bytes);
    ASSERT_EQ(dials.size(), 1u) << bytes;
    EXPECT_EQ(dials[0] + "\r", c.dialed);

    const std::string shown =
        c.shownAs ? c.shownAs : (c.dialPrefix ? "9~" : "") + std::string(c.number);
    const std::string log = app.Log();
    EXPECT_NE(log.find("  Telephone number: " + shown + "\r\n"), std::string::npos)
        << log << app.Screen();
    std::string onScreen = shown;  // the dialing window writes each 0 as the letter O
    std::replace(onScreen.begin(), onScreen.end(), '0', 'O');
    bool windowShown = false;
    for (const std::string& screen : app.m.screens)
      windowShown = windowShown || screen.find(onScreen) != std::string::npos;
    EXPECT_TRUE(windowShown) << "the dialing window never showed " << shown;
  }
}

// A redial after a busy line dials the converted number again, and the
// dialing window keeps the listed one.
TEST(PlusNumbers, ARedialDialsTheConvertedNumberAgain) {
  DialApp app(std::vector<std::string>{});
  PhoneList list;
  list.entries.push_back(MakeEntry("Abroad", "", "+1 (555) 555-0110", 0));
  app.dir.Write("qd.lst", FormatList(list));
  app.dir.Write("telorin.conf", kUk);
  app.options.redial = 1;
  app.config.c.settings.redialPause = "0";
  app.modem().ScriptDials({modemsim::Reply::Result(modemsim::kBusy), modemsim::Reply::Silence()});
  app.m.Key(kEnter);
  app.m.Key(kEnter, 20000);  // taken up on the redial
  app.m.Key(kEsc, 2000);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(DialCommands(app.Bytes()),
            (std::vector<std::string>{"ATDT0015555550110", "ATDT0015555550110"}));
  EXPECT_NE(app.Log().find("  Telephone number: +1 (555) 555-0110\r\n"), std::string::npos)
      << app.Log();
}

// "--dial" dials at once as manual dialing does, then the list is shown.
TEST(DialSwitch, DialsTheLinkAtOnceAndStaysAtTheListAfterTheCall) {
  struct Case {
    const char* conf;
    std::vector<std::string> args;
    const char* dialed;
    const char* logged;
  } cases[] = {
      {kUk, {"--dial", "tel:+1-555-555-0101;ext=22"}, "ATDT0015555550101,22", "+15555550101~22"},
      {kNorthAmerica,
       {"/H", "--dial", "callto://+1-555-555-0101"},
       "ATDT15555550101",
       "+15555550101"},
      {kUk, {"--dial", "sip:+44-20-7946-0000@example.com"}, "ATDT02079460000", "+442079460000"},
      {nullptr, {"--dial", "555-0101"}, "ATDT5550101", "5550101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    DialApp app;
    const std::string list = app.dir.Read("qd.lst");
    if (c.conf) app.dir.Write("telorin.conf", c.conf);
    std::vector<std::string> args = c.args;
    const DialSwitch dial = TakeDialSwitch(args);
    ASSERT_EQ(dial.problem, "");
    app.p.dialOnStart = dial.dialText;
    app.m.Key(kEnter, 11000);  // the call taken up
    app.m.Key(kEsc, 2000);     // and ended
    std::string tail;
    for (const std::string& a : args) tail += a + " ";
    EXPECT_EQ(app.Start(tail), -1);

    EXPECT_EQ(DialCommands(app.Bytes()), std::vector<std::string>{c.dialed});
    const std::string logged = c.logged;  // as the name and as the number
    EXPECT_NE(app.Log().find("\r\n" + logged + std::string(41 - logged.size(), ' ')),
              std::string::npos)
        << app.Log();
    EXPECT_NE(app.Log().find("  Telephone number: " + logged + "\r\n"), std::string::npos)
        << app.Log();
    EXPECT_EQ(app.p.dialOnStart, "");
    EXPECT_NE(app.Screen().find("ENTER=dial  F1=options  F3=done"), std::string::npos)
        << app.Screen();
    EXPECT_EQ(app.dir.Read("qd.lst"), list);  // no entry's count raised
  }
}

// A telorin.conf the program cannot use stops nothing: it is told on row 25
// until a key and in one diagnostic line, and numbers are dialled as they
// stand.
TEST(PlusNumbers, ABadTelorinConfIsToldAndNumbersAreDialledAsTheyStand) {
  const struct {
    const char* conf;
    const char* told;
  } cases[] = {
      {"country = QQ\n", "telorin.conf: "},
      {"country = 44\ntrunk-prefix = zero\n", "telorin.conf:2: trunk-prefix takes digits"},
      {"country = 44\n\x1b[2Jcolour = red\n", "telorin.conf:2: unknown setting \"[2Jcolour\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conf);
    DialApp app(std::vector<std::string>{});
    PhoneList list;
    list.entries.push_back(MakeEntry("Abroad", "", "+44 20 7946 0000", 0));
    app.dir.Write("qd.lst", FormatList(list));
    app.dir.Write("telorin.conf", c.conf);
    app.m.Key('x', 1000);  // the key that ends the notice
    app.m.Key(kEnter, 1000);
    app.m.Key(kEnter, 11000);
    app.m.Key(kEsc, 2000);
    app.m.keepScreens = true;
    EXPECT_EQ(app.Start(), -1);
    bool told = false;
    for (const std::string& screen : app.m.screens) {
      const std::size_t row25 = screen.rfind('\n', screen.size() - 2);
      told = told || screen.find(c.told, row25 == std::string::npos ? 0 : row25) != std::string::npos;
    }
    EXPECT_TRUE(told) << "row 25 never told " << c.told;
    const std::vector<std::string> dials = DialCommands(app.Bytes());
    ASSERT_EQ(dials.size(), 1u) << app.Bytes();
    EXPECT_EQ(dials[0], "ATDT+442079460000");
    ASSERT_EQ(app.m.diagnostics.size(), 1u);
    EXPECT_NE(app.m.diagnostics[0].find(c.told), std::string::npos) << app.m.diagnostics[0];
  }
}

}  // namespace
}  // namespace telorin::testing
