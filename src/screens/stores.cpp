#include "screens/stores.h"

#include "dialer/end_call.h"
#include "dialer/log_viewer.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "screens/problem_screen.h"
#include "store/fresh_save.h"
#include "toolkit/codes.h"

namespace telorin {

Step LoadList(Program& p) {
  p.Arm(SeedList);
  CloseSerialPort(p);
  // Only a list that is not there gives the seed list; one that is there but
  // cannot be read must never be replaced by it at the next save.
  p.Arm(MissingFilesScreen);
  const std::optional<std::string> contents = files::ReadIfPresent(ListFileName(p));
  if (!contents) {
    p.Arm(SeedList);
    return SeedList;
  }
  ListRead read = ParseListFile(*contents);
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

namespace {

ListSave ChangeList(Program& p, const ListChange& change, const std::string& backup = "") {
  return ChangeListFile(ListFileName(p), SeedPhoneList(), change, backup);
}

// The position of list entry `index` of the program's list in a fresh list.
int FreshPosition(const Program& p, const PhoneList& fresh, int index) {
  if (index < 1 || index > p.phoneList.count()) return -1;
  return FindSameEntry(fresh, p.phoneList.entries[static_cast<std::size_t>(index - 1)], index - 1);
}

}  // namespace

bool SaveCallCount(Program& p, int index) {
  if (index < 1 || index > p.phoneList.count()) {
    // A call to no entry raises no count; the list is written all the same
    // (so a seed list reaches the file).
    ChangeList(p, [](PhoneList&) { return ListChangeOutcome::kChanged; });
    return true;
  }
  const PhoneEntry called = p.phoneList.entries[static_cast<std::size_t>(index - 1)];
  return ChangeList(p, [&](PhoneList& fresh) {
           const int at = FindSameNameAndNumber(fresh, called, index - 1);
           if (at < 0) return ListChangeOutcome::kGone;
           PhoneEntry& e = fresh.entries[static_cast<std::size_t>(at)];
           e.calls = RaisedCallCount(e.calls);
           return ListChangeOutcome::kChanged;
         }).outcome == ListChangeOutcome::kChanged;
}

bool SaveNewEntry(Program& p, const PhoneEntry& entry) {
  ListSave save = ChangeList(p, [&](PhoneList& fresh) {
    if (fresh.count() >= kListCapacity) return ListChangeOutcome::kFull;
    fresh.entries.push_back(entry);
    return ListChangeOutcome::kChanged;
  });
  p.phoneList = std::move(save.list);
  return save.outcome == ListChangeOutcome::kChanged;
}

bool SaveEditedEntry(Program& p, int index, const PhoneEntry& edited) {
  ListSave save = ChangeList(p, [&](PhoneList& fresh) {
    const int at = FreshPosition(p, fresh, index);
    if (at < 0) return ListChangeOutcome::kGone;
    PhoneEntry& e = fresh.entries[static_cast<std::size_t>(at)];
    e = MakeEntry(edited.name, edited.note, edited.number, e.calls);
    return ListChangeOutcome::kChanged;
  });
  p.phoneList = std::move(save.list);
  return save.outcome == ListChangeOutcome::kChanged;
}

bool SaveRemovedEntry(Program& p, int index) {
  ListSave save = ChangeList(p, [&](PhoneList& fresh) {
    const int at = FreshPosition(p, fresh, index);
    if (at < 0) return ListChangeOutcome::kGone;
    fresh.entries.erase(fresh.entries.begin() + at);
    return ListChangeOutcome::kChanged;
  });
  p.phoneList = std::move(save.list);
  return save.outcome == ListChangeOutcome::kChanged;
}

void SaveSortedList(Program& p, const std::function<bool(PhoneList&)>& sort) {
  ListSave save = ChangeList(
      p,
      [&](PhoneList& fresh) {
        return sort(fresh) ? ListChangeOutcome::kChanged : ListChangeOutcome::kUnchanged;
      },
      p.ListBaseName + ".old");
  p.phoneList = std::move(save.list);
}

void ReportEntryGone(Program& p) {
  TellOnRow25(p, "That entry is no longer in the list.   Press a key to continue.");
}

void LoadSettings(Program& p) {
  CloseSerialPort(p);
  // A configuration that is there but cannot be read must never be replaced
  // by the configuration screen's defaults: it takes the missing-files path.
  // Only one that is not there, or reads but is short, goes to the trap armed.
  const Step trap = p.trap;
  p.Arm(MissingFilesScreen);
  std::optional<std::string> contents = files::ReadIfPresent(kConfigFile);
  p.Arm(trap);
  // One that is not there fails as reading it does.
  if (!contents) contents = files::ReadAll(kConfigFile);
  std::vector<std::string> lines = files::SplitLines(*contents);
  if (!ParseConfig(lines, p.config)) throw Failure("qd.cnf has fewer than 27 lines");
}

void RemoveLeftoverTemporaries() {
  files::RemoveLeftovers({kConfigFile, "*.lst", "*.old", "*.log", "mardow.tmp"});
  files::RemoveScratchCopies(std::string("*.log") + kViewerCopySuffix);
}

namespace {

void ChangeConfig(Program& p, const std::function<void(Config&)>& change) {
  CloseSerialPort(p);
  p.Arm(MissingFilesScreen);
  p.config = ChangeConfigFile(p.config, change);
}

}  // namespace

void SaveDialOption(Program& p, int DialOptions::*option, int value) {
  ChangeConfig(p, [&](Config& fresh) { fresh.options.*option = value; });
}

void SaveSettingsForm(Program& p, const Settings& shown) {
  const Settings form = p.config.settings;
  ChangeConfig(p, [&](Config& fresh) {
    // The form showed the defaults in place of empty settings.
    FillDefaults(fresh.settings);
    for (const ConfigLine* l : kConfigForm)
      if (form.*l->setting != shown.*l->setting) fresh.settings.*l->setting = form.*l->setting;
    SyncNumericCopies(fresh.settings);
  });
}

void SaveMacros(Program& p, const MacroTable& shown, const MacroTable& macros) {
  ChangeConfig(p, [&](Config& fresh) {
    for (std::size_t k = 0; k < macros.size(); ++k)
      if (macros[k] != shown[k]) fresh.macros[k] = macros[k];
  });
}

}  // namespace telorin
