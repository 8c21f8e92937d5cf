#include "contacts/vcard.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/charsets.h"
#include "platform/cp437_translit.h"
#include "platform/line_reader.h"

namespace telorin::contacts {
namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 sequences pass through
// untouched.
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

// Also strips CR and LF, which IsBlank leaves out because it serves to recognise folded lines.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (IsBlank(s[b]) || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

// The UTF-8 byte order mark. Left in place, it would hide BEGIN on the first line.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What of a content line is kept: far more than a name, note or number needs
// (a list entry keeps 60 columns), so that no runaway line is ever held.
constexpr std::size_t kMaxKept = 64 * 1024;

// The properties a contact is made of. Every other value (PHOTO, LOGO, SOUND,
// KEY ...) is passed over as it is read, never held.
bool Wanted(std::string_view name) {
  return name == "BEGIN" || name == "END" || name == "VERSION" || name == "FN" || name == "N" ||
         name == "ORG" || name == "NOTE" || name == "TEL" || name == "X-ABLABEL";
}

void Keep(std::string& to, std::string_view bytes, bool& cut) {
  const std::size_t room = kMaxKept - std::min(kMaxKept, to.size());
  if (bytes.size() > room) cut = true;
  to.append(bytes.substr(0, room));
}

// A content line as its physical lines come in: the name and parameters (up
// to the first ':' outside double quotes) and the value of a wanted property.
struct RawLine {
  int line = 0;
  bool first = false;  // the input's first line, which may begin with a byte-order mark
  std::string head;
  std::string value;
  bool colon = false;
  bool keep = false;
  bool quotedPrintable = false;
  bool cut = false;     // more than kMaxKept
  bool quoted = false;  // inside double quotes in the head
  char last = 0;        // the line's last byte so far

  void Add(std::string_view piece) {
    if (piece.empty()) return;
    last = piece.back();
    if (!colon) {
      std::size_t i = 0;
      for (; i < piece.size(); ++i) {
        if (piece[i] == '"') {
          quoted = !quoted;
        } else if (piece[i] == ':' && !quoted) {
          break;
        }
      }
      Keep(head, piece.substr(0, i), cut);
      if (i == piece.size()) return;
      colon = true;
      AtColon();
      piece.remove_prefix(i + 1);
    }
    if (keep) Keep(value, piece, cut);
  }

  void AtColon() {
    if (first && head.starts_with(kBom)) head.erase(0, kBom.size());
    std::string name = Upper(Trim(head.substr(0, head.find(';'))));
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
    keep = Wanted(name);
    quotedPrintable = Upper(head).find("QUOTED-PRINTABLE") != std::string::npos;
  }

  // Takes the '=' of a quoted-printable soft line break off the end.
  void DropSoftBreak() {
    if (keep && !cut && !value.empty() && value.back() == '=') value.pop_back();
    last = keep && !value.empty() ? value.back() : '\0';
  }

  bool Blank() const {
    std::string_view h = head;
    if (first && h.starts_with(kBom)) h.remove_prefix(kBom.size());
    return Trim(h).empty();
  }
};

// The physical lines of the input, counted. A line keeps room for a head
// and a value of kMaxKept each, so that RawLine is what cuts them (and knows).
class PhysicalLines {
 public:
  explicit PhysicalLines(ByteSource source) : lines_(std::move(source), 2 * kMaxKept + 1) {}

  bool Next(std::string& line) {
    if (!lines_.Next(line)) return false;
    ++number_;
    return true;
  }
  int Peek() { return lines_.Peek(); }
  int Number() const { return number_; }

