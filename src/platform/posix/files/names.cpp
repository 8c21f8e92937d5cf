// File names as the program's users see them: letter case does not tell files
// apart, and DOS-style masks pick files.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/letters.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

using internal::DirHandle;

namespace {

// '*' any run of characters, '?' exactly one; letters compare ignoring case.
bool Glob(const char* mask, std::size_t maskLen, const char* name, std::size_t nameLen) {
  std::size_t m = 0, n = 0;
  // The last '*' met and where in the name its run ends; npos while there has been none.
  std::size_t starM = std::string::npos, starN = 0;
  while (n < nameLen) {
    if (m < maskLen && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < maskLen && (mask[m] == '?' || LowerLetter(mask[m]) == LowerLetter(name[n]))) {
      ++m;
      ++n;
    } else if (starM != std::string::npos) {
      // Let the last '*' take one character more and try again from there. With "*ab" against
      // "aab", 'b' fails on the second 'a'; the star then takes the first 'a' and the rest fits.
      // Earlier stars need no second try.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < maskLen && mask[m] == '*') ++m;
  // The name is used up, so whatever is left of the mask must have been stars.
  return m == maskLen;
}

// True as well when nothing follows from, which is how "name." gets the same treatment as
// "name.*".
bool OnlyStars(const std::string& s, std::size_t from) {
  return s.find_first_not_of('*', from) == std::string::npos;
}

}  // namespace

namespace internal {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
  }
  return true;
}

// dir is what to open, prefix what to put before an entry to name it again: "a/b" gives "a", "a/",
// "b"; "/b" gives "/", "/", "b"; "b" gives ".", "", "b".
NameParts SplitName(const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {".", "", name};
  return {slash == 0 ? "/" : name.substr(0, slash), name.substr(0, slash + 1),
          name.substr(slash + 1)};
}

// lstat, not stat, so that a link leading nowhere still counts as holding the name.
bool AnyEntryLike(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) return true;
  NameParts parts = SplitName(name);
  std::vector<Listed> entries;
  ListNames(parts.dir, entries);
  for (const Listed& entry : entries) {
    if (SameIgnoringCase(entry.name, parts.base)) return true;
  }
  return false;
}

// Order of choice: the exact name if it is a regular file, a regular file in another spelling, the
// exact name whatever it is, then any other spelling. So a directory "DATA" gives way to a file
// "data". looked ends up describing the name returned, which spares callers a second stat.
std::string ResolveName(const std::string& name, PathStat& looked) {
  looked = Look(name);
  NameParts parts = SplitName(name);
  if (parts.base.empty() || parts.base == "." || parts.base == "..") return name;
  if (looked.Regular()) return name;
  std::vector<Listed> entries;
  if (!ListNames(parts.dir, entries)) return name;
  // A regular file is preferred over other entries; among several spellings of
  // one kind the byte-wise smallest, so that directory order never decides.
  std::string regular, other;
  PathStat regularStat, otherStat;
  for (const Listed& listed : entries) {
    const std::string& entry = listed.name;
    // The exact spelling was looked at above and is no regular file; it gets its turn after the
    // loop.
    if (entry == parts.base || !SameIgnoringCase(entry, parts.base)) continue;
    const PathStat entryStat = Look(parts.prefix + entry);
    const bool isRegular = entryStat.Regular();
    std::string& best = isRegular ? regular : other;
    if (best.empty() || entry < best) {
      best = entry;
      (isRegular ? regularStat : otherStat) = entryStat;
    }
  }
  if (!regular.empty()) {
    looked = regularStat;
    return parts.prefix + regular;
  }
  // looked came from stat, which fails for a link leading nowhere; lstat finds that the name is
  // taken all the same.
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0 || other.empty()) return name;
  looked = otherStat;
  return parts.prefix + other;
}

PathStat Look(const std::string& path) {
  PathStat looked;
  if (::stat(path.c_str(), &looked.st) != 0) looked.error = errno;
  return looked;
}

}  // namespace internal

using internal::SameIgnoringCase;

std::string ResolveName(const std::string& name) {
  internal::PathStat looked;
  return internal::ResolveName(name, looked);
}

bool Exists(const std::string& name) {
  internal::PathStat looked;
  internal::ResolveName(name, looked);
  return looked.Regular();
}

bool Present(const std::string& name) {
  internal::PathStat looked;
  internal::ResolveName(name, looked);
  return looked.Present();
}

// Returns where the name's extension starts as the mask divides it: the index of the dot, the
// name's length when it has no extension, npos when the mask does not fit.
std::size_t MaskSplit(const std::string& mask, const std::string& name) {
  const std::size_t npos = std::string::npos;
  const std::size_t maskDot = mask.rfind('.');
  // Without a dot the mask is held against the whole name, so "*" fits "a.txt" and gives 1.
  if (maskDot == npos) {
    if (!Glob(mask.data(), mask.size(), name.data(), name.size())) return npos;
    std::size_t dot = name.rfind('.');
    return dot == npos ? name.size() : dot;
  }
  const char* ext = mask.data() + maskDot + 1;
  const std::size_t extLen = mask.size() - maskDot - 1;
  // Tries the name's dots from the last to the first: "a.*" against "a.tar.gz" fails at 5, where
  // "a.tar" would have to fit "a", and fits at 1. A dot at 0 ends the search, as dot - 1 would
  // wrap round and start again from the end.
  for (std::size_t dot = name.rfind('.'); dot != npos;
       dot = dot == 0 ? npos : name.rfind('.', dot - 1)) {
    if (Glob(mask.data(), maskDot, name.data(), dot) &&
        Glob(ext, extLen, name.data() + dot + 1, name.size() - dot - 1)) {
      return dot;
    }
  }
  // "name.*" and "name." also stand for the name without an extension.
  if (name.find('.') == npos && OnlyStars(mask, maskDot + 1) &&
      Glob(mask.data(), maskDot, name.data(), name.size())) {
    return name.size();
  }
  return npos;
}

bool MaskMatches(const std::string& mask, const std::string& name) {
  return MaskSplit(mask, name) != std::string::npos;
}

std::vector<std::string> Matching(const std::string& mask) {
  DirHandle dir(::opendir("."));
  if (!dir) internal::Fail("list", "the directory", errno);
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir.get())) {
    std::string entry = e->d_name;
    if (entry == "." || entry == ".." || !MaskMatches(mask, entry)) continue;
    // The type readdir gives settles most entries without a stat; a link, or a file system that
    // reports no type, needs the look.
    bool regular = e->d_type == DT_REG || ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) &&
                                           internal::Look(entry).Regular());
    if (regular) names.push_back(std::move(entry));
  }
  return names;
}

}  // namespace telorin::files
