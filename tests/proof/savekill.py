#!/usr/bin/env python3
"""Kills the real qd321 with SIGKILL while it saves, and checks that every
file is then the old one or the new one, whole, and that what a killed save
leaves behind is gone after the next start.

  savekill.py BUILD_DIR [--random N] [--points] [--seed S] [--actions a,b]

--random N: N runs in turn over the actions, each killed a random time after
  the key that starts the save has been sent (up to 1.5 times the time the
  save was seen to take from then on in a run left alone).
--points: with strace, one run for every save step of every action (each
  fsync, linkat, rename, unlink, ftruncate the action makes), the kill
  injected as the program enters that system call.
Actions: config (F6), add (entry editor), remove (F10), sort, log (the end
of a call: the log record, then the list). Exit 77 when it cannot run here."""

import argparse
import os
import random
import re
import shutil
import sys
import tempfile
import time

import tui

SKIP = 77
TRACED = ["fsync", "linkat", "rename", "unlink", "ftruncate"]
ENTRIES = [("Mallory", 3, "third", "555-0100"), ("alice", 1, "first", "555-0101"),
           ("Zed", 0, "last", "555-0102"), ("bob", 7, "second", "555-0103")]
ADDED = ("Added Person", 0, "added note", "555-0199")
LOG_RECORD = (b"\r\n" + b"Somebody".ljust(41) + b"Dec 24, 2O26    9:3O:O1 pm   OO:O1:O2\r\n"
              b"  Telephone number: 555-0100\r\n")


def list_bytes(entries):
    return b"".join(tui.record(*e) for e in entries)


class Action:
    def __init__(self, name, files, menu=None):
        self.name, self.files, self.menu = name, files, menu


def initial(action, variant):
    """The files before the run: name -> bytes (absent names are not there)."""
    files = {"title.dat": None, "qd.cnf": tui.config_bytes(redial=1),
             "qd.lst": list_bytes(ENTRIES)}
    if action == "log" and variant % 2 == 1:
        files["qd.log"] = tui.LOG_HEADER + LOG_RECORD
    return files


def drive(ui, action, modem):
    """Brings the program to the key that starts the save; returns that key
    and the text that shows the save is over."""
    if action == "config":
        return "F6", "Redial:         No    F6"
    if action == "add":
        ui.keys("F1", "A", "Enter")
        if not ui.wait_for("Add to Telorin's list"):
            raise RuntimeError("no entry editor")
        ui.keys(ADDED[0], "Enter", ADDED[2], "Enter", ADDED[3])
        return "F1", "Total entries: 5"
    if action == "remove":
        ui.keys("F1", "R", "Enter")
        if not ui.wait_for("F10=delete"):
            raise RuntimeError("no remove screen")
        time.sleep(0.2)
        return "F10", "Total entries: 3"
    if action == "sort":
        ui.keys("F1", "S", "Enter")
        if not ui.wait_for("Name - Ascending Order"):
            raise RuntimeError("no sort screen")
        time.sleep(0.2)
        return "Enter", "Total entries: 4"
    if action == "log":
        if not tui.take_call(ui, modem):
            raise RuntimeError("no talk phase")
        return "Escape", "Total entries: 4"
    raise ValueError(action)


def expected(action, before):
    """For each file the action may change: the contents it may have after
    the run (None: absent)."""
    lst, cnf = before["qd.lst"], before["qd.cnf"]
    if action == "config":
        lines = cnf.split(b"\r\n")
        lines[25] = b" 0 "
        return {"qd.cnf": [cnf, b"\r\n".join(lines)]}
    if action == "add":
        return {"qd.lst": [lst, lst + tui.record(*ADDED)]}
    if action == "remove":
        return {"qd.lst": [lst, list_bytes(ENTRIES[1:])]}
    if action == "sort":
        ordered = sorted(ENTRIES, key=lambda e: e[0].lower())
        return {"qd.lst": [lst, list_bytes(ordered)], "qd.old": [None, lst]}
    if action == "log":
        called = [(n, c + (1 if n == "Mallory" else 0), note, num) for n, c, note, num in ENTRIES]
        return {"qd.lst": [lst, list_bytes(called)]}
    raise ValueError(action)


def read(d, name):
    path = os.path.join(d, name)
    return open(path, "rb").read() if os.path.exists(path) else None


def leftovers(d):
    return sorted(n for n in os.listdir(d) if re.match(r"^\..*\.tmp$", n))


