/*
 * Starts a toolkit form, then adds the table's rows as fields 1, 2 and on, one higher than the
 * index of their values in the caller's vector.
 */
#include "screens/form_fields.h"

#include "program/colours.h"
#include "toolkit/codes.h"
#include "toolkit/inptwind.h"

namespace telorin {

void DefineForm(InputWind& in, int form, std::span<const FieldDef> fields, Colour colour,
                Colour pressColour) {
  in.InitForm(form, 25, FormKeys({FormKey::kEsc, FormKey::kF1}), ColourFor(Purpose::kHotLetter));
  int n = 1;
  for (const FieldDef& f : fields) {
    in.DefineField(form, n++, f.code, f.row, f.col, f.width, colour, colour, pressColour,
                   f.allowed);
  }
}

}  // namespace telorin
