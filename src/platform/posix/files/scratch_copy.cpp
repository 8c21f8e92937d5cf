// Private copies for outside programs, removed when they go.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/files/fd_sink.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

ScratchCopy::ScratchCopy(const std::string& name, const std::string& contents)
    : ScratchCopy(name, [&contents](Sink& sink) { sink.Write(contents); }) {}

ScratchCopy::ScratchCopy(const std::string& name, const std::function<void(Sink&)>& fill)
    : name_(name + "." + std::to_string(::getpid())) {
  const internal::DirectoryChange change;
  // Only an earlier process with this id can have left a file of this name.
  struct stat st {};
  if (::lstat(name_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(name_.c_str());
  internal::Fd fd(
      ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.ok()) internal::Fail("create", name_, errno);
  // The umask may have taken bits away; nobody else gets any.
  int error = ::fchmod(fd.get(), 0600) == 0 ? 0 : errno;
  if (error == 0) {
    internal::FdSink sink(fd.get());
    try {
      fill(sink);
    } catch (...) {
      ::unlink(name_.c_str());
      throw;
    }
    error = sink.Finish();
  }
  if (error == 0) error = fd.Close();
  if (error != 0) {
    ::unlink(name_.c_str());
    internal::Fail("write", name_, error);
  }
}

ScratchCopy::~ScratchCopy() {
  ::unlink(name_.c_str());
  internal::ForgetListing();
}

}  // namespace telorin::files
