// Sorting the telephone list in one of six orders.
#pragma once

#include <string>
#include <vector>

#include "program/flow.h"
#include "store/phone_list.h"

namespace telorin {

struct Program;

// The orders, as the order list shows them (1-based).
enum class SortOrder {
  kNameAscending = 1,
  kNameDescending,
  kNumberAscending,
  kNumberDescending,
  kCallsAscending,
  kCallsDescending,
};

// The order in which the passes write the entries (0-based indices), as far
// as they get: one entry a pass, the best unused key first, ties in list
// order. Fewer indices than entries when a pass finds no entry to take (a key
// used from the start or one that cannot beat the start value).
std::vector<int> SortedOrder(const PhoneList& list, SortOrder order);

// Picks the order, writes the sorted list (the previous file kept as ".old"),
// and reloads. ESC on the order list or during the passes leaves the list file
// as it was.
Step SortList(Program& p);

}  // namespace telorin
