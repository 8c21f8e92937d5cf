#!/usr/bin/env python3
"""The layer check on small source trees: every allowed arrow passes, every
kind of wrong one is reported with its file, line and reason."""
import pathlib
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parent.parent.parent / "tools"
sys.dont_write_bytecode = True  # leave no cache in tools/
sys.path.insert(0, str(TOOLS))
import check_layers  # noqa: E402

# (file under src/, the include it holds)
ALLOWED = [
    ("app/main.cpp", '"program/flow.h"'),
    ("app/main.cpp", '"platform/posix/terminal/terminal_machine.h"'),
    ("app/main.cpp", "<unistd.h>"),
    ("screens/startup.cpp", '"screens/main_list.h"'),
    ("screens/stores.cpp", '"dialer/log_viewer.h"'),
    ("screens/main_list.cpp", '"program/state.h"'),
    ("dialer/dial_loop.cpp", '"program/flow.h"'),
    ("dialer/dial_loop.cpp", '"dialtext/dial_text.h"'),
    ("program/state.h", '"toolkit/toolkit.h"'),
    ("program/state.h", '"store/settings.h"'),
    ("program/paint.cpp", '"program/state.h"'),
    ("dialtext/dial_text.h", '"store/settings.h"'),
    ("dialtext/dial_text.cpp", '"dial_text.h"'),
    ("store/settings.cpp", '"platform/files.h"'),
    ("store/settings.cpp", "<cmath>"),
    ("store/settings.cpp", "<string.h>"),
    ("toolkit/kb.h", '"platform/machine.h"'),
    ("filecmd/filecmd.cpp", '"platform/files.h"'),
    ("platform/machine.h", '"platform/serial_port.h"'),
    ("platform/posix/files/replace.cpp", '"platform/files.h"'),
    ("platform/posix/files/replace.cpp", '"platform/posix/files/files_internal.h"'),
    ("platform/posix/files/replace.cpp", "<sys/stat.h>"),
    ("renamer/main.cpp", '"renamer/rename_old_files.h"'),
    ("renamer/rename_old_files.cpp", '"filecmd/filecmd.h"'),
    ("modemsim/pty_modem.cpp", "<termios.h>"),
    ("modemsim/main.cpp", '"modemsim/pty_modem.h"'),
    # Paths with "." and ".." count where they lead.
    ("dialer/call.cpp", '"../program/flow.h"'),
    ("program/paint.cpp", '"screens/../store/settings.h"'),
    ("platform/posix/files/names.cpp", '"../../files.h"'),
    ("dialtext/call_log.cpp", '"./call_log.h"'),
]

# (file, include, what the report says)
WRONG = [
    ("store/phone_list.cpp", '"program/state.h"', "store may not include program"),
    ("program/state.h", '"screens/main_list.h"', "program may not include screens"),
    ("program/paint.cpp", '"dialer/call.h"', "program may not include dialer"),
    # The old places of the program layer and of the start-up steps are gone.
    ("screens/main_list.cpp", '"core/state.h"', "a directory with no place in the layer order"),
    ("dialer/dial_loop.cpp", '"core/stores.h"', "a directory with no place in the layer order"),
    ("store/settings.cpp", '"dialtext/dial_text.h"', "store may not include dialtext"),
    ("toolkit/scroll.cpp", '"store/phone_list.h"', "toolkit may not include store"),
    ("toolkit/scroll.cpp", '"filecmd/filecmd.h"', "toolkit may not include filecmd"),
    ("dialtext/dial_text.cpp", '"toolkit/kb.h"', "dialtext may not include toolkit"),
    ("dialtext/dial_text.cpp", '"dialer/waits.h"', "dialtext may not include dialer"),
    ("platform/cp437.cpp", '"toolkit/kb.h"', "platform may not include toolkit"),
    ("platform/machine.h", '"platform/posix/terminal/terminal_machine.h"',
     "platform may not include platform/posix"),
    ("screens/startup.cpp", '"platform/posix/files/files_internal.h"',
     "screens may not include platform/posix"),
    ("platform/posix/files/names.cpp", '"store/settings.h"',
     "platform/posix may not include store"),
    ("renamer/main.cpp", '"store/settings.h"', "renamer may not include store"),
    ("program/flow.cpp", '"renamer/rename_old_files.h"', "program may not include renamer"),
    ("program/flow.cpp", "<unistd.h>", "program may not include system headers"),
    ("screens/main_list.cpp", "<sys/stat.h>", "screens may not include system headers"),
    ("toolkit/kb.cpp", "<curses.h>", "toolkit may not include system headers"),
    ("program/flow.cpp", '"gadgets/thing.h"', "a directory with no place in the layer order"),
    ("dialer/call.cpp", '"core/../platform/posix/terminal/renderer.h"',
     "dialer may not include platform/posix"),
    ("program/flow.cpp", '"../platform/posix/files/files_internal.h"',
     "program may not include platform/posix"),
    ("toolkit/kb.cpp", '"./../program/state.h"', "toolkit may not include program"),
    ("store/settings.cpp", '"platform/../dialtext/./dial_text.h"', "store may not include dialtext"),
    ("program/flow.cpp", '"../../outside.h"', "outside the source tree"),
]


