// The pick list without a screen: its entries, the bar (the current entry and
// the page row it shows on), the horizontal offset, the marks, and the moves
// on them. Entries, rows and offsets are 1-based; an empty list has no bar
// (entry 0) and no move changes it. Each move notes what it changed, for the
// drawing to take.
#pragma once

#include <string>
#include <vector>

namespace telorin {

constexpr char kPickMark = 16;                         // ► a marked entry
constexpr char kPickPointer = static_cast<char>(175);  // » the bar's entry, in select mode

struct PickEntry {
  std::string shown;   // the text as drawn ("@" of the hot letter removed)
  int hot = -1;        // index of the hot letter in `shown`, -1 = none
  bool shifts = true;  // the horizontal offset applies
  int letter = 0;      // type-ahead letter, 0 = none
  bool separator = false;
};

// What changed since the drawing last looked.
struct PickRedraw {
  bool page = false;       // the page scrolled or moved sideways: drawn anew
  bool bar = false;        // the bar moved: the info line follows it
  std::vector<int> lines;  // entries whose line changed on the page as it stands
  bool Any() const { return page || bar || !lines.empty(); }
};

class PickModel {
 public:
  struct Shape {
    int visible = 1;       // entry rows on a page
    int width = 5;         // window width: a line shows width - 4 columns
    bool hot = false;      // entries have a hot letter
    bool plain = false;    // lines are data: no "@" hot-letter sign, no "-" divider
    bool pointer = false;  // the bar's entry carries the pointer mark
  };

  // Entries from lines[0..count-1] (taken over); `marks` is used when it has
  // one mark per entry, else none is marked.
  PickModel(std::vector<std::string> lines, int count, const Shape& shape,
            const std::string& marks);

  // The bar and offset a caller kept, made valid: a bar off the list goes to
  // the first entry, near the end the page ends with the last entry, a
  // separator is passed over.
  void Place(int current, int cursorRow, int offset);

  int Count() const { return count_; }
  int Visible() const { return visible_; }
  bool AllFit() const { return count_ <= visible_; }
  int Current() const { return current_; }
  int CursorRow() const { return cursorRow_; }
  int Offset() const { return offset_; }
  int MaxOffset() const { return maxOffset_; }
  int Longest() const { return longest_; }
  int First() const { return current_ - cursorRow_ + 1; }  // entry on the first page row
  const PickEntry& Entry(int i) const { return entries_[static_cast<std::size_t>(i - 1)]; }
  bool Separator(int i) const { return Entry(i).separator; }
  char MarkOf(int i) const { return marks_[static_cast<std::size_t>(i - 1)]; }
  const std::string& Marks() const { return marks_; }
  // The entry on page row `r`, the last entry for a row below it.
  int EntryAtRow(int r) const;
  // Scroll-bar thumbs, between the arrows: the row of the vertical one (with
  // more than one entry), the column of the horizontal one (with MaxOffset > 1).
  int ThumbRow() const;
  int ThumbColumn() const;

  // The moves; each is true when it changed something. `dir` (+1 or -1) is
  // the way a separator at the target is passed over.
  bool MoveTo(int target, int dir);
  bool Down();               // the next entry; from the last to the first when all fit
  bool Up();                 // the previous one; from the first to the last when all fit
  bool PageDown();           // to the last entry of the next page
  bool PageUp();             // to the first entry of the previous page
  bool Home();               // the first entry, at offset 1
  bool End();                // the last entry
  bool ShiftTo(int offset);  // clamped to 1 .. MaxOffset
  void Mark(char mark);      // the bar's entry gets `mark`
  // Marks every entry, or unmarks every one when all are marked.
  void MarkAllOrNone();
  // The next entry whose type-ahead letter is `typed`'s, searched from the
  // bar's entry (`fromCurrent`) or the one after it, round the end; 0 = none.
  int FindLetter(char typed, bool fromCurrent) const;

  // What changed since the last call.
  PickRedraw TakeRedraw();

 private:
  int Settle(int target, int dir) const;

  const int count_;
  const int visible_;
  const int width_;
  const bool pointer_;
  std::vector<PickEntry> entries_;
  std::string marks_;
  int longest_ = 0;
  int maxOffset_ = 1;
  int current_ = 1, cursorRow_ = 1, offset_ = 1;
  PickRedraw redraw_;
};

}  // namespace telorin
