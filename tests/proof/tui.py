"""Drives the real qd321 in tmux (80x25) and reads its files with the
program's own rules. Shared by the proof tests and the long benchmarks."""

import os
import re
import shutil
import signal
import subprocess
import time

ROWS, COLS = 25, 80


class Tui:
    """One qd321 in a tmux server of its own, started in `cwd`."""

    def __init__(self, command, cwd, name="proof"):
        self.sock = "telorin-%s-%d-%d" % (name, os.getpid(), time.monotonic_ns())
        self.cwd = cwd
        # The pane stays, with what the program left on it, after it ends.
        self.tmux("-f", "/dev/null", "start-server", ";", "set", "-g", "remain-on-exit", "on", ";",
                  "new-session", "-d", "-s", "p", "-x", str(COLS), "-y", str(ROWS), "-c", cwd,
                  "exec " + command)
        self.pid = int(self.tmux("display", "-p", "-t", "p", "#{pane_pid}").strip())

    def tmux(self, *args, check=True):
        r = subprocess.run(["tmux", "-L", self.sock, *args], capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (args[0], r.stderr.strip()))
        return r.stdout

    def screen(self):
        out = self.tmux("capture-pane", "-p", "-t", "p", check=False)
        return out.split("\n")[:ROWS]

    def text(self):
        return "\n".join(self.screen())

    def row(self, n):
        rows = self.screen()
        return rows[n - 1] if len(rows) >= n else ""

    def key(self, k):
        self.tmux("send-keys", "-t", "p", k, check=False)

    def keys(self, *ks, gap=0.15):
        for k in ks:
            self.key(k)
            time.sleep(gap)

    def wait_for(self, text, timeout=15.0):
        """True once the screen shows `text` (a fixed string)."""
        end = time.monotonic() + timeout
        while True:
            if text in self.text():
                return True
            if time.monotonic() >= end:
                return False
            time.sleep(0.02)

    def wait_ready(self, text, timeout=15.0):
        """wait_for, then a moment for the screen to take keys: what is typed
        before a list or form has opened is discarded."""
        if not self.wait_for(text, timeout):
            return False
        time.sleep(0.3)
        return True

    def alive(self):
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            return False
        # A process that has ended but is not yet reaped counts as gone.
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def wait_gone(self, timeout=10.0):
        """True once the program has ended and tmux has reaped it: only then
        does its process id stop answering, as a program started next (which
        clears what a killed writer left) needs."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if not os.path.exists("/proc/%d" % self.pid):
                return True
            time.sleep(0.01)
        return not self.alive()

    def kill(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def close(self):
        self.tmux("kill-server", check=False)
        # The server that went away may leave its socket behind.
        base = os.environ.get("TMUX_TMPDIR") or "/tmp"
        try:
            os.unlink(os.path.join(base, "tmux-%d" % os.getuid(), self.sock))
        except OSError:
            pass


def have_tmux():
    return shutil.which("tmux") is not None


# --- Files, as the program writes and reads them ---------------------------

NAME_WIDTH, NOTE_WIDTH, NUMBER_WIDTH = 36, 60, 60


def split_lines(data):
    """CR LF, a bare CR or a bare LF end a line; an empty tail is no line."""
    lines = re.split(rb"\r\n|\r|\n", data)
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def record(name, calls, note, number):
    return (("%-36s" % name)[:36] + (" %d" % calls if calls >= 0 else "%d" % calls) + "\r\n" +
            ("%-60s" % note)[:60] + "\r\n" + ("%-60s" % number)[:60] + "\r\n").encode("cp437")


def parse_list(data):
    """The entries of a list file as (name, calls, note, number), or None when
    the program would not load it whole (it ends inside an entry)."""
    lines = split_lines(data)
    if len(lines) % 3 != 0:
        return None
    entries = []
    for i in range(0, len(lines), 3):
        first, note, number = lines[i:i + 3]
        m = re.match(rb" *([+-]?\d+)", first[36:])
        entries.append((first[:36].rstrip(b" "), int(m.group(1)) if m else 0, note,
                        number.rstrip(b" ")))
    return entries


def config_bytes(baud="9600", redial=1, notes=0, redial_pause="0", viewer="TYPE"):
    lines = ["1", baud, viewer, "T", "2", "AT S7=45 M1 X4 V1 Q0 L3", "ATH0", ""]
    lines += [""] * 10 + [redial_pause, "", "0-", ""]
    opts = [0, 0, 0, redial, notes]
    return "".join(l + "\r\n" for l in lines).encode() + b"".join(
        b" %d \r\n" % o for o in opts)


def parse_config(data):
    """The 27 lines of qd.cnf, or None when the program would not take it
    (fewer than 27 lines, or lines not ending in CR LF)."""
    if not data.endswith(b"\r\n"):
        return None
    lines = split_lines(data)
    if len(lines) < 27 or data.count(b"\r\n") != len(lines):
        return None
    return lines[:27]


LOG_HEADER = ("Name" + " " * 41 + "Date           Time" + "       Length\r\n").encode() + \
    b"\xcd" * 78 + b"\r\n"
_D = rb"[O1-9]"   # a digit, zero written as the letter O
_RECORD = re.compile(rb"(.{36}) {2}[ >] {2}[A-Z][a-z]{2} [ 1-3]" + _D + rb", " + _D + rb"{4}   "
                     rb"[ 1]" + _D + rb":[O1-5]" + _D + rb":[O1-5]" + _D + rb" [ap]m   " +
                     _D + rb"{2}:[O1-5]" + _D + rb":[O1-5]" + _D + rb"$")


def parse_log(data):
    """The records of a call log as lists of lines, or None when the log is not
    its header followed by whole records (each ending in CR LF)."""
    if data == b"":
        return []
    if not data.startswith(LOG_HEADER) or not data.endswith(b"\r\n"):
        return None
    lines = data[len(LOG_HEADER):].split(b"\r\n")[:-1]
    records = []
    i = 0
    while i < len(lines):
        if lines[i] != b"" or i + 2 >= len(lines):
            return None
        if not _RECORD.match(lines[i + 1]) or not lines[i + 2].startswith(b"  Telephone number: "):
            return None
        rec = lines[i:i + 3]
        i += 3
        while i < len(lines) and lines[i].startswith(b"  "):
            rec.append(lines[i])
            i += 1
        records.append(rec)
    return records


# --- The simulated modem -------------------------------------------------

class Modem:
    """telorin-modem behind "COM1" in `directory`, with its log of received
    bytes read as commands."""

    def __init__(self, build, directory, delay_ms=20):
        self.log = os.path.join(directory, ".modem-%d.log" % os.getpid())
        open(self.log, "wb").close()
        self.proc = subprocess.Popen(
            [os.path.join(build, "telorin-modem"), "--dir", directory, "--delay", str(delay_ms),
             "--log", self.log], stdout=subprocess.PIPE)
        self.proc.stdout.readline()  # "ready ..." once the link is in place
        self.fd = os.open(self.log, os.O_RDONLY)
        self.pending = b""

    def commands(self):
        """The commands received since the last call."""
        self.pending += os.read(self.fd, 65536)
        *done, self.pending = self.pending.split(b"\r")
        return done

    def stop(self):
        os.close(self.fd)
        self.proc.terminate()
        self.proc.wait()


def take_call(ui, modem, timeout=20.0):
    """From the main list with a ringing number highlighted: dials it, cutting
    every wait short with ENTER as soon as the modem has the command that
    starts it, takes the call and stops in the talk phase. True when the talk
    phase is on the screen."""
    modem.commands()
    ui.key("Enter")
    end = time.monotonic() + timeout
    dialed = taken = False
    while time.monotonic() < end:
        for cmd in modem.commands():
            if cmd == b"ATH0" or cmd.startswith(b"AT S7=") or cmd.startswith(b"ATDT"):
                dialed = dialed or cmd.startswith(b"ATDT")
                ui.key("Enter")
        text = ui.text()
        if "Press ESC when your call is done." in text:
            return True
        if dialed and not taken and "- Lift phone and press ENTER to talk." in text and \
                "Dialing..." not in text:
            taken = True
            ui.key("Enter")
        time.sleep(0.005)
    return False
