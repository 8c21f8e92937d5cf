// Line editing inside one field: the field's cells, the text's length, the
// cursor, insert or overwrite, and the text it held on entry.
#pragma once

#include <algorithm>
#include <string>

namespace telorin {

// The editing state of one field: its cells (the field's width), the length
// of its text, the cursor, the mode and the first-key flag, and what it held
// on entry for ESC.
class LineEdit {
 public:
  // entryPos may lie beyond the text (a click on the blank part of the field).
  LineEdit(int width, const std::string& text, int entryPos, bool entryFirst)
      : width_(width),
        entryText_(text.substr(0, static_cast<std::size_t>(width))),
        entryPos_(std::clamp(entryPos, 0, width)),
        entryFirst_(entryFirst) {
    Restore();
  }

  // Back to the text, cursor and first-key flag the field had on entry.
  void Restore() {
    cells_.assign(static_cast<std::size_t>(width_), ' ');
    cells_.replace(0, entryText_.size(), entryText_);
    length = static_cast<int>(entryText_.size());
    pos = entryPos_;
    firstKey = entryFirst_;
  }

  const std::string& cells() const { return cells_; }

  void Blank() {
    cells_.assign(static_cast<std::size_t>(width_), ' ');
    length = pos = 0;
    firstKey = false;
  }

  // Writes a character at the cursor; false when it does not fit.
  bool Type(char c) {
    const auto at = static_cast<std::size_t>(pos);
    if (insert) {
      if (length >= width_) return false;
      cells_.insert(at, 1, c);
      cells_.pop_back();
      length = std::max(length, pos) + 1;
    } else {
      if (pos >= width_) return false;
      cells_[at] = c;
      length = std::max(length, pos + 1);
    }
    ++pos;
    return true;
  }

  bool Backspace() {
    if (pos == 0) return false;
    --pos;
    RemoveAt(pos);
    return true;
  }

  void Delete() {
    if (pos < length) RemoveAt(pos);
  }

  int length = 0;
  int pos = 0;
  bool insert = true;
  bool firstKey = false;

 private:
  void RemoveAt(int at) {
    cells_.erase(static_cast<std::size_t>(at), 1);
    cells_.push_back(' ');
    if (at < length) --length;
    firstKey = false;
  }

  int width_;
  std::string entryText_;
  int entryPos_;
  bool entryFirst_;
  std::string cells_;
};

}  // namespace telorin
