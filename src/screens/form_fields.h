// The plain text and number fields of a screen's form, as a table.
#pragma once

#include <span>

#include "toolkit/codes.h"

namespace telorin {

class InputWind;

struct FieldDef {
  FieldCode code;
  int row, col, width;
  const char* allowed;
};

// Starts form `form` (F1 and ESC end it) and defines its fields in table
// order, each in `colour`, pressed in `pressColour`.
void DefineForm(InputWind& in, int form, std::span<const FieldDef> fields, Colour colour,
                Colour pressColour);

}  // namespace telorin
