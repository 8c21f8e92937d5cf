// Call notices on the desktop: org.freedesktop.Notifications on the session
// bus (sd-bus). Show never waits for the bus: a thread of the backend's own
// connects, sends and reads the replies, each reply awaited a bounded time;
// a bus that is missing, goes away or does not answer only loses notices.
#pragma once

#include <memory>

#include "platform/call_notices.h"

namespace telorin {

// The desktop's notices when `enabled` and a session bus is named
// (DBUS_SESSION_BUS_ADDRESS, else the user's runtime directory's "bus"
// socket); NoCallNotices otherwise. Never fails and never blocks for long:
// destroying it waits at most half a second for notices still on their way.
std::unique_ptr<CallNotices> OpenDesktopNotices(bool enabled);

}  // namespace telorin
