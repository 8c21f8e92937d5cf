// Showing the current list's call log: a built-in pager for the viewer
// "TYPE", the configured outside program otherwise (on a UTF-8 terminal it
// reads a UTF-8 copy, removed when it ends).
#pragma once

#include <string>
#include <vector>

#include "program/flow.h"
#include "toolkit/codes.h"

namespace telorin {

namespace files {
class InFile;
class Sink;
}  // namespace files
struct Program;
class TextScreen;

// Lines the pager writes before it waits for a key.
constexpr int kPagerLines = 22;

// Writes text onto the screen as a teletype does: from the cursor on, in one
// attribute, wrapping after column 80 and scrolling the whole screen up when
// a line goes past row 25. Every byte shows as its CP437 character.
class Teletype {
 public:
  Teletype(TextScreen& screen, Colour attr) : screen_(screen), attr_(attr.code()) {}
  void Write(const std::string& text);
  void LineEnd();
  int Row() const { return row_; }
  // Moves to column 1 of `row`.
  void Home(int row);

 private:
  void ScrollUp();
  void ShowCursor();
  TextScreen& screen_;
  int attr_;
  int row_ = 1;
  int col_ = 1;  // 81 after a full row: the wrap waits for the next character
};

// What the name of an outside viewer's copy of the log adds to the log's name
// (before the process id; see files::ScratchCopy).
constexpr const char* kViewerCopySuffix = ".utf8";

// The log as an outside viewer on a UTF-8 terminal reads it (every CP437
// character in UTF-8, each line ended by LF), written as the log is read, a
// line at a time.
void WriteUtf8Log(files::InFile& log, files::Sink& out);

// The outside viewer's command: the words of the viewer setting (a program
// and its options, split at blanks; no shell) and the log's name as it is on
// disk.
std::vector<std::string> ViewerCommand(const std::string& viewer, const std::string& logName);

// Shows the log (nothing when there is none yet, or when the outside viewer's
// copy cannot be made), then reloads.
Step ViewLog(Program& p);

}  // namespace telorin