 private:
  LineReader lines_;
  int number_ = 0;
};

// The next content line: folded lines (a blank or tab begins a continuation;
// 2.1 keeps that blank) and quoted-printable soft line breaks joined.
bool ReadContentLine(PhysicalLines& lines, RawLine& raw, bool version21) {
  raw = RawLine{};
  raw.first = lines.Number() == 0;
  std::string line;
  if (!lines.Next(line)) return false;
  raw.line = lines.Number();
  raw.Add(line);
  for (;;) {
    const int next = lines.Peek();
    if (next < 0) break;
    if (raw.colon && raw.quotedPrintable && raw.last == '=') {
      raw.DropSoftBreak();
      lines.Next(line);
      raw.Add(line);
    } else if (next == ' ' || next == '\t') {
      lines.Next(line);
      raw.Add(std::string_view(line).substr(version21 ? 0 : 1));
    } else {
      break;
    }
  }
  return true;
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
  bool cut = false;
};

Property PropertyOf(RawLine&& raw) {
  Property p;
  p.line = raw.line;
  p.cut = raw.cut;
  p.value = std::move(raw.value);
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  for (char c : raw.head) {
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

// "=XX" escapes (quoted-printable) or "%XX" escapes (URIs) decoded.
std::string DecodeHexEscapes(std::string_view s, char mark) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == mark && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// A value cut at kMaxKept may end inside a UTF-8 sequence: that part goes.
void DropCutSequence(std::string& bytes) {
  std::size_t start = bytes.size();
  int back = 0;
  while (start > 0 && back < 4 && (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80) {
    --start;
    ++back;
  }
  if (start == 0) return;
  const auto lead = static_cast<unsigned char>(bytes[start - 1]);
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > 1 && back + 1 < length) bytes.resize(start - 1);
}

// The first parameter of that name, in upper case for comparison. A missing parameter and an empty
// one both give "".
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

bool IsUtf8(std::string_view bytes) {
  std::u32string ignored;
  std::size_t bad = 0;
  return DecodeUtf8(bytes, ignored, bad);
}

// The value's text as UTF-8 (escapes still in), or nullopt for binary data.
// Without CHARSET, text that is not UTF-8 is Windows-1252 (what 2.1 exporters
// and desktop programs wrote). Throws ReadError for a character set nothing
// converts, or bytes that are not text in the set declared.
std::optional<std::string> DecodedValue(const Property& p) {
  const std::string encoding = ParamValue(p, "ENCODING");
  if (encoding == "B" || encoding == "BASE64" || HasBare(p, "BASE64")) return std::nullopt;
  const bool qp = encoding == "QUOTED-PRINTABLE" || HasBare(p, "QUOTED-PRINTABLE");
  std::string bytes = qp ? DecodeHexEscapes(p.value, '=') : p.value;
  if (p.cut) DropCutSequence(bytes);
  const std::string charset = ParamValue(p, "CHARSET");
  if (charset.empty()) return Utf8OrWindows1252(bytes);
  if (charset == "ISO-8859-1" || charset == "ISO8859-1" || charset == "LATIN1" ||
      charset == "LATIN-1") {
    return Utf8FromLatin1(bytes);
  }
  if (charset == "WINDOWS-1252" || charset == "CP1252") return Utf8FromWindows1252(bytes);
  if (charset == "UTF-8" || charset == "UTF8" || charset == "US-ASCII" || charset == "ASCII") {
    if (!IsUtf8(bytes)) {
      throw ReadError(p.line, "text that is not UTF-8 where CHARSET=" + charset + " says so");
    }
    return bytes;
  }
  std::string utf8;
  switch (Utf8FromCharset(bytes, charset, utf8)) {
    case CharsetOutcome::kConverted:
      return utf8;
    case CharsetOutcome::kUnknownSet:
      throw ReadError(p.line, "an unknown character set: " + charset);
    case CharsetOutcome::kBadBytes:
      break;
  }
  throw ReadError(p.line, "text that is not " + charset + " where CHARSET=" + charset + " says so");
}

// Splits at unescaped ';' (compound values such as N and ORG).
std::vector<std::string> SplitCompound(std::string_view value) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The escape is copied whole and left for Unescape, so this must run first: "Baker\;Son;Ann"
    // splits into "Baker\;Son" and "Ann". Unescaping earlier would make both semicolons look
    // alike.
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
    // A backslash at the very end has nothing to escape and is kept.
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
      // An unknown escape keeps its backslash, so "D:\temp" survives as written.
      out.push_back('\\');
      out.push_back(next);
    }
  }
  return out;
}

// A text value as the contact holds it.
std::string TextOf(std::string_view value) { return CleanText(Unescape(value)); }

// Skips parts that are empty after trimming, so a missing part leaves no doubled separator.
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
  word = Lower(CleanText(Utf8OrWindows1252(word)));
  if (word == "cell" || word == "mobile") return "mobile";
  if (word == "voice" || word == "pref" || word == "text" || word == "msg" || word == "internet" ||
      word == "quoted-printable" || word == "8bit" || word == "7bit" || word.starts_with("x-")) {
    return "";
  }
  return word;
}

