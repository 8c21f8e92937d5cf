#include "store/fresh_save.h"

#include "platform/failure.h"
#include "platform/files.h"

namespace telorin {

namespace {

int FindEntry(const PhoneList& list, int hint, const std::function<bool(const PhoneEntry&)>& is) {
  // The hint goes first so that among identical entries the one at the expected position is taken;
  // a hint outside the list is ignored.
  if (hint >= 0 && hint < list.count() && is(list.entries[static_cast<std::size_t>(hint)]))
    return hint;
  for (int i = 0; i < list.count(); ++i)
    if (is(list.entries[static_cast<std::size_t>(i)])) return i;
  return -1;
}

}  // namespace

ListSave ChangeListFile(const std::string& fileName, const PhoneList& standIn,
                        const ListChange& change, const std::string& backupName) {
  files::SaveLock lock;
  ListSave save;
  const bool present = files::Present(fileName);
  std::string contents;
  if (present) {
    contents = files::ReadAll(fileName);
    ListRead read = ParseListFile(contents);
    if (read.outcome != ListReadOutcome::kComplete) {
      throw Failure(fileName + ":" + std::to_string(3 * read.list.count() + 1) +
                    ": the list ends inside an entry (three lines an entry)");
    }
    save.list = std::move(read.list);
  }
  if (save.list.count() == 0) save.list = standIn;
  save.outcome = change(save.list);
  if (save.outcome != ListChangeOutcome::kChanged) return save;
  if (present && !backupName.empty()) files::Replace(backupName, contents, files::Access::kKeep);
  const std::string written = FormatList(save.list);
  files::Replace(fileName, written, files::Access::kKeep);
  // Read back as a load would: entries past the 300th may come in.
  save.list = ParseListFile(written).list;
  return save;
}

int FindSameEntry(const PhoneList& list, const PhoneEntry& entry, int hint) {
  return FindEntry(list, hint, [&](const PhoneEntry& e) {
    return e.name == entry.name && e.note == entry.note && e.number == entry.number;
  });
}

int FindSameNameAndNumber(const PhoneList& list, const PhoneEntry& entry, int hint) {
  return FindEntry(list, hint, [&](const PhoneEntry& e) {
    return e.name == entry.name && e.number == entry.number;
  });
}

Config ChangeConfigFile(const Config& standIn, const std::function<void(Config&)>& change) {
  files::SaveLock lock;
  Config config = standIn;
  if (files::Present(kConfigFile)) ParseConfig(files::ReadLines(kConfigFile), config);
  change(config);
  files::Replace(kConfigFile, FormatConfig(config), files::Access::kOwnerOnly);
  return config;
}

}  // namespace telorin
