#include "renamer/rename_old_files.h"

#include <optional>

#include "filecmd/filecmd.h"
#include "platform/files.h"

namespace telorin::renamer {

namespace {

struct RenameStep {
  const char* oldPattern;
  const char* newPattern;
};

// Order matters: where several earlier releases left a file of one extension,
// the first step that renames one decides which becomes the "qd" file.
constexpr RenameStep kSteps[] = {
    {"*.dat", "*.lst"},   {"rovo20.*", "qd.*"}, {"rovo21.*", "qd.*"},
    {"rovo22.*", "qd.*"}, {"rovo23.*", "qd.*"}, {"qd30.*", "qd.*"},
};

constexpr const char* kOutputFile = "MARDOW.TMP";

}  // namespace

void RenameOldFiles() noexcept {
  // Not while another program saves; a lock that cannot be made is gone without.
  std::optional<files::SaveLock> lock;
  try {
    lock.emplace();
  } catch (...) {
  }
  for (const RenameStep& step : kSteps) {
    try {
      filecmd::RenameByPattern(step.oldPattern, step.newPattern);
    } catch (...) {
      // A failed step is passed over; the next one runs.
    }
  }
  try {
    filecmd::DeleteFile(kOutputFile);
  } catch (...) {
  }
}

}  // namespace telorin::renamer
