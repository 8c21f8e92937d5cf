#include "contacts/export.h"

#include <optional>
#include <utility>

#include "contacts/csv.h"
#include "contacts/import.h"
#include "contacts/vcard_writer.h"
#include "platform/cp437.h"
#include "platform/letters.h"

namespace telorin::contacts {
namespace {

// "Ann Baker (mobile)" as "Ann Baker" and "mobile"; nullopt for a name that
// does not end in a bracketed part.
struct TypedName {
  std::string base, type;
};

std::optional<TypedName> SplitTyped(const std::string& name) {
  if (!name.ends_with(')')) return std::nullopt;
  const std::size_t open = name.rfind('(');
  if (open == std::string::npos || open + 2 >= name.size()) return std::nullopt;
  if (open > 0 && name[open - 1] != ' ') return std::nullopt;
  const std::string type = name.substr(open + 1, name.size() - open - 2);
  if (type.find_first_of("()") != std::string::npos) return std::nullopt;
  return TypedName{TrimRight(name.substr(0, open)), type};
}

std::string Utf8Note(const PhoneEntry& e) { return Utf8FromCp437(TrimRight(e.note)); }

// An entry on its own card: FN the whole name, the bracketed part as the
// number's type when it is one.
Contact SingleCard(const PhoneEntry& e) {
  Contact c;
  c.name = Utf8FromCp437(e.name);
  c.note = Utf8Note(e);
  std::string type;
  if (std::optional<TypedName> t = SplitTyped(e.name); t && TypeWrittenPlainly(t->type)) {
    type = t->type;
  }
  c.numbers.push_back({Utf8FromCp437(e.number), type});
  return c;
}

bool SamePrefix(const std::string& a, const std::string& b) {
  return a.size() <= b.size() ? b.starts_with(a) : a.starts_with(b);
}

// One past the last entry of the run from `first` whose names are one base
// name (or cuts of it) with a bracketed type, and whose notes are the same.
std::size_t TypedRunEnd(const std::vector<PhoneEntry>& entries, std::size_t first) {
  const std::optional<TypedName> head = SplitTyped(entries[first].name);
  if (!head) return first + 1;
  const std::string note = TrimRight(entries[first].note);
  std::size_t end = first + 1;
  while (end < entries.size()) {
    const std::optional<TypedName> t = SplitTyped(entries[end].name);
    if (!t || !SamePrefix(t->base, head->base) || TrimRight(entries[end].note) != note) break;
    ++end;
  }
  return end;
}

// The contact that importing turns into exactly entries [first, end): the
// longest base name, the types from the brackets ("(2)" in second place is
// no type). Nullopt when no such contact gives these entries back.
std::optional<Contact> OneContact(const std::vector<PhoneEntry>& entries, std::size_t first,
                                  std::size_t end) {
  Contact c;
  c.note = Utf8Note(entries[first]);
  std::string base;
  for (std::size_t i = first; i < end; ++i) {
    const std::optional<TypedName> t = SplitTyped(entries[i].name);
    if (!t) return std::nullopt;
    if (t->base.size() > base.size()) base = t->base;
    std::string type = t->type;
    if (type == std::to_string(i - first + 1)) {
      type.clear();
    } else if (!TypeWrittenPlainly(type)) {
      return std::nullopt;
    }
    c.numbers.push_back({Utf8FromCp437(entries[i].number), type});
  }
  c.name = Utf8FromCp437(base);
  const std::vector<NewEntry> back = EntriesFor({c});
  if (back.size() != end - first) return std::nullopt;
  for (std::size_t i = 0; i < back.size(); ++i) {
    const PhoneEntry& want = entries[first + i];
    const PhoneEntry& got = back[i].entry;
    if (got.name != want.name || TrimRight(got.note) != TrimRight(want.note) ||
        got.number != want.number) {
      return std::nullopt;
    }
  }
  return c;
}

}  // namespace

namespace {

// Import trims the blanks at both ends of what it reads; the export writes
// the text so.
}  // namespace

std::string ListAsCsv(const PhoneList& list) {
  std::string out = CsvLine({"Name", "Note", "Number", "Calls"});
  for (const PhoneEntry& e : list.entries) {
    out += CsvLine({Utf8FromCp437(TrimSpaces(e.name)), Utf8FromCp437(TrimSpaces(e.note)),
                    Utf8FromCp437(TrimSpaces(e.number)), std::to_string(e.calls)});
  }
  return out;
}

std::string ListAsVcards(const PhoneList& list) {
  std::string out;
  const std::vector<PhoneEntry>& entries = list.entries;
  std::size_t i = 0;
  while (i < entries.size()) {
    std::size_t end = i + 1;
    Contact card = SingleCard(entries[i]);
    for (std::size_t last = TypedRunEnd(entries, i); last > i + 1; --last) {
      if (std::optional<Contact> c = OneContact(entries, i, last)) {
        card = std::move(*c);
        end = last;
        break;
      }
    }
    out += VcardCard(card);
    i = end;
  }
  return out;
}

std::string CallLogCsvHeader() {
  return CsvLine({"Name", "Number", "Date", "Start", "Seconds", "Notes"});
}

std::string CallLogCsvRow(const LoggedCall& call) {
  std::string notes;
  for (std::size_t i = 0; i < call.notes.size(); ++i) {
    if (i > 0) notes.push_back('\n');
    notes += Utf8FromCp437(call.notes[i]);
  }
  return CsvLine({Utf8FromCp437(call.name), Utf8FromCp437(call.number), call.date, call.start,
                  std::to_string(call.seconds), notes});
}

std::string CallLogAsCsv(const std::vector<LoggedCall>& calls) {
  std::string out = CallLogCsvHeader();
  for (const LoggedCall& call : calls) out += CallLogCsvRow(call);
  return out;
}

}  // namespace telorin::contacts
