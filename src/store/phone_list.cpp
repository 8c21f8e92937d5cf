#include "store/phone_list.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/letters.h"

namespace telorin {

const char* const kSeedName = "Telorin sample entry";

namespace {

constexpr const char* kSeedNote = "Press F1 and choose Add to put your own numbers here";
constexpr const char* kSeedNumber = "555-0100";

// `text` cut or padded with blanks to exactly `width` characters.
std::string Fit(const std::string& text, int width) {
  std::string out = text.substr(0, static_cast<std::size_t>(width));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// A number as the files and the info line write it: one leading blank when not
// negative.
std::string Decimal(int value) {
  std::string out(value < 0 ? 0 : 1, ' ');
  out += std::to_string(value);
  return out;
}

}  // namespace

std::string InfoTextFor(const std::string& note, int calls) {
  static const std::string kCallsLabel = Cp437(" │ Calls:");
  return Fit(note, kNoteWidth) + kCallsLabel + Decimal(calls);
}

PhoneEntry MakeEntry(const std::string& name, const std::string& note, const std::string& number,
                     int calls) {
  return PhoneEntry{name, note, number, calls, InfoTextFor(note, calls)};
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
    const std::string& first = lines[at];
    const std::size_t nameWidth = static_cast<std::size_t>(kNameWidth);
    // The count starts at column 37; a name longer than 36 runs into it.
    const int calls = first.size() > nameWidth ? RoundedValue(first.substr(nameWidth)) : 0;
    // The number is cut at its width as the name is; the note is kept as read.
    entries.push_back(MakeEntry(TrimRight(first.substr(0, nameWidth)), lines[at + 1],
                                TrimRight(lines[at + 2].substr(0, kNumberWidth)), calls));
    at += 3;
  }
  return read;
}

namespace {

// The offset just past the end of line `n` (CR LF, CR or LF end a line).
std::size_t OffsetAfterLines(const std::string& contents, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t line = 0; line < n && at < contents.size(); ++line) {
    std::size_t end = contents.find_first_of("\r\n", at);
    if (end == std::string::npos) return contents.size();
    at = end + 1;
    if (contents[end] == '\r' && at < contents.size() && contents[at] == '\n') ++at;
  }
  return at;
}

}  // namespace

ListRead ParseListFile(const std::string& contents) {
  std::vector<std::string> lines = files::SplitLines(contents);
  ListRead read = ParseList(lines);
  const std::size_t loadedLines = 3 * static_cast<std::size_t>(kListCapacity);
  if (read.list.count() == kListCapacity && lines.size() > loadedLines) {
    read.list.unloaded = contents.substr(OffsetAfterLines(contents, loadedLines));
  }
  return read;
}

std::string FormatList(const PhoneList& list) {
  std::string out;
  out.reserve(list.entries.size() * 170);
  for (const PhoneEntry& e : list.entries) {
    out += Fit(e.name, kNameWidth) + Decimal(e.calls) + files::kLineEnd;
    out += Fit(e.note, kNoteWidth) + files::kLineEnd;
    out += Fit(e.number, kNumberWidth) + files::kLineEnd;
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