def check(d, action, before):
    """'old', 'new' or 'mixed' (some files new), or a failure message."""
    exp = expected(action, before)
    states = []
    for name, choices in exp.items():
        got = read(d, name)
        if got not in choices:
            return "FAIL %s: %s is neither the old nor the new file (%r)" % (
                action, name, got[:200] if got else got)
        states.append(choices.index(got))
    if tui.parse_config(read(d, "qd.cnf")) is None:
        return "FAIL %s: qd.cnf does not have 27 whole lines" % action
    if tui.parse_list(read(d, "qd.lst")) is None:
        return "FAIL %s: qd.lst does not parse" % action
    if action == "sort" and read(d, "mardow.tmp") not in (None, b""):
        return "FAIL sort: mardow.tmp holds %r" % read(d, "mardow.tmp")[:100]
    if action == "sort" and states[0] == 1 and states[1] == 0:
        return "FAIL sort: the sorted list is in place but the previous one was not kept"
    if action == "log":
        log = read(d, "qd.log") or b""
        records = tui.parse_log(log)
        old = before.get("qd.log") or b""
        if records is None:
            return "FAIL log: qd.log is not its header and whole records: %r" % log[-300:]
        old_records = len(tui.parse_log(old))
        if not log.startswith(old):
            return "FAIL log: the old records are not kept"
        if len(records) not in (old_records, old_records + 1):
            return "FAIL log: %d records after %d" % (len(records), old_records)
        if states[0] == 1 and len(records) == old_records:
            return "FAIL log: the call was counted but not logged"
        states.append(1 if len(records) > old_records else 0)
    if all(s == 0 for s in states):
        return "old"
    if all(s == 1 for s in states):
        return "new"
    return "mixed"


def quit(ui):
    """F3 on the main list until the program has ended: a key typed before
    the list has opened is discarded."""
    for _ in range(50):
        ui.key("F3")
        if ui.wait_gone(0.2):
            return


class Harness:
    def __init__(self, build):
        self.build = build
        self.work = tempfile.mkdtemp(prefix="telorin-savekill-")
        self.modem = tui.Modem(build, self.work)
        self.title = open(os.path.join(build, "title.dat"), "rb").read()
        self.outcomes = {}
        self.failures = []
        self.cleaned = 0

    def reset(self, files):
        for n in os.listdir(self.work):
            if n not in ("COM1",) and not n.startswith(".modem-"):
                os.unlink(os.path.join(self.work, n))
        for name, data in files.items():
            with open(os.path.join(self.work, name), "wb") as f:
                f.write(self.title if name == "title.dat" else data)
        os.chmod(os.path.join(self.work, "qd.cnf"), 0o600)

    def start(self, prefix="", keys_next=True):
        ui = tui.Tui(prefix + os.path.join(self.build, "qd321"), self.work, "savekill")
        ready = ui.wait_ready if keys_next else ui.wait_for
        if not ready("Total entries:"):
            text = ui.text()
            ui.close()
            raise RuntimeError("qd321 did not show its list:\n" + text)
        return ui

    def one(self, action, variant, kill):
        """kill(ui) kills the program after the trigger; returns what it left."""
        before = initial(action, variant)
        self.reset(before)
        before = {n: read(self.work, n) for n in before}
        ui = self.start(kill.prefix)
        try:
            trigger, _ = drive(ui, action, self.modem)
            kill.after(ui, trigger)
            if not ui.wait_gone(10):
                ui.kill()
                ui.wait_gone(5)
        finally:
            ui.close()
        outcome = check(self.work, action, before)
        left = leftovers(self.work)
        # The next start clears what the killed save left behind.
        ui = self.start(keys_next=False)
        quit(ui)
        ui.close()
        still = leftovers(self.work)
        if left and not still:
            self.cleaned += 1
        if still:
            outcome = "FAIL %s: left after the next start: %s" % (action, still)
        key = (action, kill.name)
        if kill.name == "count" and outcome != "new" and not outcome.startswith("FAIL"):
            outcome = "FAIL %s: the save left alone did not give the new files (%s)" % (
                action, outcome)
        if outcome.startswith("FAIL"):
            self.failures.append("%s [%s]" % (outcome, kill.name))
            outcome = "FAIL"
        self.outcomes.setdefault(key, {}).setdefault(outcome, 0)
        self.outcomes[key][outcome] += 1

    def calibrate(self, action):
        """Seconds from the trigger key to the end of the save, left alone."""
        before = initial(action, 0)
        self.reset(before)
        ui = self.start()
        try:
            trigger, done = drive(ui, action, self.modem)
            names = list(expected(action, before))
            stamp = {n: os.stat(os.path.join(self.work, n)).st_mtime_ns
                     if os.path.exists(os.path.join(self.work, n)) else 0 for n in names}
            ui.key(trigger)
            t0 = time.monotonic()  # as in a killed run: the key is on its way
            last = None
            end = t0 + 10
            while time.monotonic() < end:
                for n in names:
                    p = os.path.join(self.work, n)
                    if os.path.exists(p) and os.stat(p).st_mtime_ns != stamp[n]:
                        stamp[n] = os.stat(p).st_mtime_ns
                        last = time.monotonic() - t0
                if last is not None and ui.wait_for(done, 0):
                    break
                time.sleep(0.0005)
            quit(ui)
        finally:
            ui.close()
        return last if last is not None else 0.05

    def close(self):
        self.modem.stop()
        shutil.rmtree(self.work, ignore_errors=True)


