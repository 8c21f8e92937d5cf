// The machine on a real terminal: the screen is presented by diffing, keys and
// mouse reports are decoded from the terminal's input, and every wait blocks
// in poll(2). The terminal is in raw mode (signals kept) while the machine
// lives, and is put back on every way out: destruction, exit(), SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGABRT, the crash signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL), a hang-up, and Ctrl-Z (with a full repaint when the program
// continues). On a way out the program did not draw itself the cursor is left
// at the start of a fresh line below the picture. Output never blocks with the
// signals held: a terminal that does not read cannot keep them out. SIGXFSZ is
// ignored, so a file limit is a failing write. Only one machine can be open at
// a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/posix/serial/serial_device.h"
#include "platform/posix/terminal/key_decoder.h"
#include "platform/posix/terminal/mouse_tracker.h"
#include "platform/posix/terminal/renderer.h"
#include "platform/posix/terminal/terminal_caps.h"

namespace telorin {

class TerminalMachine final : public Machine {
 public:
  ~TerminalMachine() override;
  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;

  TextScreen& Screen() override { return screen_; }
  int ReadKey() override;
  void FlushKeyboard() override;
  bool MouseDetect() override { return mouseEnabled_; }
  MouseState Mouse() override;
  void SetMousePosition(int, int) override {}  // a terminal's pointer is the user's
  Millis MonotonicMs() override;
  LocalTime Now() override;
  Millis MsToNextSecond() override;
  void Beep() override;
  // A BEL, at most one per 100 ms, so a run of refused keys does not ring on.
  void Click() override;
  // Presents the screen, then blocks until terminal input, new bytes on an
  // open serial port, a signal (resize, continue), or the deadline. Returns at
  // once while mouse button changes wait for a caller that reads the mouse.
  // Ctrl-L repaints the whole terminal and waits on. When the terminal has
  // hung up the program ends here, as a SIGHUP ends it (exit status 129 when
  // SIGHUP is ignored).
  void Idle(Millis deadline) override;
  // On a terminal smaller than 80 x 25 this shows a notice instead; the
  // picture follows once the terminal is large enough. Keys and clicks that
  // come while the notice shows are discarded.
  void Present() override;
  std::unique_ptr<SerialPort> OpenSerialPort(int n, long baud) override;
  int RunOutside(const std::vector<std::string>& argv) override;
  bool Utf8Text() override { return utf8_; }
  // Writes the line to standard error when that is not a terminal.
  void Diagnose(const std::string& line) override;

  // Hands the terminal to an outside program in its normal modes, and takes
  // it back (raw again, repainted in full at the next Present).
  void ReleaseTerminal();
  void ReclaimTerminal();

  // Bytes written to the terminal so far.
  std::uint64_t BytesSent() const { return bytesSent_; }

 private:
  friend std::unique_ptr<TerminalMachine> OpenTerminal(std::string&);
  friend std::unique_ptr<TerminalMachine> OpenTerminalOn(int, int, const std::string&,
                                                         std::string&);
  // Opens on fds known to be terminals.
  static std::unique_ptr<TerminalMachine> Open(int inFd, int outFd, const std::string& term,
                                               std::string& error);
  TerminalMachine(int inFd, int outFd, int wakeFd, const terminal::TerminalCaps& caps);

  // Takes the news read so far (decoded keys and mouse reports, a key
  // sequence that timed out, signals); true when a key or mouse report came,
  // or the terminal was resized or the program continued. Reads nothing:
  // the terminal is read where poll reports input.
  bool Pump();
  // `readable`: poll said the terminal has input, so a read of nothing means
  // it is gone.
  void ReadInput(bool readable);
  void DrainWakePipe();
  void DropInput();      // decoded keys and mouse reports
  bool HandleSignals();  // true when the terminal was resized or the program continued
  void CheckSize();
  bool TooSmall() const { return rows_ < kScreenRows || cols_ < kScreenCols; }
  void Invalidate();
  // Shows the picture, or the size notice; true when the picture is shown.
  bool Draw();
  void ShowSizeNotice();
  void Write(const std::string& bytes);

  int inFd_;
  int outFd_;   // the terminal opened anew for writing without blocking
  int wakeFd_;  // read end of the self-pipe the signal handlers write to
  TextScreen screen_;
  terminal::Renderer renderer_;
  terminal::KeyDecoder decoder_;
  terminal::MouseTracker mouse_;
  bool mouseEnabled_;
  bool utf8_;              // the locale's character set is UTF-8
  serial::PortSet ports_;  // the open serial ports, drained while waiting
  std::uint64_t bytesSent_ = 0;
  int rows_ = kScreenRows;
  int cols_ = kScreenCols;
  bool resizeAsked_ = false;
  bool noticeShown_ = false;
  bool released_ = false;
  bool gone_ = false;          // the terminal hung up
  bool mouseRead_ = false;     // Mouse() was called since the last Idle
  bool repaintAsked_ = false;  // Ctrl-L
  bool polled_ = false;        // a wait polled the terminal since the last key read
  Millis lastClick_ = -1000;
};

// Opens the machine on standard input and output. Both must be terminals,
// TERM must be set, not "dumb", and known to the terminal database; otherwise
// nullptr and one line of text in `error` for the user.
std::unique_ptr<TerminalMachine> OpenTerminal(std::string& error);

// The same on given fds and terminal type (tests open it on a pseudo-terminal).
std::unique_ptr<TerminalMachine> OpenTerminalOn(int inFd, int outFd, const std::string& term,
                                                std::string& error);

}  // namespace telorin
