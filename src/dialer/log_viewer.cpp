#include "dialer/log_viewer.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/problem_screen.h"
#include "screens/startup.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr const char* kBuiltInViewer = "TYPE";
constexpr const char* kPressAnyKey = "Press any key to continue...";
constexpr Colour kPagerColour = ColourFor(Purpose::kWindow);

// The pause between pages and at the end; false when the reader pressed ESC
// to leave.
bool WaitForReader(Program& p, Teletype& tty) {
  tty.Write(kPressAnyKey);
  return p.tk.kb.WaitKey() != key::kEsc;
}

// Pages the log as it is read, a line at a time: a log of any size opens at
// once and takes no more memory than a line.
Step Page(Program& p, files::InFile& log) {
  Teletype tty(p.machine.Screen(), kPagerColour);
  tty.Home(1);
  int counter = 0;
  LineReader lines = log.Lines();
  std::string line;
  while (lines.Next(line)) {
    tty.Write(line);
    tty.LineEnd();
    if (++counter < kPagerLines) continue;
    counter = 0;
    const int row = tty.Row();
    if (!WaitForReader(p, tty)) return ReloadAndShowList;
    tty.Home(row);
    tty.Write(std::string(80, ' '));
    tty.Home(row);
  }
  if (counter != 0) WaitForReader(p, tty);
  return ReloadAndShowList;
}

}  // namespace

void Teletype::Write(const std::string& text) {
  for (char c : text) {
    // Wrapping before the write, not after it, lets a line of exactly 80 characters followed by
    // LineEnd take one row instead of two.
    if (col_ > kScreenCols) LineEnd();
    screen_.At(row_, col_++) = Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(attr_)};
  }
  ShowCursor();
}

void Teletype::LineEnd() {
  col_ = 1;
  if (row_ == kScreenRows) {
    ScrollUp();
  } else {
    ++row_;
  }
  ShowCursor();
}

void Teletype::Home(int row) {
  row_ = row;
  col_ = 1;
  ShowCursor();
}

void Teletype::ScrollUp() {
  // Top to bottom, so that each row is read before it is overwritten.
  for (int r = 1; r < kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) screen_.At(r, c) = screen_.At(r + 1, c);
  }
  for (int c = 1; c <= kScreenCols; ++c) {
    screen_.At(kScreenRows, c) = Cell{' ', static_cast<std::uint8_t>(attr_)};
  }
}

// The column can be 81 while a wrap is pending; only the visible cursor is held at 80.
void Teletype::ShowCursor() { screen_.SetCursor(row_, col_ > kScreenCols ? kScreenCols : col_); }

void WriteUtf8Log(files::InFile& log, files::Sink& out) {
  LineReader lines = log.Lines();
  std::string line;
  while (lines.Next(line)) {
    out.Write(Utf8FromCp437(line));
    out.Write("\n");
  }
}

std::vector<std::string> ViewerCommand(const std::string& viewer, const std::string& logName) {
  std::vector<std::string> argv;
  std::size_t at = viewer.find_first_not_of(' ');
  while (at != std::string::npos) {
    std::size_t end = viewer.find(' ', at);
    argv.push_back(viewer.substr(at, end == std::string::npos ? end : end - at));
    // After the last word `end` is npos, and a search from there finds nothing, which ends the
    // loop. Runs of blanks give no empty words: "A  /B" becomes "A" and "/B", then the log's name.
    at = viewer.find_first_not_of(' ', end);
  }
  if (argv.empty()) argv.push_back(viewer);  // no program: it cannot be started
  argv.push_back(files::ResolveName(logName));
  return argv;
}

Step ViewLog(Program& p) {
  p.Arm(ReloadAndShowList);
  p.port.reset();  // every file closed
  // No log yet: the failure to open it ends the operation through the trap.
  files::InFile log(LogFileName(p));
  const bool builtIn = p.settings().viewer == kBuiltInViewer;
  const std::string& logName = log.Name();
  // Made before anything is cleared, so a copy that cannot be made goes back
  // to the list through the trap.
  std::optional<files::ScratchCopy> copy;
  if (!builtIn && p.machine.Utf8Text()) {
    copy.emplace(logName + kViewerCopySuffix,
                 [&log](files::Sink& out) { WriteUtf8Log(log, out); });
  }
  p.Arm(MissingFilesScreen);
  for (PhoneEntry& e : p.phoneList.entries) {
    e.name.clear();
    e.note.clear();
    e.number.clear();
  }
  ClearScreen(p, kPagerColour);
  if (builtIn) return Page(p, log);
  p.machine.RunOutside(ViewerCommand(p.settings().viewer, copy ? copy->Name() : logName));
  p.tk.kb.MouseOn(1);
  return ReloadAndShowList;
}

}  // namespace telorin
