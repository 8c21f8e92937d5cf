// Listening for calls at the main list (the /C switch): the port, the
// modem's preparation and the call ringing now.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dialtext/caller_id.h"
#include "dialtext/modem_primer.h"
#include "platform/machine.h"
#include "platform/serial_port.h"
#include "store/caller_lookup.h"

namespace telorin {

enum class CallPhase {
  kNone,     // no call
  kRinging,  // its window is up (or goes up next)
  kSeen,     // ESC on its window: logged when the rings stop
  kUnsure,   // found waiting after a longer absence: ringing again opens the
             // window, silence logs it
};

struct Listening {
  std::unique_ptr<SerialPort> port;
  int portNumber = 0;  // what it was opened as
  long baud = 0;
  bool tried = false;  // opening failed since the list was last shown in full
  std::optional<ModemPrimer> primer;
  CallerIdReader reader;
  std::string note;  // for row 25 until the next key

  // When the list was last left for another screen (what waits on the port
  // came after that).
  Millis awayMs = 0;
  LocalTime awayTime{};

  // The call.
  CallPhase phase = CallPhase::kNone;
  Millis lastRingMs = 0;
  LocalTime firstHeard{};
  std::string listName;              // from the telephone lists
  std::string lookedUp;              // the number listName was looked up for
  std::optional<OtherLists> others;  // the other lists, read once a call
  bool noticed = false;              // the desktop was told of the call
};

}  // namespace telorin
