/*
 * Brings foreign text to CP437 in two stages, with code points as the form between them.
 * DecodeUtf8 turns UTF-8 into code points and stops at the first bad sequence; Latin-1 and
 * Windows-1252 bytes are first rewritten as UTF-8, so they can take the same route.
 * Cp437Transliterated then tries, in order, plain ASCII, a CP437 byte of 0x80 or above, a blank
 * for controls, nothing for invisible characters, and the plain-form tables. No state is kept
 * between calls.
 */
#include "platform/cp437_translit.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.h"

namespace telorin {
namespace {

// Plain forms of U+00A0 .. U+00FF, used only where CP437 lacks the character.
constexpr std::array<const char*, 96> kLatin1Plain = {
    " ", "!",  "c", "L", "?", "Y", "|",  "S", "\"", "(C)", "a", "<<", "-",   "",    "(R)", "-",
    "o", "+-", "2", "3", "'", "u", "P",  ".", ",",  "1",   "o", ">>", "1/4", "1/2", "3/4", "?",
    "A", "A",  "A", "A", "A", "A", "AE", "C", "E",  "E",   "E", "E",  "I",   "I",   "I",   "I",
    "D", "N",  "O", "O", "O", "O", "O",  "x", "O",  "U",   "U", "U",  "U",   "Y",   "Th",  "ss",
    "a", "a",  "a", "a", "a", "a", "ae", "c", "e",  "e",   "e", "e",  "i",   "i",   "i",   "i",
    "d", "n",  "o", "o", "o", "o", "o",  "/", "o",  "u",   "u", "u",  "u",   "y",   "th",  "y",
};

// Plain forms of U+0100 .. U+017F (Latin Extended-A).
constexpr std::array<const char*, 128> kLatinExtendedAPlain = {
    "A", "a", "A",  "a",  "A", "a", "C", "c", "C", "c",  "C", "c", "C", "c", "D", "d",  // 0100
    "D", "d", "E",  "e",  "E", "e", "E", "e", "E", "e",  "E", "e", "G", "g", "G", "g",  // 0110
    "G", "g", "G",  "g",  "H", "h", "H", "h", "I", "i",  "I", "i", "I", "i", "I", "i",  // 0120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L",  "l", "L", "l", "L", "l", "L",  // 0130
    "l", "L", "l",  "N",  "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",  // 0140
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r",  "S", "s", "S", "s", "S", "s",  // 0150
    "S", "s", "T",  "t",  "T", "t", "T", "t", "U", "u",  "U", "u", "U", "u", "U", "u",  // 0160
    "U", "u", "U",  "u",  "W", "w", "Y", "y", "Y", "Z",  "z", "Z", "z", "Z", "z", "s",  // 0170
};

// Other characters that have a plain form, sorted by code point.
constexpr std::pair<char32_t, const char*> kOtherPlain[] = {
    {0x0192, "f"},  {0x0218, "S"}, {0x0219, "s"},   {0x021A, "T"},   {0x021B, "t"},
    {0x02BC, "'"},  {0x02C6, "^"}, {0x02DC, "~"},   {0x2002, " "},   {0x2003, " "},
    {0x2004, " "},  {0x2005, " "}, {0x2006, " "},   {0x2007, " "},   {0x2008, " "},
    {0x2009, " "},  {0x200A, " "}, {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},
    {0x2013, "-"},  {0x2014, "-"}, {0x2015, "-"},   {0x2018, "'"},   {0x2019, "'"},
    {0x201A, "'"},  {0x201B, "'"}, {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},
    {0x201F, "\""}, {0x2020, "+"}, {0x2022, "*"},   {0x2026, "..."}, {0x202F, " "},
    {0x2030, "%o"}, {0x2032, "'"}, {0x2033, "\""},  {0x2039, "<"},   {0x203A, ">"},
    {0x2044, "/"},  {0x205F, " "}, {0x20AC, "EUR"}, {0x2116, "No."}, {0x2122, "TM"},
    {0x2212, "-"},  {0x3000, " "},
};

// Characters that show nothing: combining accents, zero-width and direction
// marks, the byte-order mark.
bool Invisible(char32_t cp) {
  // Dropping combining accents leaves the base letter: "e" followed by U+0301 comes out as "e".
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF ||
         cp == 0x00AD;
}

// The two Latin blocks are indexed directly by offset, so their tables must keep one entry per
// code point: U+0142 is entry 66, "l". The result is null when no table has the character.
const char* PlainForm(char32_t cp) {
  if (cp >= 0x00A0 && cp <= 0x00FF) return kLatin1Plain[cp - 0x00A0];
  if (cp >= 0x0100 && cp <= 0x017F) return kLatinExtendedAPlain[cp - 0x0100];
  // The binary search needs kOtherPlain in ascending order; an entry added out of place could hide
  // others.
  auto it = std::lower_bound(std::begin(kOtherPlain), std::end(kOtherPlain), cp,
                             [](const auto& entry, char32_t value) { return entry.first < value; });
  // lower_bound stops at the first entry not below cp, which may be another character: U+2021
  // lands on the entry for U+2022.
  if (it != std::end(kOtherPlain) && it->first == cp) return it->second;
  return nullptr;
}

// The code point of a continuation byte sequence, or -1 when malformed.
long DecodeOne(std::string_view s, std::size_t at, std::size_t& length) {
  // The caller guarantees that `at` is inside the string.
  const auto b = static_cast<unsigned char>(s[at]);
  if (b < 0x80) {
    length = 1;
    return b;
  }
  long cp = 0;
  // The smallest value that needs this length. Anything below it is an overlong form: C0 AF would
  // decode to 0x2F, which belongs in one byte.
  long minimum = 0;
  if ((b & 0xE0) == 0xC0) {
    length = 2, cp = b & 0x1F, minimum = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    // E2 82 AC starts with cp 2; the loop adds six bits per byte, giving 0x82 and then 0x20AC.
    length = 3, cp = b & 0x0F, minimum = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, cp = b & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte (0x80-0xBF) or 0xF8 and above cannot start a sequence.
    return -1;
  }
  // Checked before the loop, which would otherwise read past the end of a truncated sequence.
  if (at + length > s.size()) return -1;
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(s[at + k]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

}  // namespace

bool DecodeUtf8(std::string_view utf8, std::u32string& out, std::size_t& badAt) {
  out.clear();
  // Enough for any input, since each code point takes at least one byte.
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t length = 1;
    const long cp = DecodeOne(utf8, at, length);
    if (cp < 0) {
      // The offset is where the sequence starts, not the byte that broke it: "a" E2 82 reports 1.
      // `out` keeps the code points decoded before it.
      badAt = at;
      return false;
    }
    out.push_back(static_cast<char32_t>(cp));
    at += length;
  }
  return true;
}

std::string Utf8FromLatin1(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  // Where char is signed, 0xE9 would be negative and widen to a huge code point without the cast.
  for (char c : latin1) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
  // 0x80 .. 0x9F; 0 where the code page assigns nothing.
  static constexpr char32_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
  };
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Outside this range the byte's value is its code point; inside it, 0x93 picks entry 19,
    // U+201C.
    if (b >= 0x80 && b < 0xA0) {
      const char32_t cp = kHigh[b - 0x80];
      AppendUtf8(out, cp == 0 ? 0xFFFD : cp);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

Cp437Text Cp437Transliterated(std::u32string_view text) {
  Cp437Text out;
  out.text.reserve(text.size());
  for (char32_t cp : text) {
    if (cp >= 0x20 && cp < 0x7F) {
      out.text.push_back(static_cast<char>(cp));
      continue;
    }
    // Bytes below 32 and 127 show glyphs on screen but are controls in a file.
    const int byte = cp >= 0xA0 ? Cp437FromCodepoint(cp) : -1;
    // This refuses -1 and also glyphs that sit on control bytes: U+00A7 has its glyph at 0x15, so
    // it falls through to its plain form "S".
    if (byte >= 0x80) {
      out.text.push_back(static_cast<char>(byte));
      continue;
    }
    out.changed = true;
    // What gets here below 0xA0 is a control, and each becomes one blank. CR LF turns into two
    // blanks, so line structure does not survive this call.
    if (cp < 0xA0) {
      out.text.push_back(' ');
    } else if (!Invisible(cp)) {
      const char* plain = PlainForm(cp);
      // One character may add several bytes, as U+20AC adds "EUR", so the result can be longer
      // than the input and positions need not match.
      out.text += plain != nullptr ? plain : "?";
    }
  }
  return out;
}

}  // namespace telorin
