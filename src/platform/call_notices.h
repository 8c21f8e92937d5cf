// Telling the desktop about a call: one notice a call, replaced as the call
// goes on ("Incoming call", then "Missed call" or "Blocked call"). Texts are
// UTF-8. A backend that has no desktop to tell does nothing.
#pragma once

#include <string>

namespace telorin {

enum class CallNotice { kIncoming, kMissed, kBlocked };

class CallNotices {
 public:
  virtual ~CallNotices() = default;
  // Shows the notice of the current call, replacing the one shown for it
  // before; kIncoming starts a new call (a new notice).
  virtual void Show(CallNotice kind, const std::string& name, const std::string& number) = 0;
};

// The backend for no desktop (no session bus, or notices turned off).
class NoCallNotices final : public CallNotices {
 public:
  void Show(CallNotice, const std::string&, const std::string&) override {}
};

}  // namespace telorin
