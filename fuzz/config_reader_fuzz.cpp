// Reads arbitrary bytes as "qd.cnf" and checks that writing gives exactly 27
// CR LF lines that read back to the same configuration; the first twelve lines
// also go through the form checks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "require.h"
#include "store/settings.h"

namespace {

using fuzz::Require;

// Looks at ASCII a to z only, whatever the locale; bytes above 127 do not count as letters.
bool HasSmallLetter(const std::string& text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telorin;
  const std::vector<std::string> lines =
      telorin::files::SplitLines(std::string(reinterpret_cast<const char*>(data), size));
  Config config;
  // Checks both directions: 26 lines must give false, 27 or more true. A short file does not end
  // the run; the checks below must hold for whatever config it left.
  Require(ParseConfig(lines, config) == (lines.size() >= 27), "true exactly with 27 lines");
  Require(!HasSmallLetter(config.settings.viewer), "viewer in capitals");
  Require(!HasSmallLetter(config.settings.dialMode), "dial mode in capitals");

  const std::string file = FormatConfig(config);
  const std::vector<std::string> written = telorin::files::SplitLines(file);
  Require(written.size() == 27, "27 lines written");
  // Putting CR LF back after each split line must rebuild the file exactly, which catches a bare
  // LF or an unfinished last line.
  std::string joined;
  for (const std::string& line : written) joined += line + "\r\n";
  Require(joined == file, "every line ends in CR LF");
  Config back;
  Require(ParseConfig(written, back), "a written file is whole");
  Require(back == config, "a written file reads back the same");

  ConfigFormValues values;
  // Takes the raw input lines, not the parsed config, so the form checks also meet text that
  // ParseConfig might have changed.
  for (std::size_t i = 0; i < values.size() && i < lines.size(); ++i) values[i] = lines[i];
  Settings checked;
  const int field = CheckSettings(values, checked);
  Require(field == 0 || field == 1 || field == 2 || field == 3 || field == 4 || field == 5 ||
              field == 10 || field == 11,
          "a failed check names a checked field");
  // Must hold even when a field has failed its check.
  Require(!HasSmallLetter(checked.initString) && !HasSmallLetter(checked.hangUpCommand),
          "modem commands in capitals");
  if (field == 0) {
    Require(checked.comPortNumber != 0 && checked.tildeDelayNumber != 0, "numbers set");
    Require(!checked.viewer.empty() && checked.viewer.find('.') == std::string::npos,
            "viewer without extension");
    // Works out the expected string separately. Capitals come first, so a typed "^m" counts too:
    // "atz^m" becomes "ATZ^M", first is 3, 3 + 2 equals the length 5, and "ATZ" remains. In
    // "AT^MZ^M" the first mark is at 2, not at the end, so nothing is cut.
    std::string typed = values[9];
    for (char& c : typed)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::size_t first = typed.find("^M");
    const bool cut = first != std::string::npos && first + 2 == typed.size();
    Require(checked.initString == (cut ? typed.substr(0, first) : typed),
            "only a first, final ^M is cut");
  }
  return 0;
}
