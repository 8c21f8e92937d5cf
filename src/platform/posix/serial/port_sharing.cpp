/*
 * Passes a serial port between processes through a small pid file and two signals. A borrower
 * reads the note, sends SIGUSR1 and retries its open callback as the directory changes; closing a
 * port sends SIGUSR2 through the same note. Both paths are relative, so the processes must share a
 * working directory.
 */
#include "platform/posix/serial/port_sharing.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/clocks.h"

namespace telorin::serial {
namespace {

constexpr const char* kHolding = "holding";
constexpr const char* kWaiting = "waiting";

}  // namespace

std::optional<ListenerNote> ReadListenerNote() {
  std::vector<std::string> lines;
  try {
    const std::optional<std::string> note = files::ReadIfPresent(kListenerFile, 256);
    if (!note) return std::nullopt;
    lines = files::SplitLines(*note);
  } catch (const Failure&) {
    return std::nullopt;
  }
  if (lines.size() < 2) return std::nullopt;
  long long pid = 0;
  for (char c : lines[0]) {
    // Tested before multiplying, so pid cannot overflow: 2147483648 passes INT_MAX and is refused
    // at the next digit or below.
    if (c < '0' || c > '9' || pid > INT_MAX) return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  // An empty first line leaves 0, which kill would take as the whole process group.
  if (pid <= 0 || pid > INT_MAX || pid == getpid()) return std::nullopt;
  // Signal 0 only probes; EPERM still proves the process exists, under another user.
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return std::nullopt;
  return ListenerNote{static_cast<pid_t>(pid), lines[1] == kHolding};
}

void WriteListenerNote(bool holding) {
  files::Replace(kListenerFile,
                 std::to_string(getpid()) + "\n" + (holding ? kHolding : kWaiting) + "\n");
}

void RemoveListenerNote() {
  try {
    files::Remove(kListenerFile);
  } catch (const Failure&) {
    // gone already
  }
}

bool AskListenerToLetGo(const std::function<bool()>& tryOpen, int waitMs) {
  const std::optional<ListenerNote> note = ReadListenerNote();
  // A waiting listener has no port to give up.
  if (!note || !note->holding) return false;
  // Watched before the ask, so the listener's answer cannot be missed.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0) return false;
  if (inotify_add_watch(watch, ".", IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
    close(watch);
    return false;
  }
  bool opened = false;
  if (kill(note->pid, SIGUSR1) == 0) {
    const long long deadline = clocks::MonotonicMs() + waitMs;
    for (;;) {
      // Tried before the first sleep and once more after a timeout.
      if (tryOpen()) {
        opened = true;
        break;
      }
      const long long left = deadline - clocks::MonotonicMs();
      if (left <= 0) break;
      pollfd p{watch, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) > 0) {
        char events[4096];
        // Emptied until EAGAIN, or the leftovers would end the next poll at once.
        while (read(watch, events, sizeof events) > 0) {
        }
      }
    }
  }
  close(watch);
  return opened;
}

void TellListenerPortClosed() {
  // Called from a port's destructor: nothing may escape.
  try {
    // Sent whether the note says holding or waiting.
    if (const std::optional<ListenerNote> note = ReadListenerNote()) kill(note->pid, SIGUSR2);
  } catch (...) {
    // no note to be read: nobody to tell
  }
}

}  // namespace telorin::serial
