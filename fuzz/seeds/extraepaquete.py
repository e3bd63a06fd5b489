#!/usr/bin/env python3
"""Writes the seed archives of the package-extraction fuzzer into fuzz/seeds/extraepaquete/."""

import pathlib
import zipfile

folder = pathlib.Path(__file__).resolve().parent / "extraepaquete"
folder.mkdir(exist_ok=True)

with zipfile.ZipFile(folder / "package.zip", "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("_", "KOLMA - Visual Novel Engine\n(c) 2016 Quelt\n\ncipher")
    archive.writestr("0", "picture bytes " * 20)
    archive.writestr("1", "")
with zipfile.ZipFile(folder / "folders.zip", "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("img/", "")
    archive.writestr("img/a.png", "a")
    archive.writestr("_", "text")
# Expands past the fuzzer's limit of 4 MiB.
with zipfile.ZipFile(folder / "zeros.zip", "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("_", "text")
    archive.writestr("0", b"\0" * (5 << 20))
with zipfile.ZipFile(folder / "stored.zip", "w", zipfile.ZIP_STORED) as archive:
    archive.writestr("_", "text")
