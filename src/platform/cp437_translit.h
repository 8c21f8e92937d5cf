// Text from other programs into code page 437: strict UTF-8 decoding, and a
// conversion that writes what CP437 lacks in plain letters (ł as l, € as EUR,
// curly quotes straight) instead of dropping it. Deterministic: it does not
// depend on the locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telorin {

// Decodes UTF-8 into code points. Returns false at the first malformed
// sequence (a stray continuation byte, a truncated or overlong sequence, a
// surrogate, a value past U+10FFFF), with its byte offset in `badAt`.
bool DecodeUtf8(std::string_view utf8, std::u32string& out, std::size_t& badAt);

// ISO-8859-1 bytes as UTF-8 (every byte is the code point of its value).
std::string Utf8FromLatin1(std::string_view latin1);
// Windows-1252 bytes as UTF-8: ISO-8859-1 with printable characters in
// 0x80-0x9F (€, curly quotes, dashes); its five unassigned bytes become U+FFFD.
std::string Utf8FromWindows1252(std::string_view bytes);

struct Cp437Text {
  std::string text;      // CP437 bytes
  bool changed = false;  // some character had no CP437 form of its own
};

// Code points as CP437. A character CP437 has is its byte (control
// characters excepted: tab, line ends and other controls become blanks); one
// it lacks is written in plain letters where that reads right (accented
// letters without their accents, ligatures and symbols spelt out), else
// "?"; combining accents and invisible format characters are dropped.
Cp437Text Cp437Transliterated(std::u32string_view text);

}  // namespace telorin
