// Feeds arbitrary bytes, in arbitrary chunks and at arbitrary times, to the key
// decoder, the SGR mouse parser and the mouse tracker. Checks what must hold
// whatever arrives: keys are valid key codes, queues and pending bytes stay
// bounded, and everything pending is decided once its deadline passes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/posix/terminal/key_decoder.h"
#include "platform/posix/terminal/mouse_tracker.h"

using telorin::Millis;
using telorin::terminal::KeyDecoder;
using telorin::terminal::MouseTracker;
using telorin::terminal::ParseSgrMouse;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool ValidKey(int k) { return (k >= 1 && k <= 255) || (k % 256 == 0 && k != 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (!in.empty()) {
    // The whole input as one SGR report body, with both finals.
    (void)ParseSgrMouse(in.substr(1), 'M');
    (void)ParseSgrMouse(in.substr(1), 'm');
  }
  KeyDecoder d;
  MouseTracker mouse;
  Millis now = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    // A control byte gives the chunk length and the time step before it.
    auto control = static_cast<std::uint8_t>(in[i++]);
    std::size_t len = control & 15;
    now += (control >> 4) * 4;  // 0 .. 60 ms
    std::string_view chunk = in.substr(i, len);
    i += chunk.size();
    d.Feed(chunk, now);
    Check(d.Deadline() > now);  // what is pending is decided later, never overdue
    while (int k = d.TakeKey()) Check(ValidKey(k));
    while (auto r = d.TakeMouse()) {
      Check(r->row >= 1 && r->col >= 1 && r->button >= 0 && r->button <= 3);
      mouse.Apply(*r);
      telorin::MouseState s = mouse.Take();
      Check(s.row >= 1 && s.col >= 1);
    }
  }
  d.Expire(now + 1000);
  Check(d.Deadline() == telorin::kNoDeadline);
  std::size_t keys = 0;
  while (int k = d.TakeKey()) {
    Check(ValidKey(k));
    ++keys;
  }
  Check(keys <= KeyDecoder::kMaxQueued);
  return 0;
}
