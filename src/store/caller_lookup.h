// Who is calling: a reported number looked up in the telephone lists.
#pragma once

#include <string>

#include "store/phone_list.h"
#include "store/world_number.h"

namespace telorin {

// Two numbers are the same line when their digits (nothing else counts) agree
// over the last 7 or more: the whole of the shorter digit string, which must
// hold at least 7.
bool NumbersMatch(const std::string& a, const std::string& b);

// The name of the first entry whose number matches `number`: the current list
// first, then every other ".lst" file of the working directory in name order
// (letter case ignored; a file that cannot be read is passed over). Trailing
// blanks are cut; "" when no entry matches.
std::string ListNameForNumber(const PhoneList& current, const std::string& currentFile,
                              const std::string& number);

// The same lookup in the line country's terms (MatchInCountry): the first
// entry, in the same order, that is the same number in full; else the first
// that matches only on its last digits. A short match never wins over a full
// one further on.
std::string ListNameForNumber(const PhoneList& current, const std::string& currentFile,
                              const std::string& number, const LineCountry& line);

}  // namespace telorin
