// The dial text of a call: the number framed with the dialing prefix and the
// calling-card parts, its macro letters expanded, the ignored digits cut, and
// the card number hidden wherever the text is shown or logged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "store/settings.h"

namespace telorin {

// Bounds of macro expansion. Macros that name each other (A holds B, B holds
// A) would expand forever; expansion stops after kMaxMacroReplacements
// replacements, or at a replacement that would grow the text past
// kMaxExpandedLength characters (one that shortens it is always made). The
// letters left then stay in the text as they are (and are sent as letters).
// Within the bounds the result is the text with every macro letter replaced,
// however deep.
constexpr int kMaxMacroReplacements = 1000;
constexpr std::size_t kMaxExpandedLength = 1000;

// Replaces macro letters "A" to "J" (capitals only) by their texts: the first
// occurrence of the first letter found in the order A, B, ... J is replaced,
// then the scan starts again at A, until no letter is left or a bound above
// is reached.
std::string ExpandMacros(std::string text, const MacroTable& macros);

// The dial text of a call from its number (trailing blanks already removed):
//   useDialPrefix on  puts dialPrefix in front;
//   useCreditCard on  puts creditCardPrefix before the number and
//                     "|" + creditCardNumber after it;
// then every macro letter is expanded, prefixes and card number included
// (on as DialOptionOn says). With the card on, the part before the "|" and
// the card number are expanded each with its own bounds (the result is the
// same as expanding the whole, since a letter's expansion does not depend on
// its neighbours), so the card number never changes what comes before the
// "|".
std::string BuildDialText(const std::string& number, const Settings& settings,
                          const MacroTable& macros, const DialOptions& options);

// Cuts every occurrence of `ignoreNumbers` (one exact, case-sensitive pattern)
// out of the text, first occurrence first, until none is left. An empty
// pattern cuts nothing. The cut never removes a "|": it works on the pieces
// between the bars one by one, so a pattern holding "|" cuts nothing and the
// card number stays behind its bar, masked and dialed after its pause.
std::string CutIgnoreNumbers(const std::string& dialText, const std::string& ignoreNumbers);

// The text with every character after its first "|" written as "*" (the "|"
// itself stays): how a calling-card number is shown and logged.
std::string MaskCardNumber(std::string text);

// The calling-card number in each form it can take on its way to the modem:
// as set, with its macro letters expanded, then with the ignored text cut,
// then as the dial characters sent (without "-", " ", "(" and ")"); longest
// first, so masking them in turn never leaves a piece of a longer one. Empty
// forms are left out.
std::vector<std::string> CardNumberForms(const Settings& settings, const MacroTable& macros);

}  // namespace telorin
