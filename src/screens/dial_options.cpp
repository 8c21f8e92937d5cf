#include "screens/dial_options.h"

#include "core/state.h"
#include "toolkit/codes.h"

namespace telorin {

void DialOptionsPanel(Program& p) {
  WindRez& w = p.tk.wind;
  const DialOptions& o = p.options();
  struct Row {
    const char* text;
    int value;
  };
  const Row rows[] = {
      {"Redial:         No    F6 ", o.useRedial},
      {"Note Taking:    No    F7 ", o.useNoteTaking},
      {"Keypad Tones:   No    F8 ", o.useKeypadTones},
      {"Credit Card:    No    F9 ", o.useCreditCard},
      {"Dial Prefix:    No    F10", o.useDialPrefix},
  };
  w.DiscardWindow(slot::kPanel);
  w.OpenWindow(slot::kPanel, "", 9, 49, 29, 9, palette::kWhiteOnBlue, border::kSingleShadowed);
  w.DrawDivider(2, line::kDouble);
  w.SetWindowColour(palette::kYellowOnBlue);
  w.WindowPrint("Option         Use?   Key", 1, 2);
  w.SetWindowColour(palette::kWhiteOnBlue);
  int row = 3;
  for (const Row& r : rows) {
    w.WindowPrint(r.text, row, 2);
    if (DialOptionOn(r.value)) w.WindowPrint("Yes", row, 17);
    ++row;
  }
  w.DiscardWindow(slot::kPanel);
}

}  // namespace telorin
