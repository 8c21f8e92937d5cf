// The program's colours by what they are for: one row a purpose, with the
// attribute shown in colour and the one shown on a monochrome screen.
#pragma once

#include <array>
#include <cstddef>

#include "toolkit/codes.h"

namespace telorin {

enum class Purpose : int {
  kScreen,         // a screen of its own, cleared: problems, configuration, macros
  kBackground,     // the pattern behind the windows
  kLeaving,        // the screen as the program leaves it
  kShadow,         // a window's shadow
  kButtonAccent,   // the hot letter of a form's button (its ink)
  kWindow,         // the list, its panels and editors, the dialing and call windows
  kWindowHeading,  // a heading inside a window; the call window while talking
  kInfoLine,       // row 25: the entry's info text, the status clock, notices
  kHotLetter,      // a list's or a form's hot letters (their ink)
  kFileHotLetter,  // the hot letters of file names (their ink)
  kField,          // a form's field
  kFieldPressed,   // a field under a held mouse button
  kWarning,        // a window that warns: problems, deleting, a call coming in, search
  kMenuFrame,      // the grey panels' frame: make, sort and load a list
  kMenuText,       // the grey panels' text, the manual dialing window
  kCaution,        // a caution in a grey panel
  kMark,           // the marks of the list entries are deleted from (their ink)
  kCount
};

// Which column of the table the screen shows.
enum class Display { kColour, kMonochrome };
inline constexpr Display kDisplay = Display::kColour;

// A monochrome screen has four attributes.
namespace mono {
inline constexpr Colour kNormal = palette::kGreyOnBlack;
inline constexpr Colour kBright = palette::kWhiteOnBlack;
inline constexpr Colour kInverse = palette::kBlackOnGrey;
inline constexpr Colour kInverseBlinking = palette::kBlackOnGreyBlinking;
}  // namespace mono

struct PurposeColours {
  Purpose purpose;
  Colour colour;
  Colour monochrome;
};

// In the order of Purpose.
inline constexpr std::array<PurposeColours, static_cast<std::size_t>(Purpose::kCount)>
    kPurposeColours{{
        {Purpose::kScreen, palette::kWhiteOnBlack, mono::kNormal},
        {Purpose::kBackground, palette::kWhiteOnGrey, mono::kInverse},
        {Purpose::kLeaving, palette::kGreyOnBlack, mono::kNormal},
        {Purpose::kShadow, palette::kGreyOnBlack, mono::kNormal},
        {Purpose::kButtonAccent, palette::kWhiteOnBlack, mono::kBright},
        {Purpose::kWindow, palette::kWhiteOnBlue, mono::kNormal},
        {Purpose::kWindowHeading, palette::kYellowOnBlue, mono::kBright},
        {Purpose::kInfoLine, palette::kWhiteOnBlue, mono::kBright},
        {Purpose::kHotLetter, palette::kYellowOnBlack, mono::kBright},
        {Purpose::kFileHotLetter, palette::kWhiteOnBlack, mono::kBright},
        {Purpose::kField, palette::kBlackOnGrey, mono::kInverse},
        {Purpose::kFieldPressed, palette::kWhiteOnRed, mono::kBright},
        {Purpose::kWarning, palette::kWhiteOnRed, mono::kBright},
        {Purpose::kMenuFrame, palette::kWhiteOnGrey, mono::kInverse},
        {Purpose::kMenuText, palette::kBlackOnGrey, mono::kInverse},
        {Purpose::kCaution, palette::kBlackOnGreyBlinking, mono::kInverseBlinking},
        {Purpose::kMark, palette::kBlackOnGrey, mono::kNormal},
    }};

constexpr bool InPurposeOrder() {
  for (std::size_t i = 0; i < kPurposeColours.size(); ++i)
    if (static_cast<std::size_t>(kPurposeColours[i].purpose) != i) return false;
  return true;
}
static_assert(InPurposeOrder(), "kPurposeColours rows follow the order of Purpose");

constexpr Colour ColourFor(Purpose purpose, Display display = kDisplay) {
  const PurposeColours& row = kPurposeColours[static_cast<std::size_t>(purpose)];
  return display == Display::kColour ? row.colour : row.monochrome;
}

// The toolkit's monochrome switch for the display shown.
constexpr int MonochromeSwitch(Display display = kDisplay) {
  return display == Display::kMonochrome ? 1 : 0;
}

}  // namespace telorin