class RandomKill:
    name = "random"
    prefix = ""

    def __init__(self, limit, rng):
        self.limit, self.rng = limit, rng

    def after(self, ui, trigger):
        ui.key(trigger)
        time.sleep(self.rng.uniform(0, self.limit))
        ui.kill()


class SyscallKill:
    """SIGKILL injected by strace as qd321 enters its n-th call of `call`."""

    def __init__(self, call, n):
        self.name = "%s#%d" % (call, n)
        self.prefix = "strace -f -qq -o /dev/null -e trace=%s -e inject=%s:signal=KILL:when=%d " % (
            call, call, n)

    def after(self, ui, trigger):
        ui.key(trigger)


class Count:
    """A run under strace whose save is left alone, to count its system calls;
    the program is killed once the save is over (a sanitizer's exit under
    strace can hang)."""
    name = "count"

    def __init__(self, trace):
        self.trace = trace
        self.prefix = "strace -f -qq -o %s -e trace=%s " % (trace, ",".join(TRACED))

    def after(self, ui, trigger):
        ui.key(trigger)
        time.sleep(0.5)
        for task in os.listdir("/proc/%d/task" % ui.pid):
            with open("/proc/%d/task/%s/children" % (ui.pid, task)) as f:
                for child in f.read().split():
                    os.kill(int(child), 9)


def points(h, action, variant):
    trace = os.path.join(tempfile.gettempdir(), "telorin-savekill-%d.trace" % os.getpid())
    h.one(action, variant, Count(trace))
    counts = {}
    for line in open(trace):
        m = re.match(r"(?:\d+ +)?(\w+)\(", line)
        if m and m.group(1) in TRACED:
            counts[m.group(1)] = counts.get(m.group(1), 0) + 1
    os.unlink(trace)
    for call in TRACED:
        for n in range(1, counts.get(call, 0) + 1):
            h.one(action, variant, SyscallKill(call, n))
    return counts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--random", type=int, default=0)
    ap.add_argument("--points", action="store_true")
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--actions", default="config,add,remove,sort,log")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    if not tui.have_tmux():
        print("savekill: tmux is not installed; skipped")
        return SKIP
    if a.points and shutil.which("strace") is None:
        print("savekill: strace is not installed; no kills at each save step")
        a.points = False
    if not a.points and not a.random:
        return SKIP
    actions = a.actions.split(",")
    rng = random.Random(a.seed)
    h = Harness(build)
    started = time.monotonic()
    try:
        if a.points:
            for action in actions:
                for variant in (0, 1) if action == "log" else (0,):
                    counts = points(h, action, variant)
                    print("savekill: %s%s: save steps %s" % (
                        action, " (log present)" if variant else "", counts))
        if a.random:
            limits = {act: max(1.5 * h.calibrate(act), 0.004) for act in actions}
            print("savekill: kill within %s s of the key" %
                  {k: round(v, 4) for k, v in limits.items()})
            for i in range(a.random):
                action = actions[i % len(actions)]
                h.one(action, i // len(actions), RandomKill(limits[action], rng))
    finally:
        h.close()
    runs = sum(sum(v.values()) for v in h.outcomes.values())
    print("savekill: %d killed runs in %.0f s (seed %d); leftovers cleared at the next start: %d"
          % (runs, time.monotonic() - started, a.seed, h.cleaned))
    summary = {}
    for (action, how), outcomes in sorted(h.outcomes.items()):
        kind = how if how in ("random", "count") else "points"
        for o, n in outcomes.items():
            summary.setdefault((action, kind), {}).setdefault(o, 0)
            summary[(action, kind)][o] += n
    for (action, kind), outcomes in sorted(summary.items()):
        print("  %-7s %-7s %s" % (action, kind, " ".join("%s=%d" % kv for kv in sorted(outcomes.items()))))
    for f in h.failures:
        print(f)
    if h.failures:
        print("savekill: %d failures" % len(h.failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
