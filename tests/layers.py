#!/usr/bin/env python3
"""Every include of the sources and their tests follows the rooms' arrows.

A room may include itself and the rooms below it:

    cli -> app -> moonui -> astro -> platform
            \\--> timekeeping -> net -> platform

Nothing includes cli/; timekeeping/ and moonui/ never include each other; a
room's Qt-free files never include a qt/ folder, and its qt/ folder reaches
the qt/ folders of the rooms it may include. A test in tests/ROOM/ follows
ROOM's arrows; the main window's tests may run the command line too, to see
that both faces print the same. Exits 1 naming every include that breaks an
arrow, with the arrow it would need.
"""
import os
import re
import sys

BELOW = {
    "platform": set(),
    "net": {"platform"},
    "astro": {"platform"},
    "moonui": {"astro", "platform"},
    "timekeeping": {"net", "platform"},
    "app": {"timekeeping", "moonui", "astro", "net", "platform"},
    "cli": {"app", "timekeeping", "moonui", "astro", "net", "platform"},
}
# Shared by the tests of every room; they follow the Qt rule alone.
TEST_HELPERS = {"fixtures", "support"}
# Tests that may reach beyond their room's arrows, and where.
TEST_EXTRA = {("app", True): {"cli"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE = (".h", ".cpp")


def place(relative):
    """(room, in a qt/ folder) of a path below the tree, or None."""
    parts = relative.split("/")
    if parts[0] not in BELOW and parts[0] not in TEST_HELPERS:
        return None
    return parts[0], "qt" in parts[1:-1]


def allowed(room, qt):
    """The (room, qt) places that a file of (room, qt) may include."""
    rooms = {room} | BELOW.get(room, set())
    places = {(r, False) for r in rooms}
    if qt:
        places |= {(r, True) for r in rooms}
    return places


def check_file(root, relative, owner, extra, problems):
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = place(m.group(1))
            if target is None:
                continue  # the folder's own headers, the forms' ui_*.h
            room, qt = owner
            if room in TEST_HELPERS or target[0] in TEST_HELPERS:
                ok = qt or not target[1]
            else:
                ok = target in allowed(room, qt) or (target[0] in extra and (qt or not target[1]))
            if not ok:
                source = os.path.dirname(relative) if room in TEST_HELPERS else f"{room}{'/qt' if qt else ''}"
                arrow = f"{source} -> {target[0]}{'/qt' if target[1] else ''}"
                problems.append(f"{relative}:{number}: includes \"{m.group(1)}\" ({arrow})")


def walk(root, top):
    for folder, dirs, files in os.walk(os.path.join(root, top)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = []
    checked = 0
    for room in BELOW:
        for relative in walk(root, room):
            check_file(root, relative, place(relative), set(), problems)
            checked += 1
        for relative in walk(root, os.path.join("tests", room)):
            owner = place(relative[len("tests/"):])
            check_file(root, relative, owner, TEST_EXTRA.get(owner, set()), problems)
            checked += 1
    for helpers in sorted(TEST_HELPERS):
        for relative in walk(root, os.path.join("tests", helpers)):
            # A helper may serve any room's tests, the command line's too.
            check_file(root, relative, place(relative[len("tests/"):]), set(), problems)
            checked += 1
    if checked == 0:
        print(f"layers: no sources under {root}", file=sys.stderr)
        return 1
    for p in problems:
        print(f"layers: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
