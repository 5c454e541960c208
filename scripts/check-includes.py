#!/usr/bin/env python3
"""Fails on an include that goes up the layering of the source folders; prints each offending line and the rule.

A folder may include only the folders below it:
  platform < catalogue < viewkit < ads < firstrun < browsing, menu < watch < resources < app < host
and extensions/widget and extensions/notification-service sit on catalogue and platform only.
Tests, benchmarks and fuzz targets stand above everything and are not checked.
Run from anywhere: python3 scripts/check-includes.py
"""
import pathlib
import re
import sys

LAYERS = [["platform"], ["catalogue"], ["viewkit"], ["ads"], ["firstrun"], ["browsing", "menu"], ["watch"],
          ["resources"], ["app"], ["host"]]
RANK = {folder: rank for rank, layer in enumerate(LAYERS) for folder in layer}
EXTENSIONS = {"extensions/widget", "extensions/notification-service"}
RULE = ("a folder includes only the folders below it: "
        "platform < catalogue < viewkit < ads < firstrun < browsing, menu < watch < resources < app < host; "
        "extensions/widget and extensions/notification-service include catalogue and platform only")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def room(path: str):
    """The layering room a repository path belongs to, or None when it is not one."""
    parts = path.split("/")
    if len(parts) >= 2 and f"{parts[0]}/{parts[1]}" in EXTENSIONS:
        return f"{parts[0]}/{parts[1]}"
    return parts[0] if parts[0] in RANK else None


def allowed(source: str, target: str) -> bool:
    if source == target:
        return True
    if source in EXTENSIONS:
        return target in ("catalogue", "platform")
    if target in EXTENSIONS:
        return source == "host"
    return RANK[target] < RANK[source]


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    folders = [root / f for f in RANK] + [root / e for e in EXTENSIONS]
    faults = 0
    checked = 0
    for folder in folders:
        for file in sorted(folder.rglob("*")):
            if file.suffix not in (".h", ".hpp", ".cpp", ".cc") or "tests" in file.relative_to(root).parts[1:]:
                continue
            checked += 1
            source = room(file.relative_to(root).as_posix())
            for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                target = room(match.group(1)) if match else None
                if target is None or allowed(source, target):
                    continue
                faults += 1
                print(f"{file.relative_to(root)}:{number}: {line.strip()}  ({source} may not include {target})")
    if faults:
        print(f"check-includes: {faults} include(s) go up the layering; {RULE}")
        return 1
    print(f"check-includes: {checked} files, every include goes down the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main())
