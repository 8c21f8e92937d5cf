// The texts of the dialing window: the note, the number and the try line.
#pragma once

#include <cstdint>
#include <string>

namespace telorin {

// Shown (and kept) in place of an empty note.
constexpr const char* kNoDescription = "- No Description -";

// Row 2: the note, kNoDescription when empty, zeros as O.
std::string DialingNoteText(const std::string& note);

// Row 3: the dial text with the card number masked, cut to its first 70
// characters followed by " >>" when longer than 70, zeros as O.
std::string DialingNumberText(const std::string& dialText);

// The try line: " Try #" + the counter (no leading blank) + " ", zeros as O.
std::string TryLineText(std::int64_t tryCounter);

}  // namespace telorin
