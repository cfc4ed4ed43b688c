#!/usr/bin/env python3
"""The engine's folders stand on each other in one order: each may include its own files and
those of the folders below it, never one above. Every include of an engine header names its
folder. Prints each line that breaks this and exits 1."""
import pathlib
import re
import sys

# Each folder and the folders it may include, besides itself.
MAY_INCLUDE = {
    "files": set(),
    "text": {"files"},
    "search": {"files", "text"},
    "view": {"files", "text", "search"},
}

engine = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "engine")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
faults = []
folders = sorted(p.name for p in engine.iterdir() if p.is_dir())
if folders != sorted(MAY_INCLUDE):
    faults.append(f"{engine}: folders {folders}, the table knows {sorted(MAY_INCLUDE)}")
for source in sorted(engine.rglob("*")):
    if source.suffix not in (".h", ".cpp"):
        continue
    rel = source.relative_to(engine)
    if len(rel.parts) != 2:
        faults.append(f"{rel}: outside the four folders")
        continue
    own = rel.parts[0]
    allowed = MAY_INCLUDE.get(own, set()) | {own}
    for number, line in enumerate(source.read_text().splitlines(), 1):
        found = include.match(line)
        if not found:
            continue
        target = found.group(1)
        folder = target.split("/")[0] if "/" in target else None
        if folder is None:
            faults.append(f"{rel}:{number}: {target} names no folder")
        elif folder not in allowed:
            faults.append(f"{rel}:{number}: {own}/ includes {target}, from a folder above it")
        elif not (engine / target).is_file():
            faults.append(f"{rel}:{number}: {target} is not in the engine")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
