/*
 * Paints the pick list from the model's state: entry lines inside the frame, bars and buttons on
 * it, the header above it, and the info line. PickRun draws the page, bars and buttons in full at
 * the start; after a key or mouse action Redraw repaints just what the model noted as changed. The
 * thumb positions last drawn are remembered here, so DrawBars has to run before UpdateThumbs can
 * move them. PutText takes screen positions, while WindowPrint counts from the frame's corner.
 */
#include "toolkit/scroll_draw.h"

namespace telorin {
namespace {

constexpr char kUpArrow = 24, kDownArrow = 25;     // ↑ ↓
constexpr char kRightArrow = 26, kLeftArrow = 27;  // → ←
constexpr char kTrack = static_cast<char>(176);    // ░
constexpr char kThumb = static_cast<char>(178);    // ▓

constexpr char kOk[] = "< OK >";
constexpr char kCancel[] = "< CANCEL >";

}  // namespace

// With both captions the group is 6 + 2 + 10 = 18 columns wide and Cancel starts 8 columns after
// OK. The gap must match the two spaces DrawButtons prints, and PickInput::OnMouse tests for the
// widths 6 and 10, so a changed caption means changes there too.
void PlaceButtons(PickFrame& frame) {
  if (frame.buttons == PickButtons::kNone) return;
  const bool cancel = frame.buttons == PickButtons::kOkCancel;
  const int ok = static_cast<int>(sizeof kOk - 1);
  const int all = cancel ? ok + 2 + static_cast<int>(sizeof kCancel - 1) : ok;
  frame.okCol = WindRez::CentredColumn(frame.width, all);
  if (cancel) frame.cancelCol = frame.okCol + ok + 2;
}

void PickDrawer::DrawPage() {
  const int first = model_.First();
  for (int i = first; i < first + model_.Visible() && i <= model_.Count(); ++i) DrawLine(i);
  DrawHeader();
}

void PickDrawer::DrawLine(int i, bool highlight) {
  const int r = i - model_.First() + 1;
  if (model_.Separator(i)) {
    wind_.DrawDivider(r, Line::kSingle);
    return;
  }
  const PickEntry& e = model_.Entry(i);
  const int lineAttr = highlight ? look_.swapped : look_.normal;
  const int markAttr = look_.mark > 0 ? (lineAttr & 0x70) | look_.mark : lineAttr;
  const std::size_t textWidth = static_cast<std::size_t>(frame_.width - 4);
  // An entry that does not shift is shown from its first column, whatever the offset.
  const std::size_t skip = e.shifts ? static_cast<std::size_t>(model_.Offset() - 1) : 0;
  std::string text = skip < e.shown.size() ? e.shown.substr(skip, textWidth) : std::string();
  text.resize(textWidth + 1, ' ');  // columns 2 to width-2

  const int row = frame_.top + r;
  wind_.PutText(row, frame_.left + 1, std::string(1, model_.MarkOf(i)), Colour{markAttr});
  wind_.PutText(row, frame_.left + 2, text, Colour{lineAttr});
  // The hot index counts from the start of the whole text, so the skipped columns come off. A
  // negative result means no hot letter (-1) or one scrolled out on the left.
  const int hot = e.hot - static_cast<int>(skip);
  if (look_.hot > 0 && hot >= 0 && hot < static_cast<int>(textWidth)) {
    int hotAttr = (lineAttr & 0x70) | look_.hot;
    if (look_.mono) hotAttr = highlight ? look_.normal : look_.swapped;
    wind_.PutAttr(row, frame_.left + 2 + hot, 1, Colour{hotAttr});
  }
}

void PickDrawer::DrawHeader() {
  if (!frame_.titleArea || header_.empty()) return;
  // Cut at the same offset as the shifting entries, so the header stays aligned with them.
  const std::size_t skip = static_cast<std::size_t>(model_.Offset() - 1);
  const std::size_t textWidth = static_cast<std::size_t>(frame_.width - 4);
  std::string text = skip < header_.size() ? header_.substr(skip, textWidth) : std::string();
  text.resize(textWidth, ' ');
  wind_.PutText(frame_.top - 1, frame_.left + 2, text, Colour{look_.normal});
}

void PickDrawer::PutFrameCell(int row, int col, char ch) {
  wind_.ForceNextWrite();
  wind_.WindowPrint(std::string(1, ch), row, col);
}

void PickDrawer::DrawBars() {
  const int visible = model_.Visible();
  if (frame_.vBar) {
    for (int r = 1; r <= visible; ++r) {
      PutFrameCell(r, frame_.width - 1, r == 1 ? kUpArrow : r == visible ? kDownArrow : kTrack);
    }
    // With two rows the arrows fill the bar and there is no cell for a thumb.
    if (visible > 2) {
      vThumbShown_ = model_.ThumbRow();
      PutFrameCell(vThumbShown_, frame_.width - 1, kThumb);
    }
  }
  if (frame_.hBar) {
    std::string bar(static_cast<std::size_t>(frame_.width - 2), kTrack);
    bar.front() = kLeftArrow;
    bar.back() = kRightArrow;
    hThumbShown_ = model_.ThumbColumn();
    bar[static_cast<std::size_t>(hThumbShown_ - 1)] = kThumb;
    wind_.ForceNextWrite();
    wind_.WindowPrint(bar, frame_.rows - 1, 1);
  }
}

void PickDrawer::UpdateThumbs() {
  if (frame_.vBar && model_.Visible() > 2 && model_.ThumbRow() != vThumbShown_) {
    PutFrameCell(vThumbShown_, frame_.width - 1, kTrack);
    vThumbShown_ = model_.ThumbRow();
    PutFrameCell(vThumbShown_, frame_.width - 1, kThumb);
  }
  // The old thumb cell goes back to track before the new one is drawn; otherwise two thumbs would
  // show.
  if (frame_.hBar && model_.ThumbColumn() != hThumbShown_) {
    PutFrameCell(frame_.rows - 1, hThumbShown_, kTrack);
    hThumbShown_ = model_.ThumbColumn();
    PutFrameCell(frame_.rows - 1, hThumbShown_, kThumb);
  }
}

// Buttons sit centred on the bottom frame row; a click on one ends the list.
void PickDrawer::DrawButtons() {
  if (frame_.buttons == PickButtons::kNone) return;
  const std::string text =
      frame_.buttons == PickButtons::kOk ? std::string(kOk) : std::string(kOk) + "  " + kCancel;
  wind_.ForceNextWrite();
  wind_.WindowPrint(text, frame_.rows - 1, frame_.okCol);
}

void PickDrawer::ShowInfo(const std::string& note) {
  if (!note.empty()) {
    wind_.InfoLinePrint(note);
    return;
  }
  wind_.InfoLinePrint(info_.For(model_.Current()));
}

void PickDrawer::Redraw(const PickRedraw& change, const std::string& note) {
  if (!change.Any()) return;
  if (change.page) {
    DrawPage();
  } else {
    // After a move these are the old and the new entry; DrawLine compares each with Current(), so
    // the first loses the bar and the second gets it.
    for (int i : change.lines) DrawLine(i);
  }
  UpdateThumbs();
  if (change.bar) ShowInfo(note);
}

}  // namespace telorin
