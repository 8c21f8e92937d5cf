// What the dialer shows of the save lock: row 25 while a save waits for
// another program's (the status clock going on), and once that saves go on
// without a lock. Made with the program; the process's watcher while it lives.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/text_screen.h"
#include "toolkit/toolkit.h"

namespace telorin {

inline constexpr const char* kSaveWaitText =
    "Waiting for another Telorin program to finish saving...";
inline constexpr const char* kUnlockedText =
    "No save lock can be had here: saving without it.   Press a key to continue.";

class SaveNotices : public files::SaveLockWatcher {
 public:
  SaveNotices(Machine& machine, Toolkit& tk);
  ~SaveNotices() override;
  SaveNotices(const SaveNotices&) = delete;
  SaveNotices& operator=(const SaveNotices&) = delete;

  void Unlocked(const std::string& why) override;
  int Waiting(const std::string& holder) override;
  void Waited() override;

 private:
  Machine& machine_;
  Toolkit& tk_;
  files::SaveLockWatcher* before_;
  std::optional<TextScreen> underWait_;  // the screen the wait's row 25 covers
};

}  // namespace telorin