// The distinct words of the TYPE parameters, in order.
std::string TelType(const Property& p) {
  std::vector<std::string> words;
  std::unordered_set<std::string> seen;
  for (const Param& param : p.params) {
    if (param.name != "TYPE" && !param.name.empty()) continue;
    std::string_view list = param.value;
    std::size_t at = 0;
    while (at <= list.size()) {
      std::size_t comma = list.find(',', at);
      if (comma == std::string_view::npos) comma = list.size();
      std::string word = TypeWord(std::string(list.substr(at, comma - at)));
      if (!word.empty() && seen.insert(word).second) words.push_back(std::move(word));
      at = comma + 1;
    }
  }
  return JoinNonEmpty(words, " ");
}

// "_$!<Mobile>!$_" as "mobile"; a label of the user's own as written.
std::string LabelType(std::string label) {
  label = Trim(label);
  if (label.starts_with("_$!<") && label.ends_with(">!$_")) {
    // Takes off four characters at each end. The two marks cannot overlap, so the length is at
    // least 8 and the subtraction cannot wrap. TypeWord then puts the label in lower case.
    label = label.substr(4, label.size() - 8);
  }
  return TypeWord(label);
}

// A "tel:" URI as its number and extension: "tel:+1-555-0101;ext=12" is
// "+1-555-0101" and "12". Percent escapes decoded; other parameters
// (phone-context, isub ...) dropped.
ContactNumber NumberOfUri(std::string_view uri) {
  uri.remove_prefix(4);
  ContactNumber n;
  const std::size_t semicolon = uri.find(';');
  n.number = CleanText(Utf8OrWindows1252(DecodeHexEscapes(uri.substr(0, semicolon), '%')));
  std::size_t at = semicolon;
  while (at != std::string_view::npos) {
    ++at;
    const std::size_t end = uri.find(';', at);
    const std::string_view param = uri.substr(at, end == std::string_view::npos ? end : end - at);
    if (Lower(param.substr(0, 4)) == "ext=") {
      n.extension = CleanText(Utf8OrWindows1252(DecodeHexEscapes(param.substr(4), '%')));
    }
    at = end;
  }
  return n;
}

// A card as its properties come in: each is taken as it is read, so that a
// card holds its numbers and labels, never its lines. The first text that
// cannot be read makes the card one to skip.
class Card {
 public:
  Card(int beginLine, int number) : beginLine_(beginLine), number_(number) {}

  int BeginLine() const { return beginLine_; }
  int Number() const { return number_; }
  bool version21 = false;

  void Add(const Property& p) {
    if (p.name == "FN" && warningName_.empty()) warningName_ = NameForWarning(p.value);
    if (problem_) return;
    try {
      Take(p);
    } catch (const ReadError& e) {
      problem_ = e;
    }
  }

  // The contact; nullopt when a text could not be read (Problem() says which).
  std::optional<Contact> Finish() {
    if (problem_) return std::nullopt;
    Contact c;
    for (auto& [number, group] : numbers_) {
      if (number.type.empty() && !group.empty()) {
        if (auto label = labels_.find(group); label != labels_.end()) number.type = label->second;
      }
      c.numbers.push_back(std::move(number));
    }
    c.name = haveFn_ ? fn_ : haveN_ ? n_ : org_;
    c.note = haveNote_ ? note_ : org_;
    return c;
  }

  const std::optional<ReadError>& Problem() const { return problem_; }
  // What the card calls itself, as far as can be read.
  const std::string& WarningName() const { return warningName_; }

 private:
  // Its FN, read as leniently as can be, to name it in a warning.
  static std::string NameForWarning(const std::string& value) {
    const std::string text = TextOf(Utf8OrWindows1252(value));
    std::string name = text.substr(0, std::min(text.find('\n'), std::size_t{60}));
    if (name.size() < text.size()) DropCutSequence(name);
    return name;
  }

