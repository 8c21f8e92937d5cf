#include "store/entry_text.h"

#include <cstring>
#include <ostream>

namespace telorin {

// `text` may lie inside this text (a trimmed view of itself): the bytes are
// copied before the old storage goes.
void EntryText::Assign(std::string_view text) {
  const std::size_t n = text.size();
  if (n <= kInPlace) {
    if (n > 0) std::memmove(inPlace_, text.data(), n);
    long_.reset();
  } else {
    std::unique_ptr<char[]> held(new char[n]);
    std::memcpy(held.get(), text.data(), n);
    long_ = std::move(held);
  }
  size_ = n;
}

void EntryText::Take(EntryText& other) noexcept {
  long_ = std::move(other.long_);
  size_ = other.size_;
  if (!long_ && size_ > 0) std::memcpy(inPlace_, other.inPlace_, size_);
  other.size_ = 0;
}

std::ostream& operator<<(std::ostream& out, const EntryText& text) { return out << text.view(); }

}  // namespace telorin
