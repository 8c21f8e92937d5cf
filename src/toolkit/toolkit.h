// The text window toolkit: one object per program run.
#pragma once

#include "toolkit/inptwind.h"
#include "toolkit/kb.h"
#include "toolkit/scroll.h"
#include "toolkit/wind_rez.h"

namespace telorin {

struct Toolkit {
  explicit Toolkit(Machine& machine)
      : kb(machine), wind(machine, kb), scroll(machine, kb, wind), input(machine, kb, wind) {}
  Kb kb;
  WindRez wind;
  Scroll scroll;
  InputWind input;
};

}  // namespace telorin
