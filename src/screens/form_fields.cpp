#include "screens/form_fields.h"

#include "toolkit/inptwind.h"

namespace telorin {

void DefineForm(InputWind& in, int form, std::span<const FieldDef> fields, int colour,
                int pressColour) {
  in.InitForm(form, 25, "E1", 14);
  int n = 1;
  for (const FieldDef& f : fields) {
    in.DefineField(form, n++, f.code, f.row, f.col, f.width, colour, colour, pressColour,
                   f.allowed);
  }
}

}  // namespace telorin
