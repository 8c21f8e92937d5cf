#include "contacts/import.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "contacts/address_csv.h"
#include "contacts/vcard.h"
#include "platform/cp437_translit.h"
#include "platform/letters.h"
#include "platform/outside_text.h"

namespace telorin::contacts {
namespace {

// A line break (CR, LF, CR LF or a run of them) as one blank, then the text
// cleaned as all outside text is: controls dropped, blanks trimmed.
std::string OneLine(std::string_view s) {
  std::string joined;
  joined.reserve(s.size());
  for (char c : s) {
    if (c == '\r' || c == '\n') {
      if (joined.empty() || joined.back() != ' ') joined.push_back(' ');
    } else {
      joined.push_back(c);
    }
  }
  return CleanOutsideText(joined, OutsideEncoding::kUtf8);
}

// Blanks that conversion left at either end (a dropped accent or invisible
// character before a blank) go too: export writes the text as it stands, and
// import must read it back the same.
// A "tel:" that only conversion revealed (an invisible character dropped from
// it) goes as the vCard reader takes it off, with the URI's parameters.
std::string WithoutTelScheme(const std::string& number) {
  if (number.size() < 4) return number;
  std::string scheme = number.substr(0, 4);
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (scheme != "tel:") return number;
  return TrimSpaces(number.substr(
      4, number.find(';') == std::string::npos ? std::string::npos : number.find(';') - 4));
}

bool HasDigit(std::string_view s) {
  for (char c : s) {
    if (IsDigit(c)) return true;
  }
  return false;
}

Cp437Text ToCp437(std::string_view utf8) {
  std::u32string decoded;
  std::size_t bad = 0;
  if (!DecodeUtf8(utf8, decoded, bad)) return {std::string(utf8.size(), '?'), true};
  Cp437Text out = Cp437Transliterated(decoded);
  out.text = TrimSpaces(out.text);
  return out;
}

// The note with "ext. 12" after it (", " between), where the note's 60
// columns have room for it; else the note as it is.
std::string WithExtension(const std::string& note, std::string_view extension) {
  const std::string ext = ToCp437(OneLine(extension)).text;
  if (ext.empty()) return note;
  const std::string joined = note.empty() ? "ext. " + ext : note + ", ext. " + ext;
  return joined.size() <= static_cast<std::size_t>(kNoteWidth) ? joined : note;
}

std::string Cut(std::string text, int width) {
  if (text.size() > static_cast<std::size_t>(width)) text.resize(static_cast<std::size_t>(width));
  // Trimmed after the cut, since the cut may fall just behind a blank.
  return TrimRight(text);
}

std::string Key(const std::string& name, const std::string& number) {
  return name + '\0' + DialledDigitsOf(number);
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void ReadContacts(ByteSource source, const ContactSinks& sinks) {
  // Enough of the beginning to tell: past a byte-order mark and blank lines,
  // the first 11 bytes (a file of nothing but blanks is given up on at 1 MiB).
  constexpr std::size_t kMaxLook = 1 << 20;
  std::string head;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const std::size_t first = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && head.size() >= first + 11) break;
    if (head.size() >= kMaxLook) break;
    const std::size_t n = source(buffer.data(), buffer.size());
    if (n == 0) break;
    head.append(buffer.data(), n);
  }
  ByteSource rest = [&, at = std::size_t{0}](char* to, std::size_t size) mutable {
    if (at < head.size()) {
      const std::size_t n = std::min(size, head.size() - at);
      std::memcpy(to, head.data() + at, n);
      at += n;
      return n;
    }
    return source(to, size);
  };
  if (LooksLikeVcard(head)) {
    ReadVcards(std::move(rest), sinks);
  } else {
    ReadCsvContacts(std::move(rest), sinks);
  }
}

std::vector<Contact> ReadContacts(std::string_view contents) {
  std::vector<Contact> contacts;
  ReadContacts(TextSource(contents),
               {[&contacts](Contact&& c) { contacts.push_back(std::move(c)); }, {}});
  return contacts;
}

std::vector<NewEntry> EntriesFor(const std::vector<Contact>& contacts) {
  std::vector<NewEntry> out;
  for (const Contact& c : contacts) {
    const Cp437Text base = ToCp437(OneLine(c.name));
    const Cp437Text note = ToCp437(OneLine(c.note));
    const bool several = c.numbers.size() > 1;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      const ContactNumber& n = c.numbers[i];
      const Cp437Text number = ToCp437(OneLine(n.number));
      const std::string dialled = Cut(WithoutTelScheme(number.text), kNumberWidth);
      if (!HasDigit(dialled)) continue;  // "n/a", a word: no telephone number
      NewEntry e;
      std::string name = base.text;
      e.nameTransliterated = base.changed;
      if (several) {
        const std::string type = OneLine(n.type);
        const Cp437Text suffix = ToCp437("(" + (type.empty() ? std::to_string(i + 1) : type) + ")");
        e.nameTransliterated = e.nameTransliterated || suffix.changed;
        const std::size_t room = static_cast<std::size_t>(kNameWidth);
        if (!name.empty() && name.size() + 1 + suffix.text.size() > room) {
          name = TrimRight(
              name.substr(0, suffix.text.size() + 1 < room ? room - suffix.text.size() - 1 : 0));
          e.nameShortened = true;
        }
        name = name.empty() ? suffix.text : name + " " + suffix.text;
      }
      if (name.size() > static_cast<std::size_t>(kNameWidth)) e.nameShortened = true;
      e.entry = MakeEntry(Cut(name, kNameWidth),
                          WithExtension(Cut(note.text, kNoteWidth), n.extension), dialled, c.calls);
      out.push_back(std::move(e));
    }
  }
  return out;
}

