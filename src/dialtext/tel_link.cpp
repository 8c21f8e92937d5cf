#include "dialtext/tel_link.h"

#include <optional>

#include "platform/letters.h"

namespace telorin {
namespace {

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  const char u = UpperLetter(c);
  return u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
}

// The text with every "%XX" decoded; nullopt for a "%" not followed by two
// hex digits.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
      return std::nullopt;
    out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return out;
}

bool IsVisualSeparator(char c) { return c == '-' || c == '.' || c == '(' || c == ')'; }

// The text in quotes, each control character as "?", so the problem stays
// one line whatever it quotes.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return out + "\"";
}

// Reads the digits of a number: a leading "+" kept, separators dropped;
// `extra` holds the further characters kept besides digits, "*" and "#"
// (`blanks` lets blanks through as separators). Sets `problem` and returns
// "" when the number holds anything else or no digit.
std::string NumberDigits(std::string_view raw, bool blanks, std::string_view extra,
                         std::string& problem) {
  const std::optional<std::string> text = Unescaped(raw);
  if (!text) {
    problem = Quoted(raw) + " has a \"%\" that is not followed by two hex digits";
    return {};
  }
  std::string out;
  bool digit = false;
  for (std::size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (c == '+' && out.empty() && !digit) {
      out += c;
    } else if (IsDigit(c)) {
      out += c;
      digit = true;
    } else if (c == '*' || c == '#' || extra.find(c) != std::string_view::npos) {
      out += c;
    } else if (!IsVisualSeparator(c) && !(blanks && c == ' ')) {
      problem = "the number " + Quoted(*text) + " holds " + Quoted(std::string_view(&c, 1)) +
                ", which is not dialled";
      return {};
    }
  }
  if (!digit) {
    problem = "the number " + Quoted(*text) + " has no digits";
    return {};
  }
  if (out.front() == '+' && !IsDigit(out[1])) {
    problem = "the global number " + Quoted(*text) + " has something other than digits after \"+\"";
    return {};
  }
  return out;
}

// A telephone-subscriber: the number, then ";name=value" parameters.
TelLink ReadSubscriber(std::string_view text) {
  TelLink link;
  const std::size_t semi = text.find(';');
  link.dialText = NumberDigits(text.substr(0, semi), false, "", link.problem);
  if (!link.problem.empty()) return link;
  std::string extension;
  bool haveExtension = false;
  for (std::size_t at = semi; at != std::string_view::npos;) {
    const std::size_t next = text.find(';', at + 1);
    const std::string_view param = text.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    at = next;
    const std::size_t eq = param.find('=');
    const std::string name = LowerLetters(std::string(param.substr(0, eq)));
    if (name.empty()) {
      link = {"", "a \";\" with no parameter name after it"};
      return link;
    }
    if (name != "ext") continue;  // phone-context, isub and the rest are not dialled
    if (haveExtension) {
      link = {"", "more than one \";ext=\""};
      return link;
    }
    haveExtension = true;
    if (eq == std::string_view::npos) {
      link = {"", "\";ext\" without a number"};
      return link;
    }
    std::string problem;
    extension = NumberDigits(param.substr(eq + 1), false, "", problem);
    if (!problem.empty() || extension.front() == '+') {
      link = {"", problem.empty()
                      ? "the extension " + Quoted(param.substr(eq + 1)) + " starts with \"+\""
                      : "the extension: " + problem};
      return link;
    }
  }
  if (haveExtension) link.dialText += "~" + extension;
  return link;
}

}  // namespace

TelLink ReadTelLink(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    TelLink link;
    link.dialText = NumberDigits(text, true, "~", link.problem);
    return link;
  }
  const std::string scheme = LowerLetters(std::string(text.substr(0, colon)));
  std::string_view rest = text.substr(colon + 1);
  if (scheme == "tel") return ReadSubscriber(rest);
  if (scheme == "callto") {
    if (rest.starts_with("//")) rest.remove_prefix(2);
    return ReadSubscriber(rest);
  }
  if (scheme == "sip" || scheme == "sips") {
    const std::size_t at = rest.find('@');
    if (at == std::string_view::npos) return {"", Quoted(text) + " has no user part before \"@\""};
    std::string_view user = rest.substr(0, at);
    user = user.substr(0, user.find(':'));  // a password after ":" is no part of the number
    TelLink link = ReadSubscriber(user);
    if (!link.problem.empty())
      link.problem = "the user part of " + Quoted(text) + ": " + link.problem;
    return link;
  }
  return {"", "a link of the kind " + Quoted(scheme) +
                  " is not a telephone number (tel:, callto:, sip:)"};
}

}  // namespace telorin
