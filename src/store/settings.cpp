/*
 * Moves the configuration between three shapes: the lines of the file, the settings structure and
 * the values of the form. Two lists of pointers fix the line order for reading and writing alike,
 * so the two directions cannot drift apart. The form works from a table of rows instead, whose
 * member pointers copy values out, store them back and lead to the checks. The port number and the
 * tilde delay exist both as text and as a number, so code that changes one of those texts must
 * refresh its number too.
 */
#include "store/settings.h"

#include <utility>

#include "platform/files.h"
#include "platform/letters.h"
#include "store/phone_list.h"

namespace telorin {

namespace {

constexpr int kTextLines = 22;
constexpr int kConfigLines = 27;

// The text lines 1 to 22 in file order.
template <typename ConfigT>
auto TextLines(ConfigT& c) {
  // For a const config the pointers come out as pointers to const, so this one list serves both
  // ParseConfig and FormatConfig.
  auto& s = c.settings;
  auto& m = c.macros;
  // clang-format off
  return std::array{&s.comPort, &s.baudRate, &s.viewer, &s.dialMode, &s.tildeDelay,  // 1-5
                    &s.initString, &s.hangUpCommand, &s.ignoreNumbers,               // 6-8
                    &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8], &m[9],
                    &s.redialPause, &s.creditCardNumber, &s.creditCardPrefix,        // 19-21
                    &s.dialPrefix};                                                  // 22
  // clang-format on
}

// The dial options, lines 23 to 27.
template <typename OptionsT>
auto OptionLines(OptionsT& o) {
  return std::array{&o.useKeypadTones, &o.useCreditCard, &o.useDialPrefix, &o.useRedial,
                    &o.useNoteTaking};
}

// A field added to either list without a new count stops the build. The order is not checked here,
// and changing it changes the file's layout.
static_assert(std::tuple_size_v<decltype(TextLines(std::declval<Config&>()))> == kTextLines);
static_assert(std::tuple_size_v<decltype(OptionLines(std::declval<DialOptions&>()))> ==
              kConfigLines - kTextLines);

}  // namespace

// With 24 lines, all the texts and the first two options are read, the other three options keep
// their values and the result is false. Lines after the 27th are ignored.
bool ParseConfig(const std::vector<std::string>& lines, Config& config) {
  Settings& s = config.settings;
  const std::size_t present = lines.size();
  const auto texts = TextLines(config);
  for (std::size_t i = 0; i < texts.size() && i < present; ++i) {
    *texts[i] = lines[i];
    // The address tells which setting was just read, so these steps do not depend on its position
    // in the list. A number is refreshed only when its line was present, which keeps text and
    // number in step for a short file.
    if (texts[i] == &s.comPort) s.comPortNumber = RoundedValue(s.comPort);
    if (texts[i] == &s.viewer) s.viewer = UpperLetters(s.viewer);
    if (texts[i] == &s.dialMode) s.dialMode = UpperLetters(s.dialMode);
    if (texts[i] == &s.tildeDelay) s.tildeDelayNumber = RoundedValue(s.tildeDelay);
  }
  const auto options = OptionLines(config.options);
  for (std::size_t i = 0; i < options.size() && kTextLines + i < present; ++i)
    *options[i] = RoundedValue(lines[kTextLines + i]);
  return present >= static_cast<std::size_t>(kConfigLines);
}

std::string FormatConfig(const Config& config) {
  std::string out;
  for (const std::string* text : TextLines(config)) out += *text + files::kLineEnd;
  for (const int* option : OptionLines(config.options)) {
    const std::string digits = std::to_string(*option);
    // A value that is not negative gets a blank where the minus sign would stand: 1 is written as
    // " 1 " and -1 as "-1 ".
    out += (*option < 0 ? digits : " " + digits) + " " + files::kLineEnd;
  }
  return out;
}

namespace {

// Besides testing, this updates the numeric copy, even when the value is refused. A text that
// rounds to 0 counts as no port.
bool PortGiven(Settings& s) {
  s.comPortNumber = RoundedValue(s.comPort);
  return s.comPortNumber != 0;
}
bool KnownBaudRate(Settings& s) {
  const int baud = RoundedValue(s.baudRate);
  return baud == 300 || baud == 1200 || baud == 2400 || baud == 9600;
}
bool DialModeGiven(Settings& s) { return !s.dialMode.empty(); }
// A dot anywhere refuses the name, so "TYPE" passes and "LIST.COM" does not.
bool ViewerGiven(Settings& s) {
  return !s.viewer.empty() && s.viewer.find('.') == std::string::npos;
}
bool TildeDelayGiven(Settings& s) {
  s.tildeDelayNumber = RoundedValue(s.tildeDelay);
  return s.tildeDelayNumber != 0;
}
bool InitStringGiven(Settings& s) { return !s.initString.empty(); }
bool HangUpGiven(Settings& s) { return !s.hangUpCommand.empty(); }

using S = Settings;

}  // namespace

