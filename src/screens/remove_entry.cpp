#include "screens/remove_entry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "screens/problem_screen.h"
#include "screens/startup.h"
#include "screens/stores.h"
#include "toolkit/codes.h"
#include "toolkit/scroll.h"

namespace telorin {
namespace {

constexpr Slot kWindow = slot::kList;
constexpr Colour kColour = palette::kWhiteOnRed;
constexpr Colour kRowAttr = palette::kWhiteOnBlue;

enum class RemoveAction { kNone, kDelete, kNarrow, kQuit };

// The keys of the pick list: the letter that enables each, what the list
// returns for it (-1: nothing of its own), its caption (nullptr: none) and
// where that stands (row 0: in the window's title, in table order; otherwise
// the screen row and column), and what it does.
struct RemoveKey {
  PickKey letter;
  int result;
  const char* caption;
  int row, col;
  RemoveAction action;
};
constexpr RemoveKey kRemoveKeys[] = {
    {PickKey::kF10, pick::kF10, "F10=delete", 0, 0, RemoveAction::kDelete},
    {PickKey::kEsc, pick::kEsc, "ESC=Quit", 0, 0, RemoveAction::kQuit},
    {PickKey::kF5, pick::kF5, " F5=narrow search ", 11, 13, RemoveAction::kNarrow},
    {PickKey::kMouse, -1, nullptr, 0, 0, RemoveAction::kNone},  // a click moves the bar
    {PickKey::kDoubleClick, pick::kEnter, nullptr, 0, 0, RemoveAction::kDelete},
};

std::string RemoveTitle() {
  std::string title = "@";
  for (const RemoveKey& k : kRemoveKeys) {
    if (k.caption == nullptr || k.row != 0) continue;
    if (title.size() > 1) title += "         ";
    title += k.caption;
  }
  return title;
}

RemoveAction ActionFor(int result) {
  const RemoveKey* k = std::ranges::find(kRemoveKeys, result, &RemoveKey::result);
  return k == std::end(kRemoveKeys) ? RemoveAction::kNone : k->action;
}

// The window, info line, total and search hint; drawn again after every deletion.
void DrawRemoveWindow(Program& p) {
  WindRez& w = p.tk.wind;
  w.DiscardWindow(kWindow);
  w.OpenWindow(kWindow, RemoveTitle(), 9, 2, 40, 14, kColour, border::kSingleTitled);
  w.OpenInfoLine(25, 1, 80, palette::kWhiteOnBlue);
  w.WindowPrint(" Total entries: " + std::to_string(p.phoneList.count()) + " ", 11, kCentred);
  for (const RemoveKey& k : kRemoveKeys)
    if (k.caption != nullptr && k.row != 0) w.PutText(k.row, k.col, k.caption, kColour);
  p.tk.kb.HideCursor();
}

// The last entry went: say the list cannot be empty and wait for a key.
Step ReportEmptyList(Program& p) {
  WindRez& w = p.tk.wind;
  p.machine.Beep();
  w.WindowPrint("You must keep at least one", 3, kCentred);
  w.WindowPrint("entry in the list at all times.", 5, kCentred);
  w.WindowPrint("Press a key to continue.", 7, kCentred);
  p.tk.kb.WaitKey();
  return ReturnToMainList;
}

int PickToRemove(Program& p, int& current) {
  std::vector<std::string> names;
  std::vector<std::string> infos;
  for (const PhoneEntry& e : p.phoneList.entries) {
    names.push_back(e.name);
    infos.push_back(e.infoText);
  }
  std::string keys;
  for (const RemoveKey& k : kRemoveKeys) keys += static_cast<char>(k.letter);
  p.tk.scroll.SetPickOptions(keys, "", palette::kBlackOnGrey, 0);
  p.tk.kb.FlushKeyboard();
  p.tk.wind.SetWindowColour(kColour);
  std::string modes = "P";  // the names as they stand
  return p.tk.scroll.PickList(names, infos, "", p.phoneList.count(), modes, current,
                              p.upkeepCursorRow, p.upkeepOffset, kNoColour, 1, 0);
}

// Removes entry `index` from the list file; the list is then what the file
// holds.
void DeleteEntry(Program& p, int index) {
  p.Arm(MissingFilesScreen);
  const PhoneEntry& gone = p.phoneList.entries[static_cast<std::size_t>(index - 1)];
  p.tk.wind.PutText(25, 1, std::string(80, ' '), kRowAttr);
  p.tk.wind.PutText(25, 1, " Deleting " + gone.name, kRowAttr);
  if (!SaveRemovedEntry(p, index)) ReportEntryGone(p);
}

}  // namespace

Step RemoveEntry(Program& p) {
  p.MarkString.clear();
  BackgroundFill(p, 9, 1, 25, 80);
  p.tk.kb.HideCursor();
  for (;;) {
    DrawRemoveWindow(p);
    if (p.phoneList.count() < 1) return ReportEmptyList(p);
    int current = 1;
    RemoveAction action = ActionFor(PickToRemove(p, current));
    while (action == RemoveAction::kNarrow) {
      NarrowSearch(p);
      current = p.CurrentEntry;
      action = ActionFor(PickToRemove(p, current));
    }
    if (action == RemoveAction::kQuit) {
      p.CurrentEntry = current;
      return ReturnToMainList;
    }
    if (action == RemoveAction::kDelete && current >= 1 && current <= p.phoneList.count())
      DeleteEntry(p, current);
  }
}

}  // namespace telorin
