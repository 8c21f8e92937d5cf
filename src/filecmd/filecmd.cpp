/*
 * Wraps the file calls so that an exception from them becomes a plain result: false, or a count
 * without that file. Renaming lists the matching names first, works out each target from the two
 * patterns, and then renames one by one, so a file already renamed is not met again.
 */
#include "filecmd/filecmd.h"

#include <exception>

#include "platform/files.h"
#include "platform/letters.h"

namespace telorin::filecmd {

namespace {

// One part (base name or extension) of the new name.
std::string BuildPart(const std::string& old, const std::string& pattern) {
  std::string out;
  // The place in both the pattern and the old part: "x?z*" on "abcd" gives "xbzd", and a "?" past
  // the old part's end adds nothing.
  std::size_t i = 0;
  for (char c : pattern) {
    if (c == '*') {
      if (i < old.size()) out += old.substr(i);
      break;
    }
    if (c == '?') {
      if (i < old.size()) out += old[i];
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return LowerLetters(a) == LowerLetters(b);
}

}  // namespace

std::string RenamedName(const std::string& name, const std::string& oldPattern,
                        const std::string& newPattern) {
  const std::size_t split = files::MaskSplit(oldPattern, name);
  if (split == std::string::npos) return "";
  const std::string base = name.substr(0, split);
  const std::string ext = split < name.size() ? name.substr(split + 1) : "";
  const std::size_t dot = newPattern.rfind('.');
  // A pattern without a dot drops the extension: "a.txt" under "b" becomes "b".
  if (dot == std::string::npos) return BuildPart(base, newPattern);
  std::string out = BuildPart(base, newPattern.substr(0, dot));
  std::string newExt = BuildPart(ext, newPattern.substr(dot + 1));
  if (!newExt.empty()) out += "." + newExt;
  return out;
}

bool CopyFile(const std::string& from, const std::string& to) {
  try {
    // The source is read whole before the call begins, so an unreadable one leaves `to` untouched.
    files::Replace(to, files::ReadAll(from), files::Access::kKeep);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool DeleteFile(const std::string& name) {
  try {
    return files::Remove(name);
  } catch (const std::exception&) {
    return false;
  }
}

int RenameByPattern(const std::string& oldPattern, const std::string& newPattern) {
  std::vector<std::string> names;
  try {
    names = files::Matching(oldPattern);
  } catch (const std::exception&) {
    return 0;
  }
  int renamed = 0;
  for (const std::string& name : names) {
    std::string target = RenamedName(name, oldPattern, newPattern);
    // Targets that are empty, lead into a directory or differ only in letter case are skipped,
    // uncounted.
    if (target.empty() || target.find('/') != std::string::npos || target == "." ||
        target == ".." || SameIgnoringCase(target, name)) {
      continue;
    }
    try {
      if (files::RenameNoReplace(name, target)) ++renamed;
    } catch (const std::exception&) {
      // The next file is tried all the same.
    }
  }
  return renamed;
}

}  // namespace telorin::filecmd
