#include "platform/posix/notify/sd_bus_api.h"

#include <dlfcn.h>

namespace telorin {
namespace {

const SdBusApi* Load() {
  static SdBusApi api;
  void* library = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  bool complete = true;
#define TELORIN_SD_BUS_LOAD(name)                                         \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name)); \
  complete = complete && api.name != nullptr;
  TELORIN_SD_BUS_FUNCTIONS(TELORIN_SD_BUS_LOAD)
#undef TELORIN_SD_BUS_LOAD
  // The library stays loaded: the notices' thread may outlive any one user.
  return complete ? &api : nullptr;
}

}  // namespace

const SdBusApi* LoadSdBus() {
  static const SdBusApi* const api = Load();
  return api;
}

}  // namespace telorin
