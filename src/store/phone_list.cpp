#include "store/phone_list.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/letters.h"

namespace telorin {

const char* const kSeedName = "Telorin sample entry";

namespace {

constexpr const char* kSeedNote = "Press F1 and choose Add to put your own numbers here";
constexpr const char* kSeedNumber = "555-0100";

// Appends `text` cut or padded with blanks to exactly `width` characters.
void AppendFit(std::string& out, std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::string_view shown = text.substr(0, w);
  out.append(shown);
  out.append(w - shown.size(), ' ');
}

std::string Fit(const std::string& text, int width) {
  std::string out;
  AppendFit(out, text, width);
  return out;
}

// Appends a number as the files and the info line write it: one leading blank
// when not negative.
void AppendDecimal(std::string& out, int value) {
  char digits[16];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
  if (value >= 0) out += ' ';
  out.append(digits, written.ptr);
}

// The info text built in one allocation: the note padded or cut to 60, the
// label and the count.
std::string InfoText(std::string_view note, int calls) {
  static const std::string kCallsLabel = Cp437(" │ Calls:");
  std::string out;
  out.reserve(static_cast<std::size_t>(kNoteWidth) + kCallsLabel.size() + 16);
  AppendFit(out, note, kNoteWidth);
  out += kCallsLabel;
  AppendDecimal(out, calls);
  return out;
}

// Fills `entry` from one three-line group: the count starts at column 37 (a
// name longer than 36 runs into it); the number is cut at its width as the
// name is; the note is kept as read.
void FillEntry(PhoneEntry& entry, std::string_view first, std::string_view note,
               std::string_view number) {
  const std::size_t nameWidth = static_cast<std::size_t>(kNameWidth);
  auto trimmed = [](std::string_view s, std::size_t width) {
    s = s.substr(0, width);
    // Fields are padded with blanks to their width: drop them eight at a time.
    while (s.size() >= 8 && std::memcmp(s.data() + s.size() - 8, "        ", 8) == 0)
      s.remove_suffix(8);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  entry.name = trimmed(first, nameWidth);
  entry.note = note;
  entry.number = trimmed(number, static_cast<std::size_t>(kNumberWidth));
  entry.calls = first.size() > nameWidth ? RoundedValue(first.substr(nameWidth)) : 0;
}

// Takes the next line off `rest`: CR LF, a bare CR or a bare LF ends it.
std::string_view NextLine(std::string_view& rest) {
  const char* begin = rest.data();
  const void* lf = std::memchr(begin, '\n', rest.size());
  const std::size_t lfAt =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest.size();
  const void* cr = std::memchr(begin, '\r', lfAt);
  std::size_t end = lfAt;
  std::size_t next = lf ? lfAt + 1 : rest.size();
  if (cr != nullptr) {
    end = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    next = end + 1 < rest.size() && rest[end + 1] == '\n' ? end + 2 : end + 1;
  }
  std::string_view line = rest.substr(0, end);
  rest.remove_prefix(next);
  return line;
}

}  // namespace

std::string InfoTextFor(const std::string& note, int calls) { return InfoText(note, calls); }

std::string PhoneEntry::infoText() const { return InfoText(note, calls); }

PhoneEntry MakeEntry(const std::string& name, const std::string& note, const std::string& number,
                     int calls) {
  return PhoneEntry{name, note, number, calls};
}

ListRead ParseList(const std::vector<std::string>& lines) {
  ListRead read;
  std::vector<PhoneEntry>& entries = read.list.entries;
  std::size_t at = 0;
  while (at < lines.size() && read.list.count() < kListCapacity) {
    if (lines.size() - at < 3) {
      read.outcome =
          entries.empty() ? ListReadOutcome::kEndsInFirstEntry : ListReadOutcome::kEndsInLaterEntry;
      break;
    }
    FillEntry(entries.emplace_back(), lines[at], lines[at + 1], lines[at + 2]);
    at += 3;
  }
  return read;
}

ListRead ParseListFile(const std::string& contents) {
  ListRead read;
  std::vector<PhoneEntry>& entries = read.list.entries;
  // About 170 bytes an entry as the program writes them.
  entries.reserve(std::min<std::size_t>(kListCapacity, contents.size() / 160 + 1));
  std::string_view rest = contents;
  while (!rest.empty() && read.list.count() < kListCapacity) {
    std::string_view lines[3];
    int got = 0;
    while (got < 3 && !rest.empty()) lines[got++] = NextLine(rest);
    if (got < 3) {
      read.outcome =
          entries.empty() ? ListReadOutcome::kEndsInFirstEntry : ListReadOutcome::kEndsInLaterEntry;
      break;
    }
    FillEntry(entries.emplace_back(), lines[0], lines[1], lines[2]);
  }
  // What follows the 300th entry is kept byte for byte.
  if (read.list.count() == kListCapacity && !rest.empty()) read.list.unloaded = std::string(rest);
  return read;
}

std::string FormatList(const PhoneList& list) {
  std::string out;
  out.reserve(list.entries.size() * 170);
  for (const PhoneEntry& e : list.entries) {
    AppendFit(out, e.name, kNameWidth);
    AppendDecimal(out, e.calls);
    out += files::kLineEnd;
    AppendFit(out, e.note, kNoteWidth);
    out += files::kLineEnd;
    AppendFit(out, e.number, kNumberWidth);
    out += files::kLineEnd;
  }
  out += list.unloaded;
  return out;
}

PhoneList SeedPhoneList() {
  PhoneList list;
  list.entries.push_back(MakeEntry(Fit(kSeedName, kNameWidth), kSeedNote, kSeedNumber, 0));
  return list;
}

}  // namespace telorin
