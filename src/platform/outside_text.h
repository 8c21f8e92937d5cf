// Text that comes from outside the program (the modem, an address book, a
// hand-edited file) is cleaned where it is read: no control character gets
// further. One rule for every reader.
#pragma once

#include <string>
#include <string_view>

namespace telorin {

enum class OutsideEncoding {
  kBytes,  // 8-bit text (CP437, Windows-1252 ...): bytes 0x80-0xFF are kept
  kUtf8,   // UTF-8: the C1 controls U+0080-U+009F (C2 80 .. C2 9F) go too
};

// Drops the C0 controls (0x00-0x1F) and DEL (0x7F), and with kUtf8 the
// encoded C1 controls; a TAB becomes a blank first. Then the blanks at both
// ends are cut. Every other byte is kept as it stands (invalid UTF-8 is the
// caller's to convert).
std::string CleanOutsideText(std::string_view text, OutsideEncoding encoding);

}  // namespace telorin