  void Take(const Property& p) {
    if (p.name == "X-ABLABEL") {
      if (p.group.empty()) return;
      if (auto v = DecodedValue(p)) labels_[p.group] = LabelType(TextOf(*v));  // the last counts
      return;
    }
    const bool wanted =
        p.name == "FN" || p.name == "N" || p.name == "ORG" || p.name == "NOTE" || p.name == "TEL";
    if (!wanted) return;
    std::optional<std::string> value = DecodedValue(p);
    if (!value) return;
    if (p.name == "FN" && !haveFn_) {
      fn_ = TextOf(*value);
      haveFn_ = !fn_.empty();
    } else if (p.name == "N" && !haveN_) {
      std::vector<std::string> parts = SplitCompound(*value);
      for (std::string& part : parts) part = TextOf(part);
      parts.resize(5);
      n_ = JoinNonEmpty({parts[3], parts[1], parts[2], parts[0], parts[4]}, " ");
      haveN_ = !n_.empty();
    } else if (p.name == "ORG" && !haveOrg_) {
      std::vector<std::string> parts = SplitCompound(*value);
      for (std::string& part : parts) part = TextOf(part);
      org_ = JoinNonEmpty(parts, ", ");
      haveOrg_ = !org_.empty();
    } else if (p.name == "NOTE" && !haveNote_) {
      note_ = TextOf(*value);
      haveNote_ = !note_.empty();
    } else if (p.name == "TEL") {
      const std::string text = TextOf(*value);
      ContactNumber number =
          Lower(text.substr(0, 4)) == "tel:" ? NumberOfUri(text) : ContactNumber{text, "", ""};
      if (number.number.empty()) return;
      number.type = TelType(p);
      std::string group = number.type.empty() ? p.group : "";
      numbers_.emplace_back(std::move(number), std::move(group));
    }
  }

  int beginLine_;
  int number_;
  std::string fn_, n_, org_, note_;
  bool haveFn_ = false, haveN_ = false, haveOrg_ = false, haveNote_ = false;
  std::vector<std::pair<ContactNumber, std::string>> numbers_;  // with the group that may label it
  std::unordered_map<std::string, std::string> labels_;         // by group
  std::optional<ReadError> problem_;
  std::string warningName_;
};

}  // namespace

bool LooksLikeVcard(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  std::size_t at = text.find_first_not_of(" \t\r\n");
  if (at == std::string_view::npos) return false;
  // 11 is the length of BEGIN:VCARD; substr gives less for a shorter text, which then does not
  // match.
  return Upper(text.substr(at, 11)) == "BEGIN:VCARD";
}

void ReadVcards(ByteSource source, const ContactSinks& sinks) {
  PhysicalLines lines(std::move(source));
  std::optional<Card> card;
  int cards = 0;
  auto skip = [&sinks](const Card& c, int line, const std::string& reason) {
    if (!sinks.skipped) throw ReadError(line, reason);
    sinks.skipped({line, c.Number(), c.WarningName(), reason});
  };
  RawLine raw;
  while (ReadContentLine(lines, raw, card && card->version21)) {
    if (!raw.colon) {
      if (raw.Blank()) continue;
      if (!card) throw ReadError(raw.line, "text outside a card (BEGIN:VCARD expected)");
      continue;  // a stray line inside a card carries nothing we read
    }
    const bool kept = raw.keep;
    Property p = PropertyOf(std::move(raw));
    const std::string value = Upper(Trim(p.value));
    const bool begin = p.name == "BEGIN" && value == "VCARD";
    if (!card) {
      if (!begin) throw ReadError(p.line, "text outside a card (BEGIN:VCARD expected)");
      card.emplace(p.line, ++cards);
      continue;
    }
    if (begin) {
      skip(*card, card->BeginLine(), "a card without END:VCARD");
      card.emplace(p.line, ++cards);
      continue;
    }
    if (p.name == "END" && value == "VCARD") {
      std::optional<Contact> contact = card->Finish();
      if (contact) {
        sinks.contact(std::move(*contact));
      } else {
        skip(*card, card->Problem()->line(), card->Problem()->what());
      }
      card.reset();
      continue;
    }
    if (p.name == "VERSION") card->version21 = value == "2.1";
    if (kept) card->Add(p);
  }
  if (card) skip(*card, card->BeginLine(), "a card without END:VCARD");
}

std::vector<Contact> ReadVcards(std::string_view text) {
  std::vector<Contact> contacts;
  ReadVcards(TextSource(text),
             {[&contacts](Contact&& c) { contacts.push_back(std::move(c)); }, {}});
  return contacts;
}

}  // namespace telorin::contacts
