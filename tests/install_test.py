"""Installs the build into a fresh prefix and checks that a file manager would open novel and
package files with the application: the programs with their modules, the desktop entry and
the file types."""
import configparser
import glob
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

build = sys.argv[1]
with tempfile.TemporaryDirectory() as prefix:
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    share = os.path.join(prefix, "share")
    for program in ("kolma", "kolma-cli"):
        path = os.path.join(prefix, "bin", program)
        assert os.access(path, os.X_OK), f"{path} is not installed"
    # The modules lie where the application looks for them once installed.
    for module in ("libkolma_audio.so", "libkolma_formats.so"):
        found = glob.glob(os.path.join(prefix, "lib*", "**", "kolma", module), recursive=True)
        assert found, f"the module {module} is not installed"
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(share, "applications", "kolma.desktop"), encoding="utf-8")
    desktop = entry["Desktop Entry"]
    assert desktop["Exec"].split() == ["kolma", "%f"], desktop["Exec"]
    assert entry["Desktop Action Edit"]["Exec"].split() == ["kolma", "--edit", "%f"]
    opened = set(filter(None, desktop["MimeType"].split(";")))
    namespace = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
    types = ET.parse(os.path.join(share, "mime", "packages", "kolma.xml")).getroot()
    globs = {t.get("type"): [g.get("pattern") for g in t.findall("m:glob", namespace)]
             for t in types.findall("m:mime-type", namespace)}
    assert globs == {"application/x-kolma-novel": ["*.kolma"],
                     "application/x-kolma-package": ["*.kolmax"]}, globs
    assert opened == set(globs), f"the entry opens {opened}, the types are {set(globs)}"
print("installed: programs, modules, desktop entry and file types")
