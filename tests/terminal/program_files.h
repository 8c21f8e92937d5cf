// The files qd321 needs to start on its main list, for the tests that run it
// on a pseudo-terminal: a banner, a configuration (COM1 at `baud`) and a list
// of entries.
#pragma once

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace telorin::testing {

inline void WriteProgramFiles(const ScratchDir& dir, const std::vector<std::string>& names,
                              const std::string& baud = "2400") {
  std::string banner;
  for (int i = 0; i < 480; ++i) banner += "T\x1E";
  dir.Write("title.dat", banner);
  dir.Write("qd.cnf", "1\r\n" + baud +
                          "\r\nTYPE\r\nT\r\n2\r\nAT S7=45 M1 X4 V1 Q0 L3\r\nATH0\r\n\r\n"
                          "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n5\r\n\r\n0-\r\n\r\n"
                          " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
  // Each entry: the name to column 36 and the count, then the note and the
  // number to 60.
  auto pad = [](std::string s, std::size_t n) { return s.append(n - s.size(), ' '); };
  std::string list;
  int n = 0;
  for (const std::string& name : names) {
    list += pad(name, 36) + " 0\r\n" + pad("", 60) + "\r\n" +
            pad("555-01" + std::to_string(10 + n++), 60) + "\r\n";
  }
  dir.Write("qd.lst", list);
}

}  // namespace telorin::testing
