#!/usr/bin/python3
"""check_links.py LAYER_OBJECTS: fails when the compiled code of a layer uses a symbol that only a layer
above it (or beside it) defines: a call, a variable or a class's table that reaches up past the headers.

LAYER_OBJECTS has one line per layer with objects: the layer's name (a layer of check_includes.py,
which gives the order) and its object files separated by ';'; the build writes it. Symbols defined in no
layer (the C and C++ runtimes, zlib) are not judged. Each offence is one line naming the two layers, the symbol and an object that uses it.
Exits 1 when there is one, else 0.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import RANKS  # noqa: E402

DEFINED = set("TDBRVWuiGS")  # nm -P types of a symbol that an object defines


def symbols(objects):
    """(defined, used): the symbols the objects define, and for each symbol they leave undefined the
    first object that uses it."""
    defined, used = set(), {}
    out = subprocess.run(["nm", "-P", "-A", "--no-sort"] + objects, capture_output=True, text=True, check=True)
    for line in out.stdout.splitlines():
        # "file.o: symbol type [value size]"
        head, _, rest = line.partition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind in DEFINED:
            defined.add(name)
        elif kind in "Uvw" and name not in used:
            used[name] = head
    return defined, used


def demangle(name):
    out = subprocess.run(["c++filt", name], capture_output=True, text=True)
    return out.stdout.strip() or name


def main():
    layers = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            name, _, objects = line.rstrip("\n").partition(" ")
            if objects:
                layers.append((name, RANKS[name], [o for o in objects.split(";") if o]))
    tables = [(name, rank) + symbols(objects) for name, rank, objects in layers]
    found = []
    for name, rank, defined, used in tables:
        for symbol, user in sorted(used.items()):
            if symbol in defined:
                continue
            owners = [(n, r) for n, r, d, _ in tables if symbol in d]
            if not owners or any(r < rank for _, r in owners):
                continue
            where = ", ".join(f"{n} ({'above' if r > rank else 'beside'})" for n, r in owners)
            found.append(f"{user}: layer {name} uses {demangle(symbol)}, defined only in layer {where}")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