bool IsSeedEntry(const PhoneEntry& entry) {
  const PhoneEntry seed = SeedPhoneList().entries.front();
  return TrimRight(entry.name) == TrimRight(seed.name) &&
         TrimRight(entry.note) == TrimRight(seed.note) && entry.number == seed.number;
}

ImportOutcome AddEntries(PhoneList& list, const std::vector<NewEntry>& entries) {
  ImportOutcome outcome;
  const bool seedOnly =
      list.count() == 1 && list.unloaded.empty() && IsSeedEntry(list.entries.front());
  std::unordered_set<std::string> seen;
  if (!seedOnly) {
    for (const PhoneEntry& e : list.entries) seen.insert(Key(e.name, e.number));
  }
  bool seedGone = false;
  for (const NewEntry& n : entries) {
    if (!seen.insert(Key(n.entry.name, n.entry.number)).second) {
      ++outcome.duplicates;
      continue;
    }
    if (seedOnly && !seedGone) {
      list.entries.clear();
      seedGone = true;
    }
    if (list.count() >= kListCapacity) {
      if (outcome.leftOut.size() < kLeftOutNamed) outcome.leftOut.push_back(n.entry);
      ++outcome.leftOutCount;
      continue;
    }
    list.entries.push_back(n.entry);
    outcome.added.push_back(n.entry);
    if (n.nameShortened) {
      ++outcome.namesShortened;
    } else if (n.nameTransliterated) {
      ++outcome.namesTransliterated;
    }
  }
  return outcome;
}

std::string SummaryLine(const ImportOutcome& outcome, const std::string& listFile,
                        const std::vector<std::string>& inputs, bool dryRun) {
  std::string from;
  for (const std::string& input : inputs) from += (from.empty() ? "" : ", ") + input;
  const std::string transliterated =
      outcome.namesTransliterated == 0
          ? ""
          : Plural(static_cast<std::size_t>(outcome.namesTransliterated), "name", "names") +
                " transliterated, ";
  return std::string(dryRun ? "would import " : "imported ") +
         Plural(outcome.added.size(), "entry", "entries") + " into " + listFile + " from " + from +
         " (" + Plural(static_cast<std::size_t>(outcome.duplicates), "duplicate", "duplicates") +
         " skipped, " + Plural(static_cast<std::size_t>(outcome.namesShortened), "name", "names") +
         " shortened, " + transliterated + std::to_string(outcome.leftOutCount) + " left out)";
}

}  // namespace telorin::contacts
