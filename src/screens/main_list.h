// The home screen: the telephone list beside the dial options, its options
// menu and the name search.
#pragma once

#include <string>
#include <vector>

#include "program/flow.h"
#include "store/phone_list.h"
#include "toolkit/scroll.h"

namespace telorin {

struct Program;

// Full entry: places the mouse, resets the try counter, arms the restart trap.
Step MainListScreen(Program& p);
// Direct entry: opens the list window and runs the pick list.
Step MainListDirect(Program& p);
Step OptionsMenu(Program& p);
Step ReturnToMainList(Program& p);
// Searches the names for the typed prefix: true and CurrentEntry set when a
// name starts with it; false (a beep when something was typed) otherwise.
bool NarrowSearch(Program& p);
Step DialChosenEntry(Program& p);

// The entries' names, for a pick list over the list.
std::vector<std::string> EntryNames(const PhoneList& list);
// The info line of a pick list over `list`, made for the entry shown: its
// info text, or with `numbers` its number. The list must outlive the pick list.
PickInfo EntryInfo(const PhoneList& list, bool numbers);

// The options menu: each item's label (UTF-8) and the step it starts.
struct MenuItem {
  const char* label;
  Step next;
};
constexpr int kOptionsMenuCount = 11;
extern const MenuItem kOptionsMenu[kOptionsMenuCount];

}  // namespace telorin
