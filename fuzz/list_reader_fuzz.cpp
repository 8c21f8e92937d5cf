// Reads arbitrary bytes as a ".lst" file and checks what loading promises:
// at most 300 entries, names of at most 36 characters without trailing blanks,
// 16-bit counts, and a list that one save brings to a fixed point.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "require.h"
#include "store/phone_list.h"

namespace {

using fuzz::Require;

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Fit(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telorin;
  const std::vector<std::string> lines =
      telorin::files::SplitLines(std::string(reinterpret_cast<const char*>(data), size));
  const ListRead read = ParseList(lines);
  const std::vector<PhoneEntry>& entries = read.list.entries;

  const std::size_t whole = std::min<std::size_t>(lines.size() / 3, kListCapacity);
  Require(entries.size() == whole, "one entry for every three lines, at most 300");
  const bool complete = lines.size() % 3 == 0 || whole == kListCapacity;
  Require((read.outcome == ListReadOutcome::kComplete) == complete, "complete exactly when whole");
  if (!complete) {
    Require((read.outcome == ListReadOutcome::kEndsInFirstEntry) == entries.empty(),
            "an unfinished first entry is told from a later one");
  }
  for (const PhoneEntry& e : entries) {
    Require(e.name.size() <= kNameWidth, "name at most 36 characters");
    Require(TrimRight(e.name) == e.name, "name without trailing blanks");
    Require(TrimRight(e.number) == e.number, "number without trailing blanks");
    Require(e.calls >= -32768 && e.calls <= 32767, "count in 16-bit range");
    std::string shownNote = e.note.substr(0, kNoteWidth);
    shownNote.resize(kNoteWidth, ' ');
    const std::string count = (e.calls < 0 ? "" : " ") + std::to_string(e.calls);
    Require(e.infoText() == shownNote + Cp437(" │ Calls:") + count,
            "info text: the note in 60 columns, then the count");
  }

  // One save normalises the fields to their widths; after that the file and
  // the list no longer change.
  const std::string saved = FormatList(read.list);
  const ListRead again = ParseList(telorin::files::SplitLines(saved));
  Require(again.outcome == ListReadOutcome::kComplete, "a saved list reads whole");
  Require(again.list.count() == read.list.count(), "a saved list keeps its entries");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PhoneEntry& before = entries[i];
    const PhoneEntry& after = again.list.entries[i];
    Require(after.name == before.name, "name survives a save");
    Require(after.calls == before.calls, "count survives a save");
    Require(after.note == Fit(before.note, kNoteWidth), "note saved at 60 columns");
    Require(after.number == TrimRight(before.number.substr(0, kNumberWidth)),
            "number saved at 60 columns");
  }
  Require(FormatList(again.list) == saved, "saving a loaded save changes nothing");

  // Read as a whole file: the same entries, and past the 300th entry the rest
  // of the file kept as it was, through a save and a load.
  const std::string contents(reinterpret_cast<const char*>(data), size);
  const ListRead file = ParseListFile(contents);
  Require(file.list.entries == entries, "the file reader loads what the line reader does");
  Require(file.list.unloaded.empty() == (whole < kListCapacity || lines.size() == 3 * whole),
          "a tail exactly when the file goes on past the 300th entry");
  Require(contents.ends_with(file.list.unloaded), "the tail is the end of the file");
  const std::string savedFile = FormatList(file.list);
  Require(savedFile.ends_with(file.list.unloaded), "a save writes the tail last");
  Require(ParseListFile(savedFile).list.unloaded == file.list.unloaded,
          "the tail survives a save and a load");
  return 0;
}
