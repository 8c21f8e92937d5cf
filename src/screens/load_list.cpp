/*
 * Offers the ".lst" files of the directory in a pick list and makes the chosen file's base name
 * the current list name. LoadAnotherList first drops the old list's place and marks, since they
 * mean nothing in another list. It reads no telephone list itself: it sets ListBaseName and names
 * ReloadAndShowList as the next step.
 */
#include "screens/load_list.h"

#include <algorithm>
#include <vector>

#include "platform/cp437.h"
#include "platform/letters.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/screen_keys.h"
#include "screens/startup.h"
#include "toolkit/codes.h"
#include "toolkit/dirwind.h"
#include "toolkit/scroll.h"

namespace telorin {
namespace {

constexpr Slot kWindow = slot::kPanel;
constexpr int kMostRows = 12;
constexpr auto kFileKeys = MenuKeys("ESC=back", CaptionPlace::kTitle);

}  // namespace

std::string BaseNameOf(const std::string& fileName) {
  std::string name = fileName;
  // The search starts at the second character, so a leading dot stays: "SUMMER99X.LST" gives
  // "SUMMER99", but ".LST" stays ".LST".
  if (std::size_t dot = name.find('.', 1); dot != std::string::npos) name.resize(dot);
  if (name.size() > 8) name.resize(8);
  return TrimRight(name);
}

Step LoadAnotherList(Program& p) {
  WindRez& w = p.tk.wind;
  p.CurrentEntry = 1;
  p.cursorRow = 1;
  p.MarkString.clear();
  w.DiscardWindow(kWindow);
  BackgroundFill(p, 9, 44, 24, 80);
  DirListing found = ListDirectory("*.lst", "ASO");
  if (found.count() == 0) {
    p.machine.Beep();
    return ReloadAndShowList;
  }
  const int shown = std::min(found.count(), kMostRows);
  const bool bars = found.count() > kMostRows;
  const std::string title = Captions(kFileKeys, CaptionPlace::kTitle, "   ", "@═╡ ", " ╞═");
  // The bottom edge stays on row 22 whatever the count: 3 files open at row 18 with height 5, 12
  // files at row 9 with height 14.
  w.OpenWindow(kWindow, Cp437(title), 21 - shown, 49, 29, shown + 2, ColourFor(Purpose::kMenuFrame),
               border::kDoubleShadowed);
  w.SetWindowColour(ColourFor(Purpose::kMenuText));
  p.tk.scroll.SetPickOptions({.keys = KeyLetters(kFileKeys)});
  const PickOutcome picked = p.tk.scroll.PickList(
      found.names, {}, "", found.count(),
      {.modes = {PickMode::kPlain},  // file names as they stand, cut to the window
       .hotColour = ColourFor(Purpose::kFileHotLetter),
       .scrollBars = bars});
  const int current = picked.place.current;
  // Positions count from 1, so this check keeps current - 1 inside names; any other key leaves
  // ListBaseName alone.
  if (ActionFor(kFileKeys, picked.key) == MenuAction::kPick && current >= 1 &&
      current <= found.count()) {
    std::string base = BaseNameOf(found.names[static_cast<std::size_t>(current - 1)]);
    if (!base.empty()) p.ListBaseName = base;
  }
  return ReloadAndShowList;
}

}  // namespace telorin
