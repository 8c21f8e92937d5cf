// The pick list's keys and mouse: each key or pointer action becomes a move
// on the model, or the code that ends the list (pick::k...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/scroll.h"
#include "toolkit/scroll_draw.h"
#include "toolkit/scroll_model.h"

namespace telorin {

// What a key or click leads to: the code that ends the list, or none to go on.
using PickNext = std::optional<PickEnd>;
inline constexpr std::nullopt_t kPickContinue = std::nullopt;

// How a run answers its keys.
struct PickRules {
  std::string keys;             // ending-key letters from "1234567890ERDIXTMOAC"
  bool typeAheadPicks = false;  // a found letter ends the list (mode A)
  bool rowPaging = false;       // moving past the page's edge turns the page (mode L)
  bool marking = false;         // Ins/Del, + - and Space mark (mode M, not S or L)
  bool edge = false;            // keys that would leave the page end the list (key X)
};

// The mouse as sampled for one action.
struct PickPointer {
  int row = 0, col = 0;    // screen cell
  bool press = false;      // the button went down now, rather than being held
  std::int64_t ticks = 0;  // the clock in ticks, for double clicks
};

class PickInput {
 public:
  PickInput(PickModel& model, const PickFrame& frame, const PickRules& rules)
      : model_(model), frame_(frame), rules_(rules) {}

  // `changed` tells whether the key did anything.
  PickNext OnKey(int k, bool& changed);
  // The same for a press, or for the button held (a repeat); `repeatTicks`
  // gets how long the action waits before it repeats.
  PickNext OnMouse(const PickPointer& p, std::int64_t& repeatTicks);

 private:
  bool KeyOn(PickKey k) const {
    return rules_.keys.find(static_cast<char>(k)) != std::string::npos;
  }
  PickNext Mark(char mark, PickEnd edgeKey);
  PickNext TypeAhead(int k, bool& changed);
  PickNext PageDown(bool& changed);
  PickNext PageUp(bool& changed);

  PickModel& model_;
  const PickFrame& frame_;
  const PickRules rules_;
  // The paging direction chosen on the vertical bar by the last press, and
  // the last click on a list entry (for double clicks).
  int pageDir_ = 0;
  int lastClickEntry_ = 0;
  std::int64_t lastClickTick_ = 0;
};

}  // namespace telorin
