#!/usr/bin/env python3
"""Endurance of the real qd321 on the simulated modem: thousands of dial
attempts in one run (busy, no answer, no dial tone, redial, give up, calls
taken with ENTER and ended with ESC, each logged), with the resident memory,
the stack and the open descriptors sampled as it goes. Prints figures; exits
non-zero when the run breaks down, memory or descriptors grow, or the log or
the list is not whole.

  endurance.py BUILD_DIR [ATTEMPTS] [SECONDS]

Every wait the dial loop has is cut short with ENTER the moment the modem
has received the command that starts it (or the result is on the screen), so
an attempt takes a few hundredths of a second. The run stops at ATTEMPTS
dial commands or after SECONDS, whichever comes first."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "proof"))
import tui  # noqa: E402

REDIALS = 9  # redials of a failing number before giving up with ESC
FAILING = [("Busy", "note-busy", "555-0101", "Busy!"),
           ("NoAnswer", "note-noanswer", "555-0102", "No answer."),
           ("NoTone", "note-notone", "555-0103", "No dial tone.")]
RING = ("Ring", "note-ring", "555-0100")
STALL_SECONDS = 20


def status(pid):
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    kb = lambda k: int(fields.get(k, "0 kB").split()[0])
    return {"rss": kb("VmRSS"), "hwm": kb("VmHWM"), "stk": kb("VmStk"),
            "fds": len(os.listdir("/proc/%d/fd" % pid))}


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return (int(parts[11]) + int(parts[12])) / os.sysconf("SC_CLK_TCK")


class Run:
    def __init__(self, build, work, attempts, seconds):
        self.build, self.work = build, work
        self.target, self.budget = attempts, seconds
        self.attempts = 0      # dial commands the modem received
        self.talks = 0         # calls taken with ENTER and ended with ESC
        self.giveups = 0
        self.unplanned = 0     # calls a late ENTER took up (logged all the same)
        self.samples = []
        self.pending = b""

    def setup(self):
        d = self.work
        with open(os.path.join(self.build, "title.dat"), "rb") as f:
            open(os.path.join(d, "title.dat"), "wb").write(f.read())
        entries = [RING] + [e[:3] for e in FAILING]
        open(os.path.join(d, "qd.lst"), "wb").write(
            b"".join(tui.record(n, 0, note, num) for n, note, num in entries))
        open(os.path.join(d, "qd.cnf"), "wb").write(tui.config_bytes())
        self.modem_log = os.path.join(d, "modem.log")
        open(self.modem_log, "wb").close()
        self.modem = subprocess.Popen(
            [os.path.join(self.build, "telorin-modem"), "--dir", d, "--delay", "20", "--log",
             self.modem_log], stdout=subprocess.PIPE)
        self.modem.stdout.readline()  # "ready ..." once the link is there
        self.log_fd = os.open(self.modem_log, os.O_RDONLY)
        self.ui = tui.Tui(os.path.join(self.build, "qd321"), d, "endurance")
        if not self.ui.wait_for("Total entries: 4"):
            raise SystemExit("qd321 did not show its list:\n" + self.ui.text())

    def commands(self):
        """Modem commands received since the last call."""
        self.pending += os.read(self.log_fd, 65536)
        *done, self.pending = self.pending.split(b"\r")
        return done

    def sample(self, dialing=True):
        """At every 100th dial command (the port open), and on the main list
        (the port closed) at the start and the end."""
        s = status(self.ui.pid)
        s["attempt"] = self.attempts
        s["dialing"] = dialing
        self.samples.append(s)

    def select(self, note):
        """Moves the main list's highlight to the entry with that note."""
        for _ in range(12):
            info = self.ui.row(25)
            if note in info:
                return
            order = [RING[1]] + [e[1] for e in FAILING]
            here = next((i for i, n in enumerate(order) if n in info), 0)
            self.ui.key("Down" if order.index(note) > here else "Up")
            end = time.monotonic() + 3
            while self.ui.row(25) == info and time.monotonic() < end:
                time.sleep(0.005)
        raise SystemExit("could not highlight %s:\n%s" % (note, self.ui.text()))

    def session(self, kind):
        """One dial loop from the main list back to it. kind: an entry of
        FAILING (redialed, then given up) or RING (taken, talked, logged)."""
        ring = kind is RING
        self.select(kind[1])
        self.ui.key("Enter")
        tries = 0          # dial commands in this session
        acted = -1         # the try whose result or call window was answered
        talking = False
        last_progress = time.monotonic()
        while True:
            for cmd in self.commands():
                last_progress = time.monotonic()
                if cmd == b"ATH0" or cmd.startswith(b"AT S7="):
                    self.ui.key("Enter")  # the hang-up's or the init string's wait
                elif cmd.startswith(b"ATDT"):
                    tries += 1
                    self.attempts += 1
                    if self.attempts % 100 == 0:
                        self.sample()
                    self.ui.key("Enter")  # the wait while the modem dials
            screen = self.ui.screen()
            bottom = screen[24] if len(screen) == 25 else ""
            text = "\n".join(screen)
            if "Modem doesn't respond" in bottom or "PROBLEM!" in text:
                raise SystemExit("problem on screen after %d attempts:\n%s" % (self.attempts, text))
            if "ENTER=dial  F1=options" in text and ("Calls:" in bottom) and tries > 0 and \
                    "Try #" not in text:
                return  # back on the main list
            if "Press ESC when your call is done." in text and not talking:
                talking = True
                if not ring:
                    self.unplanned += 1
                else:
                    self.talks += 1
                self.ui.key("Escape")
                last_progress = time.monotonic()
            elif ring and tries > acted and "- Lift phone and press ENTER to talk." in text and \
                    "Dialing..." not in bottom:
                acted = tries
                self.ui.key("Enter")
                last_progress = time.monotonic()
            elif not ring and tries > acted and kind[3] in bottom:
                acted = tries
                if tries > REDIALS:
                    self.giveups += 1
                    self.ui.key("Escape")
                else:
                    self.ui.key("Enter")
                last_progress = time.monotonic()
            if time.monotonic() - last_progress > STALL_SECONDS:
                raise SystemExit("no progress for %d s after %d attempts:\n%s" %
                                 (STALL_SECONDS, self.attempts, text))
            time.sleep(0.002)

    def run(self):
        self.setup()
        start = time.monotonic()
        self.sample(False)
        i = 0
        while self.attempts < self.target and time.monotonic() - start < self.budget:
            self.session(FAILING[i % len(FAILING)])
            self.session(RING)
            i += 1
        self.elapsed = time.monotonic() - start
        self.sample(False)
        self.cpu = cpu_seconds(self.ui.pid)
        self.ui.keys("F3")
        self.ui.wait_gone()
        self.ui.close()
        self.modem.terminate()
        self.modem.wait()

    def report(self):
        ok = True
        print("endurance: %d dial attempts in %.0f s (%.1f attempts/s), %d calls taken and "
              "logged (%d by a late ENTER), %d given up; qd321 CPU %.1f s" %
              (self.attempts, self.elapsed, self.attempts / self.elapsed, self.talks + self.unplanned,
               self.unplanned, self.giveups, self.cpu))
        print("  attempt   VmRSS kB  VmHWM kB  VmStk kB  open fds")
        step = max(1, len(self.samples) // 12)
        shown = self.samples[:-1:step] + [self.samples[-1]]
        for s in shown:
            print("  %7d  %9d %9d %9d %9d  %s" % (s["attempt"], s["rss"], s["hwm"], s["stk"],
                                                s["fds"], "dialing" if s["dialing"] else "main list"))
        first, last = self.samples[0], self.samples[-1]
        print("  main list before and after: VmRSS %d -> %d kB, fds %d -> %d" %
              (first["rss"], last["rss"], first["fds"], last["fds"]))
        if last["fds"] != first["fds"]:
            print("FAIL: descriptors left open")
            ok = False
        steady = [s for s in self.samples
                  if s["dialing"] and s["attempt"] >= min(1000, self.attempts // 10)]
        if len(steady) >= 2:
            rss = [s["rss"] for s in steady]
            fds = {s["fds"] for s in steady}
            stk = {s["stk"] for s in steady}
            growth = steady[-1]["rss"] - steady[0]["rss"]
            print("  from attempt %d on: VmRSS %d..%d kB (end - start %+d kB), VmStk %s kB, fds %s" %
                  (steady[0]["attempt"], min(rss), max(rss), growth, sorted(stk), sorted(fds)))
            # A leak of even a few bytes per attempt shows over thousands of them.
            if max(rss) - min(rss) > 256 or len(fds) != 1 or len(stk) != 1:
                print("FAIL: memory, stack or descriptors grew")
                ok = False
        else:
            print("FAIL: too few attempts to judge growth")
            ok = False

        log = open(os.path.join(self.work, "qd.log"), "rb").read()
        records = tui.parse_log(log)
        calls = self.talks + self.unplanned
        if records is None:
            print("FAIL: qd.log is not its header and whole records")
            ok = False
        else:
            numbers = {r[2] for r in records}
            print("  qd.log: %d bytes, %d whole records, numbers %s" %
                  (len(log), len(records), sorted(n.decode() for n in numbers)))
            if len(records) != calls:
                print("FAIL: %d calls taken, %d records" % (calls, len(records)))
                ok = False
        entries = tui.parse_list(open(os.path.join(self.work, "qd.lst"), "rb").read())
        if entries is None:
            print("FAIL: qd.lst does not parse")
            ok = False
        else:
            counted = sum(e[1] for e in entries)
            print("  qd.lst: %d entries, calls counted %d" % (len(entries), counted))
            if len(entries) != 4 or counted != calls:
                print("FAIL: the list lost entries or counts")
                ok = False
        return ok


def main():
    build = os.path.abspath(sys.argv[1])
    attempts = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 600
    with tempfile.TemporaryDirectory() as work:
        run = Run(build, work, attempts, seconds)
        try:
            run.run()
        finally:
            if hasattr(run, "ui"):
                run.ui.close()
            if hasattr(run, "modem") and run.modem.poll() is None:
                run.modem.terminate()
        sys.exit(0 if run.report() else 1)


if __name__ == "__main__":
    main()
