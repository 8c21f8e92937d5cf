// The five dial options: one table for the panel beside the main list, the
// keys that switch them and the letters that enable those keys.
#pragma once

#include <string>

#include "store/settings.h"
#include "toolkit/codes.h"
#include "toolkit/scroll.h"

namespace telorin {

struct Program;

// An option in panel order: its label, the setting, the key that switches it
// on the main list (a pick-list result) and the letter that enables that key.
struct DialOptionRow {
  const char* label;
  int DialOptions::*member;
  PickEnd key;
  PickKey letter;
};
inline constexpr DialOptionRow kDialOptionRows[] = {
    {"Redial:", &DialOptions::useRedial, pick::kF6, PickKey::kF6},
    {"Note Taking:", &DialOptions::useNoteTaking, pick::kF7, PickKey::kF7},
    {"Keypad Tones:", &DialOptions::useKeypadTones, pick::kF8, PickKey::kF8},
    {"Credit Card:", &DialOptions::useCreditCard, pick::kF9, PickKey::kF9},
    {"Dial Prefix:", &DialOptions::useDialPrefix, pick::kF10, PickKey::kF10},
};

// The pick-list letters of every option's key, in table order.
std::string DialOptionLetters();

// The panel's line for an option while it is off ("Redial:         No    F6 ").
std::string DialOptionLine(const DialOptionRow& row);

// Draws the panel (rows 9 to 17, columns 49 to 77) and leaves window 3 free.
void DialOptionsPanel(Program& p);

}  // namespace telorin
