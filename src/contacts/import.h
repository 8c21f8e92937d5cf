// Contacts into a telephone list: one entry per number, names and notes in
// code page 437 at the list's widths, duplicates skipped, the seed entry
// replaced, the 300-entry cap kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact.h"
#include "store/phone_list.h"

namespace telorin::contacts {

// The contacts of an input, vCard or CSV as its beginning says (not its
// name), read as a stream (ReadVcards, ReadCsvContacts). Throws ReadError,
// also for a file that is neither.
void ReadContacts(ByteSource source, const ContactSinks& sinks);

// All the contacts of a file's contents; a contact that cannot be read is a
// ReadError.
std::vector<Contact> ReadContacts(std::string_view contents);

struct NewEntry {
  PhoneEntry entry;
  bool nameShortened = false;       // cut to fit 36 characters
  bool nameTransliterated = false;  // some character written plainly (CP437 lacks it)
};

// The entries for the contacts' numbers, in order. The name is the contact's,
// with the number's type in brackets when the contact has several numbers
// ("Ann Baker (mobile)"; the number's place "(2)" when its type is unknown),
// cut to 36 characters keeping the brackets; the note is cut to 60, the
// number to 60. Line breaks become blanks.
std::vector<NewEntry> EntriesFor(const std::vector<Contact>& contacts);

// True for the list's seed entry, as the program shows it before any save.
bool IsSeedEntry(const PhoneEntry& entry);

struct ImportOutcome {
  std::vector<PhoneEntry> added;
  int duplicates = 0;               // same name and dialled digits as an entry already there
  int namesShortened = 0;           // of the added entries
  int namesTransliterated = 0;      // of the added entries, those not also shortened
  std::vector<PhoneEntry> leftOut;  // the first kLeftOutNamed of those past the 300th entry
  std::size_t leftOutCount = 0;     // all of those
};

// How many of the left-out entries an outcome names.
constexpr std::size_t kLeftOutNamed = 20;

// Appends the entries to the list. An entry whose name and dialled digits equal
// one of the list's (or an earlier one of these) is skipped; a list that holds
// only the seed entry loses it to the first entry added; once the list holds
// 300 entries the rest are left out (counted; the first 20 kept to be named).
// The list's kept tail is not touched.
ImportOutcome AddEntries(PhoneList& list, const std::vector<NewEntry>& entries);

// "imported 212 entries into QD.LST from contacts.vcf (3 duplicates skipped,
// 1 name shortened, 0 left out)"; "would import" for a dry run. Names only
// transliterated are counted after the shortened ones ("1 name shortened, 3
// names transliterated") when there are any.
std::string SummaryLine(const ImportOutcome& outcome, const std::string& listFile,
                        const std::vector<std::string>& inputs, bool dryRun);

}  // namespace telorin::contacts
