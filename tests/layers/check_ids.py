#!/usr/bin/python3
"""check_ids.py [SOURCE_DIR]: fails when an interface id of the library's sources repeats, or when a
private id is written outside their list.

The ids are those the public headers define (TXIO_DEFINE_GUID, in any source of the library) and the
private ones of platform/extensions/private_ids.def (TXIO_PRIVATE_ID rows). No two of them may share a
value, whatever their names. An id written out by hand anywhere else (a GUID initialised with a braced
list of numbers) is refused: the private ids are kept in the list alone. Each offence is one line with
the file and line. Exits 1 when there is one, else 0.
"""
import os
import re
import sys

LIBRARY_DIRS = ["platform", "idl", "model", "facades", "streams", "drawing", "crypt", "writer", "server"]
PRIVATE_LIST = "platform/extensions/private_ids.def"
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".def", ".inc")

NUMBER = r"\s*(0[xX][0-9a-fA-F]+|\d+)\s*"
# TXIO_DEFINE_GUID(name, l, w1, w2, b1, ..., b8) and TXIO_PRIVATE_ID(name, ...), across lines.
DEFINED = re.compile(r"\b(TXIO_DEFINE_GUID|TXIO_PRIVATE_ID)\(\s*(\w+)\s*," + ",".join([NUMBER] * 11) + r"\)")
# A GUID written as name = {l, w1, w2, {b1, ..., b8}}: eight hex digits, four, four, then the bytes.
BRACED = re.compile(r"(\w+)\s*=\s*\{\s*(0[xX][0-9a-fA-F]{8})\s*,\s*(0[xX][0-9a-fA-F]{4})\s*,\s*(0[xX][0-9a-fA-F]{4})\s*,"
                    r"\s*\{" + ",".join([NUMBER] * 8) + r"\}\s*\}")


def sources(top):
    for d in LIBRARY_DIRS:
        for dirpath, _, files in os.walk(os.path.join(top, d)):
            for f in sorted(files):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, f), top).replace(os.sep, "/")


def strip_comments(text):
    """The text with // and /* */ comments blanked, lines kept."""
    return re.sub(r"//[^\n]*|/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)


def offences(top):
    found = []
    seen = {}  # value -> (file, line, name)
    for rel in sorted(sources(top)):
        with open(os.path.join(top, rel), encoding="utf-8", errors="replace") as f:
            text = strip_comments(f.read())
        ids = []  # (position, name, value, offence or None)
        for m in DEFINED.finditer(text):
            wrong = m.group(1) == "TXIO_PRIVATE_ID" and rel != PRIVATE_LIST
            ids.append((m.start(), m.group(2), m.groups()[2:], f"private id {m.group(2)} outside {PRIVATE_LIST}" if wrong else None))
        for m in BRACED.finditer(text):
            ids.append((m.start(), m.group(1), m.groups()[1:],
                        None if rel == PRIVATE_LIST else f"{m.group(1)} written by hand: private ids go in {PRIVATE_LIST}"))
        for start, name, numbers, wrong in sorted(ids):
            line = text.count("\n", 0, start) + 1
            if wrong:
                found.append(f"{rel}:{line}: {wrong}")
            value = tuple(int(v, 0) for v in numbers)
            if value in seen:
                where, at, first = seen[value]
                if (where, first) != (rel, name):  # a name defined again under another #if branch is one id
                    found.append(f"{rel}:{line}: {name} has the value of {first} ({where}:{at})")
            else:
                seen[value] = (rel, line, name)
    return found


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    found = offences(os.path.abspath(top))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
