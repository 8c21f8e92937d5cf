// The files qd321 needs to dial: its banner, a list of one entry ("Adam",
// 555-0100) and a configuration for COM1 at a given speed.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "support/scratch_dir.h"

namespace telorin::testing {

inline void WriteDialFiles(const ScratchDir& dir, const std::string& titleFile,
                           const std::string& baud) {
  std::ifstream in(titleFile, std::ios::binary);
  dir.Write("title.dat", std::string(std::istreambuf_iterator<char>(in), {}));
  std::string name = "Adam";
  name.resize(36, ' ');
  dir.Write("qd.lst", name + " 0\r\n" + std::string(60, ' ') + "\r\n" + "555-0100" +
                          std::string(52, ' ') + "\r\n");
  std::string cnf;
  for (const char* line :
       {"1", baud.c_str(), "TYPE", "T", "2", "AT S7=45 M1 X4 V1 Q0 L3", "ATH0", ""})
    cnf += std::string(line) + "\r\n";
  for (int i = 0; i < 10; ++i) cnf += "\r\n";
  cnf += "5\r\n\r\n0-\r\n\r\n";
  for (int i = 0; i < 5; ++i) cnf += " 0 \r\n";
  dir.Write("qd.cnf", cnf);
}

}  // namespace telorin::testing
