// Builds title.dat (480 character/attribute pairs, screen rows 2 to 7) from
// its readable source: see the comments at the top of data/title.txt. The
// version given takes the place of @VERSION@.
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr std::size_t kRows = 6;
constexpr std::size_t kCols = 80;
constexpr std::string_view kVersionMark = "@VERSION@";

int Fail(const std::string& why) {
  std::cerr << "make_title: " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: make_title SOURCE OUTPUT VERSION");
  const std::string version = argv[3];
  if (version.empty() || version.size() > kVersionMark.size())
    return Fail("the version must have 1 to " + std::to_string(kVersionMark.size()) + " characters");
  std::ifstream in(argv[1]);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::map<char, int> legend;
  std::vector<std::string> picture, colours;
  std::vector<std::string>* section = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("legend", 0) == 0) {
      std::istringstream words(line.substr(6));
      std::string w;
      while (words >> w) {
        if (w.size() < 3 || w[1] != '=') return Fail("bad legend entry " + w);
        legend[w[0]] = std::stoi(w.substr(2));
      }
    } else if (line == "picture") {
      section = &picture;
    } else if (line == "colours") {
      section = &colours;
    } else if (section != nullptr) {
      const std::size_t mark = line.find(kVersionMark);
      if (section == &picture && mark != std::string::npos) {
        std::string field = version;
        field.resize(kVersionMark.size(), ' ');
        line.replace(mark, kVersionMark.size(), field);
      }
      section->push_back(line);
    } else {
      return Fail("text before the picture: " + line);
    }
  }
  if (picture.size() != kRows || colours.size() != kRows) return Fail("need six rows of each");
  std::string out;
  for (std::size_t r = 0; r < kRows; ++r) {
    std::string chars = telorin::Cp437(picture[r]);
    if (chars.size() != kCols || colours[r].size() != kCols)
      return Fail("row " + std::to_string(r + 1) + " is not 80 cells wide");
    for (std::size_t c = 0; c < kCols; ++c) {
      auto it = legend.find(colours[r][c]);
      if (it == legend.end())
        return Fail(std::string("colour letter not in legend: ") + colours[r][c]);
      out.push_back(chars[c]);
      out.push_back(static_cast<char>(it->second));
    }
  }
  std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
  o << out;
  return o ? 0 : Fail(std::string("cannot write ") + argv[2]);
}
