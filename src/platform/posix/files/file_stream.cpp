// Files read and written piece by piece.
#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/files/fd_sink.h"
#include "platform/posix/files/files_internal.h"

namespace telorin::files {

using internal::Fail;

// The descriptor is taken after everything that can throw, since the destructor does not run for a
// constructor that failed. The size is a snapshot from the opening.
InFile::InFile(const std::string& name) {
  internal::PathStat looked;
  name_ = internal::ResolveName(name, looked);
  struct stat st {};
  fd_ = internal::OpenRegular(name_, looked, st);
  size_ = static_cast<std::uint64_t>(st.st_size);
}

InFile::~InFile() { ::close(fd_); }

std::size_t InFile::Read(char* buf, std::size_t n) {
  return internal::ReadSome(fd_, name_, buf, n);
}

// pread leaves the file position alone, so Read and Lines carry on where they were.
std::size_t InFile::ReadAt(std::uint64_t offset, char* buf, std::size_t n) {
  for (;;) {
    const ssize_t got = ::pread(fd_, buf, n, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Fail("read", name_, errno);
  }
}

// The reader keeps a pointer to this object, which must outlive it, and shares its position with
// Read.
LineReader InFile::Lines() {
  return LineReader([this](char* buf, std::size_t n) { return Read(buf, n); });
}

std::optional<char> LastByte(const std::string& name) {
  internal::PathStat looked;
  const std::string path = internal::ResolveName(name, looked);
  if (looked.error == ENOENT) return std::nullopt;
  if (looked.error != 0) Fail("read", path, looked.error);
  if (looked.st.st_size == 0) return std::nullopt;
  InFile file(path);
  // Checked again on the opened file: it may have been emptied since the lookup, and 0 - 1 would
  // wrap to a huge offset.
  if (file.Size() == 0) return std::nullopt;
  char last = 0;
  if (file.ReadAt(file.Size() - 1, &last, 1) != 1) return std::nullopt;
  return last;
}

// After a bare CR a lone LF completes the pair, so "a\r" becomes "a\r\n" and no empty line
// appears.
std::string LineEndBefore(std::optional<char> last) {
  if (!last || *last == '\n') return "";
  return *last == '\r' ? "\n" : kLineEnd;
}

void AppendAfterLastLine(const std::string& name, const std::string& text) {
  Append(name, LineEndBefore(LastByte(name)) + text);
}

// A failed write does not stop `fill`, which runs to its end; the error comes out through Finish.
void ReplaceStreamed(const std::string& name, const Filler& fill, Access access) {
  internal::ReplaceWith(
      internal::TempFile::kUnnamed, name,
      [&fill](int fd) {
        internal::FdSink sink(fd);
        fill(sink);
        return sink.Finish();
      },
      access);
}

}  // namespace telorin::files

namespace telorin::files::internal {

namespace {
constexpr std::size_t kSinkBuffer = 64 * 1024;
}  // namespace

void FdSink::Write(std::string_view bytes) {
  if (error_ != 0) return;
  buffer_.append(bytes);
  // Small pieces gather until 64 KiB are reached, then all go out together.
  if (buffer_.size() < kSinkBuffer) return;
  error_ = WriteAll(fd_, buffer_);
  buffer_.clear();
}

// Needed after the last Write, as nothing else sends a remainder below 64 KiB.
int FdSink::Finish() {
  if (error_ == 0 && !buffer_.empty()) error_ = WriteAll(fd_, buffer_);
  buffer_.clear();
  return error_;
}

}  // namespace telorin::files::internal
