// A Sink that writes to a descriptor through a buffer.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_stream.h"

namespace telorin::files::internal {

class FdSink : public Sink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;
  // Writes what is still buffered; 0 or the errno value of the first write
  // that failed (everything after it was dropped).
  int Finish();

 private:
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace telorin::files::internal
