/*
 * Lists the entries that match a mask by giving each one a set of attribute bits and keeping those
 * that fit the letters asked for. Letters and bits are tied together by position in one string.
 * Names and detail records are added in the same pass, so equal indexes belong to the same entry.
 */
#include "toolkit/dirwind.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/letters.h"

namespace telorin {

namespace {

// A letter's position is its bit number: R at 0 gives 1, D at 4 gives 16, L at 7 gives 128. The
// order must agree with the kAttr constants.
constexpr const char* kAttributeLetters = "RHSVDAOL";

int AttributeValue(const files::DirEntry& e) {
  int bits = 0;
  if (e.directory) {
    bits |= kAttrDirectory;
  } else if (e.regular) {
    bits |= kAttrArchive;
  } else {
    bits |= kAttrSystem;
  }
  if (e.readOnly) bits |= kAttrReadOnly;
  if (e.hidden) bits |= kAttrHidden;
  return bits;
}

// A plain file (regular, writable, not hidden) is ordinary as well as archive.
bool Selected(int value, int wanted) {
  // With "O" alone, a plain file (32) is taken through the second test, but a read-only one (33)
  // is not.
  if ((value & wanted) != 0) return true;
  return (wanted & kAttrOrdinary) != 0 && value == kAttrArchive;
}

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

DirDetail DetailOf(const files::DirEntry& e, int attributes) {
  DirDetail d;
  d.size = e.size > 0x7FFFFFFFLL ? 0x7FFFFFFFL : static_cast<long>(e.size);
  char year[16];
  std::snprintf(year, sizeof year, "%04d", e.year);
  d.date = TwoDigits(e.month) + "-" + TwoDigits(e.day) + "-" + year;
  d.time = TwelveHourTime(e.hour, e.minute);
  d.attributes = attributes;
  return d;
}

}  // namespace

int AttributeMask(const std::string& letters) {
  const std::string known = kAttributeLetters;
  int mask = 0;
  for (char c : UpperLetters(letters)) {
    std::size_t bit = known.find(c);
    if (bit != std::string::npos) mask |= 1 << bit;
  }
  return mask;
}

std::string TwelveHourTime(int hour, int minute) {
  int shown = hour % 12 == 0 ? 12 : hour % 12;
  return TwoDigits(shown) + ":" + TwoDigits(minute) + (hour < 12 ? "a" : "p");
}

DirListing ListDirectory(const std::string& mask, const std::string& letters) {
  std::string search = mask;
  if (search.ends_with(":") || search.ends_with(":\\")) search = "*.*";
  const int wanted = AttributeMask(letters);
  // No entry's value ever holds this bit, so "L" asks for details but selects nothing by itself.
  const bool details = (wanted & kAttrDetails) != 0;
  DirListing listing;
  for (const files::DirEntry& e : files::MatchingEntries(search)) {
    int value = AttributeValue(e);
    if (!Selected(value, wanted)) continue;
    listing.names.push_back(e.name);
    if (details) listing.details.push_back(DetailOf(e, value));
  }
  return listing;
}

}  // namespace telorin
