/*
 * Reads, writes, checks and completes the configuration by walking one constant table, in which
 * each line of the file names the member that holds its value. ParseConfig and FormatConfig follow
 * the table in file order, while the form functions follow kConfigForm, the same entries sorted by
 * field number. The member pointers are used without null tests, because WellFormed proves the
 * table's shape when the program is built. Port and tilde delay are held twice, as text and as
 * number; the text leads and the number is recomputed from it.
 */
#include "store/settings.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/letters.h"
#include "store/phone_list.h"

namespace telorin {

namespace {

bool PortGiven(const std::string& v) { return RoundedValue(v) != 0; }
// The form field's allowed characters, "0123469", are just the digits these four rates need, so a
// new rate may need that string widened too.
bool KnownBaudRate(const std::string& v) {
  const int baud = RoundedValue(v);
  return baud == 300 || baud == 1200 || baud == 2400 || baud == 9600;
}
bool Given(const std::string& v) { return !v.empty(); }
// A dot anywhere fails, so the viewer is named without an extension.
bool ViewerGiven(const std::string& v) { return !v.empty() && v.find('.') == std::string::npos; }
bool TildeDelayGiven(const std::string& v) { return RoundedValue(v) != 0; }

// A trailing "^M" is cut, once, where it is the string's first.
void CutFinalCaretM(std::string& v) {
  // "ATZ^M" becomes "ATZ", but "AT^MZ^M" stays whole: its first "^M" is at index 2 and does not
  // end the string.
  const std::string lineEnd = "^M";
  const std::size_t first = v.find(lineEnd);
  if (first != std::string::npos && first + lineEnd.size() == v.size()) v.erase(first);
}

constexpr ConfigLine Macro(int line, char letter) { return {.line = line, .macro = letter}; }
// kNumber is what sends ParseConfig and FormatConfig to the option member, so it has to be set
// together with the option pointer.
constexpr ConfigLine Option(int line, int DialOptions::*option) {
  return {.line = line, .option = option, .value = LineValue::kNumber};
}

using S = Settings;
using O = DialOptions;

}  // namespace

// clang-format off
constexpr ConfigLine kConfigLines[kConfigLineCount] = {
    {.line = 1, .setting = &S::comPort, .number = &S::comPortNumber, .byDefault = "1",
     .form = {.number = 1, .question = "What COM port does your modem use?", .questionRow = 2,
              .row = 3, .col = 59, .width = 1, .allowed = "12", .check = PortGiven}},
    {.line = 2, .setting = &S::baudRate, .byDefault = "2400",
     .form = {.number = 2, .question = "What baud rate do you want to use?", .questionRow = 3,
              .row = 4, .col = 59, .width = 4, .allowed = "0123469", .check = KnownBaudRate}},
    {.line = 3, .setting = &S::viewer, .value = LineValue::kCapitals, .byDefault = "TYPE",
     .form = {.number = 4, .question = "What file viewer do you use?", .questionRow = 5, .row = 6,
              .col = 59, .width = 8, .check = ViewerGiven}},
    {.line = 4, .setting = &S::dialMode, .value = LineValue::kCapitals, .byDefault = "T",
     .form = {.number = 3, .question = "Do you prefer Pulse or Tone dialing?", .questionRow = 4,
              .row = 5, .col = 59, .width = 1, .capitals = true, .allowed = "TP",
              .check = Given}},
    {.line = 5, .setting = &S::tildeDelay, .number = &S::tildeDelayNumber, .byDefault = "2",
     .form = {.number = 5, .question = "How many seconds to delay for the ~ sign?",
              .questionRow = 6, .row = 7, .col = 59, .width = 1, .allowed = "123456789",
              .check = TildeDelayGiven}},
    {.line = 6, .setting = &S::initString, .byDefault = "AT S7=45 M1 X4 V1 Q0 L3",
     .form = {.number = 10, .question = "What is your modem's initialization string?",
              .questionRow = 16, .row = 18, .col = 15, .width = 50, .storedInCapitals = true,
              .check = Given, .tidy = CutFinalCaretM}},
    {.line = 7, .setting = &S::hangUpCommand, .byDefault = "ATH0",
     .form = {.number = 11, .question = "What is your modem's hang up command?",
              .questionRow = 18, .row = 20, .col = 15, .width = 50, .storedInCapitals = true,
              .check = Given}},
    {.line = 8, .setting = &S::ignoreNumbers,
     .form = {.number = 12, .question = "What numbers to ignore when dialing a number?",
              .questionRow = 20, .row = 22, .col = 15, .width = 50, .allowed = "0123456789-()"}},
    Macro(9, 'A'),
    Macro(10, 'B'),
    Macro(11, 'C'),
    Macro(12, 'D'),
    Macro(13, 'E'),
    Macro(14, 'F'),
    Macro(15, 'G'),
    Macro(16, 'H'),
    Macro(17, 'I'),
    Macro(18, 'J'),
    {.line = 19, .setting = &S::redialPause, .byDefault = "5",
     .form = {.number = 6, .question = "How many seconds to pause before redialing?",
              .questionRow = 7, .row = 8, .col = 59, .width = 1, .allowed = "0123456789"}},
    {.line = 20, .setting = &S::creditCardNumber,
     .form = {.number = 7, .question = "What is your telephone credit card number?",
              .questionRow = 9, .row = 11, .col = 15, .width = 50, .capitals = true,
              .allowed = "0123456789-()T"}},
    {.line = 21, .setting = &S::creditCardPrefix, .byDefault = "0-",
     .form = {.number = 8, .question = "What prefix do you use for a credit card call?",
              .questionRow = 11, .row = 13, .col = 15, .width = 50, .allowed = "0123456789-()"}},
    {.line = 22, .setting = &S::dialPrefix,
     .form = {.number = 9, .question = "What is your normal dialing prefix?", .questionRow = 13,
              .row = 15, .col = 15, .width = 50, .allowed = "0123456789-()W,~"}},
    Option(23, &O::useKeypadTones),
    Option(24, &O::useCreditCard),
    Option(25, &O::useDialPrefix),
    Option(26, &O::useRedial),
    Option(27, &O::useNoteTaking),
};
// clang-format on

namespace {

// The table's shape, checked when it is built: the lines in order, one place
// for each value, the macros A to J once each, the form's fields numbered 1
// to 12 once each, numbers, defaults and fields only for settings.
constexpr bool WellFormed() {
  int macros = 0;
  int fieldsSeen[kConfigFormFields + 1] = {};
  for (int i = 0; i < kConfigLineCount; ++i) {
    const ConfigLine& l = kConfigLines[i];
    // ParseConfig pairs file lines with entries by index alone, so an entry out of place would put
    // a value into the wrong member.
    if (l.line != i + 1) return false;
    const int places = (l.setting != nullptr) + (l.macro != 0) + (l.option != nullptr);
    if (places != 1) return false;
    // Without this, the kNumber branches could go through a null option pointer, or TextOf could
    // return nullptr for a line treated as text.
    if ((l.value == LineValue::kNumber) != (l.option != nullptr)) return false;
    // The count rises only on macro lines, so it is also the offset of the letter due next: the
    // third macro line has to be 'C'.
    if (l.macro != 0 && l.macro != 'A' + macros++) return false;
    const bool onForm = l.form.number != 0;
    if (l.setting == nullptr && (onForm || l.number != nullptr || l.byDefault != nullptr))
      return false;
    if (onForm != (l.form.question != nullptr)) return false;
    // The range has to be tested before the number is used as an index into fieldsSeen just below.
    if (l.form.number < 0 || l.form.number > kConfigFormFields) return false;
    if (onForm && fieldsSeen[l.form.number]++ != 0) return false;
  }
  for (int f = 1; f <= kConfigFormFields; ++f)
    if (fieldsSeen[f] != 1) return false;
  // One text for each letter keeps the index that TextOf derives from a letter inside the macro
  // table.
  return macros == std::tuple_size_v<MacroTable>;
}
static_assert(WellFormed());

constexpr std::array<const ConfigLine*, kConfigFormFields> FormOrder() {
  std::array<const ConfigLine*, kConfigFormFields> order{};
  for (const ConfigLine& l : kConfigLines)
    if (l.form.number != 0) order[static_cast<std::size_t>(l.form.number - 1)] = &l;
  return order;
}

// The text a line holds, nullptr for a dial option.
template <typename ConfigT>
auto TextOf(ConfigT& c, const ConfigLine& l) -> decltype(&c.macros[0]) {
  // ConfigT may be const or not, and the returned pointer follows it, so ParseConfig writes
  // through the same lookup that FormatConfig reads through.
  if (l.setting != nullptr) return &(c.settings.*l.setting);
  if (l.macro != 0) return &c.macros[static_cast<std::size_t>(l.macro - 'A')];
  return nullptr;
}

}  // namespace

constexpr std::array<const ConfigLine*, kConfigFormFields> kConfigForm = FormOrder();

bool ParseConfig(const std::vector<std::string>& lines, Config& config) {
  // Lines beyond the table are ignored, and a longer file still counts as complete.
  const std::size_t present = std::min(lines.size(), std::size_t{kConfigLineCount});
  for (std::size_t i = 0; i < present; ++i) {
    const ConfigLine& l = kConfigLines[i];
    const std::string& line = lines[i];
    // Options are dealt with first because TextOf has no text to give for them.
    if (l.value == LineValue::kNumber) {
      config.options.*l.option = RoundedValue(line);
      continue;
    }
    std::string& text = *TextOf(config, l);
    text = l.value == LineValue::kCapitals ? UpperLetters(line) : line;
    if (l.number != nullptr) config.settings.*l.number = RoundedValue(text);
  }
  return present == std::size_t{kConfigLineCount};
}

std::string FormatConfig(const Config& config) {
  std::string out;
  for (const ConfigLine& l : kConfigLines) {
    if (l.value == LineValue::kNumber) {
      // The stored number is written, not the on or off state, so a 2 survives a read and a write.
      // The space in front stands where a minus sign would: 0 gives " 0 ", -1 gives "-1 ".
      const int option = config.options.*l.option;
      if (option >= 0) out += ' ';
      out += std::to_string(option);
      out += ' ';
    } else {
      out += *TextOf(config, l);
    }
    out += files::kLineEnd;
  }
  return out;
}

ConfigFormValues FormValuesFrom(const Settings& s) {
  ConfigFormValues values;
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = s.*kConfigForm[i]->setting;
  return values;
}

int CheckSettings(const ConfigFormValues& values, Settings& s) {
  // Everything is stored before the first check, so when a check fails the settings already hold
  // the new texts, the refused one included.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const FormField& f = kConfigForm[i]->form;
    s.*kConfigForm[i]->setting = f.storedInCapitals ? UpperLetters(values[i]) : values[i];
  }
  // A numeric copy follows its text when the text's check is reached.
  for (const ConfigLine* l : kConfigForm) {
    const std::string& value = s.*l->setting;
    // The copy is set before its own check. With a refused baud rate, field 2, the port number is
    // already new while the tilde delay number, field 5, still has its old value.
    if (l->number != nullptr) s.*l->number = RoundedValue(value);
    if (l->form.check != nullptr && !l->form.check(value)) return l->form.number;
  }
  // Tidying waits until all checks pass, so a form sent back keeps its text as entered apart from
  // capitals. As the capitals were applied above, a typed "^m" is cut as well.
  for (const ConfigLine* l : kConfigForm)
    if (l->form.tidy != nullptr) l->form.tidy(s.*l->setting);
  return 0;
}

void FillDefaults(Settings& s) {
  // Only empty texts are filled; a value that would fail its check stays for the form to refuse.
  // Just settings carry defaults, which WellFormed ensures, so the setting pointer is valid here.
  for (const ConfigLine& l : kConfigLines)
    if (l.byDefault != nullptr && (s.*l.setting).empty()) s.*l.setting = l.byDefault;
  SyncNumericCopies(s);
}

void SyncNumericCopies(Settings& s) {
  // Needed after any change to the texts that bypasses ParseConfig and CheckSettings, as the
  // defaults do.
  for (const ConfigLine& l : kConfigLines)
    if (l.number != nullptr) s.*l.number = RoundedValue(s.*l.setting);
}

}  // namespace telorin
