#!/usr/bin/env python3
"""Fails when the command-line companion links a widget library, directly or through another
library, as the dynamic loader resolves it. The application, which does link the widgets, is
read the same way, so that a reading that finds nothing cannot pass for a clean one.

usage: links_test.py COMPANION APPLICATION
"""

import subprocess
import sys

WIDGETS = "libQt6Widgets"


def linked(program):
    """The names of the shared libraries the loader maps for a program."""
    listing = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    return [line.split()[0] for line in listing.splitlines() if line.strip()]


def main(arguments):
    if len(arguments) != 2:
        print(__doc__)
        return 2
    companion, application = arguments
    if not any(name.startswith(WIDGETS) for name in linked(application)):
        print(f"{application} links no {WIDGETS}: the reading of its libraries is broken")
        return 1
    found = [name for name in linked(companion) if name.startswith(WIDGETS)]
    if found:
        print(f"{companion} links " + ", ".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
