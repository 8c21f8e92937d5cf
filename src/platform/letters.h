// Letter case of the plain letters a-z / A-Z (every other byte is kept), the
// digits, the digits of a number and trailing blanks: the rules the program's
// names, commands, numbers and files follow.
#pragma once

#include <string>
#include <string_view>

namespace telorin {

constexpr char UpperLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char LowerLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The decimal digits 0-9 (a key code or a byte).
constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The digits 0-9 of a number, all else dropped: what a caller's number is
// compared, screened and placed in its country by (networks send digits).
inline std::string DigitsOf(std::string_view number) {
  std::string digits;
  for (char c : number) {
    if (IsDigit(c)) digits += c;
  }
  return digits;
}

// The keys a number dials, the digits with * and #: what tells two numbers of
// an address book apart ("555 0101 *7" dials more than "555 0101").
inline std::string DialledDigitsOf(std::string_view number) {
  std::string keys;
  for (char c : number) {
    if (IsDigit(c) || c == '*' || c == '#') keys += c;
  }
  return keys;
}

inline std::string UpperLetters(std::string s) {
  for (char& c : s) c = UpperLetter(c);
  return s;
}

inline std::string LowerLetters(std::string s) {
  for (char& c : s) c = LowerLetter(c);
  return s;
}

inline std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Without the blanks at either end (a tab is kept).
inline std::string TrimSpaces(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// Without the blanks and tabs at either end.
constexpr std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace telorin
