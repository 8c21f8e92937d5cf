// A contact as an address book holds it, before it becomes list entries.
// Text is UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/line_reader.h"

namespace telorin::contacts {

struct ContactNumber {
  ContactNumber(std::string n = "", std::string t = "", std::string ext = "")
      : number(std::move(n)), type(std::move(t)), extension(std::move(ext)) {}

  std::string number;     // as the contact wrote it
  std::string type;       // lower-case words ("mobile", "work fax"); empty when unknown
  std::string extension;  // dialled by hand once the call is through; empty when none

  friend bool operator==(const ContactNumber&, const ContactNumber&) = default;
};

// Every text is cleaned as it is read (CleanText).
struct Contact {
  std::string name;  // empty when the contact gives none
  std::string note;  // the note, else the organisation; lines end with LF
  std::vector<ContactNumber> numbers;
  int calls = 0;  // from a list's own export; 0 otherwise

  friend bool operator==(const Contact&, const Contact&) = default;
};

// Input that cannot be understood: the line it was found at (1-based) and
// what is wrong.
class ReadError : public std::runtime_error {
 public:
  ReadError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// UTF-8 text from an address book as a contact holds it: each line cleaned
// of control characters (a TAB a blank) and trimmed, lines joined with LF,
// blank lines at either end dropped; a text of one line has no LF.
std::string CleanText(std::string_view utf8);

// Bytes as UTF-8: as they stand when they are UTF-8, else read as
// Windows-1252 (what desktop programs and older phones write).
std::string Utf8OrWindows1252(std::string_view bytes);

// An input piece by piece (TextSource gives one over text in memory).
using ByteSource = LineReader::Source;

// A contact the input holds but that cannot be read, left out.
struct SkippedContact {
  int line = 0;        // where its problem is, 1-based
  int number = 0;      // its place among the file's contacts, from 1
  std::string name;    // what it names itself, as far as can be read; may be empty
  std::string reason;  // what is wrong
};

// Where a reader hands what it reads, in file order. With `skipped` empty, a
// contact that cannot be read is a ReadError.
struct ContactSinks {
  std::function<void(Contact&&)> contact;
  std::function<void(const SkippedContact&)> skipped;
};

}  // namespace telorin::contacts
