#include "contacts/vcard.h"

#include <optional>
#include <utility>

#include "platform/cp437_translit.h"

namespace telorin::contacts {
namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (IsBlank(s[b]) || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct PhysicalLine {
  std::string_view text;
  int number;
};

std::vector<PhysicalLine> SplitPhysical(std::string_view text) {
  std::vector<PhysicalLine> lines;
  std::size_t at = 0;
  int number = 1;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back({text.substr(at, end - at), number++});
    at = end;
    if (at < text.size()) {
      const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
      at += crlf ? 2 : 1;
    }
  }
  return lines;
}

// Where the name and parameters end: the first ':' outside double quotes.
std::size_t ValueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

bool QuotedPrintable(std::string_view line) {
  const std::size_t colon = ValueColon(line);
  if (colon == std::string_view::npos) return false;
  return Upper(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

struct Param {
  std::string name;   // upper case; empty for a bare 2.1 parameter
  std::string value;  // quotes removed
};

struct Property {
  std::string group;  // upper case
  std::string name;   // upper case
  std::vector<Param> params;
  std::string value;
  int line = 0;
};

std::optional<Property> ParseProperty(std::string_view line, int number) {
  const std::size_t colon = ValueColon(line);
  if (colon == std::string_view::npos) return std::nullopt;
  Property p;
  p.line = number;
  p.value = std::string(line.substr(colon + 1));
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  for (char c : line.substr(0, colon)) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ';' && !quoted) {
      parts.push_back(std::move(part));
      part.clear();
      continue;
    }
    part.push_back(c);
  }
  parts.push_back(std::move(part));
  std::string name = Upper(Trim(parts[0]));
  if (std::size_t dot = name.rfind('.'); dot != std::string::npos) {
    p.group = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  p.name = name;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t eq = parts[i].find('=');
    if (eq == std::string::npos) {
      p.params.push_back({"", Trim(parts[i])});
    } else {
      p.params.push_back({Upper(Trim(parts[i].substr(0, eq))), Trim(parts[i].substr(eq + 1))});
    }
  }
  return p;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeQuotedPrintable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

struct Card {
  int beginLine = 0;
  bool version21 = false;
  std::vector<Property> properties;
};

std::string ParamValue(const Property& p, const char* name) {
  for (const Param& param : p.params) {
    if (param.name == name) return Upper(param.value);
  }
  return "";
}

bool HasBare(const Property& p, const char* value) {
  for (const Param& param : p.params) {
    if (param.name.empty() && Upper(param.value) == value) return true;
  }
  return false;
}

// The value's text as UTF-8 (escapes still in), or nullopt for binary data.
std::optional<std::string> DecodedValue(const Property& p, const Card& card) {
  const std::string encoding = ParamValue(p, "ENCODING");
  if (encoding == "B" || encoding == "BASE64" || HasBare(p, "BASE64")) return std::nullopt;
  const bool qp = encoding == "QUOTED-PRINTABLE" || HasBare(p, "QUOTED-PRINTABLE");
  const std::string bytes = qp ? DecodeQuotedPrintable(p.value) : p.value;
  const std::string charset = ParamValue(p, "CHARSET");
  std::u32string ignored;
  std::size_t bad = 0;
  const bool utf8 = DecodeUtf8(bytes, ignored, bad);
  if (charset == "ISO-8859-1" || charset == "ISO8859-1" || charset == "LATIN1" ||
      charset == "LATIN-1") {
    return Utf8FromLatin1(bytes);
  }
  if (charset == "WINDOWS-1252" || charset == "CP1252") return Utf8FromWindows1252(bytes);
  if (charset == "UTF-8" || charset == "UTF8" || charset == "US-ASCII" || charset == "ASCII") {
    if (!utf8)
      throw ReadError(p.line, "text that is not UTF-8 where CHARSET=" + charset + " says so");
    return bytes;
  }
  if (!charset.empty()) throw ReadError(p.line, "an unknown character set: " + charset);
  if (utf8) return bytes;
  // 2.1 declares no character set by default; its exporters wrote their own.
  if (card.version21) return Utf8FromLatin1(bytes);
  throw ReadError(p.line, "text that is not UTF-8 in a vCard 3.0 or 4.0 card");
}

// Splits at unescaped ';' (compound values such as N and ORG).
std::vector<std::string> SplitCompound(std::string_view value) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back().push_back(value[i]);
      parts.back().push_back(value[++i]);
    } else if (value[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back().push_back(value[i]);
    }
  }
  return parts;
}

std::string Unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    const char next = value[++i];
    if (next == 'n' || next == 'N') {
      out.push_back('\n');
    } else if (next == ',' || next == ';' || next == '\\' || next == ':') {
      out.push_back(next);
    } else {
      out.push_back('\\');
      out.push_back(next);
    }
  }
  return out;
}

std::string JoinNonEmpty(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& part : parts) {
    const std::string t = Trim(part);
    if (t.empty()) continue;
    if (!out.empty()) out += separator;
    out += t;
  }
  return out;
}

// A TYPE word as the list shows it; empty for words that say nothing about
// which telephone it is.
std::string TypeWord(std::string word) {
  word = Lower(Trim(word));
  if (word == "cell" || word == "mobile") return "mobile";
  if (word == "voice" || word == "pref" || word == "text" || word == "msg" || word == "internet" ||
      word == "quoted-printable" || word == "8bit" || word == "7bit" || word.starts_with("x-")) {
    return "";
  }
  return word;
}

