#include "contacts/vcard_writer.h"

#include <string>
#include <string_view>

namespace telorin::contacts {
namespace {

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
    std::size_t cut = at + width;
    while (cut > at + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(at, cut - at) + "\r\n ";
    at = cut;
    width = 74;  // the blank that begins a continuation counts
  }
  out += line.substr(at) + "\r\n";
  return out;
}

}  // namespace

std::string VcardCard(const std::string& name, const std::string& note, const std::string& number) {
  const std::size_t blank = name.rfind(' ');
  const std::string family = blank == std::string::npos ? name : name.substr(blank + 1);
  const std::string given = blank == std::string::npos ? "" : name.substr(0, blank);
  std::string escapedNumber;
  for (char c : number) {
    if (c == '\\') escapedNumber.push_back('\\');
    escapedNumber.push_back(c);
  }
  std::string out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  out += Folded("FN:" + EscapeText(name));
  out += Folded("N:" + EscapeText(family) + ";" + EscapeText(given) + ";;;");
  out += Folded("TEL;TYPE=VOICE:" + escapedNumber);
  if (!note.empty()) out += Folded("NOTE:" + EscapeText(note));
  out += "END:VCARD\r\n";
  return out;
}

}  // namespace telorin::contacts
