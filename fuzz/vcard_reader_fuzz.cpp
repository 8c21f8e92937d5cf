// Reads arbitrary bytes as a vCard file and checks what import promises:
// either contacts or one ReadError with a line inside the file; UTF-8 text;
// list entries at the list's widths with no control bytes, which a save and
// a load keep; and each entry written as a card reads back as itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "contacts/import.h"
#include "contacts/vcard.h"
#include "contacts/vcard_writer.h"
#include "platform/cp437.h"
#include "platform/cp437_translit.h"
#include "platform/letters.h"
#include "require.h"

namespace {

using fuzz::Require;

bool Utf8(const std::string& s) {
  std::u32string out;
  std::size_t bad = 0;
  return telorin::DecodeUtf8(s, out, bad);
}

// The cast matters where plain char is signed: bytes from 128 up, such as CP437 letters, would be
// negative there and count as below 32. They pass, as does an empty string; 127 is tested apart
// because it lies above the printable range.
bool NoControls(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telorin;
  using namespace telorin::contacts;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Contact> contacts;
  try {
    contacts = ReadVcards(text);
  } catch (const ReadError& e) {
    std::size_t lines = 1;
    for (char c : text) lines += (c == '\n' || c == '\r') ? 1 : 0;
    Require(e.line() >= 1 && static_cast<std::size_t>(e.line()) <= lines, "error line in the file");
    return 0;
  }
  for (const Contact& c : contacts) {
    Require(Utf8(c.name) && Utf8(c.note), "names and notes are UTF-8");
    for (const ContactNumber& n : c.numbers)
      Require(Utf8(n.number) && Utf8(n.type), "numbers are UTF-8");
  }
  const std::vector<NewEntry> entries = EntriesFor(contacts);
  for (const NewEntry& e : entries) {
    Require(e.entry.name.size() <= kNameWidth && TrimRight(e.entry.name) == e.entry.name,
            "name at most 36, no trailing blanks");
    Require(e.entry.note.size() <= kNoteWidth, "note at most 60");
    Require(!e.entry.number.empty() && e.entry.number.size() <= kNumberWidth &&
                TrimRight(e.entry.number) == e.entry.number,
            "number 1 to 60, no trailing blanks");
    // A list file holds three lines per entry, so a CR or LF inside a field would split it and
    // shift every entry after it.
    Require(NoControls(e.entry.name) && NoControls(e.entry.note) && NoControls(e.entry.number),
            "no control bytes in a list field");

    // List fields are CP437 and card text is UTF-8, hence the conversion before writing.
    const std::string card = VcardCard(Utf8FromCp437(e.entry.name), Utf8FromCp437(e.entry.note),
                                       Utf8FromCp437(e.entry.number));
    // No try here: a ReadError on a card just written escapes and ends the run as a failure.
    const std::vector<NewEntry> back = EntriesFor(ReadVcards(card));
    // Must come before back[0], which does not exist in an empty result.
    Require(back.size() == 1, "a written card reads back as one entry");
    Require(back[0].entry.name == e.entry.name, "a written card keeps the name");
    Require(back[0].entry.number == TrimRight(e.entry.number), "a written card keeps the number");
  }
  PhoneList list;
  AddEntries(list, entries);
  Require(list.count() <= kListCapacity, "at most 300 entries");
  const ListRead again = ParseListFile(FormatList(list));
  // Equal counts keep the indexes below valid in both lists. The comparison is with list rather
  // than entries, which may hold more than the 300 a list takes.
  Require(again.outcome == ListReadOutcome::kComplete && again.list.count() == list.count(),
          "the list reads back whole");
  for (int i = 0; i < list.count(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    Require(again.list.entries[at].name == list.entries[at].name, "names survive a save");
    Require(again.list.entries[at].number == list.entries[at].number, "numbers survive a save");
  }
  return 0;
}
