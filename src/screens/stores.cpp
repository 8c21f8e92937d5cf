#include "screens/stores.h"

#include "dialer/log_viewer.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "screens/problem_screen.h"

namespace telorin {

Step LoadList(Program& p) {
  p.Arm(SeedList);
  CloseEveryFile(p);
  // Only a list that is not there gives the seed list; one that is there but
  // cannot be read must never be replaced by it at the next save.
  if (!files::Present(ListFileName(p))) return SeedList;
  p.Arm(MissingFilesScreen);
  std::string contents = files::ReadAll(ListFileName(p));
  ListRead read = ParseListFile(contents);
  switch (read.outcome) {
    case ListReadOutcome::kEndsInFirstEntry:
      throw Failure("the list file ends inside its first entry");
    case ListReadOutcome::kEndsInLaterEntry:
      p.Arm(MemoryScreen);
      throw Failure("the list file ends inside an entry");
    case ListReadOutcome::kComplete:
      break;
  }
  p.phoneList = std::move(read.list);
  p.Arm(MainListScreen);
  return MainListScreen;
}

Step SeedList(Program& p) {
  p.MarkString.clear();
  p.phoneList = SeedPhoneList();
  p.Arm(MissingFilesScreen);
  return MainListScreen;
}

void SaveList(Program& p) {
  files::Replace(ListFileName(p), FormatList(p.phoneList), files::Access::kKeep);
}

void LoadSettings(Program& p) {
  CloseEveryFile(p);
  std::vector<std::string> lines = files::ReadLines(kConfigFile);
  if (!ParseConfig(lines, p.config)) throw Failure("qd.cnf has fewer than 27 lines");
}

void RemoveLeftoverTemporaries() {
  files::RemoveLeftovers({kConfigFile, "*.lst", "*.old", "*.log", "mardow.tmp"});
  files::RemoveScratchCopies(std::string("*.log") + kViewerCopySuffix);
}

void SaveSettings(Program& p) {
  CloseEveryFile(p);
  p.Arm(MissingFilesScreen);
  files::Replace(kConfigFile, FormatConfig(p.config), files::Access::kOwnerOnly);
}

}  // namespace telorin
