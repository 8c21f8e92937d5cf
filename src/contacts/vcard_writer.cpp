/*
 * Turns one contact into the text of one card, line by line in a string. The name is split into
 * family and given parts, and a number's type becomes either TYPE words or a grouped label. Text
 * is escaped before it is folded, so the 75-byte limit counts the added backslashes too. The type
 * rules mirror what the vCard reader drops or rewrites, so a change on one side needs checking
 * against the other.
 */
#include "contacts/vcard_writer.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/letters.h"

namespace telorin::contacts {
namespace {

// A line feed becomes a backslash and "n" and a carriage return is dropped, so CR LF in a note
// gives one escape and no raw line end breaks the content line.
std::string EscapeText(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == ',' || c == ';') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out.push_back(c);
    }
  }
  return out;
}

// A content line folded after 75 bytes, never inside a UTF-8 sequence.
std::string Folded(const std::string& line) {
  std::string out;
  std::size_t at = 0;
  std::size_t width = 75;
  while (line.size() - at > width) {
    // More than `width` bytes remain, so line[cut] exists. Stopping at `at + 1` makes every pass
    // take at least one byte, even from malformed text. A 160-byte ASCII line comes out as pieces
    // of 75, 74 and 11 bytes.
    std::size_t cut = at + width;
    while (cut > at + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(at, cut - at) + "\r\n ";
    at = cut;
    width = 74;  // the blank that begins a continuation counts
  }
  out += line.substr(at) + "\r\n";
  return out;
}

// Only the backslash is doubled. Commas and semicolons stay bare, and the reader's Unescape passes
// them through unchanged.
std::string EscapedNumber(std::string_view number) {
  std::string out;
  for (char c : number) {
    if (c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The text split at every blank (so "a  b" and "a " hold an empty word).
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  if (text.empty()) return words;
  std::size_t at = 0;
  while (true) {
    const std::size_t blank = text.find(' ', at);
    if (blank == std::string_view::npos) break;
    words.emplace_back(text.substr(at, blank - at));
    at = blank + 1;
  }
  words.emplace_back(text.substr(at));
  return words;
}

bool TokenWord(std::string_view w) {
  // An empty word is what Words makes of a doubled, leading or trailing blank, so refusing it
  // refuses such types.
  if (w.empty()) return false;
  for (char c : w) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// TYPE words of vCard 3.0's TEL, by the word the list uses.
constexpr std::pair<std::string_view, std::string_view> kTelTypes[] = {
    {"mobile", "CELL"}, {"home", "HOME"},   {"work", "WORK"},   {"fax", "FAX"},
    {"pager", "PAGER"}, {"car", "CAR"},     {"video", "VIDEO"}, {"isdn", "ISDN"},
    {"pcs", "PCS"},     {"modem", "MODEM"}, {"bbs", "BBS"},
};

// "TYPE=WORK,FAX" for a type made only of vCard's own words, each once;
// empty otherwise.
std::string TypeParameter(const std::string& type) {
  std::string out;
  std::vector<std::string> seen;
  for (const std::string& word : Words(type)) {
    std::string_view upper;
    for (const auto& [listWord, cardWord] : kTelTypes) {
      if (word == listWord) upper = cardWord;
    }
    // One word outside the table rejects the whole type: "work fax" gives "TYPE=WORK,FAX", but
    // "work boat" gives nothing and goes into a label whole.
    if (upper.empty()) return "";
    // The reader keeps a repeated TYPE word once, so "fax fax" would come back as "fax"; as a
    // label it keeps both.
    for (const std::string& s : seen) {
      if (s == word) return "";
    }
    seen.push_back(word);
    out += out.empty() ? "TYPE=" : ",";
    out += upper;
  }
  return out;
}

struct NameParts {
  std::string family, given;
};

// Without the spaces at either end (a tab in a name is kept).
NameParts PartsOf(std::string_view name) {
  std::string base = TrimSpaces(name);
  if (base.ends_with(')')) {
    // "Ann Baker (home)" is split as "Ann Baker". A name that is one bracket from its first
    // character stays whole, so N is not left empty.
    const std::size_t open = base.rfind('(');
    if (open != std::string::npos && open > 0) base = TrimSpaces(base.substr(0, open));
  }
  if (const std::size_t comma = base.find(',');
      comma != std::string::npos && base.find(',', comma + 1) == std::string::npos) {
    return {TrimSpaces(base.substr(0, comma)), TrimSpaces(base.substr(comma + 1))};
  }
  // "Mary Ann Baker" gives the family name "Baker" and the given name "Mary Ann"; a single word is
  // a family name alone.
  const std::size_t blank = base.rfind(' ');
  if (blank == std::string::npos) return {base, ""};
  return {base.substr(blank + 1), TrimSpaces(base.substr(0, blank))};
}

}  // namespace

bool TypeWrittenPlainly(const std::string& type) {
  static constexpr std::string_view kSaysNothing[] = {
      "voice", "pref", "text", "msg", "internet", "quoted-printable", "8bit", "7bit", "cell"};
  const std::vector<std::string> words = Words(type);
  if (words.empty()) return false;
  for (const std::string& w : words) {
    if (!TokenWord(w) || w.starts_with("x-")) return false;
    for (std::string_view nothing : kSaysNothing) {
      if (w == nothing) return false;
    }
  }
  return true;
}

std::string VcardCard(const Contact& contact) {
  const NameParts parts = PartsOf(contact.name);
  std::string out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  out += Folded("FN:" + EscapeText(contact.name));
  // The parts are escaped one by one, so that only the semicolons between N's five components stay
  // bare.
  out += Folded("N:" + EscapeText(parts.family) + ";" + EscapeText(parts.given) + ";;;");
  int item = 0;
  for (const ContactNumber& n : contact.numbers) {
    const std::string number = EscapedNumber(n.number);
    if (n.type.empty()) {
      // The reader ignores VOICE, so the type comes back empty.
      out += Folded("TEL;TYPE=VOICE:" + number);
    } else if (const std::string type = TypeParameter(n.type); !type.empty()) {
      out += Folded("TEL;" + type + ":" + number);
    } else {
      // A type of the user's own goes in a label grouped with its TEL.
      const std::string group = "item" + std::to_string(++item);
      // VOICE leaves the number untyped for the reader, which only then looks for a label under
      // the same group.
      out += Folded(group + ".TEL;TYPE=VOICE:" + number);
      out += Folded(group + ".X-ABLabel:" + EscapeText(n.type));
    }
  }
  if (!contact.note.empty()) out += Folded("NOTE:" + EscapeText(contact.note));
  out += "END:VCARD\r\n";
  return out;
}

std::string VcardCard(const std::string& name, const std::string& note, const std::string& number) {
  Contact c;
  c.name = name;
  c.note = note;
  c.numbers.push_back({number, ""});
  return VcardCard(c);
}

}  // namespace telorin::contacts
