/*
 * Runs a full-screen form in which the user edits the macro texts. MacroForm defines the input
 * fields, DrawMacroWindow paints the directions and letters around them, and MacroEditor lets the
 * form edit a copy of the configured table. The configuration is handed to SaveMacros only when
 * the form ends with F1. The fields and the printed letters both take their place from MacroIndex,
 * so they line up.
 */
#include "screens/macro_editor.h"

#include <algorithm>
#include <vector>

#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/entry_editor.h"
#include "screens/problem_screen.h"
#include "screens/startup.h"
#include "screens/stores.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr int kForm = 1;
constexpr Slot kWindow = slot::kScreen;
constexpr Colour kFieldColour = ColourFor(Purpose::kField);
constexpr Colour kPressColour = ColourFor(Purpose::kFieldPressed);

struct Direction {
  int row;
  const char* text;
};
constexpr Direction kDirections[] = {
    {2, "DIRECTIONS:   You make a macro on the lines below by typing any of the"},
    {3, "following characters: ~#*()-0123456789ABCDEFGHIJ or T.   You determine"},
    {4, "the values of the letters A through J on the lines below."},
    {6, "Briefly,  you fill in special codes, credit card numbers, etc.  on the"},
    {7, "lines below.  Use the letters on the side  (A through J)  in any phone"},
    {8, "number and the actual numbers and characters  that you enter here will"},
    {9, "be inserted in place of those letters (A through J).   Please refer to"},
    {10, "the owner's manual, or documentation,  for  more complete  directions."},
};

// The macro's place in the macro table (and its field and row on the form).
int MacroIndex(const ConfigLine& l) { return l.macro - 'A'; }

// Armed first, so that a failure while the form is set up or used leads to MemoryScreen.
void MacroForm(Program& p) {
  p.Arm(MemoryScreen);
  InputWind& in = p.tk.input;
  in.InitForm(kForm, 25, FormKeys({FormKey::kEsc, FormKey::kF1}), ColourFor(Purpose::kHotLetter));
  for (const ConfigLine& l : kConfigLines) {
    // The configuration table also has lines that are no macro; a zero letter marks them, and
    // MacroIndex would give a negative place for them.
    if (l.macro == 0) continue;
    const int k = MacroIndex(l);
    // Fields count from 1 and rows from 14: 'A' is field 1 on row 14, 'J' field 10 on row 23. The
    // window opens at row 2, so the letter printed at window row 12 + k stands beside its field.
    in.DefineField(kForm, k + 1, FieldCode{.type = FieldType::kUpper}, 14 + k, 7, 70, kFieldColour,
                   kFieldColour, kPressColour, MacroCharacters(l.macro));
  }
}

void DrawMacroWindow(Program& p) {
  WindRez& w = p.tk.wind;
  w.DiscardWindow(kWindow);
  w.OpenWindow(kWindow, "@ Make and Edit Macro(s) ", 2, 3, 76, 23, ColourFor(Purpose::kWindow),
               border::kDouble);
  for (const Direction& d : kDirections) w.WindowPrint(d.text, d.row, 3);
  for (const ConfigLine& l : kConfigLines)
    if (l.macro != 0) w.WindowPrint(std::string(1, l.macro), 12 + MacroIndex(l), 2);
  w.WindowPrint(" F1=save      ESC=abort ", 22, kCentred);
}

}  // namespace

std::string MacroCharacters(char letter) {
  std::string set = kNumberSet;
  std::erase(set, letter);
  return set;
}

Step MacroEditor(Program& p) {
  ClearScreen(p, ColourFor(Purpose::kScreen));
  MacroForm(p);
  DrawMacroWindow(p);
  p.tk.kb.SetMousePosition(14, 78);
  p.tk.wind.DiscardWindow(kWindow);
  p.tk.input.SetInputOptions({.replaceFirst = false});
  // Kept unchanged while the form works on `values`, because SaveMacros takes both the table as it
  // was shown and the edited one.
  const MacroTable shown = p.config.macros;
  std::vector<std::string> values(shown.begin(), shown.end());
  int field = 1;
  int refresh = 0;
  LeaveCode key;
  int button = 0;
  p.tk.input.EditForm(kForm, field, "", refresh, key, values, button);
  if (key != leave::kF1) return ReloadAndShowList;
  MacroTable macros;
  // Reads macros.size() texts, so `values` must still hold at least that many after the form, as
  // it did before.
  std::copy_n(values.begin(), macros.size(), macros.begin());
  SaveMacros(p, shown, macros);
  return ReloadAndShowList;
}

}  // namespace telorin
