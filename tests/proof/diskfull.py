#!/usr/bin/env python3
"""A full disk and a file-size limit at each write of the real qd321: the
configuration (F6), the list (entry editor, remove), the sort's files and the
call log (its header, a record, the list after it). The problem screen comes
up, or the call goes back to the list unlogged, and nothing saved is lost:
every file is the old one, whole, or (the log before a failed list save)
holds one more whole record.

  diskfull.py BUILD_DIR

The full disk is a 64 KiB tmpfs mounted in a mount namespace of its own
(unshare -m), filled up before the program starts; without the rights for
that those cases are skipped with a message. The size limit is set on the
running program with prlimit just before the save. Exit 77 when nothing can
run here."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import savekill
import tui

SKIP = 77
MISSING = "PROBLEM!  You are either in the wrong"
DISKFULL = "PROBLEM!  Your disk is full.  This"
BIG = [("Person %02d" % i, i, "note %d" % i, "555-01%02d" % i) for i in range(20)]
# Mallory (the first entry) is the one a call is made to.
BIG[0] = savekill.ENTRIES[0]


def files_for(case):
    files = savekill.initial(case["action"], 0)
    if case.get("log"):
        files["qd.log"] = tui.LOG_HEADER + savekill.LOG_RECORD
    if case.get("big"):
        files["qd.lst"] = savekill.list_bytes(BIG)
    return files


# What happens at the failed write. screen: the problem screen expected (None:
# the program goes on at the main list); log: records the log holds after.
CASES = [
    {"action": "config", "screen": MISSING},
    {"action": "add", "screen": MISSING},
    {"action": "remove", "screen": MISSING},
    {"action": "sort", "screen": DISKFULL},
    {"action": "log", "screen": MISSING, "log_records": 0},  # the header cannot be written
]
# The size limit (bytes above the log's size, or absolute) per case.
FSIZE_CASES = CASES + [
    # The record is cut by the limit: the log is taken back to where it ended.
    {"action": "log", "log": True, "fsize_over_log": 20, "screen": None, "log_records": 1},
    # The record fits, the list after it does not.
    {"action": "log", "log": True, "big": True, "fsize_over_log": 400, "screen": MISSING,
     "log_records": 2},
]
TMPFS_CASES = CASES + [
    {"action": "log", "log": True, "big": True, "screen": MISSING, "log_records": 2},
]


class Env:
    def __init__(self, build):
        self.build = build
        self.work = tempfile.mkdtemp(prefix="telorin-diskfull-")
        self.stage = os.path.join(self.work, "stage")
        os.mkdir(self.stage)
        self.modem = tui.Modem(build, self.stage)
        self.title = open(os.path.join(build, "title.dat"), "rb").read()
        self.failures = []
        self.passed = 0

    def stage_files(self, case):
        for n in os.listdir(self.stage):
            if n != "COM1" and not n.startswith(".modem-"):
                os.unlink(os.path.join(self.stage, n))
        files = files_for(case)
        for name, data in files.items():
            with open(os.path.join(self.stage, name), "wb") as f:
                f.write(self.title if name == "title.dat" else data)
        os.chmod(os.path.join(self.stage, "qd.cnf"), 0o600)
        return {n: open(os.path.join(self.stage, n), "rb").read() for n in files}

    def fail(self, what, case, ui=None):
        msg = "FAIL %s %s: %s" % (what, case["action"], case and {k: v for k, v in case.items()
                                                                  if k != "action"})
        self.failures.append(msg + ("\n" + ui.text() if ui else ""))

    def check_files(self, d, before, case, what):
        ok = True
        for name in ("qd.cnf", "qd.lst", "title.dat"):
            got = open(os.path.join(d, name), "rb").read() if os.path.exists(
                os.path.join(d, name)) else None
            if got != before[name]:
                self.failures.append("FAIL %s %s: %s changed" % (what, case["action"], name))
                ok = False
        if case["action"] == "sort":
            old = os.path.join(d, "qd.old")
            if os.path.exists(old) and open(old, "rb").read() != before["qd.lst"]:
                self.failures.append("FAIL %s sort: qd.old is not the previous list" % what)
                ok = False
        if case["action"] == "log":
            path = os.path.join(d, "qd.log")
            log = open(path, "rb").read() if os.path.exists(path) else b""
            records = tui.parse_log(log)
            if records is None or not log.startswith(before.get("qd.log", b"")) or \
                    len(records) != case["log_records"]:
                self.failures.append("FAIL %s log: the log holds %r" % (what, log[-300:]))
                ok = False
        hidden = [n for n in os.listdir(d) if n.endswith(".tmp") and n.startswith(".")]
        if hidden:
            self.failures.append("FAIL %s %s: temporaries left: %s" % (what, case["action"], hidden))
            ok = False
        return ok

    def expect_screen(self, ui, case, what):
        """The problem screen, and the program's end; or, with none expected,
        the main list still working."""
        if case["screen"] is None:
            if not ui.wait_for("Total entries:") or not ui.alive():
                self.fail(what + ": no main list after the failed append", case, ui)
                return False
            ui.key("F3")
        elif not ui.wait_for(case["screen"]):
            self.fail(what + ": no problem screen", case, ui)
            return False
        elif case["screen"] == DISKFULL:
            time.sleep(0.3)
            if not ui.alive():
                self.fail(what + ": the disk-full screen did not wait for a key", case, ui)
                return False
            ui.key("x")
        if not ui.wait_gone(10):
            self.fail(what + ": the program did not end", case, ui)
            ui.kill()
            return False
        return True

    def fsize(self, case):
        before = self.stage_files(case)
        d = self.stage
        ui = tui.Tui(os.path.join(self.build, "qd321"), d, "fsize")
        try:
            if not ui.wait_ready("Total entries:"):
                self.fail("fsize: no main list", case, ui)
                return
            trigger, _ = savekill.drive(ui, case["action"], self.modem)
            limit = 100
            if "fsize_over_log" in case:
                limit = len(before["qd.log"]) + case["fsize_over_log"]
            subprocess.run(["prlimit", "--pid", str(ui.pid), "--fsize=%d:%d" % (limit, limit)],
                           check=True)
            ui.key(trigger)
            ok = self.expect_screen(ui, case, "fsize")
        finally:
            ui.close()
        if self.check_files(d, before, case, "fsize") and ok:
            self.passed += 1

    def tmpfs_works(self):
        r = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c",
                            "mount -t tmpfs -o size=64k tmpfs '%s'" % self.stage],
                           capture_output=True)
        return r.returncode == 0

    def tmpfs(self, case):
        before = self.stage_files(case)
        mnt = os.path.join(self.work, "mnt")
        out = os.path.join(self.work, "out")
        for p in (mnt, out):
            shutil.rmtree(p, ignore_errors=True)
            os.mkdir(p)
        # Inside the namespace: the tmpfs, the files, a filler up to the last
        # block, the program; then what is left on the tmpfs copied out.
        script = ("mount -t tmpfs -o size=64k tmpfs '{m}' && cp -a '{s}/.' '{m}/' && cd '{m}' && "
                  "{{ dd if=/dev/zero of=filler bs=1k 2>/dev/null; true; }} && '{q}'; "
                  "rm -f '{m}/filler'; cp -a '{m}/.' '{o}/'").format(
                      m=mnt, s=self.stage, o=out, q=os.path.join(self.build, "qd321"))
        ui = tui.Tui("unshare -m --propagation private sh -c \"%s\"" % script, self.work, "tmpfs")
        try:
            if not ui.wait_ready("Total entries:"):
                self.fail("tmpfs: no main list", case, ui)
                return
            trigger, _ = savekill.drive(ui, case["action"], self.modem)
            ui.key(trigger)
            ok = self.expect_screen(ui, case, "tmpfs")
        finally:
            ui.close()
        if self.check_files(out, before, case, "tmpfs") and ok:
            self.passed += 1

    def close(self):
        self.modem.stop()
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    build = os.path.abspath(sys.argv[1])
    if not tui.have_tmux() or shutil.which("prlimit") is None:
        print("diskfull: tmux or prlimit is not installed; skipped")
        return SKIP
    env = Env(build)
    ran = 0
    try:
        for case in FSIZE_CASES:
            env.fsize(case)
            ran += 1
        if env.tmpfs_works():
            for case in TMPFS_CASES:
                env.tmpfs(case)
                ran += 1
        else:
            print("diskfull: a tmpfs cannot be mounted here (unshare -m); full-disk cases skipped")
    finally:
        env.close()
    for f in env.failures:
        print(f)
    print("diskfull: %d passed, %d failed" % (env.passed, ran - env.passed))
    return 1 if env.failures or env.passed != ran else 0


if __name__ == "__main__":
    sys.exit(main())
