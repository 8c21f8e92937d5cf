// Replace when flushing the directory fails. The test binary's own fsync stands
// in for the C library's: it fails on directories with a chosen error and
// passes everything else straight to the kernel.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/files/files_internal.h"
#include "support/scratch_dir.h"

namespace {

int directoryFlushError = 0;  // 0: directories flush normally
int directoryFlushes = 0;

}  // namespace

extern "C" int fsync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ++directoryFlushes;
    if (directoryFlushError != 0) {
      errno = directoryFlushError;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace telorin::files {
namespace {

using internal::ReplaceWith;
using internal::TempFile;
using telorin::testing::ScratchDir;

// Directories fail to flush with `error` while this lives.
struct FlushError {
  explicit FlushError(int error) { directoryFlushError = error; }
  ~FlushError() { directoryFlushError = 0; }
  FlushError(const FlushError&) = delete;
  FlushError& operator=(const FlushError&) = delete;
};

TEST(Replace, ADirectoryThatCannotBeFlushedIsAFailureUnlessFlushingIsUnsupported) {
  const struct {
    int error;
    bool fails;
  } cases[] = {
      {0, false}, {EIO, true}, {ENOSPC, true}, {EINVAL, false}, {ENOTSUP, false},
  };
  for (TempFile kind : {TempFile::kUnnamed, TempFile::kNamed}) {
    for (const auto& c : cases) {
      ScratchDir dir;
      dir.Write("qd.lst", "old");
      directoryFlushes = 0;
      FlushError failing(c.error);
      if (c.fails) {
        EXPECT_THROW(ReplaceWith(kind, "qd.lst", "new", Access::kKeep), Failure)
            << std::strerror(c.error);
      } else {
        EXPECT_NO_THROW(ReplaceWith(kind, "qd.lst", "new", Access::kKeep))
            << std::strerror(c.error);
      }
      EXPECT_EQ(directoryFlushes, 1) << std::strerror(c.error);
      // The rename happened before the flush: the new contents are in place either way.
      EXPECT_EQ(dir.Read("qd.lst"), "new");
      EXPECT_EQ(dir.Listing(), "qd.lst");
    }
  }
}

}  // namespace
}  // namespace telorin::files
