// Code page 437 <-> Unicode. All text inside the program is CP437 bytes;
// UTF-8 exists only at the terminal and in source literals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telorin {

// The Unicode code point shown for a CP437 byte (control bytes as their glyphs).
char32_t CodepointFromCp437(std::uint8_t byte);

// The CP437 byte for a code point, or -1 when CP437 has no such character.
// Code points below 128 map to themselves.
int Cp437FromCodepoint(char32_t cp);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

// Converts UTF-8 text (source literals) to CP437. Characters CP437 lacks become '?'.
std::string Cp437(std::string_view utf8);

// Converts CP437 text to UTF-8 (for tests, diagnostics and what outside
// programs read).
std::string Utf8FromCp437(std::string_view cp437);

}  // namespace telorin
