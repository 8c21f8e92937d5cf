// Clearing away what a Replace stopped between naming its temporary and the
// rename leaves behind: hidden temporaries whose writer no longer runs.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

namespace {

// A temporary's file name (as far as the temporary keeps it) and its writer.
struct Leftover {
  std::string base;
  pid_t writer = 0;  // 0: the entry is no temporary
};

// Parses "." base "." pid "-" counter "-" attempt ".tmp".
Leftover ParseTemp(const std::string& entry) {
  const std::string suffix = ".tmp";
  if (entry.size() < 2 + suffix.size() || entry[0] != '.' ||
      entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return {};
  }
  // Walks back over the three numbers and their separators.
  std::size_t end = entry.size() - suffix.size();
  const char separators[] = {'-', '-', '.'};
  std::size_t numberStart[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::size_t sep = end == 0 ? std::string::npos : entry.rfind(separators[i], end - 1);
    if (sep == std::string::npos || sep + 1 == end) return {};
    for (std::size_t k = sep + 1; k < end; ++k) {
      if (entry[k] < '0' || entry[k] > '9') return {};
    }
    numberStart[i] = sep + 1;
    end = sep;
  }
  if (end < 2) return {};  // no name before the process id
  const std::size_t pidEnd = entry.find('-', numberStart[2]);
  pid_t pid = 0;
  auto [ptr, error] = std::from_chars(entry.data() + numberStart[2], entry.data() + pidEnd, pid);
  if (error != std::errc() || ptr != entry.data() + pidEnd || pid <= 0) return {};
  return {entry.substr(1, end - 1), pid};
}

// The state letter of /proc/PID/stat (after the command in parentheses);
// 0 where it cannot be read.
char ProcessState(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[512];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0) return 0;
  const std::string_view stat(buf, static_cast<std::size_t>(n));
  const std::size_t close = stat.rfind(')');
  return close != std::string_view::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

// Gone: no such process, or one that has ended and waits only to be reaped
// (a zombie, which a signal test still finds).
bool WriterGone(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  const char state = ProcessState(pid);
  return state == 'Z' || state == 'X';
}

std::vector<internal::Listed> Entries(const std::string& dir) {
  std::vector<internal::Listed> names;
  internal::ListNames(dir, names);
  return names;
}

// Removes a regular file; a held reading of the working directory forgets it.
void RemoveRegular(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::unlink(path.c_str()) != 0)
    return;
  if (path.find('/') == std::string::npos) internal::Unlisted(path);
}

// Removes the temporaries in `dir` (named with `prefix`) whose file `ours` accepts.
template <typename Ours>
void Clear(const std::string& dir, const std::string& prefix, Ours ours) {
  for (const internal::Listed& listed : Entries(dir)) {
    const std::string& entry = listed.name;
    Leftover left = ParseTemp(entry);
    if (left.writer == 0 || !ours(left.base) || !WriterGone(left.writer)) continue;
    RemoveRegular(prefix + entry);
  }
}

bool MatchesAny(const std::vector<std::string>& masks, const std::string& name) {
  for (const std::string& mask : masks) {
    if (MaskMatches(mask, name)) return true;
  }
  return false;
}

// The process id a scratch copy's name ends in after "." (0 when it has none).
pid_t CopyOwner(const std::string& entry, std::string& base) {
  const std::size_t dot = entry.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == entry.size()) return 0;
  pid_t pid = 0;
  const char* end = entry.data() + entry.size();
  auto [ptr, error] = std::from_chars(entry.data() + dot + 1, end, pid);
  if (error != std::errc() || ptr != end || pid <= 0) return 0;
  base = entry.substr(0, dot);
  return pid;
}

}  // namespace

void RemoveScratchCopies(const std::string& mask) {
  for (const internal::Listed& listed : Entries(".")) {
    const std::string& entry = listed.name;
    std::string base;
    const pid_t owner = CopyOwner(entry, base);
    if (owner == 0 || !MaskMatches(mask, base) || !WriterGone(owner)) continue;
    RemoveRegular(entry);
  }
}

void RemoveLeftovers(const std::vector<std::string>& masks) {
  Clear(".", "", [&masks](const std::string& base) { return MatchesAny(masks, base); });
  // A file kept as a link is replaced beside its target, so its leftovers are there.
  for (const internal::Listed& listed : Entries(".")) {
    const std::string& entry = listed.name;
    // The directory tells most entries' kind: only links and the unknown are looked at.
    if (listed.type != DT_LNK && listed.type != DT_UNKNOWN) continue;
    if (ParseTemp(entry).writer != 0 || !MatchesAny(masks, entry)) continue;
    struct stat st {};
    if (::lstat(entry.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    std::string target;
    try {
      target = internal::FollowLinks(entry);
    } catch (const Failure&) {
      continue;
    }
    const internal::NameParts parts = internal::SplitName(target);
    const std::string kept = parts.base.substr(0, internal::kTempBaseLength);
    Clear(parts.dir, parts.prefix, [&kept](const std::string& base) { return base == kept; });
  }
}

}  // namespace telorin::files
