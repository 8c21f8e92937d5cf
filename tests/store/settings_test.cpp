/*
 * Checks the 27-line configuration file and the form through which its settings are edited.
 * ParseConfig reads lines into a Config and FormatConfig writes them back; CheckSettings stores
 * the twelve form values in a Settings and returns the number of the first field that fails, or 0.
 * FillDefaults supplies values for empty settings, and FormValuesFrom turns settings into form
 * values again. The port and the tilde delay are held twice, as text and as a number, and much of
 * the testing is about when the number follows the text. File order and form order differ, so both
 * are checked field by field.
 */
#include "store/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace telorin {
namespace {

// A configuration file as the program writes it, every line told apart.
const std::vector<std::string> kFileLines = {"2",
                                             "9600",
                                             "MORE",
                                             "P",
                                             "3",
                                             "AT&F S7=30 ^M",
                                             "ATH",
                                             "1-(800)",
                                             "macro A",
                                             "",
                                             "C, with \"quotes\"",
                                             "macro D",
                                             "macro E",
                                             "macro F",
                                             "macro G",
                                             "macro H",
                                             "macro I",
                                             "\x8E\x99 J",
                                             "0",
                                             "1234-5678",
                                             "10-10-",
                                             "9W",
                                             " 1 ",
                                             " 0 ",
                                             " 1 ",
                                             " 1 ",
                                             " 0 "};

// Ends the last line with CR LF too, as FormatConfig does, so the results can be compared
// directly.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

TEST(ParseConfig, ReadsTheLinesIntoTheirFieldsInFileOrder) {
  Config c;
  ASSERT_TRUE(ParseConfig(kFileLines, c));
  const Settings& s = c.settings;
  EXPECT_EQ(s.comPort, "2");
  EXPECT_EQ(s.comPortNumber, 2);
  EXPECT_EQ(s.baudRate, "9600");
  EXPECT_EQ(s.viewer, "MORE");
  EXPECT_EQ(s.dialMode, "P");
  EXPECT_EQ(s.tildeDelay, "3");
  EXPECT_EQ(s.tildeDelayNumber, 3);
  EXPECT_EQ(s.initString, "AT&F S7=30 ^M");
  EXPECT_EQ(s.hangUpCommand, "ATH");
  EXPECT_EQ(s.ignoreNumbers, "1-(800)");
  EXPECT_EQ(c.macros, (MacroTable{"macro A", "", "C, with \"quotes\"", "macro D", "macro E",
                                  "macro F", "macro G", "macro H", "macro I", "\x8E\x99 J"}));
  EXPECT_EQ(s.redialPause, "0");
  EXPECT_EQ(s.creditCardNumber, "1234-5678");
  EXPECT_EQ(s.creditCardPrefix, "10-10-");
  EXPECT_EQ(s.dialPrefix, "9W");
  EXPECT_EQ(c.options, (DialOptions{1, 0, 1, 1, 0}));
}

TEST(FormatConfig, WritesTheFileItWasReadFromByteForByte) {
  Config c;
  ASSERT_TRUE(ParseConfig(kFileLines, c));
  EXPECT_EQ(FormatConfig(c), Joined(kFileLines));
}

TEST(FormatConfig, WritesTwentySevenLinesThatReadBackTheSame) {
  // The numbers are set to agree with their texts because ParseConfig derives them again. With
  // comPort "1" and a comPortNumber of 0, the final comparison with c would fail.
  Config c;
  c.settings.comPort = "1";
  c.settings.comPortNumber = 1;
  c.settings.viewer = "TYPE";
  c.settings.tildeDelay = "9";
  c.settings.tildeDelayNumber = 9;
  c.settings.initString = "at z";  // only the viewer and dial mode become capitals when read
  c.macros[9] = "last macro";
  c.options = {0, 1, 0, 0, 1};
  const std::string file = FormatConfig(c);
  const std::vector<std::string> lines = files::SplitLines(file);
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(Joined(lines), file);  // every line ends in CR LF, nothing else
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 22, lines.end()),
            (std::vector<std::string>{" 0 ", " 1 ", " 0 ", " 0 ", " 1 "}));
  Config back;
  ASSERT_TRUE(ParseConfig(lines, back));
  EXPECT_EQ(back, c);
}

