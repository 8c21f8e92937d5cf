/*
 * Shows the save lock's state on row 25 and puts the covered screen back afterwards. The
 * constructor registers the object as the process's watcher and keeps the one before it, which the
 * destructor reinstates. Waiting draws its notice once and the clock at each call, until Waited
 * restores the screen.
 */
#include "program/save_notices.h"

#include "dialtext/date_time_text.h"
#include "platform/cp437.h"
#include "program/colours.h"
#include "program/paint.h"
#include "toolkit/codes.h"

namespace telorin {

namespace {
constexpr Colour kRowColour = ColourFor(Purpose::kInfoLine);
}  // namespace

SaveNotices::SaveNotices(Machine& machine, Toolkit& tk)
    : machine_(machine), tk_(tk), before_(files::WatchSaveLock(this)) {}

SaveNotices::~SaveNotices() { files::WatchSaveLock(before_); }

void SaveNotices::Unlocked(const std::string& why) {
  try {
    machine_.Diagnose("qd321: saving without the save lock: " + why);
  } catch (const std::exception&) {
    // The row below says it all the same.
  }
  const TextScreen under = machine_.Screen();
  machine_.Beep();
  PutOnRow25(tk_.wind, kUnlockedText);
  tk_.kb.WaitKey();
  machine_.Screen() = under;
}

int SaveNotices::Waiting(const std::string&) {
  try {
    // Only the first call of a wait copies the screen; a later copy would take in the notice
    // itself.
    if (!underWait_) {
      underWait_ = machine_.Screen();
      PutOnRow25(tk_.wind, kSaveWaitText);
    }
    const StatusText time = StatusClockTime(machine_.Now());
    tk_.wind.PutText(kStatusRow, time.column, time.text, kRowColour);
    machine_.Present();
    return static_cast<int>(machine_.MsToNextSecond());
  } catch (const std::exception&) {
    return 1000;  // the screen cannot be shown now; the wait goes on
  }
}

void SaveNotices::Waited() {
  if (!underWait_) return;
  machine_.Screen() = *underWait_;
  underWait_.reset();
}

}  // namespace telorin