// The position of a row is also its index in the form values, and one less than the field number
// CheckSettings returns. Moving a row therefore changes both. The array has a fixed size, so a row
// left out would still compile as one filled with zeros and null pointers, and its null member
// pointer must not be followed.
const SettingRow kSettingRows[kConfigFormFields] = {
    {"What COM port does your modem use?", 2, 3, 59, 1, false, "12", &S::comPort, false, PortGiven},
    {"What baud rate do you want to use?", 3, 4, 59, 4, false, "0123469", &S::baudRate, false,
     KnownBaudRate},
    {"Do you prefer Pulse or Tone dialing?", 4, 5, 59, 1, true, "TP", &S::dialMode, false,
     DialModeGiven},
    {"What file viewer do you use?", 5, 6, 59, 8, false, "", &S::viewer, false, ViewerGiven},
    {"How many seconds to delay for the ~ sign?", 6, 7, 59, 1, false, "123456789", &S::tildeDelay,
     false, TildeDelayGiven},
    {"How many seconds to pause before redialing?", 7, 8, 59, 1, false, "0123456789",
     &S::redialPause, false, nullptr},
    {"What is your telephone credit card number?", 9, 11, 15, 50, true, "0123456789-()T",
     &S::creditCardNumber, false, nullptr},
    {"What prefix do you use for a credit card call?", 11, 13, 15, 50, false, "0123456789-()",
     &S::creditCardPrefix, false, nullptr},
    {"What is your normal dialing prefix?", 13, 15, 15, 50, false, "0123456789-()W,~",
     &S::dialPrefix, false, nullptr},
    {"What is your modem's initialization string?", 16, 18, 15, 50, false, "", &S::initString, true,
     InitStringGiven},
    {"What is your modem's hang up command?", 18, 20, 15, 50, false, "", &S::hangUpCommand, true,
     HangUpGiven},
    {"What numbers to ignore when dialing a number?", 20, 22, 15, 50, false, "0123456789-()",
     &S::ignoreNumbers, false, nullptr},
};

ConfigFormValues FormValuesFrom(const Settings& s) {
  ConfigFormValues values;
  for (int i = 0; i < kConfigFormFields; ++i) values[i] = s.*kSettingRows[i].member;
  return values;
}

// All the values are stored before the first check runs, so a refused form still leaves its new
// texts in the settings. Checking stops at the first failure: a baud rate of "4800" in the second
// row returns 2, and the later rows are not looked at.
int CheckSettings(const ConfigFormValues& values, Settings& s) {
  for (int i = 0; i < kConfigFormFields; ++i) {
    const SettingRow& r = kSettingRows[i];
    s.*r.member = r.storedInCapitals ? UpperLetters(values[i]) : values[i];
  }
  for (int i = 0; i < kConfigFormFields; ++i) {
    if (kSettingRows[i].check != nullptr && !kSettingRows[i].check(s)) return i + 1;
  }

  const std::string lineEnd = "^M";
  // In "ATZ^M" the mark is found at 3, and 3 + 2 equals the length of 5, so "ATZ" remains.
  const std::size_t first = s.initString.find(lineEnd);
  if (first != std::string::npos && first + lineEnd.size() == s.initString.size())
    s.initString.erase(first);
  return 0;
}

// Every setting that has a check gets a default here, while the card number, the dialing prefix
// and the numbers to ignore may stay empty. A text that is present but unsuitable is kept, and is
// left for CheckSettings to refuse.
void FillDefaults(Settings& s) {
  const std::pair<std::string*, const char*> defaults[] = {
      {&s.comPort, "1"},          {&s.baudRate, "2400"}, {&s.dialMode, "T"},
      {&s.viewer, "TYPE"},        {&s.tildeDelay, "2"},  {&s.initString, "AT S7=45 M1 X4 V1 Q0 L3"},
      {&s.hangUpCommand, "ATH0"}, {&s.redialPause, "5"}, {&s.creditCardPrefix, "0-"},
  };
  for (const auto& [setting, value] : defaults)
    if (setting->empty()) *setting = value;
  // This has to follow the loop, or a port just filled in as "1" would keep its old number.
  SyncNumericCopies(s);
}

void SyncNumericCopies(Settings& s) {
  s.comPortNumber = RoundedValue(s.comPort);
  s.tildeDelayNumber = RoundedValue(s.tildeDelay);
}

}  // namespace telorin
