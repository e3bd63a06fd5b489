#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer, or when the widget-free part
of the tree reaches a widget header.

The layers, lowest first: platform, quelt, document, editor, player, app; the application's
entry point (app/main) and the command-line companion (cli) stand above them all. A test
folder stands where the folder it mirrors stands; the shared test support stands on quelt.

The novel's model and formats (document) and the command-line companion (cli) know nothing of
widgets: no file of theirs includes a header of Qt Widgets, and neither does any file they
reach through their includes, where a header brings in the source beside it, which is what
the link pulls in with it.

usage: layers_test.py SOURCE_DIR                           check the includes between layers
       layers_test.py --widget-free QT_WIDGETS_DIR SOURCE_DIR
                                                          check the widget-free part, with the
                                                          headers Qt Widgets installs in that folder
       layers_test.py --self-test                          check that the checker finds what it must
"""

import pathlib
import re
import sys
import tempfile

RANKS = {"platform": 0, "quelt": 1, "document": 2, "editor": 3, "player": 4, "app": 5}
TOP = len(RANKS)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/[^"]*"', re.MULTILINE)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
SUFFIXES = {".h", ".cpp"}
WIDGET_FREE = ("document", "cli")


def sources(root):
    """Every source file of the tree, outside the build folders, in a stable order."""
    folders = [folder for folder in root.iterdir() if folder.is_dir() and not folder.name.startswith(("build", "."))]
    return sorted(path for folder in folders for path in folder.rglob("*") if path.suffix in SUFFIXES)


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
    for path in sources(root):
        relative = path.relative_to(root)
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


def is_widget_header(name, widget_headers):
    """Whether an angled include names Qt Widgets: the module itself or one of its headers."""
    return name == "QtWidgets" or name.startswith("QtWidgets/") or name.rsplit("/", 1)[-1] in widget_headers


def widget_includes(root, widget_headers):
    """Every widget include that a widget-free file reaches, as 'file:line: text (from a, b)'."""
    reached_from = {}
    waiting = []
    for path in sources(root):
        relative = path.relative_to(root)
        if relative.parts[0] in WIDGET_FREE:
            reached_from[relative] = []
            waiting.append(relative)
    found = []
    while waiting:
        relative = waiting.pop(0)
        text = (root / relative).read_text(encoding="utf-8", errors="replace")
        for match in ANY_INCLUDE.finditer(text):
            name = match.group(2)
            if match.group(1) == "<":
                if is_widget_header(name, widget_headers):
                    line = text.count("\n", 0, match.start()) + 1
                    chain = " <- ".join(str(step) for step in reached_from[relative])
                    found.append(f"{relative}:{line}: {match.group(0).strip()}" + (f" (from {chain})" if chain else ""))
                continue
            header = pathlib.Path(name)
            for reached in (header, header.with_suffix(".cpp")):
                if reached not in reached_from and (root / reached).is_file():
                    reached_from[reached] = [relative] + reached_from[relative]
                    waiting.append(reached)
    return sorted(found)


def write_tree(root, files):
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text, encoding="utf-8")


def compare(what, found, expected):
    if found == expected:
        return 0
    print(f"the {what} check reports\n  " + "\n  ".join(found) + "\ninstead of\n  " + "\n  ".join(expected))
    return 1


def self_test():
    """Small trees with one include of each kind; only the faulty ones may be reported."""
    layered = {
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
    upward = [
        'editor/e.cpp:3: #  include "player/p.h"',
        'player/p.cpp:1: #include "app/x.h"',
        'quelt/android/c.cpp:2: #include "document/d.h"',
        'tests/editor/e_test.cpp:2: #include "app/x.h"',
        'tests/support/s.cpp:1: #include "editor/e.h"',
    ]
    # A widget include in document itself, one reached through a header's own source, one
    # through a header, and the ones a widget-free file may make or a widget layer may hold.
    widgets = {
        "qt/QWidget": "", "qt/qwidget.h": "", "qt/QGraphicsView": "", "qt/QAbstractButton": "",
        "document/m.h": '#include <QAbstractItemModel>\n#include <QWidget>\n',
        "document/n.cpp": '#include "platform/clock.h"\n#include "platform/sleep.h"\n',
        "platform/clock.h": '#include <QObject>\n',
        "platform/clock.cpp": '#include "platform/clock.h"\n#include "platform/frames.h"\n',
        "platform/frames.h": '#include <QtWidgets/QGraphicsView>\n',
        "platform/sleep.h": '#include <QImage>\n',
        "cli/main.cpp": '#include <QCoreApplication>\n#include "document/m.h"\n  # include <QtWidgets>\n',
        "editor/e.h": '#include <QAbstractButton>\n#include <qwidget.h>\n',
        "tests/document/m_test.cpp": '#include <QWidget>\n',
    }
    widget_faults = [
        'cli/main.cpp:3: # include <QtWidgets>',
        'document/m.h:2: #include <QWidget>',
        'platform/frames.h:1: #include <QtWidgets/QGraphicsView> (from platform/clock.cpp <- document/n.cpp)',
    ]
    with tempfile.TemporaryDirectory() as folder:
        layered_root = pathlib.Path(folder) / "layered"
        write_tree(layered_root, layered)
        failures = compare("layer", upward_includes(layered_root), upward)
        widgets_root = pathlib.Path(folder) / "widgets"
        write_tree(widgets_root, widgets)
        headers = {path.name for path in (widgets_root / "qt").iterdir()}
        failures += compare("widget", widget_includes(widgets_root, headers), widget_faults)
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) == 3 and arguments[0] == "--widget-free":
        headers = {path.name for path in pathlib.Path(arguments[1]).iterdir()}
        if not headers:
            print(f"no Qt Widgets header in {arguments[1]}")
            return 2
        found = widget_includes(pathlib.Path(arguments[2]), headers)
        for line in found:
            print(f"{line}: a widget-free file reaches a widget header")
        return 1 if found else 0
    if len(arguments) != 1:
        print(__doc__)
        return 2
    found = upward_includes(pathlib.Path(arguments[0]))
    for line in found:
        print(f"{line}: includes a higher layer's header")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
