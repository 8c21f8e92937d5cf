#include "toolkit/toolkit_error.h"

#include <array>

namespace telorin {
namespace {

// Messages by error number; numbers without one show an empty message.
constexpr std::array<const char*, 31> kMessages = {
    "",
    "NO ACTIVE WINDOW",
    "WINDOW MEMORY NOT SET",
    "WINDOW OUT OF RANGE",
    "WINDOW SIZE/LOCATION",
    "BAD BORDER",
    "NOT PRE-MADE BY MAKEWIND",
    "",
    "WINDOW PRE-EXISTS",
    "INPUT NOT INITIALIZED",
    "",
    "BAD ROW/COLUMN/WIDTH",
    "INFOLINE/PULLDOWN MENUBAR LOCATION",
    "ARRAY DIMENSION",
    "NUMBER OF ENTRIES",
    "WINDOW WIDTH/ROWS",
    "STRING WON'T FIT",
    "",
    "",
    "",
    "",
    "SCREEN NUMBER",
    "FIELD NUMBER",
    "FIELD COLOR",
    "FIELD CODE",
    "FIELD WIDTH",
    "FIELD POSITION",
    "FIELD RESTRICT CHARS.",
    "TOTAL RESTRICT CHARS.",
    "SCREEN LENGTH",
    "ALL FIELDS PROTECTED",
};

}  // namespace

std::string ToolkitErrorText(int number) {
  // A number is shown with one leading blank when it is not negative.
  std::string text = "ERROR";
  if (number >= 0) text += ' ';
  text += std::to_string(number);
  text += ": ";
  if (number >= 0 && number < static_cast<int>(kMessages.size())) text += kMessages[number];
  return text;
}

}  // namespace telorin
