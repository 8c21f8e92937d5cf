/*
 * Takes a decimal field code apart from its highest digit down: 21107 gives end 2, auto-leave,
 * protected and type 7.
 */
#include "toolkit/inptwind_field.h"

#include "toolkit/inptwind_text.h"

namespace telorin {

std::optional<FieldKind> DecodeFieldCode(int code) {
  constexpr int kEndUnit = 10000, kAutoLeaveUnit = 1000, kProtectedUnit = 100;
  if (code < 0 || code / kEndUnit > static_cast<int>(FieldEnd::kButton)) return std::nullopt;
  FieldKind kind;
  kind.end = static_cast<FieldEnd>(code / kEndUnit);
  int rest = code % kEndUnit;
  kind.autoLeave = rest >= kAutoLeaveUnit;
  // Only one unit comes off, so a larger thousands digit stays in the rest and reaches KnownType.
  if (kind.autoLeave) rest -= kAutoLeaveUnit;
  kind.protectedField = rest >= kProtectedUnit;
  if (kind.protectedField) rest -= kProtectedUnit;
  if (!fieldtext::KnownType(rest)) return std::nullopt;
  kind.type = rest;
  return kind;
}

}  // namespace telorin
