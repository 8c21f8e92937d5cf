/*
 * Runs the home screen, where the user picks an entry to dial, switches dial options, narrows the
 * list or opens the options menu. MainListScreen does the setup and then hands over to
 * MainListDirect, whose loop draws, listens for calls, runs the pick list and acts on the key that
 * ended it. Screens hand on control by returning the next Step rather than calling each other. The
 * place of the bar, the marks and the view live in Program, so they outlast a redraw. Entry
 * positions count from 1 throughout, while the vectors behind them count from 0.
 */
#include "screens/main_list.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dialer/call.h"
#include "dialer/dial_loop.h"
#include "dialer/incoming.h"
#include "dialer/log_viewer.h"
#include "dialer/manual_dial.h"
#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "platform/letters.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/config_screen.h"
#include "screens/dial_options.h"
#include "screens/entry_editor.h"
#include "screens/load_list.h"
#include "screens/macro_editor.h"
#include "screens/make_list.h"
#include "screens/remove_entry.h"
#include "screens/screen_keys.h"
#include "screens/sort_list.h"
#include "screens/startup.h"
#include "screens/stores.h"
#include "toolkit/codes.h"
#include "toolkit/scroll.h"

namespace telorin {

// OptionsMenu uses the picked position as the index here, so a label and its step must share a
// row. kOptionsMenuCount must change with the table: too few rows still compile and leave null
// labels at the end.
const MenuItem kOptionsMenu[kOptionsMenuCount] = {
    {"Add to Telorin's list", AddEntry},
    {"Edit an entry", EditEntry},
    {"View Telorin's log", ViewLog},
    {"Sort the telephone list", SortList},
    {"Load a telephone list", LoadAnotherList},
    {"Begin call timer", BeginCallTimer},
    {"Dial a number manually", ManualDial},
    {"Remove an entry", RemoveEntry},
    {"Configure Telorin", ConfigScreen},
    {"Make a telephone list", MakeList},
    {"Write and edit macro(s)", MacroEditor},
};

namespace {

constexpr Slot kListWindow = slot::kList;
constexpr Slot kPanelWindow = slot::kPanel;
constexpr Colour kListColour = ColourFor(Purpose::kWindow);
constexpr char kMarkChar = 16;  // ►

// True while the list holds nothing but the seed entry, known by the first 12 characters of its
// name. Calling rfind with position 0 tests the start of the name alone.
bool IsFirstStart(const Program& p) {
  if (p.firstStartHandled || p.phoneList.count() != 1) return false;
  return p.phoneList.entries[0].name.rfind(std::string(kSeedName).substr(0, 12), 0) == 0;
}

// A value that counts as off (a hand-edited 2 too) is switched on.
void ToggleOption(Program& p, int DialOptions::*option) {
  SaveDialOption(p, option, DialOptionOn(p.options().*option) ? 0 : 1);
}

// What a key of the list does: leave for another step, or do its work and
// show the list again.
struct ListAction {
  Step next;
  // Used only when `next` is empty. When both are empty, as in the mouse row, the loop just shows
  // the list again.
  void (*here)(Program&) = nullptr;
};

void NarrowTheList(Program& p);
// Flips between 0 and 1; PickEntry shows the numbers instead of the info texts when it is not 0.
void ToggleListView(Program& p) { p.ListView = 1 - p.ListView; }

// The list's keys besides the dial options' (dial_options.h). Shift-TAB comes
// with TAB and, as any key not here, opens the options menu.
constexpr ScreenKey<ListAction> kListKeys[] = {
    {PickKey::kEnter, pick::kEnter, "ENTER=dial", CaptionPlace::kTitle, {DialChosenEntry}},
    {PickKey::kF1, pick::kF1, "F1=options", CaptionPlace::kTitle, {OptionsMenu}},
    {PickKey::kF3, pick::kF3, "F3=done", CaptionPlace::kTitle, {ExitProgram}},
    {PickKey::kF5, pick::kF5, "F5=narrow search", CaptionPlace::kFoot, {{}, NarrowTheList}},
    {PickKey::kTab, pick::kForward, "TAB=toggle", CaptionPlace::kFoot, {{}, ToggleListView}},
    {PickKey::kMouse, kNoResult, "", CaptionPlace::kNone, {}},  // a click moves the bar
    {PickKey::kDoubleClick, pick::kEnter, "", CaptionPlace::kNone, {DialChosenEntry}},
};

// Runs the pick list over the names; returns the key that ended it. On the
// first start the list is only drawn, and the key counts as F1.
PickEnd PickEntry(Program& p) {
  bool firstStart = IsFirstStart(p);
  // Draw-only mode puts the list on the screen without letting the user work in it; otherwise
  // entries can be marked.
  const PickModes modes =  // the names as they stand
      PickModes({firstStart ? PickMode::kDrawOnly : PickMode::kMarking, PickMode::kPlain});
  const PickOutcome picked =
      p.tk.scroll.PickList(EntryNames(p.phoneList), EntryInfo(p.phoneList, p.ListView != 0), "",
                           p.phoneList.count(),
                           {.modes = modes,
                            .place = {p.CurrentEntry, p.cursorRow, p.hOffset},
                            .hotColour = ColourFor(Purpose::kHotLetter)});
  // Saved whatever key ended the list, so the next round opens with the bar, row and sideways
  // offset where the user left them.
  p.CurrentEntry = picked.place.current;
  p.cursorRow = picked.place.cursorRow;
  p.hOffset = picked.place.offset;
  // The real key is dropped here, so the loop goes to the options menu; firstStartHandled keeps
  // later rounds from doing this again.
  if (firstStart) {
    p.firstStartHandled = true;
    p.MarkString.clear();
    return pick::kF1;
  }
  p.MarkString = picked.marks;
  return picked.key;
}

// Narrows the search, then removes the search box from the list window.
void NarrowTheList(Program& p) {
  // NarrowSearch returns with the warning colour still set when nothing was typed, so the list's
  // colour is set before the blanks are printed. The 36 blanks cover the prompt on row 9 and the
  // equally wide input box below it.
  NarrowSearch(p);
  WindRez& w = p.tk.wind;
  w.SetWindowColour(kListColour);
  w.WindowPrint(std::string(36, ' '), 9, 2);
  w.WindowPrint(std::string(36, ' '), 10, 2);
}

}  // namespace

std::vector<std::string> EntryNames(const PhoneList& list) {
  std::vector<std::string> names;
  names.reserve(list.entries.size());
  for (const PhoneEntry& e : list.entries) names.push_back(e.name.str());
  return names;
}

PickInfo EntryInfo(const PhoneList& list, bool numbers) {
  return PickInfo([&list, numbers](int entry) {
    // An entry number outside the list, such as 0, gives an empty line instead of a read outside
    // the vector.
    if (entry < 1 || entry > list.count()) return std::string();
    const PhoneEntry& e = list.entries[static_cast<std::size_t>(entry - 1)];
    return numbers ? e.number.str() : e.infoText();
  });
}

Step MainListScreen(Program& p) {
  p.startListing.reset();
  // Reached after a failure too: whatever window was open below the banner
  // goes, so the list comes back on a clean background.
  BackgroundFill(p, 9, 1, 24, kScreenCols);
  p.tk.kb.SetMousePosition(13, 41);
  p.tryCounter = 1;
  p.Arm(MainListScreen);
  // A number waiting to be dialed goes first, before listening resumes and before the list is
  // drawn.
  if (!p.dialOnStart.empty()) return DialNumberGiven;
  ResumeListening(p);
  return MainListDirect;
}

Step MainListDirect(Program& p) {
  WindRez& w = p.tk.wind;
  Kb& kb = p.tk.kb;
  w.DiscardWindow(kListWindow);
  w.OpenWindow(kListWindow, Captions(kListKeys, CaptionPlace::kTitle, "  ", "@"), 9, 2, 40, 14,
               kListColour, border::kDoubleTitledShadowed);
  w.OpenInfoLine(25, 1, 80, kListColour);
  w.WindowPrint(" Total entries: " + std::to_string(p.phoneList.count()) + " ", 11, kCentred);
  w.PutText(11, 4, Cp437(Captions(kListKeys, CaptionPlace::kFoot, "      ", "╡ ", " ╞")),
            ColourFor(Purpose::kWindow));
  kb.HideCursor();
  // The list may have become shorter or been replaced since the place was saved; an invalid place
  // falls back to the first entry.
  if (p.CurrentEntry < 1 || p.CurrentEntry > p.phoneList.count()) p.CurrentEntry = 1;

  const std::string listKeys = KeyLetters(kListKeys) + DialOptionLetters();
  bool keepKeys = false;  // keys typed as a call's news came are the list's
  // Each round repaints the options panel, because a key may have toggled an option, and then
  // picks again. The loop is left by returning a step.
  for (;;) {
    DialOptionsPanel(p);
    w.SelectWindow(kListWindow);
    // The marks are handed in anew each round, as PickEntry stores what comes back; without this
    // they would vanish after an option key.
    p.tk.scroll.SetPickOptions({.keys = listKeys, .marks = p.MarkString});
    // The exchange also clears the flag, so the flush is skipped for one round only.
    if (!std::exchange(keepKeys, false)) kb.FlushKeyboard();
    kb.HideCursor();
    // Tested before the pick list runs, so that it never starts on an empty list.
    if (p.phoneList.count() < 1) return SeedList;

    Listen(p);
    const PickEnd key = PickEntry(p);
    // Something other than a key ended the list. AfterWake may name a step to go to; if not, the
    // list resumes and keeps what was typed meanwhile. LeaveList is not called on this path.
    if (key == pick::kWoken) {
      if (const Step next = AfterWake(p)) return next;
      keepKeys = true;
      continue;
    }
    LeaveList(p);
    // Dial options are looked up first, so a key found in both tables would toggle the option and
    // never reach the list's own action.
    if (const DialOptionRow* k = std::ranges::find(kDialOptionRows, key, &DialOptionRow::key);
        k != std::end(kDialOptionRows)) {
      ToggleOption(p, k->member);
      continue;
    }
    const auto* k = KeyFor(kListKeys, key);
    if (k == nullptr) return OptionsMenu;
    if (k->action.next) return k->action.next;
    if (k->action.here != nullptr) k->action.here(p);
  }
}

constexpr auto kMenuKeys = MenuKeys("ESC=back", CaptionPlace::kTitle);

Step OptionsMenu(Program& p) {
  WindRez& w = p.tk.wind;
  BackgroundFill(p, 25, 1, 25, kScreenCols);
  w.CloseInfoLine(1);
  w.DiscardWindow(kPanelWindow);
  w.OpenWindow(kPanelWindow, Captions(kMenuKeys, CaptionPlace::kTitle, "     ", "@"), 9, 49, 29, 15,
               kListColour, border::kDoubleTitledShadowed);
  p.tk.scroll.SetPickOptions({.keys = KeyLetters(kMenuKeys)});
  std::vector<std::string> items;
  for (const MenuItem& item : kOptionsMenu) items.push_back(Cp437(item.label));
  const PickOutcome picked = p.tk.scroll.PickList(items, items, "", kOptionsMenuCount,
                                                  {.hotColour = ColourFor(Purpose::kHotLetter)});
  const int current = picked.place.current;
  // ESC, an unknown key or a position outside the menu all go back; the range check protects the
  // index below.
  if (ActionFor(kMenuKeys, picked.key) != MenuAction::kPick || current < 1 ||
      current > kOptionsMenuCount)
    return ReturnToMainList;
  return kOptionsMenu[current - 1].next;
}

// Clears the right-hand part of the screen, where the menu stood and the options panel is drawn
// next. Going to MainListDirect rather than MainListScreen leaves the try counter and the armed
// trap as they are.
Step ReturnToMainList(Program& p) {
  p.modemText.clear();
  p.tk.wind.DiscardWindow(kPanelWindow);
  BackgroundFill(p, 9, 44, 24, 80);
  return MainListDirect;
}

// Borrows the open window for a prompt and restores neither its text nor the bar; the callers
// redraw and take the hit from CurrentEntry.
bool NarrowSearch(Program& p) {
  WindRez& w = p.tk.wind;
  InputWind& in = p.tk.input;
  in.SetInputKeys("", "");
  w.SetWindowColour(ColourFor(Purpose::kWarning));
  in.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  w.WindowPrint("  Type the letters to search for:   ", 9, 2);
  std::string answer;
  LeaveCode key;
  in.InputBox("", BoxCode(BoxField::kAny), 21, 4, 36, ColourFor(Purpose::kWarning),
              ColourFor(Purpose::kWarning), answer, key, 0, border::kNone);
  in.CloseInputBox(0);
  if (answer.empty()) return false;
  w.SetWindowColour(kListColour);
  answer = LowerLetters(answer);
  for (int i = 0; i < p.phoneList.count(); ++i) {
    const EntryText& name = p.phoneList.entries[static_cast<std::size_t>(i)].name;
    // Both sides are lowered, so "sm" finds "Smith". The first match in list order wins: index 4
    // makes CurrentEntry 5. Without a match CurrentEntry keeps its value.
    if (LowerLetters(name.substr(0, answer.size())) == answer) {
      p.CurrentEntry = i + 1;
      return true;
    }
  }
  p.machine.Beep();
  return false;
}

namespace {

// The first marked position after `after` (1-based), 0 when there is none.
int NextMark(const Program& p, int after) {
  // Bounded by the shorter of the two, so marks beyond the end of the list are ignored.
  const int marks = std::min(static_cast<int>(p.MarkString.size()), p.phoneList.count());
  // A position counted from 1 is also the index of the entry after it: `after` = 3 starts at index
  // 3, which is position 4.
  for (int i = std::max(after, 0); i < marks; ++i)
    if (p.MarkString[static_cast<std::size_t>(i)] == kMarkChar) return i + 1;
  return 0;
}

}  // namespace

Step DialChosenEntry(Program& p) {
  // Successive calls walk through the marks and start over at the end: with 2 and 5 marked, they
  // dial 2, 5, then 2 again. With no mark, LastMarkDialed becomes 0 and the entry under the bar is
  // dialed.
  int marked = NextMark(p, p.LastMarkDialed);
  if (marked == 0 && p.LastMarkDialed != 0) marked = NextMark(p, 0);
  p.LastMarkDialed = marked;
  const int index = marked != 0 ? marked : p.CurrentEntry;
  if (index < 1 || index > p.phoneList.count()) return MainListScreen;
  const PhoneEntry& e = p.phoneList.entries[static_cast<std::size_t>(index - 1)];
  CallState& c = p.call;
  c.entryIndex = index;
  c.logName = e.name;
  c.name = TrimRight(e.name);
  // Cut before trimming, so blanks left at the cut end go as well. logName above keeps the name
  // untrimmed, while `name` is trimmed.
  c.note = TrimRight(e.infoText().substr(0, kNoteWidth));
  c.dialText = TrimRight(e.number);
  return DialLoop;
}

}  // namespace telorin
