#!/usr/bin/env python3
"""Fails on a visible control that lies outside its visible parent in a screen dump.

A dump (the `.screen` files of tests/e2e, the driver's `screen` answer) is a tree, two spaces of indentation
a level, one view a line: `Class [#id] [tag=N] (x,y,w,h) [alpha=A] [hidden] ...`, the frame in the parent's
coordinates. A view with alpha 0 or hidden, and everything under it, is not visible. The children of a scroll
view stand in its content, which scrolls, so they are not checked against its bounds.

Usage: check-screen-overflow.py FILE_OR_DIR...   (a directory: every *.screen file in it)
"""

import pathlib
import re
import sys

LINE = re.compile(
    r"^(?P<indent> *)(?P<cls>[A-Za-z_][\w:]*)"
    r"(?: #(?P<id>\S+))?(?: tag=(?P<tag>-?\d+))?"
    r" \((?P<x>-?[\d.e+-]+),(?P<y>-?[\d.e+-]+),(?P<w>-?[\d.e+-]+),(?P<h>-?[\d.e+-]+)\)"
    r"(?P<rest>.*)$"
)
ALPHA = re.compile(r"^ alpha=(?P<alpha>[\d.e+-]+)")
CONTROLS = ("Button", "Switch", "Slider", "TextField", "TextView", "SegmentedControl", "Stepper", "Label")
SCROLLING = ("ScrollView", "CollectionView", "TableView")
# Rounding of the dump's numbers (two decimals).
SLACK = 0.02


def is_control(cls):
    return any(cls.endswith(name) for name in CONTROLS)


def scrolls(cls):
    return any(cls.endswith(name) for name in SCROLLING)


def check(path):
    faults = []
    stack = []  # (depth, node)
    for number, raw in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        match = LINE.match(raw)
        if not match:
            continue
        depth = len(match.group("indent")) // 2
        rest = match.group("rest")
        alpha = ALPHA.match(rest)
        shown = not (alpha and float(alpha.group("alpha")) == 0) and not re.search(r"(^| )hidden( |$)", rest)
        node = {
            "cls": match.group("cls"),
            "name": match.group("cls") + (" #" + match.group("id") if match.group("id") else ""),
            "frame": tuple(float(match.group(k)) for k in "xywh"),
            "line": number,
        }
        while stack and stack[-1][0] >= depth:
            stack.pop()
        parent = stack[-1][1] if stack else None
        node["visible"] = shown and (parent is None or parent["visible"])
        stack.append((depth, node))
        if not parent or not node["visible"] or not is_control(node["cls"]) or scrolls(parent["cls"]):
            continue
        x, y, w, h = node["frame"]
        pw, ph = parent["frame"][2], parent["frame"][3]
        if w <= 0 or h <= 0:
            continue
        if x < -SLACK or y < -SLACK or x + w > pw + SLACK or y + h > ph + SLACK:
            faults.append(
                f"{path}:{number}: {node['name']} ({x:g},{y:g},{w:g},{h:g}) lies outside "
                f"{parent['name']} (line {parent['line']}, {pw:g} x {ph:g})"
            )
    return faults


def main(args):
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    files = []
    for arg in args:
        p = pathlib.Path(arg)
        files.extend(sorted(p.glob("*.screen")) if p.is_dir() else [p])
    if not files:
        print("no screen dumps found", file=sys.stderr)
        return 2
    faults = [fault for f in files for fault in check(f)]
    for fault in faults:
        print(fault)
    print(f"{len(files)} screens, {len(faults)} controls outside their parent")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
