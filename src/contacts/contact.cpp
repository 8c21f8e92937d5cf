/*
 * Normalises address book text: line breaks and control characters in one function, the byte
 * encoding in the other.
 */
#include "contacts/contact.h"

#include "platform/cp437_translit.h"
#include "platform/outside_text.h"

namespace telorin::contacts {

std::string CleanText(std::string_view utf8) {
  std::string out;
  std::size_t pendingBreaks = 0;
  std::size_t at = 0;
  while (at <= utf8.size()) {
    std::size_t end = utf8.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string line = CleanOutsideText(utf8.substr(at, end - at), OutsideEncoding::kUtf8);
    if (!line.empty()) {
      // Breaks are written only once a later non-empty line turns up, so blank lines survive
      // between lines but not at the ends: "\na\n\nb\n" gives "a\n\nb".
      if (!out.empty()) out.append(pendingBreaks, '\n');
      out += line;
      pendingBreaks = 0;
    }
    if (end == utf8.size()) break;
    const bool crlf = utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n';
    at = end + (crlf ? 2 : 1);
    ++pendingBreaks;
  }
  return out;
}

std::string Utf8OrWindows1252(std::string_view bytes) {
  std::u32string ignored;
  std::size_t bad = 0;
  return DecodeUtf8(bytes, ignored, bad) ? std::string(bytes) : Utf8FromWindows1252(bytes);
}

}  // namespace telorin::contacts
