// Letter case of the plain letters a-z / A-Z (every other byte is kept), the
// digits and trailing blanks: the rules the program's names, commands and files follow.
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

// Without the blanks and tabs at either end.
constexpr std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace telorin
