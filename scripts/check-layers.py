#!/usr/bin/env python3
"""Fails when a file of src/ includes a header of a layer above its own.

The layers and their order are ARCHITECTURE.md's table, bottom first: a file may include headers
of its own folder and of the folders listed before it, and none where the table says "nothing".
src/main.cpp stands above every layer.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent


def layers():
    order, nothing = [], set()
    for line in (root / "ARCHITECTURE.md").read_text(encoding="utf-8").splitlines():
        m = re.match(r"^\| `([a-z_]+)/` \|", line)
        if not m:
            continue
        order.append(m.group(1))
        if line.rstrip().rstrip("|").rsplit("|", 1)[-1].strip().startswith("nothing"):
            nothing.add(m.group(1))
    return order, nothing


def main():
    order, nothing = layers()
    rank = {name: i for i, name in enumerate(order)}
    missing = sorted(p.name for p in (root / "src").iterdir() if p.is_dir() and p.name not in rank)
    failures = ["src/%s/ is a folder ARCHITECTURE.md's table does not name" % m for m in missing]
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".hpp") or path.parent == root / "src":
            continue
        layer = path.relative_to(root / "src").parts[0]
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = re.match(r'^\s*#\s*include\s+"([a-z_]+)/', line)
            if not m or m.group(1) == layer:
                continue
            included = m.group(1)
            up = included not in rank or layer not in rank or rank[included] > rank[layer]
            if up or layer in nothing:
                failures.append("%s:%d: %s/ includes %s/, a layer above it or one it may not use"
                                % (path.relative_to(root), number, layer, included))
    for failure in failures:
        print("check-layers: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
