#include "store/house_conf.h"

#include <cctype>
#include <exception>

#include "platform/files.h"
#include "platform/letters.h"
#include "platform/outside_text.h"

namespace telorin {
namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Each parser returns "" when it took the value, else what is wrong with it.
using Parse = std::string (*)(std::string_view value, HouseConf& conf);

std::string ParseScreening(std::string_view v, HouseConf& c) {
  if (v == "listed")
    c.screening = Screening::kListed;
  else if (v == "known-only")
    c.screening = Screening::kKnownOnly;
  else if (v == "off")
    c.screening = Screening::kOff;
  else
    return "screening takes listed, known-only or off";
  return "";
}

std::string ParseBlockAction(std::string_view v, HouseConf& c) {
  if (v == "hang-up")
    c.blockAction = BlockAction::kHangUp;
  else if (v == "fax-tone")
    c.blockAction = BlockAction::kFaxTone;
  else
    return "block-action takes hang-up or fax-tone";
  return "";
}

std::string ParseCountry(std::string_view v, HouseConf& c) {
  std::string_view digits = v;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (AllDigits(digits) && digits.size() <= 3 && digits.front() != '0') {
    c.country = std::string(digits);
    return "";
  }
  if (v.size() == 2 && std::isalpha(static_cast<unsigned char>(v[0])) &&
      std::isalpha(static_cast<unsigned char>(v[1]))) {
    c.country.clear();
    for (char ch : v) c.country += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return "";
  }
  return "country takes a calling code (44) or a region code (GB)";
}

std::string ParseInternationalPrefix(std::string_view v, HouseConf& c) {
  if (!AllDigits(v) || v.size() > 6) return "international-prefix takes digits (00, 011)";
  c.internationalPrefix = std::string(v);
  return "";
}

std::string ParseTrunkPrefix(std::string_view v, HouseConf& c) {
  if (!AllDigits(v) || v.size() > 6) return "trunk-prefix takes digits (0, 1)";
  c.trunkPrefix = std::string(v);
  return "";
}

struct HouseConfRow {
  const char* key;
  Parse parse;
};

constexpr HouseConfRow kHouseConfRows[] = {
    {"screening", ParseScreening},      {"block-action", ParseBlockAction},
    {"country", ParseCountry},          {"international-prefix", ParseInternationalPrefix},
    {"trunk-prefix", ParseTrunkPrefix},
};

}  // namespace

std::optional<HouseConfProblem> ParseHouseConf(std::string_view text, HouseConf& conf) {
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
      text.remove_prefix(end + (crlf ? 2 : 1));
    }
    ++number;
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#') continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
      return HouseConfProblem{number, "a line that is not \"key = value\""};
    std::string_view key = TrimBlanks(line.substr(0, eq));
    std::string_view value = TrimBlanks(line.substr(eq + 1));
    const HouseConfRow* row = nullptr;
    for (const HouseConfRow& r : kHouseConfRows)
      if (key == r.key) row = &r;
    if (row == nullptr)
      return HouseConfProblem{
          number, "unknown setting \"" + CleanOutsideText(key, OutsideEncoding::kUtf8) + "\""};
    std::string wrong = row->parse(value, conf);
    if (!wrong.empty()) return HouseConfProblem{number, wrong};
  }
  return std::nullopt;
}

HouseConfRead ReadHouseConf() {
  HouseConfRead result;
  std::optional<std::string> text;
  try {
    text = files::ReadIfPresent(kHouseConfFile, 64 * 1024);
  } catch (const std::exception& e) {
    result.problem = files::ResolveName(kHouseConfFile) + ": cannot be read (" + e.what() + ")";
    return result;
  }
  if (!text) return result;
  HouseConf conf;
  if (auto bad = ParseHouseConf(*text, conf)) {
    result.problem =
        files::ResolveName(kHouseConfFile) + ":" + std::to_string(bad->line) + ": " + bad->what;
    return result;
  }
  result.conf = conf;
  return result;
}

}  // namespace telorin
