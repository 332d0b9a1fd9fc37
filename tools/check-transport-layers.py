#!/usr/bin/env python3
"""Holds libPACSDK.so's folders to their layers.

No header of a folder of src/ includes one from a folder that includes it. The generic layer
(api/, backplane/, transport/, common/) and the tool's generic commands include no header of a
transport's folder and name no transport's address type, and only the table's own files name
its rows. A transport's own commands, given as arguments, may know their transport.

usage: check-transport-layers.py PACSDK_FOLDER [TRANSPORT_COMMAND_FILE...]
"""
import pathlib
import re
import sys

GENERIC = {"api", "backplane", "transport", "common"}
TABLE_FILES = {"transport/transports.h", "transport/transports.cpp",
               "transport/left_out_transports.cpp"}
INCLUDE = re.compile(r'^#include "([a-z_]+)/', re.M)


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cpp"))


def folder_cycles(src):
    includes = {}
    for header in src.glob("*/*.h"):
        here = header.parent.name
        for there in INCLUDE.findall(header.read_text()):
            if there != here and (src / there).is_dir():
                includes.setdefault(here, {}).setdefault(there, header.name)
    return [f"src/{a}/{name} includes {b}/, whose headers include {a}/"
            for a, targets in includes.items() for b, name in targets.items()
            if a in includes.get(b, {})]


def transport_names(src):
    """The transports' folders, their address types and the rows the table declares."""
    folders = {p.name for p in src.iterdir() if p.is_dir()} - GENERIC
    addresses = set()
    for folder in folders:
        for path in sources(src / folder):
            addresses |= set(re.findall(r"\bstruct (\w+Address)\b", path.read_text()))
    rows = set(re.findall(r"\bTransportRow (\w+_transport);",
                          (src / "transport/transports.h").read_text()))
    return folders, addresses, rows


def faults_of(path, shown, folders, addresses, rows, table_file):
    text = path.read_text()
    faults = [f"{shown} includes {there}/" for there in INCLUDE.findall(text) if there in folders]
    faults += [f"{shown} names {name}" for name in sorted(addresses)
               if re.search(rf"\b{name}\b", text)]
    if not table_file:
        faults += [f"{shown} names the row {name}" for name in sorted(rows)
                   if re.search(rf"\b{name}\b", text)]
    return faults


def main():
    pacsdk = pathlib.Path(sys.argv[1])
    own = {pathlib.Path(name).stem for name in sys.argv[2:]}
    src = pacsdk / "src"
    folders, addresses, rows = transport_names(src)
    faults = folder_cycles(src)
    for folder in sorted(GENERIC):
        for path in sources(src / folder):
            shown = str(path.relative_to(src))
            faults += faults_of(path, "src/" + shown, folders, addresses, rows,
                                shown in TABLE_FILES)
    for path in sources(pacsdk / "cli"):
        if path.stem not in own:
            faults += faults_of(path, "cli/" + path.name, folders, addresses, rows, False)
    for fault in faults:
        print(f"check-transport-layers: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
