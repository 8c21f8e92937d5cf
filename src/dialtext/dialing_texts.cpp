/*
 * Formats the note, number and try counter of the dialing window, with the change of zeros to O as
 * the last step of each.
 */
#include "dialtext/dialing_texts.h"

#include "dialtext/date_time_text.h"
#include "dialtext/dial_text.h"

namespace telorin {

namespace {

constexpr std::size_t kShownNumberLength = 70;

}  // namespace

std::string DialingNoteText(const std::string& note) {
  return DigitsAsLetterO(note.empty() ? kNoDescription : note);
}

std::string DialingNumberText(const std::string& dialText) {
  std::string shown = MaskCardNumber(dialText);
  // Masking keeps the length, so 71 characters end up as 70 plus " >>", 73 in all.
  if (shown.size() > kShownNumberLength) shown = shown.substr(0, kShownNumberLength) + " >>";
  return DigitsAsLetterO(shown);
}

std::string TryLineText(std::int64_t tryCounter) {
  return DigitsAsLetterO(" Try #" + std::to_string(tryCounter) + " ");
}

}  // namespace telorin
