// The save lock: flock on the working directory itself.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

SaveLock::SaveLock() {
  fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) internal::Fail("lock", "the working directory", errno);
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int error = errno;
    ::close(fd_);
    fd_ = -1;
    internal::Fail("lock", "the working directory", error);
  }
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace telorin::files
