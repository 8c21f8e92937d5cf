#!/usr/bin/env python3
"""Keeps the arrows pointing down: checks every #include under src/ against
the layer order below. Prints each include that breaks a rule and exits 1;
prints nothing and exits 0 when all is in order.

Usage: tools/check_layers.py [SOURCE_ROOT]   (default: the src/ beside tools/)
"""
import pathlib
import posixpath
import re
import sys

# Layers from the top. A directory may include its own headers and those of
# lower layers; the other directories of its own layer only where PEERS says.
LAYERS = [
    ["app"],
    ["screens", "dialer"],  # program steps
    ["program"],  # what every step uses: program state, the step runner, drawing, call state
    ["store", "dialtext"],
    ["toolkit", "filecmd"],
    ["platform"],  # the machine's interfaces
    ["platform/posix"],  # their real backends
]
RANK = {d: i for i, layer in enumerate(LAYERS) for d in layer}

# Steps hand control to each other, so the step graph is cyclic by nature.
# The dialing texts are made from the stores' records (settings, entries);
# the stores know nothing of them.
PEERS = {
    "screens": {"dialer"},
    "dialer": {"screens"},
    "dialtext": {"store"},
}

# Bans inside the order: dialtext stays pure text, the toolkit knows no lists.
BANNED = {
    "dialtext": {"toolkit"},
    "toolkit": {"store"},
}

# Programs beside the layers, with all they may include. "." is a file
# directly in src/ (an empty translation unit): it includes nothing of ours.
SIDE = {
    "renamer": {"filecmd", "platform"},
    "modemsim": {"dialtext", "platform", "platform/posix"},
    "contacts": {"store", "dialtext", "platform"},
    "listener": {"store", "dialtext", "platform", "platform/posix"},
    ".": set(),
}

# The backends implement the interfaces, so they include them; only these
# include a backend, and only these include POSIX or terminal headers.
BACKEND_USERS = {"platform/posix", "app", "modemsim", "listener"}

# C headers of the standard library, usable everywhere (C++ headers, without
# ".h", always are).
C_STANDARD = {
    "assert.h", "ctype.h", "errno.h", "float.h", "inttypes.h", "limits.h", "math.h",
    "stdarg.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h", "wchar.h",
}

# Includes that break a rule today: (file under src/, header) -> why it is
# kept. Exactly the current ones: a new break fails, and so does an entry that
# no longer occurs. None at present.
EXCEPTIONS = {}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def directory_of(rel):
    """The layer directory of a path relative to src/, or None when unknown."""
    parts = rel.parts
    if len(parts) == 1:
        return "."
    if parts[0] == "platform":
        if len(parts) == 2:
            return "platform"
        return "platform/posix" if parts[1] == "posix" else None
    known = parts[0] in RANK or parts[0] in SIDE
    return parts[0] if known else None


def include_target(src, rel, header):
    """Where a quoted include of the file `rel` leads, relative to src/ with
    "." and ".." resolved, as the compiler finds it: beside the including file
    first, then from src/. None when it leads out of the source tree."""
    beside = posixpath.normpath(posixpath.join(rel.parent.as_posix(), header))
    from_root = posixpath.normpath(header)
    header_parts = pathlib.PurePosixPath(header).parts
    if (len(header_parts) == 1 or header_parts[0] in (".", "..")
            or (src / beside).is_file()):
        target = beside
    else:
        target = from_root
    if target == ".." or target.startswith("../"):
        return None
    return pathlib.PurePosixPath(target)


def may_include(frm, to):
    if frm == to:
        return True
    if to == "platform/posix":
        return frm in BACKEND_USERS
    if frm in SIDE:
        return to in SIDE[frm]
    if to in SIDE:
        return False
    if frm == "platform/posix":
        return to == "platform"
    if to in BANNED.get(frm, ()):
        return False
    if RANK[to] > RANK[frm]:
        return True
    return RANK[to] == RANK[frm] and to in PEERS.get(frm, ())


def system_header_allowed(frm, header):
    if frm in BACKEND_USERS:
        return True
    return ("." not in header and "/" not in header) or header in C_STANDARD


def check(src):
    problems = []
    seen_exceptions = set()
    for path in sorted(src.rglob("*")):
        rel = path.relative_to(src)
        if path.is_dir():
            if directory_of(rel / "x") is None:
                problems.append(f"src/{rel}/: a directory with no place in the layer order")
            continue
        if path.suffix not in (".h", ".cpp", ".hpp", ".cc"):
            continue
        frm = directory_of(rel)
        if frm is None:
            continue  # reported with its directory
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            where = f"src/{rel}:{number}: {kind}{header}{'>' if kind == '<' else kind}"
            if kind == "<":
                if system_header_allowed(frm, header):
                    continue
                reason = f"{frm} may not include system headers beyond the C++ and C library"
            else:
                target = include_target(src, rel, header)
                to = directory_of(target) if target is not None else None
                if target is None:
                    reason = "includes from outside the source tree"
                elif to is None:
                    reason = "includes from a directory with no place in the layer order"
                elif may_include(frm, to):
                    continue
                else:
                    reason = f"{frm} may not include {to}"
            key = (str(rel), header)
            if key in EXCEPTIONS:
                seen_exceptions.add(key)
                continue
            problems.append(f"{where}: {reason}")
    for key in sorted(set(EXCEPTIONS) - seen_exceptions):
        problems.append(f"src/{key[0]}: the exception for {key[1]} no longer occurs; remove it")
    return problems


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        pathlib.Path(__file__).resolve().parent.parent / "src")
    if not root.is_dir():
        print(f"check_layers: {root} is not a directory", file=sys.stderr)
        return 2
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
