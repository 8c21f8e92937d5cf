// Telephone numbers handed over from outside: a "tel:" link (RFC 3966), a
// "callto:" link, a "sip:"/"sips:" address whose user part is a number, or a
// number as typed; read into the dial text that dials it.
#pragma once

#include <string>
#include <string_view>

namespace telorin {

// The dial text of a link, or what is wrong with it. Percent-escapes are
// decoded in each part before it is read; visual separators ("-", ".", "(",
// ")", and blanks in a number as typed) go; a global number keeps its "+"
// (the dial loop turns it into what the line dials); ";ext=" is dialled after
// the dial text's pause "~"; ";phone-context=", ";isub=" and every other
// parameter are passed over. A number holds digits, "*" and "#" (a plain
// number also "~"); letters are refused, since the dial text reads them as
// macros.
struct TelLink {
  std::string dialText;  // "" when refused
  std::string problem;   // one line naming what is wrong, "" when read
};
TelLink ReadTelLink(std::string_view text);

}  // namespace telorin
