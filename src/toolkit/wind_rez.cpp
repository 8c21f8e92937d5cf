/*
 * Draws numbered text windows straight into the screen's cells and puts back what they covered.
 * Opening one checks its geometry, saves the cells under frame and shadow, draws both and makes
 * the window active; printing, dividers and boxes then work relative to the active window.
 * Removing one writes the saved cells back, so overlapping windows have to come off in the reverse
 * order of opening. InitWindows must run before a window or the info line is opened. Misuse goes
 * to RaiseToolkitError, which throws, so the code after a check can rely on it.
 */
#include "toolkit/wind_rez.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "toolkit/toolkit_error.h"

namespace telorin {
namespace {

constexpr int kProgramWindows = 20;
constexpr int kToolkitWindows = 22;  // 21 input box, 22 prompt
constexpr int kMenuBarWindow = 24;

// A border code is valid when its digits followed by "*" occur in this text.
constexpr std::string_view kBorderCodes =
    "140*141*142*130*131*132*120*121*122*110*111*112*100*101*102*";

// Divider joints and line by frame * 9 + style * 3.
const std::string& DividerChars() {
  // Three characters per entry: left joint, line, right joint. Frame 1 with style 2 starts at 1 *
  // 9 + 2 * 3 = 15, which gives ╞═╡.
  static const std::string chars = Cp437("    ─  ═ │ │├─┤╞═╡║ ║╟─╢╠═╣");
  return chars;
}

// Box corners (top-left, top-right, bottom-left, bottom-right), vertical and
// horizontal by style * 6.
const std::string& BoxChars() {
  // Style 0 is six blanks, so a frameless window goes through the same drawing code; style 1
  // starts at 6 with ┌.
  static const std::string chars = Cp437("      ┌┐└┘│─╔╗╚╝║═");
  return chars;
}

// The star marks the end of the number but nothing marks its start, so the tail of a listed code
// passes too: 131 also admits 31 and 1. 13 fails, since "13*" does not occur.
bool ValidBorder(int border) {
  std::string probe = std::to_string(border) + "*";
  return kBorderCodes.find(probe) != std::string_view::npos;
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// x / 2 rounded to the nearest integer, a half to the even neighbour.
int HalfRoundedEven(int x) {
  // Plain division would round a negative odd x towards zero. With the floor, 5 gives 2 and stays,
  // 7 gives 3 and goes up to 4, -1 gives -1 and goes up to 0.
  int q = x >= 0 ? x / 2 : -((-x + 1) / 2);  // floor
  if (x - 2 * q == 0) return q;
  return q % 2 == 0 ? q : q + 1;
}

}  // namespace

int WindRez::CentredColumn(int width, int length) {
  // Columns count from the left border as 0. Width 20 and length 6 give (20 - 6 - 2) / 2 + 1 = 7,
  // six blanks on either side; text too long to centre starts at 1.
  return length < width - 3 ? (width - length - 2) / 2 + 1 : 1;
}

WindRez::WindRez(Machine& machine, Kb& kb) : m_(machine), kb_(kb) {}

void WindRez::InitWindows(int directVideo, int soundMode, Colour shadowAttr, int monochrome,
                          Colour accent) {
  // A repeated call keeps the open windows and the info line with their saved cells; only the
  // settings below change.
  if (!initialised_) {
    slots_ = {};
    active_ = Active{};
    info_ = InfoLine{};
    initialised_ = true;
  }
  // The screen is a colour adapter written directly, so direct video is always on.
  (void)directVideo;
  soundMode_ = soundMode;
  shadowAttr_ = shadowAttr.code();
  monochrome_ = monochrome;
  accent_ = accent.code();
}

void WindRez::OpenWindow(Slot slot, const std::string& title, int top, int left, int width,
                         int rows, Colour colour, Border border) {
  Open(slot.number(), title, top, left, width, rows, colour.code(), border.code(), kProgramWindows);
}

void WindRez::OpenToolkitWindow(Slot slot, const std::string& title, int top, int left, int width,
                                int rows, Colour colour, Border border) {
  Open(slot.number(), title, top, left, width, rows, colour.code(), border.code(), kToolkitWindows);
}

void WindRez::Open(int number, const std::string& title, int top, int left, int width, int rows,
                   int colour, int border, int maxNumber) {
  // The border's digits are title area, shadow side and frame style. A title area needs five rows:
  // top border, title, divider, one text row, bottom border.
  if (!ValidBorder(border) || (border >= 100 && rows < 5)) RaiseToolkitError(5);
  const int frame = border % 10;
  const int shadow = border / 10 % 10;
  if (!initialised_) RaiseToolkitError(2);
  if (number < 1 || number > maxNumber) RaiseToolkitError(3);
  // A number stays taken until DiscardWindow, or RemoveWindow with a nonzero forget, frees its
  // slot.
  if (slots_[number].top != 0) RaiseToolkitError(8);

  const int screenRows = kb_.ScreenRows();
  if (top <= 0 || left <= 0 || width < 1 || rows < 1) RaiseToolkitError(4);
  if (frame > 0 && (width <= 2 || rows <= 2)) RaiseToolkitError(4);
  // 100 asks for centring and must be resolved before the bounds check. On 25 rows, a window of 10
  // gets (25 - 10) / 2 + 1 = 8.
  if (top == 100) top = rows > screenRows - 2 ? 1 : (screenRows - rows) / 2 + 1;
  if (left == 100) left = width > kScreenCols - 2 ? 1 : (kScreenCols - width) / 2 + 1;
  if (top + rows - 1 > screenRows || left + width - 1 > kScreenCols) RaiseToolkitError(4);

  // The saved rectangle takes in the shadow.
  int saveTop = top, saveLeft = left, saveWidth = width, saveRows = rows;
  // The shadow adds two columns and one row. A 20 by 6 frame at row 5, column 10 with shadow 3
  // saves 22 by 7 cells from row 4, column 8.
  if (shadow > 0) {
    saveWidth += 2;
    saveRows += 1;
    if (shadow == 2 || shadow == 3) saveLeft -= 2;
    if (shadow == 3 || shadow == 4) saveTop -= 1;
  }
  // The shadow has to fit on the screen as well, so a shadowed window cannot touch an edge its
  // shadow falls towards.
  if (saveTop < 1 || saveLeft < 1 || saveTop + saveRows - 1 > screenRows ||
      saveLeft + saveWidth - 1 > kScreenCols) {
    RaiseToolkitError(4);
  }

  Held& slot = slots_[number];
  slot = Held{};
  slot.top = saveTop;
  slot.left = saveLeft;
  slot.width = saveWidth;
  slot.rows = saveRows;
  slot.colour = colour;
  slot.border = border;
  slot.shadow = shadow;
  slot.frameTop = top;
  slot.frameLeft = left;
  slot.frameWidth = width;
  slot.frameRows = rows;
  // Has to come before any drawing, or RemoveWindow would bring back the window itself.
  SaveCells(saveTop, saveLeft, saveWidth, saveRows, slot.saved);

  DrawFrame(top, left, width, rows, frame, colour);
  DrawShadow(slot);

  // DrawDivider and WindowPrint below work on the active window, so the new one must be active
  // first.
  Activate(number);

  int titleRow = 0;
  if (border >= 100) {
    // Row 0 of the active area is the divider's row, because Activate has moved the top down by
    // two. The frame style serves as the line style too.
    DrawDivider(0, static_cast<Line>(frame));
    titleRow = -1;  // the first inside row, above the text area
  }
  std::string text = title;
  int titleCol = 1;
  // A leading "@" asks for a centred title and is not shown; column 100 makes WindowPrint work out
  // the start.
  if (!text.empty() && text[0] == '@') {
    text.erase(0, 1);
    titleCol = 100;
  }
  // Cut to the inside width here, because the forced write below skips the check that would stop a
  // long title from running over the corner.
  if (static_cast<int>(text.size()) > width - 2)
    text.resize(static_cast<std::size_t>(std::max(0, width - 2)));
  // Title rows 0 and -1 lie outside the range WindowPrint accepts.
  ForceNextWrite();
  WindowPrint(text, titleRow, titleCol);
}

void WindRez::DrawFrame(int top, int left, int width, int rows, int style, int attr) {
  const std::string& box = BoxChars();
  const std::size_t base = static_cast<std::size_t>(style) * 6;
  const char topLeft = box[base], topRight = box[base + 1];
  const char bottomLeft = box[base + 2], bottomRight = box[base + 3];
  const char vertical = box[base + 4], horizontal = box[base + 5];
  const std::uint8_t a = Byte(attr);
  for (int r = 0; r < rows; ++r) {
    const bool first = r == 0, last = r == rows - 1;
    for (int c = 0; c < width; ++c) {
      // Cells off the border stay blank, so drawing the frame also clears the window's inside.
      char ch = ' ';
      if (c == 0) {
        ch = first ? topLeft : last ? bottomLeft : vertical;
      } else if (c == width - 1) {
        ch = first ? topRight : last ? bottomRight : vertical;
      } else if (first || last) {
        ch = horizontal;
      }
      if (TextScreen::OnScreen(top + r, left + c)) {
        m_.Screen().At(top + r, left + c) = Cell{static_cast<std::uint8_t>(ch), a};
      }
    }
  }
}

void WindRez::DrawShadow(const Held& slot) {
  const int top = slot.frameTop, left = slot.frameLeft;
  const int width = slot.frameWidth, rows = slot.frameRows;
  const int bottom = top + rows - 1, right = left + width - 1;
  const Colour shadow{shadowAttr_};
  // The shadow is the frame's outline moved two columns and one row. In case 1, a frame over
  // columns 10 to 29 shades columns 30 and 31 beside it and 12 to 31 below. Only attributes
  // change, so the text underneath still shows.
  switch (slot.shadow) {
    case 1:  // right and below
      for (int r = top + 1; r <= bottom; ++r) PutAttr(r, right + 1, 2, shadow);
      PutAttr(bottom + 1, left + 2, width, shadow);
      break;
    case 2:  // left and below
      for (int r = top + 1; r <= bottom; ++r) PutAttr(r, left - 2, 2, shadow);
      PutAttr(bottom + 1, left - 2, width, shadow);
      break;
    case 3:  // left and above
      for (int r = top; r < bottom; ++r) PutAttr(r, left - 2, 2, shadow);
      PutAttr(top - 1, left - 2, width, shadow);
      break;
    case 4:  // right and above
      for (int r = top; r < bottom; ++r) PutAttr(r, right + 1, 2, shadow);
      PutAttr(top - 1, left + 2, width, shadow);
      break;
    default:
      break;
  }
}

void WindRez::SaveCells(int top, int left, int width, int rows, std::vector<Cell>& into) {
  into.clear();
  into.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
  const TextScreen& screen = m_.Screen();
  for (int r = top; r < top + rows; ++r) {
    for (int c = left; c < left + width; ++c) {
      // A cell off the screen is stored as a default one, which keeps the count at width * rows
      // and the order row by row, as RestoreCells expects.
      into.push_back(TextScreen::OnScreen(r, c) ? screen.At(r, c) : Cell{});
    }
  }
}

void WindRez::RestoreCells(int top, int left, int width, int rows, const std::vector<Cell>& from) {
  // A buffer that does not match the rectangle is not written at all, since its cells would land
  // in the wrong places.
  if (from.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(rows)) return;
  std::size_t i = 0;
  for (int r = top; r < top + rows; ++r) {
    for (int c = left; c < left + width; ++c, ++i) {
      if (TextScreen::OnScreen(r, c)) m_.Screen().At(r, c) = from[i];
    }
  }
}

void WindRez::RequireInit() const {
  if (!initialised_) RaiseToolkitError(2);
}

void WindRez::RequireActive() const {
  if (active_.number < 0) RaiseToolkitError(1);
}

void WindRez::RequireSlotNumber(int number) const {
  RequireInit();
  if (number < 1 || number > kToolkitWindows) RaiseToolkitError(3);
}

void WindRez::Activate(int number) {
  const Held& slot = slots_[number];
  active_.number = number;
  active_.top = slot.frameTop;
  active_.left = slot.frameLeft;
  active_.width = slot.frameWidth;
  active_.rows = slot.frameRows;
  active_.colour = slot.colour;
  active_.border = slot.border;
  // A frame at row 5 with 10 rows becomes an area at row 7 with 8 rows, so text row 1 lands on
  // screen row 8.
  if (slot.border >= 100) {  // the title area lies above the text area
    active_.top += 2;
    active_.rows -= 2;
  }
}

bool WindRez::IsOpen(Slot slot) const {
  const int number = slot.number();
  // Unlike SelectWindow this raises nothing: a number outside the slots is simply not open.
  return number >= 0 && number < static_cast<int>(slots_.size()) && slots_[number].top != 0;
}

// Frees the number and drops the saved cells without touching the screen. If the window was
// active, none is active until another is opened or selected.
void WindRez::DiscardWindow(Slot which) {
  const int number = which.number();
  RequireSlotNumber(number);
  slots_[number] = Held{};
  if (active_.number == number) active_ = Active{};
}

void WindRez::RemoveWindow(Slot which, int forget) {
  const int number = which.number();
  RequireSlotNumber(number);
  const Held& slot = slots_[number];
  // Removing a window that is not open does nothing.
  if (slot.top == 0) return;
  RestoreCells(slot.top, slot.left, slot.width, slot.rows, slot.saved);
  // With forget 0 the slot keeps its saved cells and the window stays open and selectable, though
  // its picture is gone from the screen.
  if (forget != 0) DiscardWindow(which);
}

void WindRez::SelectWindow(Slot which) {
  const int number = which.number();
  RequireSlotNumber(number);
  const Held& slot = slots_[number];
  if (slot.top == 0) RaiseToolkitError(6);
  Activate(number);
}

// The colour goes into the slot as well, so that it returns when the window is selected again.
// Cells already drawn keep theirs.
void WindRez::SetWindowColour(Colour colour) {
  RequireActive();
  active_.colour = colour.code();
  slots_[active_.number].colour = colour.code();
}

void WindRez::WindowPrint(const std::string& text, int row, int col) {
  RequireActive();
  // Taken before the empty-text return, so an empty write uses up the flag and cannot lift the
  // checks of a later one.
  const bool forced = force_;
  force_ = false;
  if (text.empty()) return;
  const int length = static_cast<int>(text.size());
  if (col == 100) col = CentredColumn(active_.width, length);
  // Row rows - 1 is the bottom border, where text is allowed. The side borders are not: at width
  // 20 the text must end by column 18.
  if (!forced &&
      (row < 1 || row > active_.rows - 1 || col < 1 || col + length - 1 > active_.width - 2)) {
    RaiseToolkitError(11);
  }
  PutText(active_.top + row, active_.left + col, text, Colour{active_.colour});
}

void WindRez::DrawDivider(int row, Line line) {
  const int style = static_cast<int>(line);
  RequireActive();
  if (row < 0 || row > active_.rows - 1 || style < 0 || style > 2) RaiseToolkitError(11);
  const std::string& chars = DividerChars();
  const std::size_t at = static_cast<std::size_t>(active_.border % 10 * 9 + style * 3);
  // The line spans the whole width, so its ends replace the side borders with joints.
  std::string text(static_cast<std::size_t>(active_.width), chars[at + 1]);
  text.front() = chars[at];
  if (active_.width > 1) text.back() = chars[at + 2];
  PutText(active_.top + row, active_.left, text, Colour{active_.colour});
}

void WindRez::DrawBox(int row, int col, int width, int rows, Line line) {
  const int style = static_cast<int>(line);
  RequireActive();
  // Row and column 0 are allowed, so the box may lie on the window's border but not reach past it.
  if (style < 0 || style > 2 || row < 0 || col < 0 || width < 2 || rows < 2 ||
      row + rows > active_.rows || col + width > active_.width) {
    RaiseToolkitError(11);
  }
  const std::string& box = BoxChars();
  const std::size_t base = static_cast<std::size_t>(style) * 6;
  const int top = active_.top + row, left = active_.left + col;
  const std::size_t inner = static_cast<std::size_t>(width - 2);
  const Colour colour{active_.colour};
  PutText(top, left, box.substr(base, 1) + std::string(inner, box[base + 5]) + box[base + 1],
          colour);
  // Only the two sides are written; what stands inside the box is kept.
  for (int r = 1; r < rows - 1; ++r) {
    PutText(top + r, left, box.substr(base + 4, 1), colour);
    PutText(top + r, left + width - 1, box.substr(base + 4, 1), colour);
  }
  PutText(top + rows - 1, left,
          box.substr(base + 2, 1) + std::string(inner, box[base + 5]) + box[base + 3], colour);
}

// Borders stay, and with a title area so do the title and its divider, which lie above row 1.
void WindRez::ClearWindow() {
  RequireActive();
  const std::string blanks(static_cast<std::size_t>(std::max(0, active_.width - 2)), ' ');
  for (int r = 1; r <= active_.rows - 2; ++r) {
    PutText(active_.top + r, active_.left + 1, blanks, Colour{active_.colour});
  }
}

void WindRez::OpenInfoLine(int row, int col, int width, Colour colour) {
  RequireInit();
  // Once defined, the line keeps its place and its first saved cells; saving again would store the
  // line's own text as background. Only the colour changes, without its top bit.
  if (info_.defined) {
    info_.colour = colour.code() & 127;
    return;
  }
  if (row < 1 || row > kb_.ScreenRows() || col < 1 || width < 1 || col + width - 1 > kScreenCols) {
    RaiseToolkitError(12);
  }
  info_.defined = true;
  info_.row = row;
  info_.col = col;
  info_.width = width;
  info_.colour = colour.code();
  SaveCells(row, col, width, 1, info_.saved);
}

void WindRez::InfoLinePrint(const std::string& text) {
  if (!info_.defined) return;
  std::string line = text;
  // Pads or cuts to the exact width, so a shorter text wipes out the rest of the previous one.
  line.resize(static_cast<std::size_t>(info_.width), ' ');
  PutText(info_.row, info_.col, line, Colour{info_.colour});
}

void WindRez::CloseInfoLine(int forget) {
  if (!info_.defined) return;
  RestoreCells(info_.row, info_.col, info_.width, 1, info_.saved);
  // Without forget the line stays defined, and the next InfoLinePrint shows it again.
  if (forget > 0) info_ = InfoLine{};
}

int WindRez::MouseWhere(Slot slot, int& rowOffset, int& colOffset) {
  if (!kb_.MousePresent()) return 0;
  if (slot.number() == kMenuBarWindow) return 0;  // no menu bar is ever defined
  // SelectWindow is used to check the slot and work out its area; the active window is put back,
  // so asking about the mouse does not redirect printing.
  const Active previous = active_;
  SelectWindow(slot);
  const Active area = active_;
  active_ = previous;

  const int row = kb_.MouseRow(), col = kb_.MouseColumn();
  const int bottom = area.top + area.rows - 1, right = area.left + area.width - 1;
  if (row < area.top || row > bottom || col < area.left || col > right) return 0;
  // Top and bottom are tested before the sides, so a corner counts as its row. With a title area
  // the top row is the divider, and the rows above it are outside.
  if (row == area.top) return 1;
  if (row == bottom) return 3;
  if (col == right) return 2;
  if (col == area.left) return 4;
  // Offsets count as WindowPrint's row and column do; the other results leave them unset.
  rowOffset = row - area.top;
  colOffset = col - area.left;
  return 5;
}

void WindRez::ClickSound() {
  if (soundMode_ == 1 || soundMode_ == 2) m_.Click();
}

// Uses PutText instead of a window, so it also works when the fault is that no window is active or
// InitWindows has not run. The cells under the box are not saved.
void WindRez::ShowToolkitError(int number) {
  m_.Beep();
  const std::string text = ToolkitErrorText(number);
  const int length = static_cast<int>(text.size());
  // The box is four columns wider than the text. For 20 characters it starts at 56 / 2 = 28 and
  // ends at 51.
  const int col = HalfRoundedEven(76 - length);
  const std::string rule = [&] {
    std::string line;
    const std::string dash = Cp437("─");
    for (int i = 0; i < length + 4; ++i) line += dash;
    return line;
  }();
  const std::string bar = Cp437("│");
  constexpr Colour kBoxAttr = palette::kBlackOnGrey;
  PutText(12, col, rule, kBoxAttr);
  PutText(13, col, bar + " " + text + " " + bar, kBoxAttr);
  PutText(14, col, rule, kBoxAttr);
  kb_.WaitKey();  // flushes first
}

void WindRez::PutText(int row, int col, const std::string& text, Colour attr) {
  if (row < 1 || row > kScreenRows) return;
  const std::uint8_t a = Byte(attr.code());
  TextScreen& screen = m_.Screen();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    // Characters left of the screen are skipped but still counted, so the rest keep their columns:
    // "ABCD" at column -1 shows "CD" from column 1.
    if (c < 1) continue;
    if (c > kScreenCols) break;
    screen.At(row, c) = Cell{static_cast<std::uint8_t>(text[i]), a};
  }
}

void WindRez::PutAttr(int row, int col, int count, Colour attr) {
  if (row < 1 || row > kScreenRows) return;
  const std::uint8_t a = Byte(attr.code());
  // The end is counted from the unclipped column, so a count of 4 from column -1 paints only
  // columns 1 and 2.
  for (int c = std::max(col, 1); c < col + count && c <= kScreenCols; ++c) {
    m_.Screen().At(row, c).attr = a;
  }
}

}  // namespace telorin
