#!/usr/bin/env python3
"""Every file or folder that a table of the README names exists.

The tables (the layout, the feature map, the glossary) name paths in
backticks: timekeeping/getset.{h,cpp}, platform/systemclock*, tests/e2e/. A word
counts as a path when it holds a slash and no space. Exits 1 naming every
path that matches nothing.
"""
import glob
import os
import re
import sys


def expand(word):
    """app/x.{h,cpp} -> [app/x.h, app/x.cpp], one brace group at a time."""
    m = re.search(r"\{([^{}]*)\}", word)
    if not m:
        return [word]
    return [p for alt in m.group(1).split(",") for p in expand(word[: m.start()] + alt + word[m.end():])]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    missing = []
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        for number, line in enumerate(readme, 1):
            if not line.startswith("|"):
                continue
            for word in re.findall(r"`([^`\s]*/[^`\s]*)`", line):
                if not all(glob.glob(os.path.join(root, p)) for p in expand(word)):
                    missing.append(f"README.md:{number}: {word}")
    for m in missing:
        print(f"dev: the README names a path that does not exist: {m}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
