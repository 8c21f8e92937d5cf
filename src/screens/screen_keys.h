// A pick-list screen's keys in one table: the letter that enables each key,
// what the pick list returns for it, its caption and where that stands, and
// what the key does there. The same rows give the keys the list takes, the
// captions drawn and the dispatch.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/codes.h"
#include "toolkit/scroll.h"

namespace telorin {

enum class CaptionPlace : char {
  kNone,   // no caption of its own
  kTitle,  // in the window's title
  kFoot,   // on a line of the window's frame
};

// What a key that ends no pick list by itself returns (a click that only
// moves the bar).
inline constexpr PickEnd kNoResult{-1};

template <typename Action>
struct ScreenKey {
  PickKey letter;
  PickEnd result;
  const char* caption;
  CaptionPlace place;
  Action action;
};

// The letters that enable the table's keys, in table order.
template <typename Keys>
std::string KeyLetters(const Keys& keys) {
  std::string letters;
  for (const auto& k : keys) letters += static_cast<char>(k.letter);
  return letters;
}

// The captions that stand at `place`, in table order, `gap` apart, between
// `lead` and `trail`.
template <typename Keys>
std::string Captions(const Keys& keys, CaptionPlace place, std::string_view gap,
                     std::string_view lead = "", std::string_view trail = "") {
  std::string text(lead);
  bool first = true;
  for (const auto& k : keys) {
    if (k.place != place) continue;
    if (!std::exchange(first, false)) text += gap;
    text += k.caption;
  }
  return text.append(trail);
}

// The first row for a pick-list result; nullptr when none has it.
template <typename Keys>
auto KeyFor(const Keys& keys, PickEnd result) -> decltype(&*std::begin(keys)) {
  const auto k = std::ranges::find(keys, result, [](const auto& row) { return row.result; });
  return k == std::end(keys) ? nullptr : &*k;
}

// The action of the first row for a pick-list result; the action's zero value
// (its kNone) when no row has it.
template <typename Keys>
auto ActionFor(const Keys& keys, PickEnd result) {
  const auto* k = KeyFor(keys, result);
  return k == nullptr ? decltype(k->action){} : k->action;
}

// A menu that picks one of its lines: ENTER or a double click picks the line
// under the bar, ESC goes back; the two captions stand at `place`.
enum class MenuAction : char { kNone, kPick, kBack };
constexpr std::array<ScreenKey<MenuAction>, 4> MenuKeys(const char* back, CaptionPlace place) {
  return {{
      {PickKey::kEnter, pick::kEnter, "ENTER=pick", place, MenuAction::kPick},
      {PickKey::kEsc, pick::kEsc, back, place, MenuAction::kBack},
      {PickKey::kMouse, kNoResult, "", CaptionPlace::kNone, MenuAction::kNone},  // moves the bar
      {PickKey::kDoubleClick, pick::kEnter, "", CaptionPlace::kNone, MenuAction::kPick},
  }};
}

}  // namespace telorin
