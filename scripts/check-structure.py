#!/usr/bin/python3
"""Holds the sources to the layer table and to the naming rules; prints every breach, exit status 1 on any.

Layers (cmake/Layers.txt): every folder of the table may include headers of its own library's folders
and of the folders it uses, directly or through them, and nothing above; a table row may only use
folders of the rows above it, so no include cycle between folders can arise. Every include of a layer
names its header from the source root ("domain/Month.h"): a relative one ("../journal/X.h") is
refused wherever it points. Code outside the table (tests/, bench/) may include any layer; no layer
includes tests/ or bench/.

Stores: a window folder or a window frame (ui/) never holds the connection nor reads or writes through
the data layer's statement objects (data::Connection, Query, Table, Command, RowWriter, scalar): it is
given stores (domain/) and calls their methods, and moves through the datasets they hand it.

Names: no file, class, member or handler is named after a numbered form or control of the old design
(Unit<n>, TForm<n>, Button<n>, Edit<n>, ComboBox<n>, DBGrid<n>, ...): names say what a thing is.

  scripts/check-structure.py [source root]
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SOURCES = (".h", ".cpp")
OUTSIDE = ("tests", "bench")  # code above every layer

NUMBERED = re.compile(
    r"\b(Unit[0-9]+|TForm[0-9]+|Forms|TDataModule[0-9]+|Button[0-9]+|Edit[0-9]+|ComboBox[0-9]+|DBGrid[0-9]*|"
    r"RadioButton[0-9]+|RadioGroup[0-9]+|CheckBox[0-9]+|CBox[0-9]+|Label[0-9]+|DBText[0-9]+|DBEdit[0-9]+|"
    r"DTPicker[0-9]+|DTPcker[0-9]+|PageControl[0-9]+|TabSheet[0-9]+|Panel[0-9]+|Timer[0-9]+|GroupBox[0-9]+|"
    r"QuickRep[0-9]+|QRLabel[0-9]+|QRDBText[0-9]+|QRExpr[0-9]+|MainMenu[0-9]+|Smena[0-9]|N[0-9]+Click)\b")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The folders of windows and window frames, which receive stores (a table folder nested in one, such as
# a library beside the windows, is not part of it).
STORE_ONLY = ("journal", "directories", "timesheets", "reports", "ui")
# The waiter start-up attaches to the connection, shown by the windows: no window.
STORE_ONLY_EXCEPT = ("ui/StatementWaits.h", "ui/StatementWaits.cpp")
DATA_ACCESS = re.compile(r"\bdata::(Connection|Query|Table|Command|RowWriter|scalar)\b|#\s*include\s+\"data/(RowWriter|Connection)\.h\"")


def read_layers():
    rows = []
    with open(os.path.join(ROOT, "cmake", "Layers.txt"), encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            folder, library, *uses = line.split()
            rows.append((folder, library, [u for u in uses if u != "-"]))
    return rows


def folder_of(path, folders):
    """The table folder a path (relative to the root) lies in: the longest that holds it."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def sources(top):
    for directory, _, files in os.walk(os.path.join(ROOT, top)):
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(directory, name), ROOT)


def check_layers(breaches):
    rows = read_layers()
    folders = [folder for folder, _, _ in rows]
    library = {folder: lib for folder, lib, _ in rows}
    allowed = {}
    for index, (folder, lib, uses) in enumerate(rows):
        above = set(folders[index:])
        for used in uses:
            if used not in folders:
                breaches.append(f"cmake/Layers.txt: {folder} uses {used}, which is no folder of the table")
            elif used in above:
                breaches.append(f"cmake/Layers.txt: {folder} uses {used}, which is not below it")
        reach = {f for f in folders if library[f] == lib}
        for used in uses:
            reach |= allowed.get(used, {used})
        allowed[folder] = reach
    for folder in folders:
        for path in sources(folder):
            if folder_of(path, folders) != folder:
                continue  # a folder of its own further down the table
            with open(os.path.join(ROOT, path), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    included = match.group(1)
                    if ".." in included.split("/") or included.startswith("./"):
                        # A path relative to the including file slips past the include folders CMake
                        # gives each library: every include names its header from the source root.
                        reached = os.path.normpath(os.path.join(os.path.dirname(path), included))
                        breaches.append(f"{path}:{number}: the relative include {included} (write {reached})")
                        continue
                    if included.split("/")[0] in ("tests", "bench"):
                        breaches.append(f"{path}:{number}: a layer includes {included}")
                        continue
                    target = folder_of(included, folders)
                    if target and target not in allowed[folder]:
                        breaches.append(f"{path}:{number}: {folder} includes {included} ({target} is not below it)")


def check_names(breaches):
    rows = read_layers()
    tops = sorted({folder.split("/")[0] for folder, _, _ in rows} | set(OUTSIDE))
    for top in tops:
        for path in sources(top):
            if NUMBERED.search(os.path.basename(path).rsplit(".", 1)[0]):
                breaches.append(f"{path}: a file named after a numbered form")
            with open(os.path.join(ROOT, path), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    for match in NUMBERED.finditer(line):
                        breaches.append(f"{path}:{number}: the numbered name {match.group(1)}")


def check_stores(breaches):
    folders = [folder for folder, _, _ in read_layers()]
    for top in STORE_ONLY:
        for path in sources(top):
            if path in STORE_ONLY_EXCEPT or folder_of(path, folders) not in STORE_ONLY:
                continue
            with open(os.path.join(ROOT, path), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    if line.lstrip().startswith("//"):
                        continue
                    match = DATA_ACCESS.search(line)
                    if match:
                        breaches.append(f"{path}:{number}: a window uses {match.group(0)}: give it a store")


def main():
    breaches = []
    check_layers(breaches)
    check_names(breaches)
    check_stores(breaches)
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"check-structure: {len(breaches)} breaches of cmake/Layers.txt, the store rule and the naming rules", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
