// A contact as an address book holds it, before it becomes list entries.
// Text is UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace telorin::contacts {

struct ContactNumber {
  std::string number;  // as the contact wrote it
  std::string type;    // lower-case words ("mobile", "work fax"); empty when unknown

  friend bool operator==(const ContactNumber&, const ContactNumber&) = default;
};

struct Contact {
  std::string name;  // empty when the contact gives none
  std::string note;  // the note, else the organisation; may hold line breaks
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

}  // namespace telorin::contacts