TEST(ParseConfig, EveryLineHasAPlaceOfItsOwn) {
  // Every line told apart, the dial options too, so two lines that swapped
  // places would not read back the same.
  std::vector<std::string> lines;
  for (int i = 1; i <= 22; ++i) lines.push_back("L" + std::to_string(i));
  const std::vector<std::string> options = {" 3 ", " 2 ", " 1 ", " 0 ", "-1 "};
  lines.insert(lines.end(), options.begin(), options.end());
  Config c;
  ASSERT_TRUE(ParseConfig(lines, c));
  const Settings& s = c.settings;
  const std::vector<std::string> settings = {s.comPort,          s.baudRate,         s.viewer,
                                             s.dialMode,         s.tildeDelay,       s.initString,
                                             s.hangUpCommand,    s.ignoreNumbers,    s.redialPause,
                                             s.creditCardNumber, s.creditCardPrefix, s.dialPrefix};
  EXPECT_EQ(settings, (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8",
                                                "L19", "L20", "L21", "L22"}));
  EXPECT_EQ(c.macros,
            (MacroTable{"L9", "L10", "L11", "L12", "L13", "L14", "L15", "L16", "L17", "L18"}));
  EXPECT_EQ(c.options, (DialOptions{3, 2, 1, 0, -1}));
  EXPECT_EQ(FormatConfig(c), Joined(lines));
}

TEST(ParseConfig, TurnsViewerAndDialModeIntoCapitals) {
  std::vector<std::string> lines = kFileLines;
  // Only plain letters change; the byte \x84 stays as it is. The init string keeps its small
  // letters here, unlike in CheckSettings.
  lines[2] = "list\x84x";
  lines[3] = "t";
  lines[5] = "at z";
  Config c;
  ASSERT_TRUE(ParseConfig(lines, c));
  EXPECT_EQ(c.settings.viewer, "LIST\x84X");
  EXPECT_EQ(c.settings.dialMode, "T");
  EXPECT_EQ(c.settings.initString, "at z");
}

TEST(ParseConfig, ReadsDialOptionsAsNumbers) {
  const struct {
    std::string line;
    int value;
  } cases[] = {{" 0 ", 0}, {" 1 ", 1}, {"1", 1},   {"  1  ", 1}, {"\t1", 1},
               {"", 0},    {"abc", 0}, {" 2 ", 2}, {"-1", -1},   {" 1.4 ", 1}};
  for (const auto& c : cases) {
    std::vector<std::string> lines = kFileLines;
    // Index 26 is the last line, which holds useNoteTaking. Blanks and tabs around the number do
    // not matter, text without a number gives 0, and 1.4 is rounded to 1.
    lines[26] = c.line;
    Config config;
    ASSERT_TRUE(ParseConfig(lines, config));
    EXPECT_EQ(config.options.useNoteTaking, c.value) << '"' << c.line << '"';
  }
}

TEST(FormatConfig, WritesOtherOptionValuesWithTheirSign) {
  Config c;
  c.options = {2, -1, 0, 1, 0};
  // A value that is not negative has a blank on both sides. A minus sign takes the place of the
  // first blank, so the field stays three characters wide.
  const std::vector<std::string> lines = files::SplitLines(FormatConfig(c));
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[22], " 2 ");
  EXPECT_EQ(lines[23], "-1 ");
}

TEST(ParseConfig, AShortFileLeavesTheMissingValuesAsTheyWere) {
  Config before;
  ASSERT_TRUE(ParseConfig(files::SplitLines(Joined(kFileLines)), before));
  // The new lines differ from the old ones throughout, the options by swapping 0 and 1, so a value
  // taken from the wrong side is bound to show.
  std::vector<std::string> fresh(27);
  for (std::size_t i = 0; i < 22; ++i) fresh[i] = "NEW" + std::to_string(i + 1);
  fresh[0] = "1";
  fresh[4] = "7";
  for (std::size_t i = 22; i < 27; ++i) fresh[i] = kFileLines[i] == " 1 " ? " 0 " : " 1 ";

  for (std::size_t present : {0u, 1u, 4u, 5u, 22u, 23u, 26u}) {
    Config c = before;
    // The result is false, but the lines that were present are stored all the same. With 5 lines,
    // the first five values are new and the other 22 are those of before.
    EXPECT_FALSE(ParseConfig({fresh.begin(), fresh.begin() + present}, c)) << present;
    std::vector<std::string> expected = kFileLines;
    std::copy(fresh.begin(), fresh.begin() + present, expected.begin());
    EXPECT_EQ(FormatConfig(c), Joined(expected)) << present;
    // The numbers change together with their own lines, not at the end of a complete read.
    EXPECT_EQ(c.settings.comPortNumber, present >= 1 ? 1 : 2) << present;
    EXPECT_EQ(c.settings.tildeDelayNumber, present >= 5 ? 7 : 3) << present;
  }
}

TEST(ParseConfig, IgnoresLinesAfterTheTwentySeventh) {
  std::vector<std::string> lines = kFileLines;
  lines.push_back("2");
  lines.push_back("stray");
  Config c;
  ASSERT_TRUE(ParseConfig(lines, c));
  EXPECT_EQ(FormatConfig(c), Joined(kFileLines));
}

