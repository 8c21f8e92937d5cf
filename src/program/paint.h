// The drawing every screen shares: a cleared screen, the background pattern,
// the title banner.
#pragma once

#include <string>

#include "toolkit/codes.h"

namespace telorin {

struct Program;
class WindRez;

// The background pattern over the whole screen, or a rectangle of it.
void BackgroundFill(Program& p);
void BackgroundFill(Program& p, int top, int left, int bottom, int right);
// The background and the title banner (rows 2 to 7).
void PaintBackgroundAndBanner(Program& p);

// Clears the whole screen in one attribute.
void ClearScreen(Program& p, Colour attr);

// A line of text on row 25: the row cleared in the info line's colours, the
// text from column 2, cut to the row.
void PutOnRow25(WindRez& w, const std::string& text);

// A message on row 25 with a beep (as PutOnRow25), kept there until a key.
void TellOnRow25(Program& p, const std::string& text);

}  // namespace telorin
