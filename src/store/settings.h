// The configuration: the modem and port settings, the ten macro texts and the
// five dial options, kept in "qd.cnf" (27 lines, CR LF).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace telorin {

constexpr const char* kConfigFile = "qd.cnf";

struct Settings {
  std::string comPort;           // line 1
  int comPortNumber = 0;         // rounded value of comPort
  std::string baudRate;          // 2
  std::string viewer;            // 3 (capitals when read)
  std::string dialMode;          // 4 (capitals when read)
  std::string tildeDelay;        // 5
  int tildeDelayNumber = 0;      // rounded value of tildeDelay
  std::string initString;        // 6
  std::string hangUpCommand;     // 7
  std::string ignoreNumbers;     // 8
  std::string redialPause;       // 19
  std::string creditCardNumber;  // 20
  std::string creditCardPrefix;  // 21
  std::string dialPrefix;        // 22

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Macro texts for the letters A to J (lines 9 to 18).
using MacroTable = std::array<std::string, 10>;

// A dial option is on only when it holds 1, as the panel shows it: any other
// value a hand edit leaves (2, -1) is off on the panel, for the keys and in
// the dialer. Every test of an option goes through here.
constexpr bool DialOptionOn(int value) { return value == 1; }

// The file's value is held as read (rounded), so a hand-edited 2 stays 2 (and
// counts as off) and is written back as " 2 ".
struct DialOptions {
  int useKeypadTones = 0;  // line 23
  int useCreditCard = 0;   // 24
  int useDialPrefix = 0;   // 25
  int useRedial = 0;       // 26
  int useNoteTaking = 0;   // 27

  friend bool operator==(const DialOptions&, const DialOptions&) = default;
};

struct Config {
  Settings settings;
  MacroTable macros;
  DialOptions options;

  friend bool operator==(const Config&, const Config&) = default;
};

// How a line of "qd.cnf" holds its value.
enum class LineValue {
  kText,      // the line as it stands
  kCapitals,  // the line in capitals once read
  kNumber,    // a dial option: the line's rounded value, written as " 1 " (or "-1 ")
};

// A setting's field on the configuration form: its number (the order the
// form is edited and checked in), its question and where the question stands
// (row inside the window), the field (screen row, column, width, capitals as
// typed, the characters it takes, "" = any), whether the value is stored in
// capitals (the modem commands), its check (nullptr: any value passes) and a
// tidying of the stored value once every check has passed.
struct FormField {
  int number = 0;  // 0: not on the form
  const char* question = nullptr;
  int questionRow = 0;
  int row = 0, col = 0, width = 0;
  bool capitals = false;
  const char* allowed = "";
  bool storedInCapitals = false;
  bool (*check)(const std::string& value) = nullptr;
  void (*tidy)(std::string& value) = nullptr;
};

// One line of "qd.cnf": where its value is held (a setting, a macro letter or
// a dial option: exactly one), how the line holds it, the setting's numeric
// copy (kept at the text's rounded value), its default (put into an empty
// setting before the form is shown; nullptr: none) and its form field.
// Reading, writing, the defaults, the form and its checks all follow this
// table.
struct ConfigLine {
  int line;
  std::string Settings::*setting = nullptr;
  char macro = 0;  // 'A' to 'J'
  int DialOptions::*option = nullptr;
  LineValue value = LineValue::kText;
  int Settings::*number = nullptr;
  const char* byDefault = nullptr;
  FormField form = {};
};

constexpr int kConfigLineCount = 27;
constexpr int kConfigFormFields = 12;

// Every line of the file, in file order.
extern const ConfigLine kConfigLines[kConfigLineCount];

// The lines on the configuration form, in field order.
extern const std::array<const ConfigLine*, kConfigFormFields> kConfigForm;

// Reads the lines of "qd.cnf" into `config` in place, in file order. Returns
// true when all 27 lines were there; otherwise the values up to the missing
// line are read and the rest keep what they held.
bool ParseConfig(const std::vector<std::string>& lines, Config& config);

// The "qd.cnf" contents (27 lines, CR LF).
std::string FormatConfig(const Config& config);

// The twelve values of the configuration form, in field order:
// comPort, baudRate, dialMode, viewer, tildeDelay, redialPause,
// creditCardNumber, creditCardPrefix, dialPrefix, initString, hangUpCommand,
// ignoreNumbers.
using ConfigFormValues = std::array<std::string, kConfigFormFields>;

ConfigFormValues FormValuesFrom(const Settings& s);

// Stores the form values into the settings (initString and hangUpCommand in
// capitals) and checks them in field order, each numeric copy following its
// text when its check is reached. Returns 0 when they pass (and the values
// are tidied: a trailing "^M" cut from initString), else the form field to go
// back to.
int CheckSettings(const ConfigFormValues& values, Settings& s);

// Puts the defaults into empty settings (the configuration screen does this
// before it shows the form) and brings the numeric copies in step with the
// texts, so a value shown on the form is the value the dialer uses.
void FillDefaults(Settings& s);

// Sets the numeric copies (port number, tilde delay) from their texts.
void SyncNumericCopies(Settings& s);

}  // namespace telorin
