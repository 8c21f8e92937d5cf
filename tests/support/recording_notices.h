// Call notices kept in order instead of shown, for scenario tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/call_notices.h"

namespace telorin::testing {

// Show stores its arguments in a public vector, which a test can compare whole with the notices it
// expects; equality and the stream operator let a failed comparison print each entry readably.
struct ShownNotice {
  CallNotice kind;
  std::string name, number;  // UTF-8
  friend bool operator==(const ShownNotice&, const ShownNotice&) = default;
  friend std::ostream& operator<<(std::ostream& os, const ShownNotice& n) {
    // Indexed by the numeric value of kind, so the labels must stand in the enumerators' order.
    const char* kinds[] = {"Incoming", "Missed", "Blocked"};
    return os << "{" << kinds[static_cast<int>(n.kind)] << ", \"" << n.name << "\", \"" << n.number
              << "\"}";
  }
};

class RecordingNotices final : public CallNotices {
 public:
  void Show(CallNotice kind, const std::string& name, const std::string& number) override {
    shown.push_back({kind, name, number});
  }
  std::vector<ShownNotice> shown;
};

}  // namespace telorin::testing