void AddTypeWords(std::string_view list, std::vector<std::string>& words) {
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t comma = list.find(',', at);
    if (comma == std::string_view::npos) comma = list.size();
    std::string word = TypeWord(std::string(list.substr(at, comma - at)));
    bool seen = word.empty();
    for (const std::string& w : words) seen = seen || w == word;
    if (!seen) words.push_back(word);
    at = comma + 1;
  }
}

std::string TelType(const Property& p) {
  std::vector<std::string> words;
  for (const Param& param : p.params) {
    if (param.name == "TYPE" || param.name.empty()) AddTypeWords(param.value, words);
  }
  return JoinNonEmpty(words, " ");
}

// "_$!<Mobile>!$_" as "mobile"; a label of the user's own as written.
std::string LabelType(std::string label) {
  label = Trim(label);
  if (label.starts_with("_$!<") && label.ends_with(">!$_")) {
    label = label.substr(4, label.size() - 8);
  }
  return TypeWord(label);
}

Contact ContactOf(const Card& card) {
  Contact c;
  std::string fn, n, org, note;
  bool haveFn = false, haveN = false, haveOrg = false, haveNote = false;
  std::vector<std::pair<std::string, std::string>> labels;  // group, type
  for (const Property& p : card.properties) {
    if (p.name == "X-ABLABEL" && !p.group.empty()) {
      if (auto v = DecodedValue(p, card)) labels.emplace_back(p.group, LabelType(Unescape(*v)));
    }
  }
  for (const Property& p : card.properties) {
    const bool wanted =
        p.name == "FN" || p.name == "N" || p.name == "ORG" || p.name == "NOTE" || p.name == "TEL";
    if (!wanted) continue;
    std::optional<std::string> value = DecodedValue(p, card);
    if (!value) continue;
    if (p.name == "FN" && !haveFn) {
      fn = Trim(Unescape(*value));
      haveFn = !fn.empty();
    } else if (p.name == "N" && !haveN) {
      std::vector<std::string> parts = SplitCompound(*value);
      for (std::string& part : parts) part = Unescape(part);
      parts.resize(5);
      n = JoinNonEmpty({parts[3], parts[1], parts[2], parts[0], parts[4]}, " ");
      haveN = !n.empty();
    } else if (p.name == "ORG" && !haveOrg) {
      std::vector<std::string> parts = SplitCompound(*value);
      for (std::string& part : parts) part = Unescape(part);
      org = JoinNonEmpty(parts, ", ");
      haveOrg = !org.empty();
    } else if (p.name == "NOTE" && !haveNote) {
      note = Trim(Unescape(*value));
      haveNote = !note.empty();
    } else if (p.name == "TEL") {
      std::string number = Trim(Unescape(*value));
      if (Lower(number.substr(0, 4)) == "tel:") number = Trim(number.substr(4));
      if (number.empty()) continue;
      std::string type = TelType(p);
      if (type.empty() && !p.group.empty()) {
        for (const auto& [group, label] : labels) {
          if (group == p.group) type = label;
        }
      }
      c.numbers.push_back({number, type});
    }
  }
  c.name = haveFn ? fn : haveN ? n : org;
  c.note = haveNote ? note : org;
  return c;
}

}  // namespace

bool LooksLikeVcard(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  std::size_t at = text.find_first_not_of(" \t\r\n");
  if (at == std::string_view::npos) return false;
  return Upper(text.substr(at, 11)) == "BEGIN:VCARD";
}

std::vector<Contact> ReadVcards(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  const std::vector<PhysicalLine> lines = SplitPhysical(text);
  std::vector<Contact> contacts;
  std::optional<Card> card;
  std::size_t i = 0;
  while (i < lines.size()) {
    const int number = lines[i].number;
    std::string logical(lines[i].text);
    ++i;
    const bool version21 = card && card->version21;
    while (i < lines.size()) {
      const std::string_view next = lines[i].text;
      if (!logical.empty() && logical.back() == '=' && QuotedPrintable(logical)) {
        logical.pop_back();  // a soft line break
        logical += next;
      } else if (!next.empty() && IsBlank(next[0])) {
        logical += version21 ? next : next.substr(1);
      } else {
        break;
      }
      ++i;
    }
    if (Trim(logical).empty()) continue;
    std::optional<Property> p = ParseProperty(logical, number);
    if (!card) {
      if (!p || p->name != "BEGIN" || Upper(Trim(p->value)) != "VCARD") {
        throw ReadError(number, "text outside a card (BEGIN:VCARD expected)");
      }
      card = Card{};
      card->beginLine = number;
      continue;
    }
    if (!p) continue;  // a stray line inside a card carries nothing we read
    const std::string value = Upper(Trim(p->value));
    if (p->name == "BEGIN" && value == "VCARD") {
      throw ReadError(card->beginLine, "a card without END:VCARD");
    }
    if (p->name == "END" && value == "VCARD") {
      contacts.push_back(ContactOf(*card));
      card.reset();
      continue;
    }
    if (p->name == "VERSION") card->version21 = value == "2.1";
    card->properties.push_back(std::move(*p));
  }
  if (card) throw ReadError(card->beginLine, "a card without END:VCARD");
  return contacts;
}

}  // namespace telorin::contacts
