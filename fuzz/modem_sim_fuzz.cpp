// Feeds arbitrary bytes, in arbitrary chunks and at arbitrary times, to the
// simulated modem, as any program on its port may. Checks what must hold
// whatever arrives: output is due in time order and never before it was
// caused, taking it leaves nothing overdue, and every byte is recorded; the
// same on a paced line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modemsim/modem_sim.h"

using telorin::modemsim::kNever;
using telorin::modemsim::Millis;
using telorin::modemsim::ModemSim;
using telorin::modemsim::Reply;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  ModemSim m;
  m.SetDialRule(telorin::modemsim::ByLastDigit);
  // The first byte's low bit paces the line.
  if (!in.empty() && (in[0] & 1)) m.SetPace(2400);
  m.ScriptDials({Reply::Split(7, 3, 5, 10), Reply::Raw({{1, "x"}, {0, "y"}})});
  Millis now = 0;
  std::size_t fed = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    // A control byte gives the chunk length, the time step before it and
    // whether the port is closed first.
    auto control = static_cast<std::uint8_t>(in[i++]);
    std::size_t len = control & 15;
    now += ((control >> 4) & 7) * 7;
    if (control & 128) m.DropDtr();
    std::string_view chunk = in.substr(i, len);
    i += chunk.size();
    fed += chunk.size();
    Millis before = m.NextOutputAt();
    m.Receive(chunk, now);
    Check(m.NextOutputAt() >= std::min(before, now));
    (void)m.TakeOutput(now);
    Check(m.NextOutputAt() > now);
  }
  Check(m.ReceivedBytes().size() == fed);
  // What is still to come arrives in time order.
  Millis last = now;
  while (m.NextOutputAt() != kNever) {
    Millis at = m.NextOutputAt();
    Check(at >= last);
    last = at;
    (void)m.TakeOutput(at);
  }
  return 0;
}
