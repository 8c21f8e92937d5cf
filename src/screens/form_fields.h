// The plain text and number fields of a screen's form, as a table.
#pragma once

#include <span>

namespace telorin {

class InputWind;

struct FieldDef {
  int code, row, col, width;
  const char* allowed;
};

// Starts form `form` (F1 and ESC end it) and defines its fields in table
// order, each in `colour`, pressed in `pressColour`.
void DefineForm(InputWind& in, int form, std::span<const FieldDef> fields, int colour,
                int pressColour);

}  // namespace telorin
