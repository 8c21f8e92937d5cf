// Reading, appending and removing whole files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

namespace internal {

Fd::~Fd() { Close(); }

// Leaves -1 behind, so the destructor closes nothing and the caller must close the descriptor.
int Fd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int Fd::Close() {
  // A second call, or the destructor after an explicit Close, stops here; closing the old number
  // again could hit a descriptor opened since.
  if (fd_ < 0) return 0;
  int rc = ::close(fd_);
  fd_ = -1;
  // After EINTR the descriptor is gone on Linux; the data may not be, so it counts as failed.
  return rc == 0 ? 0 : errno;
}

void Fail(const std::string& doing, const std::string& name, int error) {
  throw Failure("cannot " + doing + " " + name + ": " + std::strerror(error));
}

void FailNotRegular(const std::string& doing, const std::string& name, mode_t mode) {
  if (S_ISDIR(mode)) Fail(doing, name, EISDIR);
  throw Failure("cannot " + doing + " " + name + ": not a regular file");
}

bool WriteProtected(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// A write may take fewer bytes than asked: if 6 of 10 go out, the next round starts at byte 6 and
// asks for 4.
int WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress and no errno: counted as a full disk, since trying again could loop forever.
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace internal

using internal::Fail;
using internal::FailNotRegular;
using internal::Fd;

namespace internal {

// The local Fd closes the descriptor when a later check throws; Release hands it to the caller
// only once all have passed. `st` describes the file actually opened, whatever the path names by
// then.
int OpenRegular(const std::string& path, const PathStat& looked, struct stat& st) {
  if (looked.error != 0) Fail("open", path, looked.error);
  if (!S_ISREG(looked.st.st_mode)) FailNotRegular("read", path, looked.st.st_mode);
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.ok()) Fail("open", path, errno);
  if (::fstat(fd.get(), &st) != 0) Fail("read", path, errno);
  if (!S_ISREG(st.st_mode)) FailNotRegular("read", path, st.st_mode);
  return fd.Release();
}

// A count below `size` is not the end of the file; only 0 is, so callers loop until they get it.
std::size_t ReadSome(int fd, const std::string& path, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Fail("read", path, errno);
  }
}

}  // namespace internal

using internal::OpenRegular;
using internal::ReadSome;

namespace {

std::string ReadResolved(const std::string& path, const internal::PathStat& looked,
                         std::size_t maxBytes) {
  struct stat st {};
  Fd fd(OpenRegular(path, looked, st));
  // Tested before the string is allocated, so a huge file is refused without taking memory for it.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    // A limit of 8388608 is told as "8 MiB", one of 1000 as "1000 bytes".
    const bool mebibytes = maxBytes % (1 << 20) == 0;
    throw Failure("cannot read " + path + ": larger than " +
                  std::to_string(mebibytes ? maxBytes >> 20 : maxBytes) +
                  (mebibytes ? " MiB" : " bytes"));
  }
  // The size it had goes straight into the result, with no copy on the stack.
  std::string out(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < out.size()) {
    const std::size_t n = ReadSome(fd.get(), path, out.data() + got, out.size() - got);
    // The file shrank after it was measured; the resize below cuts off the zero bytes never
    // filled.
    if (n == 0) break;
    got += n;
  }
  out.resize(got);
  // What it grew by meanwhile (or all of it, where the size is not told).
  char more[65536];
  // Runs even when the whole size was read, as only a read of 0 proves the end. The limit is
  // tested after each piece, so `out` passes it by at most one buffer before the throw.
  for (;;) {
    const std::size_t n = ReadSome(fd.get(), path, more, sizeof more);
    if (n == 0) break;
    out.append(more, n);
    if (out.size() > maxBytes) Fail("read", path, EFBIG);  // grew while read
  }
  return out;
}

}  // namespace

std::string ReadAll(const std::string& name, std::size_t maxBytes) {
  internal::PathStat looked;
  const std::string path = internal::ResolveName(name, looked);
  return ReadResolved(path, looked, maxBytes);
}

std::optional<std::string> ReadIfPresent(const std::string& name, std::size_t maxBytes) {
  internal::PathStat looked;
  const std::string path = internal::ResolveName(name, looked);
  // Only ENOENT and ENOTDIR count as absent. Another lookup error, such as EACCES, goes on to
  // OpenRegular, which throws it.
  if (!looked.Present()) return std::nullopt;
  return ReadResolved(path, looked, maxBytes);
}

std::vector<std::string> ReadLines(const std::string& name) { return SplitLines(ReadAll(name)); }

void Append(const std::string& name, const std::string& contents) {
  // Declared first so that it ends last, after the descriptor is closed and on a throw too: no
  // listing taken by ResolveName outlives the file that open may create.
  const internal::DirectoryChange change;
  std::string path = ResolveName(name);
  Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
               0644));
  if (!fd.ok()) Fail("open", path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fail("append to", path, errno);
  if (!S_ISREG(st.st_mode)) FailNotRegular("append to", path, st.st_mode);
  if (internal::WriteProtected(st)) Fail("append to", path, EACCES);
  int error = internal::WriteAll(fd.get(), contents);
  // Data the system accepted can still fail to reach the disk, so a failed fsync is rolled back
  // like a failed write. st_size dates from before the write: 100 bytes plus 30 of a 50-byte text
  // are cut back to 100.
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (error != 0) {
    // Take back the part that did get written, so the file ends where it did.
    if (::ftruncate(fd.get(), st.st_size) != 0) {
      // Nothing more can be done; the failure below is what the caller hears of.
    }
    Fail("append to", path, error);
  }
  // Closed by hand because the destructor would discard the errno value.
  error = fd.Close();
  if (error != 0) Fail("append to", path, error);
}

bool Remove(const std::string& name) {
  const internal::DirectoryChange change;
  std::string path = ResolveName(name);
  struct stat st {};
  // lstat does not follow a link at the end of the path, which matches unlink: that removes the
  // link and not its target.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    Fail("delete", path, errno);
  }
  if (S_ISDIR(st.st_mode)) return false;
  if (::unlink(path.c_str()) != 0) {
    // Someone else removed it after the lstat, which counts as not there.
    if (errno == ENOENT) return false;
    Fail("delete", path, errno);
  }
  return true;
}

}  // namespace telorin::files
