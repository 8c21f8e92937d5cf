// The calling-card number on every road a dial text takes (the screens the
// user sees, the call log, a diagnostic line, the modem), with "|" in each
// setting that can hold one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dial_fixture.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

constexpr const char* kCard = "98765432119";

// True when `text` holds five or more consecutive digits of the card.
bool ShowsCard(const std::string& text) {
  const std::string card = kCard;
  for (std::size_t at = 0; at + 5 <= card.size(); ++at)
    if (text.find(card.substr(at, 5)) != std::string::npos) return true;
  return false;
}

struct CardCase {
  const char* what;
  const char* number;  // the entry's number
  void (*set)(Config&);
  // What goes to the modem for the dial command, the hang-up of the taken
  // call after it: each piece after the first follows a card-tone pause.
  std::vector<std::string> dialed;
  const char* logged;  // the log's number line
};

const CardCase kCardCases[] = {
    {"ignore numbers |",
     "555-0109",
     [](Config& c) { c.settings.ignoreNumbers = "|"; },
     {"ATDT05550109;\r", "atdt98765432119\r"},
     "  Telephone number: 0-555-0109|***********"},
    {"ignore numbers 9|",
     "555-0109",
     [](Config& c) { c.settings.ignoreNumbers = "9|"; },
     {"ATDT05550109;\r", "atdt98765432119\r"},
     "  Telephone number: 0-555-0109|***********"},
    {"ignore numbers |9",
     "555-0109",
     [](Config& c) { c.settings.ignoreNumbers = "|9"; },
     {"ATDT05550109;\r", "atdt98765432119\r"},
     "  Telephone number: 0-555-0109|***********"},
    {"ignore numbers cut on both sides of the bar",
     "555-0109",
     [](Config& c) { c.settings.ignoreNumbers = "9"; },
     {"ATDT0555010;\r", "atdt876543211\r"},
     "  Telephone number: 0-555-010|*********"},
    {"dial prefix",
     "555-0109",
     [](Config& c) {
       c.settings.dialPrefix = "9|";
       c.options.useDialPrefix = 1;
     },
     {"ATDT9;\r", "atdt05550109;\r", "atdt98765432119\r"},
     "  Telephone number: 9|**********************"},
    {"card prefix",
     "555-0109",
     [](Config& c) { c.settings.creditCardPrefix = "0|"; },
     {"ATDT0;\r", "atdt5550109;\r", "atdt98765432119\r"},
     "  Telephone number: 0|********************"},
    {"a macro",
     "A555-0109",
     [](Config& c) { c.macros[0] = "1|"; },
     {"ATDT01;\r", "atdt5550109;\r", "atdt98765432119\r"},
     "  Telephone number: 0-1|********************"},
    {"the entry's number",
     "555|0109",
     [](Config&) {},
     {"ATDT0555;\r", "atdt0109;\r", "atdt98765432119\r"},
     "  Telephone number: 0-555|****************"},
    {"the card number",
     "555-0109",
     [](Config& c) { c.settings.creditCardNumber = "98765|432119"; },
     {"ATDT05550109;\r", "atdt98765;\r", "atdt432119\r"},
     "  Telephone number: 0-555-0109|************"},
    {"every one at once",
     "A555|0109",
     [](Config& c) {
       c.settings.ignoreNumbers = "|";
       c.settings.dialPrefix = "9|";
       c.options.useDialPrefix = 1;
       c.settings.creditCardPrefix = "0|";
       c.macros[0] = "1|";
     },
     {"ATDT9;\r", "atdt0;\r", "atdt1;\r", "atdt555;\r", "atdt0109;\r", "atdt98765432119\r"},
     "  Telephone number: 9|************************"},
};

TEST(CardNumber, NeverShownLoggedOrDiagnosedWhateverTheSettingsHold) {
  for (const CardCase& c : kCardCases) {
    SCOPED_TRACE(c.what);
    DialApp app(std::vector<std::string>{});
    PhoneList list;
    list.entries.push_back(MakeEntry("Card call", "", c.number, 0));
    app.dir.Write("qd.lst", FormatList(list));
    app.options.creditCard = 1;
    app.config.c.settings.creditCardNumber = kCard;
    c.set(app.config.c);
    app.options.dialPrefix = app.config.c.options.useDialPrefix;
    app.m.keepScreens = true;

    app.m.Key(kEnter);
    // One key for each card-tone pause; the first pause begins once the
    // modem is prepared.
    for (std::size_t pause = 1; pause < c.dialed.size(); ++pause) app.m.Key('x', 5000);
    app.m.Key(kEnter, 4000);  // the call taken up
    app.m.Key(kEsc, 2000);    // and ended
    EXPECT_EQ(app.Start(), -1);

    // The modem: every pause happened, and the card came only after the last.
    const std::vector<Sent> sent = app.Received();
    ASSERT_GE(sent.size(), c.dialed.size() + 1) << app.Screen();
    std::vector<std::string> dialed;
    for (std::size_t i = sent.size() - 1 - c.dialed.size(); i + 1 < sent.size(); ++i)
      dialed.push_back(sent[i].bytes);
    EXPECT_EQ(dialed, c.dialed);
    for (std::size_t i = 0; i + 1 + c.dialed.size() < sent.size(); ++i)
      EXPECT_FALSE(ShowsCard(sent[i].bytes)) << "sent before dialing: " << sent[i];

    // The log.
    const std::string log = app.Log();
    EXPECT_NE(log.find(std::string(c.logged) + "\r\n"), std::string::npos) << log;
    EXPECT_FALSE(ShowsCard(log)) << log;

    // Every screen the program waited on, and what went to standard error.
    ASSERT_FALSE(app.m.screens.empty());
    for (const std::string& screen : app.m.screens) ASSERT_FALSE(ShowsCard(screen)) << screen;
    for (const std::string& line : app.m.diagnostics) EXPECT_FALSE(ShowsCard(line)) << line;
  }
}

}  // namespace
}  // namespace telorin::testing
