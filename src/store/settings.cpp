#include "store/settings.h"

#include <utility>

#include "platform/letters.h"
#include "store/phone_list.h"

namespace telorin {

namespace {

constexpr int kTextLines = 22;
constexpr int kConfigLines = 27;
constexpr const char* kLineEnd = "\r\n";

// The text lines 1 to 22 in file order.
template <typename ConfigT>
auto TextLines(ConfigT& c) {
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

static_assert(std::tuple_size_v<decltype(TextLines(std::declval<Config&>()))> == kTextLines);
static_assert(std::tuple_size_v<decltype(OptionLines(std::declval<DialOptions&>()))> ==
              kConfigLines - kTextLines);

}  // namespace

bool ParseConfig(const std::vector<std::string>& lines, Config& config) {
  Settings& s = config.settings;
  const std::size_t present = lines.size();
  const auto texts = TextLines(config);
  for (std::size_t i = 0; i < texts.size() && i < present; ++i) {
    *texts[i] = lines[i];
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
  for (const std::string* text : TextLines(config)) out += *text + kLineEnd;
  for (const int* option : OptionLines(config.options)) {
    const std::string digits = std::to_string(*option);
    out += (*option < 0 ? digits : " " + digits) + " " + kLineEnd;
  }
  return out;
}

ConfigFormValues FormValuesFrom(const Settings& s) {
  return {s.comPort,    s.baudRate,    s.dialMode,         s.viewer,
          s.tildeDelay, s.redialPause, s.creditCardNumber, s.creditCardPrefix,
          s.dialPrefix, s.initString,  s.hangUpCommand,    s.ignoreNumbers};
}

int CheckSettings(const ConfigFormValues& values, Settings& s) {
  s.comPort = values[0];
  s.baudRate = values[1];
  s.dialMode = values[2];
  s.viewer = values[3];
  s.tildeDelay = values[4];
  s.redialPause = values[5];
  s.creditCardNumber = values[6];
  s.creditCardPrefix = values[7];
  s.dialPrefix = values[8];
  s.initString = UpperLetters(values[9]);
  s.hangUpCommand = UpperLetters(values[10]);
  s.ignoreNumbers = values[11];

  s.comPortNumber = RoundedValue(s.comPort);
  if (s.comPortNumber == 0) return 1;
  const int baud = RoundedValue(s.baudRate);
  if (baud != 300 && baud != 1200 && baud != 2400 && baud != 9600) return 2;
  if (s.dialMode.empty()) return 3;
  if (s.viewer.empty() || s.viewer.find('.') != std::string::npos) return 4;
  s.tildeDelayNumber = RoundedValue(s.tildeDelay);
  if (s.tildeDelayNumber == 0) return 5;
  if (s.initString.empty()) return 10;
  if (s.hangUpCommand.empty()) return 11;

  const std::string lineEnd = "^M";
  const std::size_t first = s.initString.find(lineEnd);
  if (first != std::string::npos && first + lineEnd.size() == s.initString.size())
    s.initString.erase(first);
  return 0;
}

void FillDefaults(Settings& s) {
  const std::pair<std::string*, const char*> defaults[] = {
      {&s.comPort, "1"},          {&s.baudRate, "2400"}, {&s.dialMode, "T"},
      {&s.viewer, "TYPE"},        {&s.tildeDelay, "2"},  {&s.initString, "AT S7=45 M1 X4 V1 Q0 L3"},
      {&s.hangUpCommand, "ATH0"}, {&s.redialPause, "5"}, {&s.creditCardPrefix, "0-"},
  };
  for (const auto& [setting, value] : defaults)
    if (setting->empty()) *setting = value;
  SyncNumericCopies(s);
}

void SyncNumericCopies(Settings& s) {
  s.comPortNumber = RoundedValue(s.comPort);
  s.tildeDelayNumber = RoundedValue(s.tildeDelay);
}

}  // namespace telorin
