// Directory entries with their kind, mode, size and time of last change.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

namespace {

DirEntry Describe(std::string name) {
  DirEntry e;
  e.hidden = !name.empty() && name[0] == '.';
  struct stat st {};
  // A link is what it points at; a dangling one is neither file nor directory.
  if (::stat(name.c_str(), &st) != 0 && ::lstat(name.c_str(), &st) != 0) {
    // An entry removed since it was read is still listed, with just its name and hidden flag set.
    e.name = std::move(name);
    return e;
  }
  e.directory = S_ISDIR(st.st_mode);
  e.regular = S_ISREG(st.st_mode);
  e.readOnly = (st.st_mode & S_IWUSR) == 0;
  e.size = static_cast<long long>(st.st_size);
  struct tm local {};
  time_t t = st.st_mtime;
  if (::localtime_r(&t, &local) != nullptr) {
    e.year = local.tm_year + 1900;
    e.month = local.tm_mon + 1;
    e.day = local.tm_mday;
    e.hour = local.tm_hour;
    e.minute = local.tm_min;
  }
  e.name = std::move(name);
  return e;
}

}  // namespace

std::vector<DirEntry> MatchingEntries(const std::string& mask) {
  internal::DirHandle dir(::opendir("."));
  if (!dir) internal::Fail("list", "the directory", errno);
  std::vector<DirEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* d = ::readdir(dir.get());
    if (d == nullptr) {
      if (errno != 0) internal::Fail("list", "the directory", errno);
      break;
    }
    std::string name = d->d_name;
    if (name == "." || name == ".." || !MaskMatches(mask, name)) continue;
    entries.push_back(Describe(std::move(name)));
  }
  return entries;
}

}  // namespace telorin::files
