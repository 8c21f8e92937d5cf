// DIRWIND: the names of the working directory's entries that match a mask and
// a set of attribute letters. It draws nothing; callers show the names.
#pragma once

#include <string>
#include <vector>

namespace telorin {

// Attribute bits, as the letters of "RHSVDAOL" stand for them.
constexpr int kAttrReadOnly = 1;
constexpr int kAttrHidden = 2;
constexpr int kAttrSystem = 4;
constexpr int kAttrVolume = 8;
constexpr int kAttrDirectory = 16;
constexpr int kAttrArchive = 32;
constexpr int kAttrOrdinary = 64;  // an entry with none of the bits above
constexpr int kAttrDetails = 128;  // L: fill the detail records

struct DirDetail {
  long size = 0;     // bytes (32-bit range; larger files show the largest value)
  std::string date;  // "mm-dd-yyyy"
  std::string time;  // "hh:mma" / "hh:mmp"
  int attributes = 0;
};

struct DirListing {
  std::vector<std::string> names;  // in directory order
  std::vector<DirDetail> details;  // one per name, only with the letter L
  int count() const { return static_cast<int>(names.size()); }
};

// The bits a letter set selects ("ASO" = archive, system, ordinary); letters
// are taken in either case, others are ignored.
int AttributeMask(const std::string& letters);

// Lists the entries matching `mask` (a bare drive such as "C:" or "C:\" means
// every entry) whose attribute value shares a bit with `letters`. An entry's
// value: a regular file is archive, and a plain one (writable by its owner,
// not hidden) is ordinary too; one its owner cannot write is read-only as
// well; a name starting with "." is hidden; a directory is a directory; any
// other kind (device, pipe, socket, dangling link) is system. Throws Failure
// when the directory cannot be read.
DirListing ListDirectory(const std::string& mask, const std::string& letters);

// The detail texts of a time of day: "12:05a", "01:30p".
std::string TwelveHourTime(int hour, int minute);

}  // namespace telorin
