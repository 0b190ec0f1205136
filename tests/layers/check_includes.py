#!/usr/bin/python3
"""check_includes.py [SOURCE_DIR]: fails when a source of the library includes a header of a layer above
its own.

Every source directory belongs to one layer; the layers, bottom to top, are those of the build (the top
CMakeLists.txt lists them). A file may include headers of its own layer and of the layers below it;
facades and streams stand side by side, and so do drawing and crypt: neither of a pair includes the other. An include is mapped to a layer by
its path from the top of the tree ("model/...", "streams/..."), by the public header trees
("txioapi/win/..." is the platform's, any other "txioapi/..." the interfaces'), or, for a path written
relative to the including file, by where it lies. Each offence is one line: the file and line, the
include, the layer of the header and the file's own layer.

The sources of libtxioplatform itself (platform/win/, platform/storage/) keep their headers to
themselves: a file of any other layer includes of them only what platform/extensions/extensions.h
offers, through that header; any other of their headers is an offence too, named as a private header
of the platform. Exits 1 when there is an offence, else 0.
"""
import os
import re
import sys

# (layer, rank); a higher rank is a higher layer. Equal ranks are side by side.
RANKS = {
    "txioplatform": 0,
    "ufx12": 1,
    "cryptoapi": 1,
    "interfaces": 2,
    "model": 3,
    "facades": 4,
    "streams": 4,
    "drawing": 5,
    "crypt": 5,
    "save": 6,
    "server": 7,
    "tests": 8,
}

# Directories of the tree, the most specific first: (path prefix, layer).
SOURCE_DIRS = [
    ("platform/include/", "txioplatform"),
    ("platform/win/", "txioplatform"),
    ("platform/storage/", "txioplatform"),
    ("platform/binary/", "txioplatform"),
    ("platform/extensions/", "txioplatform"),
    ("platform/ufx/", "ufx12"),
    ("platform/pictor/", "ufx12"),
    ("platform/crypto/", "cryptoapi"),
    ("idl/", "interfaces"),
    ("model/", "model"),
    ("facades/", "facades"),
    ("streams/", "streams"),
    ("drawing/", "drawing"),
    ("crypt/", "crypt"),
    ("writer/", "save"),
    ("server/", "server"),
]

# Include paths as the sources write them: the source root, then the two public header trees.
INCLUDE_ROOTS = SOURCE_DIRS + [
    ("tests/", "tests"),
    ("txioapi/win/", "txioplatform"),
    ("txioapi/", "interfaces"),
]

# The directories of libtxioplatform's own sources, whose headers no other layer includes.
PRIVATE_PLATFORM = ("platform/win/", "platform/storage/")
EXTENSIONS = "platform/extensions/extensions.h"

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".def", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def layer_of(path, table):
    for prefix, layer in table:
        if path.startswith(prefix):
            return layer
    return None


def include_path(top, including, name):
    """The path of an included header from the top of the tree as the include finds it, and the table
    that maps it to its layer."""
    relative = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if not name.startswith(("txioapi/", "tests/")) and os.path.isfile(os.path.join(top, relative)):
        # Written relative to the including file.
        return relative.replace(os.sep, "/"), SOURCE_DIRS
    return name, INCLUDE_ROOTS


def include_layer(top, including, name):
    """The layer of an included header, or None for a header outside the layers (the system's)."""
    path, table = include_path(top, including, name)
    return layer_of(path, table)


def offences(top):
    found = []
    for prefix, own in SOURCE_DIRS:
        base = os.path.join(top, prefix)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for f in sorted(files):
                if not f.endswith(SOURCE_SUFFIXES):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, f), top).replace(os.sep, "/")
                if layer_of(rel, SOURCE_DIRS) != own:
                    continue  # a more specific directory's file, checked under its own layer
                with open(os.path.join(top, rel), encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        name = m.group(1) or m.group(2)
                        other = include_layer(top, rel, name)
                        path, _ = include_path(top, rel, name)
                        if own != "txioplatform" and path.startswith(PRIVATE_PLATFORM):
                            found.append(f'{rel}:{number}: includes "{name}", a private header of the platform, '
                                         f'from layer {own}: include "{EXTENSIONS}"')
                            continue
                        if other is None or other == own or RANKS[other] < RANKS[own]:
                            continue
                        where = "above" if RANKS[other] > RANKS[own] else "beside"
                        found.append(f'{rel}:{number}: includes "{name}" of layer {other}, {where} its own layer {own}')
    return found


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    found = offences(os.path.abspath(top))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
