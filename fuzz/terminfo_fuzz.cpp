// Reads arbitrary bytes as a compiled terminal description. Checks that what
// it gives is text the bytes hold (no NUL, found in them), that numbers past
// the description are absent, and that a description cut anywhere short of
// its string table is refused rather than read past its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/terminal/terminfo.h"
#include "require.h"

namespace {

using fuzz::Require;
using telorin::terminal::TermInfo;

void CheckText(std::string_view in, const std::string& text) {
  Require(text.find('\0') == std::string::npos, "a capability holds no NUL");
  Require(text.empty() || in.find(text) != std::string_view::npos,
          "a capability is text of the description");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  TermInfo info;
  if (!info.Parse(std::string(in))) return 0;
  for (int i = -1; i < 420; ++i) {
    CheckText(in, info.String(i));
    if (i < 0) Require(info.Number(i) == -1, "no number before the first");
  }
  for (const char* name : {"Ss", "kHOM5", "kEND5", "AX", ""}) CheckText(in, info.Extended(name));
  for (int i = -1; i < 50; ++i) (void)info.Flag(i);
  // The header gives the standard part's size; any cut inside it is refused.
  if (size >= 12) {
    const auto field = [&](std::size_t at) {
      return static_cast<int>(static_cast<std::int16_t>(data[at] | data[at + 1] << 8));
    };
    const bool wide = field(0) == 01036;
    std::size_t standard = 12 + static_cast<std::size_t>(field(2)) + static_cast<std::size_t>(field(4));
    standard += standard % 2;
    standard += static_cast<std::size_t>(field(6)) * (wide ? 4 : 2) +
                static_cast<std::size_t>(field(8)) * 2 + static_cast<std::size_t>(field(10));
    for (std::size_t cut : {standard - 1, standard / 2})
      if (cut < size) Require(!TermInfo().Parse(std::string(in.substr(0, cut))), "a cut is refused");
  }
  return 0;
}
