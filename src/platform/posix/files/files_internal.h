// Pieces of the file layer shared between its sources, and the variants of
// Replace and RenameNoReplace that the tests drive directly.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace telorin::files::internal {

// An open file descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd();
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now; the close's errno value, or 0.
  int Close();
  // Hands the descriptor over: it is no longer closed here.
  int Release();

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
// An open directory, closed when it goes.
using DirHandle = std::unique_ptr<DIR, DirCloser>;

[[noreturn]] void Fail(const std::string& doing, const std::string& name, int error);
// Fails for an entry of `mode` that is not a regular file.
[[noreturn]] void FailNotRegular(const std::string& doing, const std::string& name, mode_t mode);

// A file without its owner's write bit is write-protected, whoever asks: the
// system's permission checks would let root write it anyway.
bool WriteProtected(const struct stat& st);

// Writes all of `data`; 0, or the errno value of the write that failed.
int WriteAll(int fd, const std::string& data);

bool SameIgnoringCase(const std::string& a, const std::string& b);

// The directory part of a name ("." when it has none) and the name in it.
struct NameParts {
  std::string dir;
  std::string prefix;  // what precedes the last component, "" or ending in '/'
  std::string base;
};
NameParts SplitName(const std::string& name);

// What stat says of a path: its status, or the errno value it failed with.
struct PathStat {
  int error = 0;
  struct stat st {};
  bool Regular() const { return error == 0 && S_ISREG(st.st_mode); }
  // As Present tells: there, or a name that cannot be looked up.
  bool Present() const { return error == 0 || (error != ENOENT && error != ENOTDIR); }
};
PathStat Look(const std::string& path);

// ResolveName, also giving what stat says of the name it returns (looked up
// once on the way).
std::string ResolveName(const std::string& name, PathStat& looked);

// Opens `path` for reading when it is a regular file (`looked`, what stat
// said of it, keeps a device from being opened at all); opened without
// waiting and looked at again into `st`, so that what was swapped in
// meanwhile cannot hold the program either. Throws Failure.
int OpenRegular(const std::string& path, const PathStat& looked, struct stat& st);
// Up to `size` bytes from `fd`, retried on EINTR; 0 at the end. Throws Failure.
std::size_t ReadSome(int fd, const std::string& path, char* buffer, std::size_t size);

// True when any directory entry (of any kind) has this name ignoring case.
bool AnyEntryLike(const std::string& name);

// Where a chain of links from `name` ends: `name` itself when it is no link;
// relative links are taken from the directory of the link. Throws Failure on a
// loop or a link that cannot be read.
std::string FollowLinks(const std::string& name);

// Replace's temporaries: "." + the first kTempBaseLength bytes of the file's
// name + "." + the writer's process id + "-" + two counters + ".tmp".
constexpr std::size_t kTempBaseLength = 100;

// How Replace makes its temporary file. kUnnamed uses an unnamed file in the
// directory that gets a name only once it is complete (nothing is left behind
// if the program dies while writing) and falls back to kNamed where the file
// system has no unnamed files.
enum class TempFile { kUnnamed, kNamed };
void ReplaceWith(TempFile temp, const std::string& name, const std::string& contents,
                 Access access);
// Writes a file's contents to the descriptor; 0 or the errno value of the
// write that failed. May throw, which leaves no new file.
using Producer = std::function<int(int fd)>;
void ReplaceWith(TempFile temp, const std::string& name, const Producer& contents, Access access);

// The rename RenameNoReplace falls back to when the file system refuses the
// no-replace flag: a hard link under the new name, then the old name removed.
bool RenameByLink(const std::string& from, const std::string& to);

// Appends the names of `dir`'s entries ("." and ".." too) in directory order;
// false when it cannot be read. For "." while a HeldListing lives, the
// directory is read once and that reading serves every later call.
struct Listed {
  std::string name;
  unsigned char type = DT_UNKNOWN;  // readdir's d_type
};
bool ListNames(const std::string& dir, std::vector<Listed>& names);
// The entry `name` of "." has been removed by this process: a held reading
// drops it.
void Unlisted(const std::string& name);
// Drops a held reading (the next listing reads the directory again).
void ForgetListing();
// Held around a change this process makes in a directory: when it ends, a
// held reading (perhaps taken by a lookup on the way) is dropped.
struct DirectoryChange {
  DirectoryChange() = default;
  ~DirectoryChange() { ForgetListing(); }
  DirectoryChange(const DirectoryChange&) = delete;
  DirectoryChange& operator=(const DirectoryChange&) = delete;
};
// How many times a directory has been read for its names (a seam for tests).
int DirectoryReadings();

}  // namespace telorin::files::internal
