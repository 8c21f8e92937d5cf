#include "store/caller_lookup.h"

#include <algorithm>
#include <vector>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/letters.h"

namespace telorin {
namespace {

constexpr std::size_t kLeastDigits = 7;

std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (IsDigit(c)) digits += c;
  }
  return digits;
}

// Hands `take` the entries of the current list, then of every other ".lst"
// file of the working directory in name order, until it returns true.
template <class Take>
void EachListedEntry(const PhoneList& current, const std::string& currentFile, Take take) {
  for (const PhoneEntry& e : current.entries)
    if (take(e)) return;
  std::vector<std::string> files;
  try {
    files = files::Matching("*.lst");
  } catch (const Failure&) {
    return;
  }
  std::sort(files.begin(), files.end(), [](const std::string& x, const std::string& y) {
    return UpperLetters(x) < UpperLetters(y);
  });
  for (const std::string& file : files) {
    if (UpperLetters(file) == UpperLetters(currentFile)) continue;
    PhoneList list;
    try {
      list = ParseListFile(files::ReadAll(file)).list;
    } catch (const Failure&) {
      continue;  // unreadable: the next list
    }
    for (const PhoneEntry& e : list.entries)
      if (take(e)) return;
  }
}

}  // namespace

bool NumbersMatch(const std::string& a, const std::string& b) {
  const std::string da = DigitsOf(a), db = DigitsOf(b);
  const std::size_t n = std::min(da.size(), db.size());
  if (n < kLeastDigits) return false;
  return da.compare(da.size() - n, n, db, db.size() - n, n) == 0;
}

std::string ListNameForNumber(const PhoneList& current, const std::string& currentFile,
                              const std::string& number) {
  std::string name;
  EachListedEntry(current, currentFile, [&](const PhoneEntry& e) {
    if (!NumbersMatch(e.number, number)) return false;
    name = TrimRight(e.name);
    return true;
  });
  return name;
}

std::string ListNameForNumber(const PhoneList& current, const std::string& currentFile,
                              const std::string& number, const LineCountry& line) {
  std::string full, firstShort;
  EachListedEntry(current, currentFile, [&](const PhoneEntry& e) {
    const NumberMatch match = MatchInCountry(e.number, number, line);
    if (match == NumberMatch::kShort && firstShort.empty()) firstShort = TrimRight(e.name);
    if (match != NumberMatch::kFull) return false;
    full = TrimRight(e.name);
    return true;
  });
  return full.empty() ? firstShort : full;
}

}  // namespace telorin
