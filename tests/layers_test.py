#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

The layers, lowest first: platform, quelt, document, editor, player, app; the application's
entry point (app/main) and the command-line companion (cli) stand above them all. A test
folder stands where the folder it mirrors stands; the shared test support stands on quelt.

usage: layers_test.py SOURCE_DIR     check the tree
       layers_test.py --self-test    check that the checker finds what it must
"""

import pathlib
import re
import sys
import tempfile

RANKS = {"platform": 0, "quelt": 1, "document": 2, "editor": 3, "player": 4, "app": 5}
TOP = len(RANKS)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/[^"]*"', re.MULTILINE)
SUFFIXES = {".h", ".cpp"}


def rank_of(relative):
    """The layer rank of a file by its place in the tree; None for files outside the layers."""
    parts = relative.parts
    if parts[0] == "tests" and len(parts) > 2:
        if parts[1] == "support":
            return RANKS["quelt"]
        parts = parts[1:]
    if parts[0] == "cli" or parts[:2] == ("app", "main"):
        return TOP
    return RANKS.get(parts[0])


def upward_includes(root):
    """Every include of a higher layer's header, as 'file:line: text'."""
    found = []
    folders = [folder for folder in root.iterdir() if folder.is_dir() and not folder.name.startswith(("build", "."))]
    for path in sorted(path for folder in folders for path in folder.rglob("*")):
        relative = path.relative_to(root)
        if path.suffix not in SUFFIXES:
            continue
        own = rank_of(relative)
        if own is None:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            included = RANKS.get(match.group(1))
            if included is not None and included > own:
                line = text.count("\n", 0, match.start()) + 1
                found.append(f"{relative}:{line}: {match.group(0).strip()}")
    return found


def self_test():
    """A small tree with one include of each kind; only the upward ones may be reported."""
    files = {
        "platform/a.h": '#include "platform/b.h"\n',
        "quelt/android/c.cpp": '#include "platform/a.h"\n#include "document/d.h"\n',
        "editor/e.cpp": '#include <QString>\n#include "document/d.h"\n  #  include "player/p.h"\n',
        "player/p.cpp": '#include "app/x.h"\n',
        "app/main/main.cpp": '#include "app/x.h"\n',
        "cli/main.cpp": '#include "document/d.h"\n',
        "tests/editor/e_test.cpp": '#include "tests/support/s.h"\n#include "app/x.h"\n',
        "tests/support/s.cpp": '#include "editor/e.h"\n',
        "build/gen/moc.cpp": '#include "app/x.h"\n',
    }
    expected = [
        'editor/e.cpp:3: #  include "player/p.h"',
        'player/p.cpp:1: #include "app/x.h"',
        'quelt/android/c.cpp:2: #include "document/d.h"',
        'tests/editor/e_test.cpp:2: #include "app/x.h"',
        'tests/support/s.cpp:1: #include "editor/e.h"',
    ]
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        found = upward_includes(root)
    if found != expected:
        print("the layer check reports\n  " + "\n  ".join(found) + "\ninstead of\n  " + "\n  ".join(expected))
        return 1
    return 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1:
        print(__doc__)
        return 2
    found = upward_includes(pathlib.Path(arguments[0]))
    for line in found:
        print(f"{line}: includes a higher layer's header")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
