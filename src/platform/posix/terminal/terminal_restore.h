// The terminal's way back: what puts it back as it was found, kept where the
// signal handlers, exit() and a hang-up reach it, and those handlers. One
// terminal is held at a time. What a handler runs only reads memory set up
// beforehand and calls write(2), poll(2), tcsetattr(3), fcntl(2) and the
// signal calls: it is async-signal-safe.
//
// While the terminal is held: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGABRT
// restore it and end the program as the signal does; SIGSEGV, SIGBUS, SIGFPE
// and SIGILL restore it and hand over to the disposition from before; SIGTSTP
// restores it, stops, and takes it back when continued; SIGWINCH and SIGCONT
// are noted and wake the self-pipe; SIGXFSZ is ignored. A signal the program
// was started to ignore stays ignored.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>

namespace telorin::terminal {

// The terminal to hold and how it was found.
struct RestoreSetup {
  int inFd = -1;          // where its modes are set
  int outFd = -1;         // written without blocking
  bool outOwned = false;  // outFd was opened for the hold: closed when it ends
  int outFlags = -1;      // when not -1, the shared outFd's flags, put back on every way out
  int wakeFd = -1;        // write end of the self-pipe the handlers wake; closed when the hold ends
  termios original{};
};

// True from ArmRestore to DisarmRestore.
bool TerminalHeld();

// The bytes that put the screen modes back and those that set them up; false
// when they do not fit the handlers' fixed room.
bool SetModeBytes(const std::string& restore, const std::string& enter);

// Takes the terminal: installs the handlers and the restore at exit, sets raw
// mode (signals kept) and writes the enter bytes. Returns the bytes written.
std::size_t ArmRestore(const RestoreSetup& setup);

// Raw mode and the enter bytes again, after the terminal may have been used
// meanwhile (the program was stopped). Returns the bytes written.
std::size_t EnterAgain();

// Ends the hold: when `restore`, the terminal is put back first, `wayOut`
// leaving the cursor on a fresh line below the picture (or the size notice).
// Removes the handlers; closes the wake pipe's write end and an owned outFd.
void DisarmRestore(bool restore, bool wayOut);

// Hands the terminal to an outside program in its normal modes (`restore`:
// put it back first) with the ignored signals as before; and takes it back.
// While lent, Ctrl-C and Ctrl-\ are the outside program's.
void LendTerminal(bool restore);
void TakeBackTerminal();

// Ends the program as a SIGHUP does, restoring what it can first; with SIGHUP
// ignored the exit status is 128 + SIGHUP all the same.
[[noreturn]] void EndAsHungUp();

// What the machine and the handlers tell each other.
void NoteWriting(bool midOutput);  // a frame is partly written: a restore cancels it first
void NoteCursorShapeSent();        // the restore puts the terminal's own shape back
void NoteNoticeRows(int rows);     // rows of the size notice shown; 0 = the picture
bool ContinuedPending();           // continued since the last TakeContinued
bool TakeContinued();
bool TakeResized();

}  // namespace telorin::terminal
