// Numbered windows over a saved background, the info line and the toolkit's
// error box.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "toolkit/codes.h"
#include "toolkit/kb.h"

namespace telorin {

class WindRez {
 public:
  WindRez(Machine& machine, Kb& kb);

  void InitWindows(int directVideo, int soundMode, Colour shadowAttr, int monochrome,
                   Colour accent);
  // Windows 1 to 20 are the program's.
  void OpenWindow(Slot slot, const std::string& title, int top, int left, int width, int rows,
                  Colour colour, Border border);
  // The toolkit's own windows (21 input box, 22 prompt).
  void OpenToolkitWindow(Slot slot, const std::string& title, int top, int left, int width,
                         int rows, Colour colour, Border border);
  void DiscardWindow(Slot slot);
  void RemoveWindow(Slot slot, int forget);
  void SelectWindow(Slot slot);
  void SetWindowColour(Colour colour);
  void WindowPrint(const std::string& text, int row, int col);
  // Lifts the range checks of the next WindowPrint (titles, scroll bars).
  void ForceNextWrite() { force_ = true; }
  void DrawDivider(int row, Line style);
  // A box inside the active window.
  void DrawBox(int row, int col, int width, int rows, Line style);
  void ClearWindow();

  void OpenInfoLine(int row, int col, int width, Colour colour);
  void InfoLinePrint(const std::string& text);
  void CloseInfoLine(int forget);
  bool InfoLineDefined() const { return info_.defined; }

  // 0 outside / no mouse, 1 top row, 2 right column, 3 bottom row, 4 left
  // column, 5 inside (offsets set).
  int MouseWhere(Slot slot, int& rowOffset, int& colOffset);

  // The click sound for refused keys, as the sound mode sets it.
  void ClickSound();

  // Draws the fatal error box for a ToolkitFault and waits for a key.
  void ShowToolkitError(int number);

  // The active window (number -1 = none). For a title area, top is two rows
  // lower and rows two fewer than the frame.
  struct Active {
    int number = -1;
    int top = 0, left = 0, width = 0, rows = 0;
    int colour = 7;
    int border = 0;
  };
  const Active& active() const { return active_; }
  bool IsOpen(Slot slot) const;
  bool Initialised() const { return initialised_; }
  int Monochrome() const { return monochrome_; }
  int Accent() const { return accent_; }
  int ShadowAttr() const { return shadowAttr_; }

  // The column where text of `length` starts when centred in a window of
  // `width` (the column-100 rule).
  static int CentredColumn(int width, int length);

  // Writes text at a screen position in an attribute, clipped to the screen.
  void PutText(int row, int col, const std::string& text, Colour attr);
  // Paints an attribute over cells, keeping their characters.
  void PutAttr(int row, int col, int count, Colour attr);

 private:
  struct Held {
    int top = 0, left = 0, width = 0, rows = 0;  // saved rectangle; top 0 = free
    int colour = 0;
    int border = 0;
    int shadow = 0;
    // Window frame as given (after centring).
    int frameTop = 0, frameLeft = 0, frameWidth = 0, frameRows = 0;
    std::vector<Cell> saved;
  };
  struct InfoLine {
    bool defined = false;
    int row = 0, col = 0, width = 0, colour = 0;
    std::vector<Cell> saved;
  };
  // The checks, drawing and titling common to both kinds of window; numbers
  // above maxNumber are error 3.
  void Open(int number, const std::string& title, int top, int left, int width, int rows,
            int colour, int border, int maxNumber);
  void RequireInit() const;
  void RequireActive() const;
  // Error 2 before InitWindows, 3 outside 1..22.
  void RequireSlotNumber(int number) const;
  void Activate(int number);
  void DrawFrame(int top, int left, int width, int rows, int style, int attr);
  void DrawShadow(const Held& slot);
  void SaveCells(int top, int left, int width, int rows, std::vector<Cell>& into);
  void RestoreCells(int top, int left, int width, int rows, const std::vector<Cell>& from);

  Machine& m_;
  Kb& kb_;
  bool initialised_ = false;
  int soundMode_ = 1, shadowAttr_ = 7, monochrome_ = 0, accent_ = 15;
  std::array<Held, 26> slots_{};
  Active active_{};
  InfoLine info_{};
  bool force_ = false;
};

}  // namespace telorin
