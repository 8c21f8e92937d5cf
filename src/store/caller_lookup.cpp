/*
 * Finds the name belonging to a telephone number, looking in the current list first and then in
 * the other "*.lst" files. Without a line country, numbers match on their last digits and the
 * first name found wins; with one, a full match in any list beats a short match. OtherLists reads
 * its files at the first lookup that needs them and keeps them, so passing the same object again
 * saves reading but does not show later changes on disk.
 */
#include "store/caller_lookup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/letters.h"
#include "store/screening.h"

namespace telorin {
namespace {

// The first matching entry decides for this list. If its name is blank the result is "", which
// callers take as no match, and they go on to the next list.
std::string NameIn(const PhoneList& list, const std::string& number) {
  for (const PhoneEntry& e : list.entries) {
    if (NumbersMatch(e.number, number)) return TrimRight(e.name.str());
  }
  return {};
}

// The screening rules name no caller.
bool IsRules(const std::string& file) {
  return UpperLetters(file) == UpperLetters(kBlockedListFile);
}

}  // namespace

bool NumbersMatch(std::string_view a, std::string_view b) {
  const std::string da = DigitsOf(a), db = DigitsOf(b);
  const std::size_t n = std::min(da.size(), db.size());
  // Without this floor, a number with no digits would match every other number.
  if (n < kLeastMatchDigits) return false;
  // Compares the last n digits, n being the shorter length: 5550142 and 0305550142 are compared on
  // their last seven and agree.
  return da.compare(da.size() - n, n, db, db.size() - n, n) == 0;
}

std::string ListNameForNumber(const PhoneList& current, const std::string& currentFile,
                              const std::string& number) {
  OtherLists others(currentFile);
  return ListNameForNumber(current, others, number);
}

std::string ListNameForNumber(const PhoneList& current, OtherLists& others,
                              const std::string& number) {
  if (!IsRules(others.CurrentFile())) {
    if (std::string name = NameIn(current, number); !name.empty()) return name;
  }
  return others.NameFor(number);
}

std::string ListNameForNumber(const PhoneList& current, OtherLists& others,
                              const std::string& number, const LineCountry& line) {
  // Outlives the single lists: a short match in the current list is returned only after every
  // other list has failed to give a full one.
  std::string firstShort;
  // The full match of a list, noting its first short one; "" when none.
  const auto fullIn = [&](const PhoneList& list) -> std::string {
    for (const PhoneEntry& e : list.entries) {
      const NumberMatch match = MatchInCountry(e.number.str(), number, line);
      if (match == NumberMatch::kFull) return TrimRight(e.name.str());
      if (match == NumberMatch::kShort && firstShort.empty()) firstShort = TrimRight(e.name.str());
    }
    return {};
  };
  if (!IsRules(others.CurrentFile())) {
    if (std::string name = fullIn(current); !name.empty()) return name;
  }
  for (const PhoneList& list : others.Lists())
    if (std::string name = fullIn(list); !name.empty()) return name;
  return firstShort;
}

std::string ListNameForNumber(const PhoneList& current, const std::string& currentFile,
                              const std::string& number, const LineCountry& line) {
  OtherLists others(currentFile);
  return ListNameForNumber(current, others, number, line);
}

std::string ListNameForNumber(const PhoneList& current, OtherLists& others,
                              const std::string& number, const LineCountry* line) {
  return line ? ListNameForNumber(current, others, number, *line)
              : ListNameForNumber(current, others, number);
}

void OtherLists::Read() {
  std::vector<std::string> files;
  try {
    files = files::Matching("*.lst");
  } catch (const Failure&) {
    // The lists stay empty, and this object does not try again, because `read_` is already set.
    return;
  }
  // Sorted without regard to case, so which list wins does not depend on the order the directory
  // gives.
  std::sort(files.begin(), files.end(), [](const std::string& x, const std::string& y) {
    return UpperLetters(x) < UpperLetters(y);
  });
  for (const std::string& file : files) {
    // The current list is searched from memory by the callers, so its file is not read again here.
    if (UpperLetters(file) == UpperLetters(currentFile_) || IsRules(file)) continue;
    try {
      lists_.push_back(ParseListFile(files::ReadAll(file)).list);
    } catch (const Failure&) {
      // unreadable: the next list
    }
  }
}

const std::vector<PhoneList>& OtherLists::Lists() {
  if (!std::exchange(read_, true)) Read();
  return lists_;
}

std::string OtherLists::NameFor(const std::string& number) {
  for (const PhoneList& list : Lists()) {
    if (std::string name = NameIn(list, number); !name.empty()) return name;
  }
  return {};
}

}  // namespace telorin
