/*
 * Adds and edits list entries through one form of three fields. Both steps clear the lower screen,
 * draw the window, run the form and hand the values to the stores. They end in ReloadAndShowList,
 * after ESC too; only a list found full at the start goes back through MainListDirect. Failures
 * continue at MemoryScreen while the form is built and edited, and at MissingFilesScreen once
 * saving begins.
 */
#include "screens/entry_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/letters.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/form_fields.h"
#include "screens/main_list.h"
#include "screens/problem_screen.h"
#include "screens/startup.h"
#include "screens/stores.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

// The form opens in the list's own slot, so both steps discard the list's window first and need
// the list drawn again afterwards.
constexpr Slot kWindow = slot::kList;
constexpr int kForm = 2;
constexpr Colour kFieldColour = ColourFor(Purpose::kField);
constexpr Colour kPressColour = ColourFor(Purpose::kFieldPressed);

constexpr FieldCode kText{};
constexpr FieldCode kUpper{.type = FieldType::kUpper};
// The order fixes the indexes used on the values below: 0 is the name, 1 the note, 2 the number.
constexpr FieldDef kFields[] = {
    {kText, 15, 11, 36, ""},
    {kText, 18, 11, 60, ""},
    {kUpper, 21, 11, 60, kNumberSet},
};

struct Label {
  int row;
  const char* text;
};
constexpr Label kLabels[] = {{2, "Name:"}, {5, "Note:"}, {8, "Number:"}};

void EntryForm(Program& p) {
  p.Arm(MemoryScreen);
  DefineForm(p.tk.input, kForm, kFields, kFieldColour, kPressColour);
}

void DrawEntryWindow(Program& p, const char* title) {
  WindRez& w = p.tk.wind;
  w.OpenWindow(kWindow, title, 10, 9, 64, 14, ColourFor(Purpose::kWindow),
               border::kDoubleTitledShadowed);
  for (const Label& l : kLabels) w.WindowPrint(l.text, l.row, 2);
  w.WindowPrint(" F1=Save    ESC=Abort ", 11, kCentred);
  EntryForm(p);
}

// Edits the three values; true when they are to be stored. A name or number
// of blanks counts as empty: the list holds both without trailing blanks.
bool RunEntryForm(Program& p, std::vector<std::string>& values) {
  int field = 1;
  int refresh = 0;
  LeaveCode key;
  int button = 0;
  p.tk.input.EditForm(kForm, field, "", refresh, key, values, button);
  // The note may be empty. ESC and a blank name or number give the same false, on which the
  // callers reload without saving.
  return key != leave::kEsc && !TrimRight(values[0]).empty() && !TrimRight(values[2]).empty();
}

// The full-list message on row 25, then the list again as it stood.
Step RefuseFullList(Program& p) {
  WindRez& w = p.tk.wind;
  TellOnRow25(p, "There is only enough room for " + std::to_string(kListCapacity) +
                     " entries.   Press a key to continue.");
  w.DiscardWindow(slot::kPanel);
  BackgroundFill(p, 9, 44, 24, 80);
  return MainListDirect;
}

}  // namespace

Step AddEntry(Program& p) {
  if (kListCapacity <= p.phoneList.count()) return RefuseFullList(p);
  p.tk.wind.DiscardWindow(slot::kList);
  p.tk.wind.DiscardWindow(slot::kPanel);
  BackgroundFill(p, 9, 1, 25, 80);
  p.tk.kb.HideCursor();
  DrawEntryWindow(p, "@ Add to Telorin's list ");
  std::vector<std::string> values(3);
  if (!RunEntryForm(p, values)) return ReloadAndShowList;
  p.Arm(MissingFilesScreen);
  if (!SaveNewEntry(p, MakeEntry(values[0], values[1], values[2], 0))) {
    p.tk.wind.DiscardWindow(kWindow);  // the list filled up meanwhile
    BackgroundFill(p, 9, 1, 25, 80);
    // The step returned here is dropped: the list's window is already gone, so the list has to be
    // reloaded, not shown as it stood.
    RefuseFullList(p);
  }
  return ReloadAndShowList;
}

Step EditEntry(Program& p) {
  // CurrentEntry counts from 1. With an empty list even 1 is refused, which keeps the index below
  // in range.
  if (p.CurrentEntry < 1 || p.CurrentEntry > p.phoneList.count()) return ReloadAndShowList;
  p.tk.wind.DiscardWindow(slot::kList);
  BackgroundFill(p, 9, 1, 25, 80);
  p.tk.kb.HideCursor();
  DrawEntryWindow(p, "@ Edit an entry ");
  PhoneEntry& e = p.phoneList.entries[static_cast<std::size_t>(p.CurrentEntry - 1)];
  std::vector<std::string> values = {e.name, e.infoText().substr(0, kNoteWidth), e.number};
  p.tk.input.SetInputOptions({.replaceFirst = false});
  const std::vector<std::string> before = values;
  if (!RunEntryForm(p, values)) return ReloadAndShowList;
  // The form shows values without their outer blanks; a value left as shown
  // keeps its blanks, so an unchanged edit changes nothing.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string& was = before[i];
    // A value of blanks only has no first non-blank; min then cuts at the end and gives an empty
    // text, where substr would throw. For "  Ann " the form shows "Ann", and if "Ann" comes back,
    // "  Ann " is stored.
    const std::string shown =
        TrimRight(was.substr(std::min(was.find_first_not_of(' '), was.size())));
    if (values[i] == shown) values[i] = was;
  }
  p.Arm(MissingFilesScreen);
  // The entry keeps its calls value, where a new one starts at 0.
  if (!SaveEditedEntry(p, p.CurrentEntry, MakeEntry(values[0], values[1], values[2], e.calls)))
    ReportEntryGone(p);
  return ReloadAndShowList;
}

}  // namespace telorin
