/*
 * Lets the user delete entries from the telephone list one after another. RemoveEntry redraws the
 * window with the new total, lets PickToRemove run the list, and acts on the key: delete, search
 * again or quit. It borrows EntryNames, EntryInfo and NarrowSearch from the main list, and its two
 * ways out lead to ReturnToMainList.
 */
#include "screens/remove_entry.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "screens/problem_screen.h"
#include "screens/screen_keys.h"
#include "screens/startup.h"
#include "screens/stores.h"
#include "toolkit/codes.h"
#include "toolkit/scroll.h"

namespace telorin {
namespace {

// The main list uses this slot too, so each screen discards the other's window before opening its
// own.
constexpr Slot kWindow = slot::kList;
constexpr Colour kColour = ColourFor(Purpose::kWarning);
constexpr Colour kRowAttr = ColourFor(Purpose::kInfoLine);

enum class RemoveAction { kNone, kDelete, kNarrow, kQuit };

constexpr ScreenKey<RemoveAction> kRemoveKeys[] = {
    {PickKey::kF10, pick::kF10, "F10=delete", CaptionPlace::kTitle, RemoveAction::kDelete},
    {PickKey::kEsc, pick::kEsc, "ESC=Quit", CaptionPlace::kTitle, RemoveAction::kQuit},
    {PickKey::kF5, pick::kF5, "F5=narrow search", CaptionPlace::kFoot, RemoveAction::kNarrow},
    {PickKey::kMouse, kNoResult, "", CaptionPlace::kNone, RemoveAction::kNone},  // moves the bar
    {PickKey::kDoubleClick, pick::kEnter, "", CaptionPlace::kNone, RemoveAction::kDelete},
};

// The window, info line, total and search hint; drawn again after every deletion.
void DrawRemoveWindow(Program& p) {
  WindRez& w = p.tk.wind;
  w.DiscardWindow(kWindow);
  w.OpenWindow(kWindow, Captions(kRemoveKeys, CaptionPlace::kTitle, "         ", "@"), 9, 2, 40, 14,
               kColour, border::kSingleTitled);
  w.OpenInfoLine(25, 1, 80, ColourFor(Purpose::kInfoLine));
  w.WindowPrint(" Total entries: " + std::to_string(p.phoneList.count()) + " ", 11, kCentred);
  w.PutText(11, 13, Captions(kRemoveKeys, CaptionPlace::kFoot, "", " ", " "),
            ColourFor(Purpose::kWarning));
  p.tk.kb.HideCursor();
}

// The last entry went: say the list cannot be empty and wait for a key.
Step ReportEmptyList(Program& p) {
  // Prints into the window DrawRemoveWindow has just opened, so that must come first.
  WindRez& w = p.tk.wind;
  p.machine.Beep();
  w.WindowPrint("You must keep at least one", 3, kCentred);
  w.WindowPrint("entry in the list at all times.", 5, kCentred);
  w.WindowPrint("Press a key to continue.", 7, kCentred);
  p.tk.kb.WaitKey();
  return ReturnToMainList;
}

// `current` goes in as the place of the bar and comes back as the entry it ended on. The row and
// offset have their own fields in Program, apart from the main list's.
PickEnd PickToRemove(Program& p, int& current) {
  p.tk.scroll.SetPickOptions(
      {.keys = KeyLetters(kRemoveKeys), .markColour = ColourFor(Purpose::kMark)});
  p.tk.kb.FlushKeyboard();
  p.tk.wind.SetWindowColour(kColour);
  const PickOutcome picked =
      p.tk.scroll.PickList(EntryNames(p.phoneList), EntryInfo(p.phoneList, false), "",
                           p.phoneList.count(),
                           {.modes = {PickMode::kPlain},  // the names as they stand
                            .place = {current, p.upkeepCursorRow, p.upkeepOffset}});
  current = picked.place.current;
  p.upkeepCursorRow = picked.place.cursorRow;
  p.upkeepOffset = picked.place.offset;
  return picked.key;
}

// Removes entry `index` from the list file; the list is then what the file
// holds.
void DeleteEntry(Program& p, int index) {
  // From here on a failure leads to MissingFilesScreen.
  p.Arm(MissingFilesScreen);
  // A reference into the list, used for the message before SaveRemovedEntry changes that list; do
  // not use it afterwards.
  const PhoneEntry& gone = p.phoneList.entries[static_cast<std::size_t>(index - 1)];
  p.tk.wind.PutText(25, 1, std::string(80, ' '), kRowAttr);
  p.tk.wind.PutText(25, 1, " Deleting " + gone.name, kRowAttr);
  if (!SaveRemovedEntry(p, index)) ReportEntryGone(p);
}

}  // namespace

Step RemoveEntry(Program& p) {
  // Marks are tied to positions, and a deletion moves the later entries up, so old marks would
  // point at the wrong names.
  p.MarkString.clear();
  BackgroundFill(p, 9, 1, 25, 80);
  p.tk.kb.HideCursor();
  for (;;) {
    DrawRemoveWindow(p);
    // Checked on every round, so it catches a list that was empty on entry as well as one emptied
    // by the last deletion.
    if (p.phoneList.count() < 1) return ReportEmptyList(p);
    int current = 1;
    RemoveAction action = ActionFor(kRemoveKeys, PickToRemove(p, current));
    // Repeats as long as F5 is pressed. NarrowSearch reports a hit through p.CurrentEntry, so the
    // bar is moved there before picking again.
    while (action == RemoveAction::kNarrow) {
      NarrowSearch(p);
      current = p.CurrentEntry;
      action = ActionFor(kRemoveKeys, PickToRemove(p, current));
    }
    if (action == RemoveAction::kQuit) {
      // Takes the bar's place back to the main list, which opens on the same entry.
      p.CurrentEntry = current;
      return ReturnToMainList;
    }
    // The range check keeps the index in DeleteEntry valid. After a deletion, or a key without an
    // action, the loop redraws with the bar on entry 1.
    if (action == RemoveAction::kDelete && current >= 1 && current <= p.phoneList.count())
      DeleteEntry(p, current);
  }
}

}  // namespace telorin