// Values that pass every check, in form order.
ConfigFormValues PassingValues() {
  // The form puts the dial mode before the viewer, whereas in the file the viewer comes first.
  return {"1", "2400", "T", "TYPE", "2", "5", "", "0-", "", "AT S7=45 M1 X4 V1 Q0 L3", "ATH0", ""};
}

// The order must be that of ConfigFormValues, because these are used as indexes into it. They
// count from 0 while CheckSettings counts fields from 1, so kInit is 9 and its failure is reported
// as 10.
enum Field {
  kComPort,
  kBaud,
  kDialMode,
  kViewer,
  kTilde,
  kRedialPause,
  kCardNumber,
  kCardPrefix,
  kDialPrefix,
  kInit,
  kHangUp,
  kIgnore
};

TEST(CheckSettings, SendsTheUserBackToTheFirstFieldThatFails) {
  // The baud rate must be a whole accepted value: 4, 6 and 20 are refused although they occur
  // inside 2400, 9600 and 1200. A viewer with a dot in it is refused, even a lone dot. Fields 6 to
  // 9 and 12 may be empty. The cases with two bad fields fix the order of the checks, since the
  // lower field has to be the one returned.
  const struct {
    std::vector<std::pair<Field, std::string>> changes;
    int field;
  } cases[] = {
      {{}, 0},
      {{{kComPort, ""}}, 1},
      {{{kComPort, "2"}}, 0},
      {{{kBaud, "4800"}}, 2},
      {{{kBaud, "19200"}}, 2},
      {{{kBaud, "4"}}, 2},
      {{{kBaud, "6"}}, 2},
      {{{kBaud, "20"}}, 2},
      {{{kBaud, ""}}, 2},
      {{{kBaud, "300"}}, 0},
      {{{kBaud, "1200"}}, 0},
      {{{kBaud, "9600"}}, 0},
      {{{kDialMode, ""}}, 3},
      {{{kViewer, ""}}, 4},
      {{{kViewer, "LIST.COM"}}, 4},
      {{{kViewer, "."}}, 4},
      {{{kTilde, ""}}, 5},
      {{{kInit, ""}}, 10},
      {{{kHangUp, ""}}, 11},
      {{{kRedialPause, "0"}}, 0},
      {{{kRedialPause, ""}}, 0},
      {{{kCardPrefix, ""}, {kCardNumber, ""}, {kDialPrefix, ""}, {kIgnore, ""}}, 0},
      {{{kComPort, ""}, {kBaud, "4800"}}, 1},
      {{{kBaud, "4800"}, {kDialMode, ""}}, 2},
      {{{kDialMode, ""}, {kViewer, ""}}, 3},
      {{{kViewer, "A.B"}, {kTilde, ""}}, 4},
      {{{kTilde, ""}, {kInit, ""}}, 5},
      {{{kInit, ""}, {kHangUp, ""}}, 10},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ConfigFormValues values = PassingValues();
    // Values not named in the case keep their passing ones, so only the changes can cause a
    // failure.
    for (const auto& [field, value] : cases[i].changes) values[field] = value;
    Settings s;
    EXPECT_EQ(CheckSettings(values, s), cases[i].field) << "case " << i;
  }
}

TEST(CheckSettings, StoresEveryValueBeforeChecking) {
  ConfigFormValues values = {"2",   "4800", "P",  "list", "3",    "0",
                             "12T", "10-",  "9,", "atz",  "ath1", "1-"};
  Settings s;
  s.tildeDelayNumber = 8;
  // Checking stops at the baud rate, field 2, but the values after it are already stored, with the
  // modem commands in capitals. The port was checked before that, so its number is up to date.
  EXPECT_EQ(CheckSettings(values, s), 2);
  EXPECT_EQ(FormValuesFrom(s), (ConfigFormValues{"2", "4800", "P", "list", "3", "0", "12T", "10-",
                                                 "9,", "ATZ", "ATH1", "1-"}));
  EXPECT_EQ(s.comPortNumber, 2);
  EXPECT_EQ(s.tildeDelayNumber, 8);  // its check was not reached
}

TEST(CheckSettings, CapitalisesTheModemCommandsOnly) {
  ConfigFormValues values = PassingValues();
  // The viewer is stored as typed here; it becomes capitals only when ParseConfig reads it from a
  // file.
  values[kViewer] = "less";
  values[kInit] = "at s7=45 &c1 \x87";
  values[kHangUp] = "ath0";
  Settings s;
  ASSERT_EQ(CheckSettings(values, s), 0);
  EXPECT_EQ(s.viewer, "less");
  EXPECT_EQ(s.initString, "AT S7=45 &C1 \x87");
  EXPECT_EQ(s.hangUpCommand, "ATH0");
  EXPECT_EQ(s.comPortNumber, 1);
  EXPECT_EQ(s.tildeDelayNumber, 2);
}

