// The telephone list: entries in memory and the ".lst" file format (three
// fixed-width lines an entry, CR LF).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/entry_text.h"

namespace telorin {

constexpr int kListCapacity = 300;
constexpr int kNameWidth = 36;
constexpr int kNoteWidth = 60;
constexpr int kNumberWidth = 60;

struct PhoneEntry {
  EntryText name;    // at most 36 characters, no trailing blanks
  EntryText note;    // as read (the file's 60 columns)
  EntryText number;  // at most 60 characters, no trailing blanks
  int calls = 0;       // 0 to 32767

  // The note padded/cut to 60 + " │ Calls:" + count (CP437), made when asked
  // for (InfoTextFor), so loading a list builds none.
  std::string infoText() const;

  friend bool operator==(const PhoneEntry&, const PhoneEntry&) = default;
};

// Entries 1..count are entries[0..count-1].
struct PhoneList {
  std::vector<PhoneEntry> entries;
  // What a file of more than 300 entries holds after the 300th, byte for
  // byte: not loaded, but written back after the entries on every save.
  std::string unloaded;
  int count() const { return static_cast<int>(entries.size()); }

  friend bool operator==(const PhoneList&, const PhoneList&) = default;
};

// The info text shown for an entry: the note padded or cut to 60 characters,
// " │ Calls:" and the count with one leading blank when not negative.
std::string InfoTextFor(const std::string& note, int calls);

// An entry as loading makes it.
PhoneEntry MakeEntry(const std::string& name, const std::string& note, const std::string& number,
                     int calls);

enum class ListReadOutcome {
  kComplete,          // every entry whole (or the 300-entry cap reached)
  kEndsInFirstEntry,  // the file ended inside its first entry
  kEndsInLaterEntry,  // the file ended inside a later entry
};

struct ListRead {
  ListReadOutcome outcome = ListReadOutcome::kComplete;
  PhoneList list;  // the entries read (at most 300)
};

// Reads the lines of a ".lst" file. A hand-edited count outside the 16-bit
// range is held as 32767 or -32768; a count with a fraction is rounded.
ListRead ParseList(const std::vector<std::string>& lines);

// Reads a whole ".lst" file as ParseList does, keeping the bytes after the
// 300th entry in `unloaded`.
ListRead ParseListFile(const std::string& contents);

// The ".lst" file contents for a list (CR LF line ends).
std::string FormatList(const PhoneList& list);

// The one-entry list shown when no list exists yet. Its name is kSeedName
// padded to 36 characters; it reaches the file only with the next save.
PhoneList SeedPhoneList();
extern const char* const kSeedName;

// The value BASIC's VAL gives a text: leading blanks skipped, an optional
// sign, digits with an optional decimal part; 0 when no number begins it.
double NumericValue(std::string_view text);
// NumericValue rounded to an integer (half to even), clamped to 16-bit range.
int RoundedValue(std::string_view text);

}  // namespace telorin
