// The numeric reading of texts used by both stores: BASIC's VAL and its
// rounding into a 16-bit integer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/letters.h"
#include "store/phone_list.h"

namespace telorin {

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
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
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
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<int>(whole);
}

}  // namespace telorin
