// A field code taken apart: the field's type and how it behaves, apart from
// any screen.
#pragma once

#include <optional>

#include "toolkit/codes.h"

namespace telorin {

// What a field code says: the type of its text (fieldtext type codes), whether
// it leaves when full, whether it is protected, and what ends it.
struct FieldKind {
  int type = 7;  // 0-6, 7, 8, 10-16, 17, 27, 30, 40
  bool autoLeave = false;
  bool protectedField = false;
  FieldEnd end = FieldEnd::kNone;

  // Leaving the field ends the form.
  bool Ending() const { return end == FieldEnd::kEnding || end == FieldEnd::kEndingFlagged; }
  // A button: chosen, not edited.
  bool Button() const { return end == FieldEnd::kButton; }
  bool operator==(const FieldKind&) const = default;
};

// The field a code describes: ten-thousands the end (0-3), thousands
// auto-leave, hundreds protected, the rest the type. None for a code the
// toolkit does not know.
std::optional<FieldKind> DecodeFieldCode(int code);

}  // namespace telorin
