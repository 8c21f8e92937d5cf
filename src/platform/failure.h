// A failure of a file, device or resource operation. The program never looks at
// its kind: the armed error trap decides where to continue.
#pragma once

#include <stdexcept>
#include <string>

namespace telorin {

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace telorin
