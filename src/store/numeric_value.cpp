// The numeric reading of texts used by both stores: BASIC's VAL and its
// rounding into a 16-bit integer.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/letters.h"
#include "store/phone_list.h"

namespace telorin {

namespace {

struct Parsed {
  const char* end;
  std::errc error;
};

// from_chars(first, last, value, chars_format::fixed) for digits with at most
// one '.', without the library's floating-point reader (which needs the
// maths library only for its rounding-mode check). Up to 15 significant
// digits are one exact integer divided by an exact power of ten (a single,
// correctly rounded operation); longer texts go to strtod (LC_NUMERIC is
// never changed from "C"), whose ERANGE for a result that is not zero or
// infinite (a subnormal) from_chars does not give.
Parsed DecimalValue(const char* first, const char* last, double& value) {
  const char* p = first;
  while (p != last && *p != '.') ++p;
  const char* const wholeEnd = p;
  const char* fractionEnd = p;
  if (p != last) {  // the '.'
    fractionEnd = p + 1;
    while (fractionEnd != last && IsDigit(*fractionEnd)) ++fractionEnd;
  }
  // from_chars takes "5." and ".5"; a lone "." is no number.
  if (wholeEnd == first && fractionEnd - wholeEnd <= 1) return {first, std::errc::invalid_argument};
  std::uint64_t mantissa = 0;
  int significant = 0;
  int fractionDigits = 0;
  for (const char* q = first; q != fractionEnd; ++q) {
    if (*q == '.') continue;
    if (q > wholeEnd) ++fractionDigits;
    if (significant == 0 && *q == '0') continue;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
    if (++significant > 15) break;
  }
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (significant <= 15 && fractionDigits <= 22) {
    value = static_cast<double>(mantissa) / kTens[fractionDigits];
    return {fractionEnd, std::errc()};
  }
  const std::string digits(first, fractionEnd);
  errno = 0;
  const double read = std::strtod(digits.c_str(), nullptr);
  if (errno == ERANGE && (read == 0.0 || read > std::numeric_limits<double>::max()))
    return {fractionEnd, std::errc::result_out_of_range};
  value = read;
  return {fractionEnd, std::errc()};
}

}  // namespace

double NumericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const bool hasWholePart = i > start;
  bool hasDigits = hasWholePart;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    hasDigits = hasDigits || i > fraction;
  }
  if (!hasDigits) return 0.0;

  double value = 0.0;
  const char* first = text.data() + start;
  const char* last = text.data() + i;
  auto [end, error] = DecimalValue(first, last, value);
  if (error == std::errc::result_out_of_range) {
    // Too many digits for a double: huge when the whole part holds a non-zero
    // digit, otherwise a fraction too small to matter.
    bool nonZero = false;
    for (const char* p = first; p != last && *p != '.'; ++p) nonZero = nonZero || *p != '0';
    value = nonZero ? std::numeric_limits<double>::max() : 0.0;
  } else if (error != std::errc() || end != last) {
    return 0.0;
  }
  return negative ? -value : value;
}

int RoundedValue(std::string_view text) {
  // A plain whole number (the counts of a list) needs no floating point: the
  // same value as the general path, which handles the rest.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t start = i;
  long plain = 0;
  while (i < text.size() && i - start < 9 && IsDigit(text[i])) plain = plain * 10 + (text[i++] - '0');
  if (i > start && (i == text.size() || (!IsDigit(text[i]) && text[i] != '.'))) {
    if (negative) plain = -plain;
    return static_cast<int>(std::clamp(plain, -32768L, 32767L));
  }
  const double v = NumericValue(text);
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  double whole = std::floor(v);
  const double rest = v - whole;
  if (rest > 0.5 || (rest == 0.5 && static_cast<long>(whole) % 2 != 0)) whole += 1.0;
  return static_cast<int>(whole);
}

}  // namespace telorin
