// Saves that never undo another program's: under the working directory's save
// lock each reads its file fresh, applies its one change to what it read and
// replaces the file. Every program of the project that writes a list or the
// configuration saves through these.
#pragma once

#include <functional>
#include <string>

#include "store/phone_list.h"
#include "store/settings.h"

namespace telorin {

// How a change to a fresh list went; the file is replaced only on kChanged.
enum class ListChangeOutcome {
  kChanged,
  kUnchanged,  // nothing to write
  kGone,       // the entry the change is for is no longer in the file
  kFull,       // the file has no room for one more entry
};

using ListChange = std::function<ListChangeOutcome(PhoneList&)>;

struct ListSave {
  ListChangeOutcome outcome = ListChangeOutcome::kUnchanged;
  PhoneList list;  // the list as the file holds it afterwards
};

// Reads the list file `fileName` fresh (a file that is not there, or holds no
// entry, reads as `standIn`), applies `change` and, when it says kChanged,
// replaces the file with the result (its mode kept); with `backupName` given,
// the file's bytes as read are first put there (when it was there). What the
// file holds after the 300th entry stays after the entries. Throws Failure
// when a file cannot be read or written, or the list ends inside an entry.
ListSave ChangeListFile(const std::string& fileName, const PhoneList& standIn,
                        const ListChange& change, const std::string& backupName = "");

// The position (0-based) of the entry with the name, note and number of
// `entry` (its count may differ): `hint` when that one matches, else the first
// that does; -1 when none does.
int FindSameEntry(const PhoneList& list, const PhoneEntry& entry, int hint);
// The same for the name and number alone.
int FindSameNameAndNumber(const PhoneList& list, const PhoneEntry& entry, int hint);

// Reads "qd.cnf" fresh over `standIn` (a file that is not there leaves it
// whole; a short one the values after its end), applies `change` and replaces
// the file (owner-only access). Returns the configuration written. Throws
// Failure when the file is there but cannot be read, or cannot be written.
Config ChangeConfigFile(const Config& standIn, const std::function<void(Config&)>& change);

}  // namespace telorin
