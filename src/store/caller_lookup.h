// Who is calling: a reported number looked up in the telephone lists.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "store/phone_list.h"
#include "store/world_number.h"

namespace telorin {

// Two numbers are the same line when their digits (nothing else counts) agree
// over the last 7 or more: the whole of the shorter digit string, which must
// hold at least 7.
bool NumbersMatch(std::string_view a, std::string_view b);

// The name of the first entry whose number matches `number`: the current list
// first, then every other ".lst" file of the working directory in name order
// (letter case ignored; a file that cannot be read is passed over). The
// screening rules ("blocked.lst", also as the current list) name no caller.
// Trailing blanks are cut; "" when no entry matches.
std::string ListNameForNumber(const PhoneList& current, const std::string& currentFile,
                              const std::string& number);

// The other ".lst" files of the working directory, read at the first lookup
// and kept: a call that reports one number after another reads them once.
class OtherLists {
 public:
  explicit OtherLists(std::string currentFile) : currentFile_(std::move(currentFile)) {}
  // As ListNameForNumber, over the other lists only.
  std::string NameFor(const std::string& number);
  const std::string& CurrentFile() const { return currentFile_; }
  // The lists, read now when they have not been.
  const std::vector<PhoneList>& Lists();

 private:
  void Read();

  std::string currentFile_;
  bool read_ = false;
  std::vector<PhoneList> lists_;  // in name order
};

// ListNameForNumber with the other lists as `others` holds them.
std::string ListNameForNumber(const PhoneList& current, OtherLists& others,
                              const std::string& number);

// The same lookup in the line country's terms (MatchInCountry): the first
// entry, in the same order, that is the same number in full; else the first
// that matches only on its last digits. A short match never wins over a full
// one further on.
std::string ListNameForNumber(const PhoneList& current, OtherLists& others,
                              const std::string& number, const LineCountry& line);
std::string ListNameForNumber(const PhoneList& current, const std::string& currentFile,
                              const std::string& number, const LineCountry& line);

// The lookup for a call: in the line country's terms when there is one, else
// on the last digits.
std::string ListNameForNumber(const PhoneList& current, OtherLists& others,
                              const std::string& number, const LineCountry* line);

}  // namespace telorin
