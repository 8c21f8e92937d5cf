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

std::string TempName(const NameParts& target, unsigned attempt) {
  static unsigned counter = 0;
  // Hidden, and kept well below the longest name a directory takes.
  return target.prefix + "." + target.base.substr(0, 100) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(++counter) + "-" + std::to_string(attempt) + ".tmp";
}

// The mode the new file must end with, or 0 when the one it was created with stands.
mode_t FinalMode(const std::string& target, Access access) {
  if (access == Access::kOwnerOnly) return kOwnerOnlyMode;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  return 0;
}

// Writes, sets the mode and flushes; 0 or the errno value of what failed.
int Fill(int fd, const std::string& contents, mode_t mode) {
  if (int error = WriteAll(fd, contents); error != 0) return error;
  if (mode != 0 && ::fchmod(fd, mode) != 0) return errno;
  if (::fsync(fd) != 0) return errno;
  return 0;
}

// An unnamed file, filled, then linked under a temporary name. "" when the file
// system cannot do that (the caller then takes a named temporary file).
std::string LinkedUnnamedTemp(const NameParts& target, const std::string& contents, mode_t mode) {
  Fd fd(::open(target.dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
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

std::string NamedTemp(const NameParts& target, const std::string& contents, mode_t mode) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string temp = TempName(target, attempt);
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (!fd.ok()) {
      if (errno == EEXIST) continue;
      Fail("write", target.base, errno);
    }
    int error = Fill(fd.get(), contents, mode);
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

}  // namespace

void ReplaceWith(TempFile kind, const std::string& name, const std::string& contents,
                 Access access) {
  const std::string target = ResolveName(name);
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
  // The new file is in place whatever happens now; a directory that cannot be
  // flushed (some file systems refuse) is no reason to report a lost file.
  Fd dir(::open(parts.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) ::fsync(dir.get());
}

}  // namespace internal

void Replace(const std::string& name, const std::string& contents, Access access) {
  internal::ReplaceWith(internal::TempFile::kUnnamed, name, contents, access);
}

}  // namespace telorin::files
