/*
 * Classifies field codes and checks, converts and formats field text; it keeps no state, so each
 * result depends on the arguments alone. A typed number goes through ParseNumber as digit strings
 * to FormatNumber, which rounds them without floating point, and PadWithZeros can then fill the
 * width. Dates take one step, as ParseDate both validates and normalises. Input that cannot be
 * read comes back as an empty optional or as code 99.
 */
#include "toolkit/inptwind_text.h"

#include <algorithm>
#include <utility>

#include "platform/letters.h"

namespace telorin::fieldtext {

bool IsText(int type) { return type == kTypeText || type == kTypeUpper || type == kTypeLower; }
bool IsNumber(int type) {
  return (type >= 0 && type <= 6) || (type >= 10 && type <= 16) || type == kTypeRaw ||
         type == kTypeRawZeros;
}
bool KnownType(int type) { return IsText(type) || IsNumber(type) || type == kTypeDate; }
// Meaningful for 0-6 and 10-16 only: 12 gives 2, but 30 would give 20, which is why WidthFits
// deals with text, date and raw codes before it calls this.
int Decimals(int type) { return type < 10 ? type : type - 10; }
bool ZeroPadded(int type) { return (type >= 10 && type <= 16) || type == kTypeRawZeros; }

bool WidthFits(int type, int width) {
  if (IsText(type)) return width >= 1 && width <= 79;
  if (type == kTypeDate) return width == 8 || width == 10;
  if (type == kTypeRaw || type == kTypeRawZeros) return width >= 1 && width <= 15;
  return width >= Decimals(type) + 1 && width <= 15;
}

namespace {

// Case rules of code page 437: ASCII letters and ü ö ä ñ / Ü Ö Ä Ñ.
constexpr std::pair<unsigned char, unsigned char> kAccented[] = {
    {0x81, 0x9A}, {0x94, 0x99}, {0x84, 0x8E}, {0xA4, 0xA5}};

}  // namespace

int ToUpper(int c) {
  // Expects c as 0 to 255: a negative char would pass this test and miss the accented table.
  // ApplyCase on a string casts through unsigned char for that reason.
  if (c < 128) return static_cast<unsigned char>(UpperLetter(static_cast<char>(c)));
  for (auto [small, capital] : kAccented)
    if (c == small) return capital;
  return c;
}

int ToLower(int c) {
  if (c < 128) return static_cast<unsigned char>(LowerLetter(static_cast<char>(c)));
  for (auto [small, capital] : kAccented)
    if (c == capital) return small;
  return c;
}

int ApplyCase(int type, int c) {
  if (type == kTypeUpper) return ToUpper(c);
  if (type == kTypeLower) return ToLower(c);
  return c;
}

std::string ApplyCase(int type, std::string text) {
  for (char& ch : text) ch = static_cast<char>(ApplyCase(type, static_cast<unsigned char>(ch)));
  return text;
}

std::string TrimBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::optional<Number> ParseNumber(const std::string& s, char point) {
  Number n;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) n.negative = s[i++] == '-';
  while (i < s.size() && IsDigit(s[i])) n.whole += s[i++];
  if (i < s.size() && s[i] == point) {
    ++i;
    while (i < s.size() && IsDigit(s[i])) n.fraction += s[i++];
  }
  // Leftover characters reject the whole text, so blanks must be trimmed beforehand. "5." and ".5"
  // pass, while "", "-" and "." have no digit and fail.
  if (i != s.size() || (n.whole.empty() && n.fraction.empty())) return std::nullopt;
  return n;
}

// Rounds to the given decimals (half away from zero), exactly on the digits.
std::string FormatNumber(Number n, int decimals, char point) {
  std::string digits = n.whole.empty() ? "0" : n.whole;
  std::string fraction = n.fraction;
  // The first dropped digit decides, and it must be read before the resize below cuts it off.
  const bool roundUp = fraction.size() > static_cast<std::size_t>(decimals) &&
                       fraction[static_cast<std::size_t>(decimals)] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  digits += fraction;
  if (roundUp) {
    // The carry runs through whole and fraction as one digit string: 9.995 to two decimals starts
    // as "999", the nines turn to "000", and the inserted 1 gives "1000", split as 10.00.
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const std::size_t split = digits.size() - static_cast<std::size_t>(decimals);
  std::string whole = digits.substr(0, split);
  // For an all-zero whole part the search yields npos, and the minimum then keeps the last zero.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string out = whole;
  if (decimals > 0) out += point + digits.substr(split);
  // Tested after rounding, so -0.004 to two decimals comes out as 0.00 without a sign.
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  return (n.negative && !zero ? "-" : "") + out;
}

std::string PadWithZeros(std::string text, int width) {
  // -5 at width 4 becomes -005; text already that wide or wider is returned as it is.
  const std::size_t at = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (static_cast<int>(text.size()) < width)
    text.insert(at, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A date of width 10 ("mm-dd-yyyy") or 8 ("mm-dd-yy", years 1950-2049), day
// first when asked; "-", "/" or "." between the parts. The valid date comes
// back zero-padded with "-".
std::optional<std::string> ParseDate(const std::string& s, int width, bool dayFirst) {
  std::string part[3];
  int n = 0;
  for (char c : s) {
    if (IsDigit(c)) {
      part[n] += c;
    } else if ((c == '-' || c == '/' || c == '.') && n < 2 && !part[n].empty()) {
      ++n;
    } else {
      return std::nullopt;
    }
  }
  const std::size_t yearDigits = width == 10 ? 4 : 2;
  // part[0] needs no test for emptiness, since a separator is accepted only after a digit.
  if (n != 2 || part[0].size() > 2 || part[1].size() > 2 || part[1].empty() ||
      part[2].size() != yearDigits) {
    return std::nullopt;
  }
  const int month = std::stoi(part[dayFirst ? 1 : 0]);
  const int day = std::stoi(part[dayFirst ? 0 : 1]);
  int year = std::stoi(part[2]);
  if (yearDigits == 2) year += year < 50 ? 2000 : 1900;
  // The month range is tested before DaysInMonth, which indexes its table with month - 1 and would
  // read outside it for 0 or 13.
  if (year <= 1900 || year >= 2100 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  auto two = [](int v) {
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  };
  const std::string first = two(dayFirst ? day : month), second = two(dayFirst ? month : day);
  const std::string y = yearDigits == 4 ? std::to_string(year) : two(year % 100);
  return first + "-" + second + "-" + y;
}

// The field code an input box letter stands for; 99 for none.
int BoxFieldType(const std::string& code) {
  if (code.empty()) return 99;
  const int c = ToUpper(static_cast<unsigned char>(code[0]));
  switch (c) {
    case 'A':
      return kTypeText;
    case 'U':
      return kTypeUpper;
    case 'L':
      return kTypeLower;
    case 'D':
      return kTypeDate;
    case 'R':
      return kTypeRaw;
    default:
      return c >= '0' && c <= '6' ? c - '0' : 99;
  }
}

}  // namespace telorin::fieldtext
