// Renaming a file without replacing whatever may hold the new name.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"
#include "platform/posix/files/files_internal.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace telorin::files {

namespace internal {

bool RenameByLink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail("rename", from, errno);
  }
  if (::unlink(from.c_str()) != 0) {
    int error = errno;
    ::unlink(to.c_str());
    Fail("rename", from, error);
  }
  return true;
}

}  // namespace internal

bool RenameNoReplace(const std::string& from, const std::string& to) {
  const internal::DirectoryChange change;
  const std::string source = ResolveName(from);
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) internal::Fail("rename", source, errno);
  if (internal::AnyEntryLike(to)) return false;
  // Called through syscall so that no particular C library version is needed.
  if (::syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) ==
      0) {
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno == EINVAL || errno == ENOSYS) return internal::RenameByLink(source, to);
  internal::Fail("rename", source, errno);
}

}  // namespace telorin::files
