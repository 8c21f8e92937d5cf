// The list and configuration stores as the program's steps use them: reading
// and writing the files in the working directory, with the traps they arm.
#pragma once

#include <functional>

#include "program/flow.h"
#include "store/phone_list.h"
#include "store/settings.h"

namespace telorin {

struct Program;

// Reads the list file into the program's list, then opens the main list; a
// missing file gives the seed list, one that is there but cannot be read the
// missing-files screen.
Step LoadList(Program& p);
// Makes the one-entry seed list and opens the main list.
Step SeedList(Program& p);
// The saves of the program's screens. Each takes the directory's save lock,
// reads its file fresh, applies its one change and replaces the file (see
// store/fresh_save.h), so a save never undoes another program's. Those that
// change one entry find it by its contents and return false, changing
// nothing, when it is no longer in the file. Each throws Failure to the trap
// its caller armed.

// Raises the count of the entry with the name and number of list entry
// `index` (1-based), as the call ended; for an index of no entry (a manual or
// incoming call) the list file is written back as it is. The program's list
// is left as it is.
bool SaveCallCount(Program& p, int index);
// Adds the entry at the end of the list file; false when the file is full.
// The program's list becomes what the file holds.
bool SaveNewEntry(Program& p, const PhoneEntry& entry);
// Gives list entry `index` (as the user saw it) the edited name, note and
// number; its count stays what the file holds.
bool SaveEditedEntry(Program& p, int index, const PhoneEntry& edited);
// Removes list entry `index`. The program's list becomes what the file holds.
bool SaveRemovedEntry(Program& p, int index);
// Writes the list file's entries in the order `sort` gives (it returns false
// when it cannot sort them, and the file is left alone), keeping the file as
// it was in ListBaseName + ".old".
void SaveSortedList(Program& p, const std::function<bool(PhoneList&)>& sort);

// Row 25: the entry a change was for is no longer in the list; waits for a key.
void ReportEntryGone(Program& p);

// Reads "qd.cnf" into the settings, macros and dial options. Throws Failure
// when the file is missing or short (the values read so far are kept), to the
// trap the caller armed; a file that is there but cannot be read throws to the
// missing-files screen.
void LoadSettings(Program& p);
// Saves of "qd.cnf" (owner-only access), each of one change: a dial option
// set to `value`; the configuration form's settings (the program's, as
// checked) that differ from those it showed when it opened (`shown`); the
// macros that differ from those the editor showed. What the file holds
// otherwise stays. The program's configuration becomes what the file holds.
// Each arms the missing-files trap first.
void SaveDialOption(Program& p, int DialOptions::*option, int value);
void SaveSettingsForm(Program& p, const Settings& shown);
void SaveMacros(Program& p, const MacroTable& shown, const MacroTable& macros);

// Removes the temporaries that saves of the program's files stopped by a kill
// left behind (see files::RemoveLeftovers), and the copies of the log that
// outside viewers of killed programs read (files::RemoveScratchCopies).
void RemoveLeftoverTemporaries();

}  // namespace telorin