def build(root, files):
    for rel, include in files:
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        with path.open("a") as f:
            f.write(f"// a line before\n#include {include}\n")


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, dirs=()):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            build(root, files)
            for d in dirs:
                (root / d).mkdir(parents=True, exist_ok=True)
            return check_layers.check(root)

    def test_allowed_arrows_pass(self):
        self.assertEqual(self.run_check(ALLOWED), [])

    def test_each_wrong_arrow_is_reported_with_its_place(self):
        for rel, include, reason in WRONG:
            with self.subTest(file=rel, include=include):
                problems = self.run_check(ALLOWED + [(rel, include)])
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f"src/{rel}:", problems[0])
                self.assertIn(include, problems[0])
                self.assertIn(reason, problems[0])

    def test_unknown_directories_are_reported(self):
        for d in ["gadgets", "platform/serial", "gadgets/inner", "core"]:
            with self.subTest(directory=d):
                problems = self.run_check(ALLOWED, dirs=[d])
                self.assertTrue(problems, d)
                self.assertIn(f"src/{d.split('/inner')[0]}/", problems[0])
                self.assertIn("no place in the layer order", problems[0])

    def test_exceptions_cover_exactly_their_edges(self):
        edge = ("toolkit/scroll.cpp", "store/phone_list.h")
        saved = dict(check_layers.EXCEPTIONS)
        try:
            check_layers.EXCEPTIONS.clear()
            check_layers.EXCEPTIONS[edge] = "kept while it is moved"
            self.assertEqual(self.run_check(ALLOWED + [(edge[0], f'"{edge[1]}"')]), [])
            # Another break beside it still fails.
            problems = self.run_check(
                ALLOWED + [(edge[0], f'"{edge[1]}"'), ("toolkit/kb.cpp", '"program/state.h"')])
            self.assertEqual(len(problems), 1, problems)
            self.assertIn("toolkit may not include program", problems[0])
            # An exception whose include is gone is reported.
            problems = self.run_check(ALLOWED)
            self.assertEqual(len(problems), 1, problems)
            self.assertIn("no longer occurs", problems[0])
        finally:
            check_layers.EXCEPTIONS.clear()
            check_layers.EXCEPTIONS.update(saved)

    def test_the_script_exits_1_on_a_break_and_0_when_clean(self):
        import subprocess
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            build(root, ALLOWED)
            script = str(TOOLS / "check_layers.py")
            clean = subprocess.run([sys.executable, script, tmp], capture_output=True, text=True)
            self.assertEqual((clean.returncode, clean.stdout), (0, ""))
            build(root, [("toolkit/kb.cpp", '"program/state.h"')])
            broken = subprocess.run([sys.executable, script, tmp], capture_output=True, text=True)
            self.assertEqual(broken.returncode, 1)
            self.assertIn("src/toolkit/kb.cpp:", broken.stdout)


if __name__ == "__main__":
    unittest.main()
