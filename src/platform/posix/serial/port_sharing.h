// Sharing one modem between telorin-listen and qd321 in a data directory.
//
// The listener keeps "telorin-listen.pid" in the directory: its pid and
// whether it holds the port now ("holding") or waits for it ("waiting"),
// replaced atomically at every change. A program that finds the port locked
// while the listener holds it sends the listener SIGUSR1 and sleeps on an
// inotify watch of the directory until the port opens or 2 s have passed; the
// listener closes the port and rewrites the file ("waiting"), which wakes it.
// Every program of ours that closes a port while the file names a live
// listener sends it SIGUSR2; the listener also watches the borrower's exit
// (pidfd). Either wakes it to take the port back. Nobody polls.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace telorin::serial {

constexpr const char* kListenerFile = "telorin-listen.pid";

struct ListenerNote {
  pid_t pid = 0;
  bool holding = false;
};

// The note of a live listener other than this process, in the working
// directory; none when there is no such file or its process is gone.
std::optional<ListenerNote> ReadListenerNote();
// Writes this process's note (atomically); RemoveListenerNote takes it away.
void WriteListenerNote(bool holding);
void RemoveListenerNote();

// A port found locked: asks a listener that holds it to let go, then waits
// (without polling) until `tryOpen` succeeds or `waitMs` pass. False when no
// listener holds the port or it was not let go in time.
bool AskListenerToLetGo(const std::function<bool()>& tryOpen, int waitMs);

// Tells a listener of the directory that a port was closed. Never throws.
void TellListenerPortClosed();

}  // namespace telorin::serial
