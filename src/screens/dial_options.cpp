/*
 * Builds the option panel's lines and the key letters from the one table, kDialOptionRows. The
 * panel prints each line as off first, then overwrites the answer of the options that are on.
 */
#include "screens/dial_options.h"

#include "program/colours.h"
#include "program/state.h"

namespace telorin {

std::string DialOptionLetters() {
  std::string letters;
  for (const DialOptionRow& r : kDialOptionRows) letters += static_cast<char>(r.letter);
  return letters;
}

std::string DialOptionLine(const DialOptionRow& row) {
  std::string line = row.label;
  // Padding to 16 characters lines the answers up: "Redial:" has 7 and gets 9 blanks.
  line.resize(16, ' ');
  std::string key(1, 'F');  // appended, not "F" + text: GCC 12 warns falsely at -O3
  key.append(std::to_string(row.key.code()));
  key.resize(3, ' ');
  return line.append("No    ").append(key);
}

void DialOptionsPanel(Program& p) {
  WindRez& w = p.tk.wind;
  w.DiscardWindow(slot::kPanel);
  w.OpenWindow(slot::kPanel, "", 9, 49, 29, 9, ColourFor(Purpose::kWindow),
               border::kSingleShadowed);
  w.DrawDivider(2, line::kDouble);
  w.SetWindowColour(ColourFor(Purpose::kWindowHeading));
  w.WindowPrint("Option         Use?   Key", 1, 2);
  w.SetWindowColour(ColourFor(Purpose::kWindow));
  int row = 3;
  for (const DialOptionRow& r : kDialOptionRows) {
    w.WindowPrint(DialOptionLine(r), row, 2);
    // The line starts at column 2, so its "No" is at columns 18 and 19; "Yes" from column 17
    // covers it whole.
    if (DialOptionOn(p.options().*r.member)) w.WindowPrint("Yes", row, 17);
    ++row;
  }
  w.DiscardWindow(slot::kPanel);
}

}  // namespace telorin
