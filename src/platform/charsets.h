// Text in a character set named by its source (a vCard's CHARSET), as UTF-8,
// through the system's converters.
#pragma once

#include <string>
#include <string_view>

namespace telorin {

enum class CharsetOutcome {
  kConverted,
  kUnknownSet,  // no converter answers to the name
  kBadBytes,    // the bytes are not text in that set
};

// Converts `bytes` in the character set `charset` ("KOI8-R", "Shift_JIS" ...)
// into `utf8`, which holds the text only on kConverted.
CharsetOutcome Utf8FromCharset(std::string_view bytes, const std::string& charset,
                               std::string& utf8);

}  // namespace telorin
