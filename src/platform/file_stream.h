// Files read and written piece by piece, for files too big to hold at once
// (a call log only grows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/line_reader.h"

namespace telorin::files {

// A regular file open for reading, closed when it goes. The name is resolved
// ignoring letter case; a FIFO or device is never opened (nothing waits).
// Throws Failure when it cannot be opened or read.
class InFile {
 public:
  explicit InFile(const std::string& name);
  ~InFile();
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;

  const std::string& Name() const { return name_; }
  // The size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Up to `n` bytes from where the last Read ended; 0 at the end.
  std::size_t Read(char* buf, std::size_t n);
  // Up to `n` bytes from `offset`, leaving Read's place alone; 0 past the end.
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n);
  // Its lines from where Read stands (the reader reads through this file,
  // which must outlive it).
  LineReader Lines();

 private:
  std::string name_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The file's last byte; nullopt for an empty file or none of that name.
// Reads only that byte. Throws Failure when it cannot be read.
std::optional<char> LastByte(const std::string& name);

// What goes before text appended to a file whose last byte is `last`, so that
// a last line cut short by a kill still ends: nothing after LF (or for an
// empty file), LF after CR, CR LF after anything else.
std::string LineEndBefore(std::optional<char> last);

// Appends `text` (whole CR LF lines) to the file, after the line end its last
// line lacks when a kill cut it short; only the last byte is read.
void AppendAfterLastLine(const std::string& name, const std::string& text);

// Where the new contents of a file go as they are made.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(std::string_view bytes) = 0;
};
using Filler = std::function<void(Sink&)>;

// Replace (files.h) with contents that `fill` writes piece by piece, held in
// memory only a buffer at a time. What fill throws leaves the old file whole
// and is thrown on.
void ReplaceStreamed(const std::string& name, const Filler& fill, Access access = Access::kKeep);

}  // namespace telorin::files
