#include "dialtext/caller_id.h"

#include <chrono>

#include "platform/cp437_translit.h"
#include "platform/letters.h"
#include "platform/outside_text.h"
#include "store/screening.h"

namespace telorin {
namespace {

// The lines that tell of a ring: in words or as a result number.
constexpr std::string_view kRingLines[] = {"RING", "2"};

// The tags kept, each with its field.
struct Tag {
  const char* name;
  std::string CallerId::*field;
};
constexpr Tag kTags[] = {
    {"DATE", &CallerId::date},
    {"TIME", &CallerId::time},
    {"NAME", &CallerId::name},
    {"NMBR", &CallerId::number},
};

bool IsPrivate(const std::string& upper) { return upper == "P" || upper == "PRIVATE"; }
bool IsOutOfArea(const std::string& upper) { return upper == "O" || upper == "OUT OF AREA"; }

// The number of `digits` at text[at..], -1 when they are not all digits.
int DigitsAt(const std::string& text, std::size_t at, std::size_t digits) {
  int v = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    // A text that ends too early gives -1 as well.
    if (i >= text.size() || !IsDigit(text[i])) return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// A field's value as CP437 without a control byte: UTF-8 where the whole
// value is valid UTF-8 (ASCII is), else Windows-1252, which gives every byte
// but five a printable character.
std::string ModemText(std::string_view raw) {
  const std::string clean = CleanOutsideText(raw, OutsideEncoding::kUtf8);
  std::u32string decoded;
  std::size_t badAt = 0;
  if (!DecodeUtf8(clean, decoded, badAt)) {
    decoded.clear();
    DecodeUtf8(Utf8FromWindows1252(clean), decoded, badAt);
  }
  // Written plainly a character may take several ("þ" is "th"): the value is
  // cut back to what a line may hold.
  std::string text = CleanOutsideText(Cp437Transliterated(decoded).text, OutsideEncoding::kBytes);
  if (text.size() > CallerIdReader::kMaxLine) text = TrimRight(text.substr(0, CallerIdReader::kMaxLine));
  return text;
}

}  // namespace

CallerIdNews CallerIdReader::Read(const ModemLine& line) {
  CallerIdNews news;
  if (line.cut) return news;
  const std::string_view text = line.text;
  const std::string upper = UpperLetters(std::string(text));
  for (std::string_view ring : kRingLines) {
    if (upper == ring) {
      ++news.rings;
      return news;
    }
  }
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return news;
  const std::string tag = UpperLetters(std::string(TrimBlanks(text.substr(0, eq))));
  for (const Tag& t : kTags) {
    if (tag == t.name) {
      heard_.*t.field = ModemText(text.substr(eq + 1));
      ++news.fields;
    }
  }
  return news;
}

std::string ShownNumber(const std::string& number) {
  const std::string upper = UpperLetters(std::string(TrimBlanks(number)));
  if (IsPrivate(upper)) return kWithheldName;
  if (IsOutOfArea(upper)) return kOutOfAreaName;
  return number;
}

std::string ShownName(const std::string& name) {
  const std::string upper = UpperLetters(std::string(TrimBlanks(name)));
  if (IsPrivate(upper) || IsOutOfArea(upper)) return {};
  return name;
}

LocalTime ReportedTime(const CallerId& id, const LocalTime& now, const LocalTime& fallback) {
  if (id.date.size() != 4 || id.time.size() != 4) return fallback;
  const int month = DigitsAt(id.date, 0, 2), day = DigitsAt(id.date, 2, 2);
  const int hour = DigitsAt(id.time, 0, 2), minute = DigitsAt(id.time, 2, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59) {
    return fallback;
  }
  LocalTime t;
  t.year = month > now.month || (month == now.month && day > now.day) ? now.year - 1 : now.year;
  namespace chr = std::chrono;
  const chr::year_month_day date{chr::year(t.year), chr::month(static_cast<unsigned>(month)),
                                 chr::day(static_cast<unsigned>(day))};
  if (!date.ok()) return fallback;  // Feb 31, or Feb 29 of no leap year
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = 0;
  return t;
}

}  // namespace telorin
