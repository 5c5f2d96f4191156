#!/usr/bin/env python3
"""Checks every #include "folder/file.h" of a source tree against the layer table.

    check_include_layers.py TABLE SOURCE_DIR

A file may include headers of its own library's folders and of the libraries its row of the
table links; a Windows-only file (foo_win.cpp, foo_win.h, foo_win_test.cpp) also those of the
row's Windows links. Each link must be of a lower layer. Prints one line per fault,
"path:line: what", and exits 1 when there is any; headers without a folder (generated ones,
resource.h, a header beside the file) are not looked at.
"""
import pathlib
import re
import sys

ROW = re.compile(r"^\s*(\d+)\s*\|\s*([a-z0-9_]+)\s*\|([a-z0-9_ \t]+)\|([a-z0-9_ \t]*)"
                 r"(?:\|([a-z0-9_ \t]*))?$")
WINDOWS_ONLY = re.compile(r"_win(_test)?\.[a-z]+$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]+"')
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}


def read_table(path):
    """Returns {library: (layer, links, windows_links)} and {folder: library}; faults for
    malformed rows."""
    libraries, folders, faults = {}, {}, []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        match = ROW.match(line)
        if not match:
            faults.append(f"{path}:{number}: expected "
                          "'layer | library | folders | links [| Windows links]'")
            continue
        layer, library = int(match.group(1)), match.group(2)
        links = match.group(4).split()
        windows_links = (match.group(5) or "").split()
        for link in links + windows_links:
            if link not in libraries:
                faults.append(f"{path}:{number}: {library} links {link}, "
                              "which no earlier row defines")
            elif libraries[link][0] >= layer:
                faults.append(f"{path}:{number}: {library} (layer {layer}) links {link} "
                              f"(layer {libraries[link][0]}); links go to lower layers only")
        libraries[library] = (layer, set(links), set(windows_links))
        for folder in match.group(3).split():
            folders[folder] = library
    return libraries, folders, faults


def check_file(path, shown, library, libraries, folders):
    faults = []
    layer, links, windows_links = libraries[library]
    windows_only = WINDOWS_ONLY.search(path.name) is not None
    text = path.read_text(errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match or match.group(1) not in folders:
            continue
        header = line.split('"')[1]
        target = folders[match.group(1)]
        target_layer = libraries[target][0]
        if target == library or target in links or (windows_only and target in windows_links):
            continue
        if target in windows_links:
            faults.append(f"{shown}:{number}: #include \"{header}\": {library} links {target} on "
                          "Windows only, and this file is built everywhere (name it _win or "
                          "leave the include out)")
        elif target_layer >= layer:
            faults.append(f"{shown}:{number}: #include \"{header}\" reaches from {library} "
                          f"(layer {layer}) to {target} (layer {target_layer}), which is not "
                          "below it")
        else:
            faults.append(f"{shown}:{number}: #include \"{header}\": {library} does not link "
                          f"{target} (add it to {library}'s links in the layer table)")
    return faults


def find_faults(table, root):
    """Returns the faults of the tree below root against the table, and how many files it read."""
    libraries, folders, faults = read_table(table)
    checked = 0
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root)
        shown = f"{root.name}/{relative.as_posix()}"
        if len(relative.parts) < 2:
            faults.append(f"{shown}:1: a source file outside every library's folder")
            continue
        library = folders.get(relative.parts[0])
        if library is None:
            faults.append(f"{shown}:1: folder {relative.parts[0]} is in no row of {table.name}")
            continue
        faults.extend(check_file(path, shown, library, libraries, folders))
        checked += 1
    return faults, checked


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    table, root = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    faults, checked = find_faults(table, root)
    for fault in faults:
        print(fault)
    print(f"{checked} files checked against {table.name}: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