TEST(CheckSettings, CutsAFinalCaretMOnlyWhenItIsTheFirst) {
  // The first ^M in the text, in either letter case, is cut only if it is also the end. In AT^MZ^M
  // the first one stands in the middle, so both stay, and ATZ^M^M is kept for the same reason. A
  // lone ^M leaves an empty string and still passes, although an empty field is refused as field
  // 10.
  const struct {
    std::string typed;
    std::string stored;
  } cases[] = {
      {"ATZ^M", "ATZ"},   {"atz^m", "ATZ"},       {"AT^MZ^M", "AT^MZ^M"},
      {"AT^MZ", "AT^MZ"}, {"ATZ^M^M", "ATZ^M^M"}, {"ATZ^", "ATZ^"},
      {"^M", ""},         {"ATZ", "ATZ"},
  };
  for (const auto& c : cases) {
    ConfigFormValues values = PassingValues();
    values[kInit] = c.typed;
    Settings s;
    EXPECT_EQ(CheckSettings(values, s), 0) << c.typed;
    EXPECT_EQ(s.initString, c.stored) << c.typed;
  }
}

TEST(FillDefaults, FillsOnlyEmptySettings) {
  Settings empty;
  FillDefaults(empty);
  EXPECT_EQ(FormValuesFrom(empty), (ConfigFormValues{"1", "2400", "T", "TYPE", "2", "5", "", "0-",
                                                     "", "AT S7=45 M1 X4 V1 Q0 L3", "ATH0", ""}));

  // The four typed values must survive. The card number and the ignored characters stay empty
  // because their default is itself empty.
  Settings typed;
  typed.baudRate = "1200";
  typed.viewer = "MORE";
  typed.creditCardPrefix = "1-";
  typed.dialPrefix = "9,";
  FillDefaults(typed);
  EXPECT_EQ(FormValuesFrom(typed), (ConfigFormValues{"1", "1200", "T", "MORE", "2", "5", "", "1-",
                                                     "9,", "AT S7=45 M1 X4 V1 Q0 L3", "ATH0", ""}));
}

TEST(FillDefaults, NumericCopiesFollowTheTexts) {
  Settings empty;
  FillDefaults(empty);
  EXPECT_EQ(empty.comPortNumber, 1);
  EXPECT_EQ(empty.tildeDelayNumber, 2);

  Settings typed;
  typed.comPort = "2";
  typed.tildeDelay = "7";
  typed.tildeDelayNumber = 3;  // stale copy from an earlier failed check
  // The tilde delay is not empty, so its text is left alone, but the number is still worked out
  // again from it: 7 replaces the old 3.
  FillDefaults(typed);
  EXPECT_EQ(typed.comPortNumber, 2);
  EXPECT_EQ(typed.tildeDelayNumber, 7);
}

TEST(FillDefaults, AnEmptyConfigurationIsWrittenWithTheDefaults) {
  Config c;
  FillDefaults(c.settings);
  std::vector<std::string> expected = {"1",    "2400", "TYPE", "T", "2", "AT S7=45 M1 X4 V1 Q0 L3",
                                       "ATH0", ""};
  // The eight settings above are extended to 18 lines, which adds ten empty macros. Four more
  // settings and the five options then bring the file to 27 lines.
  expected.resize(18);  // no macros
  for (const char* line : {"5", "", "0-", "", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "})
    expected.push_back(line);
  EXPECT_EQ(FormatConfig(c), Joined(expected));
}

TEST(FormValues, MapFormFieldsToSettingsBothWays) {
  Settings s;
  // The values differ from one another, so two fields that changed places would be noticed. They
  // must also pass the checks: 300 is an accepted speed, the viewer has no dot, and A and B are
  // already capitals.
  ASSERT_EQ(CheckSettings({"1", "300", "P", "V", "4", "6", "7", "8", "9", "A", "B", "12"}, s), 0);
  EXPECT_EQ(s.comPort, "1");
  EXPECT_EQ(s.baudRate, "300");
  EXPECT_EQ(s.dialMode, "P");
  EXPECT_EQ(s.viewer, "V");
  EXPECT_EQ(s.tildeDelay, "4");
  EXPECT_EQ(s.redialPause, "6");
  EXPECT_EQ(s.creditCardNumber, "7");
  EXPECT_EQ(s.creditCardPrefix, "8");
  EXPECT_EQ(s.dialPrefix, "9");
  EXPECT_EQ(s.initString, "A");
  EXPECT_EQ(s.hangUpCommand, "B");
  EXPECT_EQ(s.ignoreNumbers, "12");
  EXPECT_EQ(FormValuesFrom(s),
            (ConfigFormValues{"1", "300", "P", "V", "4", "6", "7", "8", "9", "A", "B", "12"}));
}

}  // namespace
}  // namespace telorin
