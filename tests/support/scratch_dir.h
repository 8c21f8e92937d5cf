// A fresh temporary directory made the working directory for one test, and
// removed with everything in it afterwards.
#pragma once

#include <string>

namespace telorin::testing {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file (binary, as given) relative to the directory.
  void Write(const std::string& name, const std::string& contents) const;
  // Reads a file; "" when missing.
  std::string Read(const std::string& name) const;
  bool Has(const std::string& name) const;
  // The permission bits of a file; -1 when it is missing.
  int Mode(const std::string& name) const;
  // Names of the directory's entries, sorted; the save lock's file, which
  // every save leaves, is left out.
  std::string Listing() const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace telorin::testing
