// The 300-entry list the start-up benchmarks load: "Entry number 001" ...,
// each with a note and a number, as the program writes a list.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace telorin::bench {

inline std::string BenchListFile() {
  std::string file;
  for (int i = 1; i <= 300; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "Entry number %03d", i);
    std::string n = name;
    n.resize(36, ' ');
    std::string note = "A note for entry " + std::to_string(i);
    note.resize(60, ' ');
    std::string number = "555-0" + std::to_string(100 + i);
    number.resize(60, ' ');
    file += n + " " + std::to_string(i) + "\r\n" + note + "\r\n" + number + "\r\n";
  }
  return file;
}

inline void WriteBenchList(const std::string& path) {
  std::ofstream(path, std::ios::binary) << BenchListFile();
}

}  // namespace telorin::bench
