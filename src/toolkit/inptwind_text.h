// The rules for the text of input fields, apart from any screen: field codes,
// letter case, numbers, dates and widths.
#pragma once

#include <optional>
#include <string>

namespace telorin::fieldtext {

// Field codes: 0-6 numbers with that many decimals, 10-16 the same padded
// with zeros, 30 and 40 raw numbers (40 zero-padded), 7 / 17 / 27 text as
// typed / in capitals / in small letters, 8 a date.
constexpr int kTypeDate = 8;
constexpr int kTypeText = 7, kTypeUpper = 17, kTypeLower = 27;
constexpr int kTypeRaw = 30, kTypeRawZeros = 40;

bool IsText(int type);
bool IsNumber(int type);
bool KnownType(int type);
int Decimals(int type);
bool ZeroPadded(int type);
// Whether a field of this code may be this wide.
bool WidthFits(int type, int width);

// Letter case in code page 437: the plain letters and ü ö ä ñ / Ü Ö Ä Ñ.
int ToUpper(int c);
int ToLower(int c);
// A character or text as a field of this code takes it.
int ApplyCase(int type, int c);
std::string ApplyCase(int type, std::string text);

// Without leading and trailing blanks.
std::string TrimBlanks(const std::string& s);

// A number as typed: an optional sign, digits, and an optional decimal point
// followed by digits; at least one digit.
struct Number {
  bool negative = false;
  std::string whole, fraction;
};
std::optional<Number> ParseNumber(const std::string& s, char point);
// Rounds to the given decimals (half away from zero), exactly on the digits.
std::string FormatNumber(Number n, int decimals, char point);
// Zeros after the sign up to the width.
std::string PadWithZeros(std::string text, int width);

int DaysInMonth(int year, int month);
// A date of width 10 ("mm-dd-yyyy") or 8 ("mm-dd-yy", years 1950-2049), day
// first when asked; "-", "/" or "." between the parts. The valid date comes
// back zero-padded with "-".
std::optional<std::string> ParseDate(const std::string& s, int width, bool dayFirst);

// The field code an input box letter stands for; 99 for none.
int BoxFieldType(const std::string& code);

}  // namespace telorin::fieldtext
