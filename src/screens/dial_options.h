// The panel beside the main list that shows the five dial options.
#pragma once

namespace telorin {

struct Program;

// Draws the panel (rows 9 to 17, columns 49 to 77) and leaves window 3 free.
void DialOptionsPanel(Program& p);

}  // namespace telorin
