// The few sd-bus functions the notices use, taken from libsystemd when the
// first notices are opened (dlopen): a program that tells no desktop (no /C,
// no session bus, notices off) neither loads the library nor pays for it.
#pragma once

#include <systemd/sd-bus.h>

namespace telorin {

#define TELORIN_SD_BUS_FUNCTIONS(X)                                                              \
  X(sd_bus_new)                                                                                  \
  X(sd_bus_set_address) X(sd_bus_set_bus_client) X(sd_bus_start) X(sd_bus_unref)                 \
      X(sd_bus_close_unref) X(sd_bus_call_async) X(sd_bus_process) X(sd_bus_get_fd)              \
          X(sd_bus_get_events) X(sd_bus_get_timeout) X(sd_bus_message_new_method_call)           \
              X(sd_bus_message_append) X(sd_bus_message_unref) X(sd_bus_message_is_method_error) \
                  X(sd_bus_message_read) X(sd_bus_message_read_strv)

struct SdBusApi {
#define TELORIN_SD_BUS_MEMBER(name) decltype(&::name) name = nullptr;
  TELORIN_SD_BUS_FUNCTIONS(TELORIN_SD_BUS_MEMBER)
#undef TELORIN_SD_BUS_MEMBER
};

// The functions, loaded once (later calls wait for the first); nullptr when
// the library or one of them is missing.
const SdBusApi* LoadSdBus();

}  // namespace telorin
