// Replacing a file without ever losing it: the new contents go to a temporary
// file in the same directory, reach the disk, and only then take the old name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

namespace internal {

namespace {

constexpr mode_t kNewFileMode = 0644;  // less the umask, which open applies
constexpr mode_t kOwnerOnlyMode = 0600;
constexpr int kMaxLinkHops = 40;

// Nothing is known of the final mode: the file keeps what it was created with.
constexpr mode_t kCreatedMode = static_cast<mode_t>(-1);

std::string TempName(const NameParts& target, unsigned attempt) {
  static unsigned counter = 0;
  // Hidden, and kept well below the longest name a directory takes.
  return target.prefix + "." + target.base.substr(0, kTempBaseLength) + "." +
         std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(attempt) + ".tmp";
}

// The mode the new file must end with (kCreatedMode when it is a new file that
// takes the usual one). Throws Failure for a target that must not be replaced.
mode_t FinalMode(const std::string& target, Access access) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) FailNotRegular("replace", target, st.st_mode);
    if (WriteProtected(st)) Fail("replace", target, EACCES);
  } else if (errno != ENOENT) {
    Fail("replace", target, errno);
  } else if (access == Access::kKeep) {
    return kCreatedMode;
  }
  return access == Access::kOwnerOnly ? kOwnerOnlyMode : st.st_mode & 07777;
}

// What a temporary file is created with: owner-only whenever the final mode is
// set before anything is written.
mode_t CreationMode(mode_t mode) { return mode == kCreatedMode ? kNewFileMode : kOwnerOnlyMode; }

// Sets the mode, writes and flushes; 0 or the errno value of what failed.
int Fill(int fd, const Producer& contents, mode_t mode) {
  if (mode != kCreatedMode && ::fchmod(fd, mode) != 0) return errno;
  if (int error = contents(fd); error != 0) return error;
  if (::fsync(fd) != 0) return errno;
  return 0;
}

// An unnamed file, filled, then linked under a temporary name. "" when the file
// system cannot do that (the caller then takes a named temporary file).
std::string LinkedUnnamedTemp(const NameParts& target, const Producer& contents, mode_t mode) {
  Fd fd(::open(target.dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, CreationMode(mode)));
  if (!fd.ok()) return "";
  if (int error = Fill(fd.get(), contents, mode); error != 0) Fail("write", target.base, error);
  const std::string viaProc = "/proc/self/fd/" + std::to_string(fd.get());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string temp = TempName(target, attempt);
    if (::linkat(fd.get(), "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) return temp;
    if (errno == EEXIST) continue;
    if (::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return temp;
    }
    if (errno == EEXIST) continue;
    return "";
  }
  return "";
}

std::string NamedTemp(const NameParts& target, const Producer& contents, mode_t mode) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string temp = TempName(target, attempt);
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreationMode(mode)));
    if (!fd.ok()) {
      if (errno == EEXIST) continue;
      Fail("write", target.base, errno);
    }
    int error = 0;
    try {
      error = Fill(fd.get(), contents, mode);
    } catch (...) {
      fd.Close();
      ::unlink(temp.c_str());
      throw;
    }
    if (error == 0) error = fd.Close();
    if (error != 0) {
      fd.Close();
      ::unlink(temp.c_str());
      Fail("write", target.base, error);
    }
    return temp;
  }
  Fail("write", target.base, EEXIST);
}

// File systems that cannot flush a directory say so with one of these.
bool FlushUnsupported(int error) {
#if EOPNOTSUPP != ENOTSUP
  if (error == EOPNOTSUPP) return true;
#endif
  return error == EINVAL || error == ENOTSUP;
}

std::string ReadLink(const std::string& path) {
  std::string text(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0) Fail("replace", path, errno);
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

}  // namespace

std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    const std::string link = ReadLink(path);
    path = link.empty() || link[0] == '/' ? link : SplitName(path).prefix + link;
  }
  Fail("replace", name, ELOOP);
}

void ReplaceWith(TempFile kind, const std::string& name, const std::string& contents,
                 Access access) {
  ReplaceWith(kind, name, [&contents](int fd) { return WriteAll(fd, contents); }, access);
}

void ReplaceWith(TempFile kind, const std::string& name, const Producer& contents,
                 Access access) {
  const DirectoryChange change;
  // A link stays a link: the file it leads to is replaced, in its own directory.
  const std::string target = FollowLinks(files::ResolveName(name));
  const NameParts parts = SplitName(target);
  const mode_t mode = FinalMode(target, access);
  std::string temp;
  if (kind == TempFile::kUnnamed) temp = LinkedUnnamedTemp(parts, contents, mode);
  if (temp.empty()) temp = NamedTemp(parts, contents, mode);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    Fail("replace", target, error);
  }
  // The new file is in place; a directory that does not reach the disk may
  // still lose it. Only a directory that cannot be opened for flushing, or a
  // file system that does not flush directories, is let pass.
  Fd dir(::open(parts.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok() && ::fsync(dir.get()) != 0 && !FlushUnsupported(errno)) {
    Fail("replace", target, errno);
  }
}

}  // namespace internal

void Replace(const std::string& name, const std::string& contents, Access access) {
  internal::ReplaceWith(internal::TempFile::kUnnamed, name, contents, access);
}

}  // namespace telorin::files
