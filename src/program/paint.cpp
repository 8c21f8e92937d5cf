/*
 * Draws the parts that screens share, in two ways: the pattern and row 25 go through the toolkit's
 * PutText, while clearing and the banner write the machine's screen cells directly.
 */
#include "program/paint.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/text_screen.h"
#include "program/colours.h"
#include "program/state.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr std::uint8_t kPattern = 176;  // ░
constexpr Colour kPatternAttr = ColourFor(Purpose::kBackground);

}  // namespace

void ClearScreen(Program& p, Colour attr) {
  p.machine.Screen().Fill(' ', static_cast<std::uint8_t>(attr.code()));
}

void BackgroundFill(Program& p, int top, int left, int bottom, int right) {
  // A right edge left of the left one gives an empty string, not a huge length; columns 44 to 80
  // give 37 characters.
  const std::string pattern(static_cast<std::size_t>(std::max(0, right - left + 1)),
                            static_cast<char>(kPattern));
  for (int r = top; r <= bottom; ++r) p.tk.wind.PutText(r, left, pattern, kPatternAttr);
}

void BackgroundFill(Program& p) { BackgroundFill(p, 1, 1, kScreenRows, kScreenCols); }

void PaintBackgroundAndBanner(Program& p) {
  BackgroundFill(p);
  TextScreen& s = p.machine.Screen();
  const std::string& b = p.TitleBanner;
  // Each cell takes two bytes, character then attribute, and a lone last byte is skipped. Byte 160
  // starts cell 80, which lands on row 3, column 1.
  for (int i = 0; i + 1 < static_cast<int>(b.size()) && i < kBannerBytes; i += 2) {
    int cell = i / 2;
    s.At(2 + cell / kScreenCols, 1 + cell % kScreenCols) =
        Cell{static_cast<std::uint8_t>(b[i]), static_cast<std::uint8_t>(b[i + 1])};
  }
}

void PutOnRow25(WindRez& w, const std::string& text) {
  w.PutText(kScreenRows, 1, std::string(kScreenCols, ' '), ColourFor(Purpose::kInfoLine));
  w.PutText(kScreenRows, 2, text.substr(0, kScreenCols - 2), ColourFor(Purpose::kInfoLine));
}

void TellOnRow25(Program& p, const std::string& text) {
  p.machine.Beep();
  PutOnRow25(p.tk.wind, text);
  p.startListing.reset();
  p.tk.kb.WaitKey();
}

}  // namespace telorin
