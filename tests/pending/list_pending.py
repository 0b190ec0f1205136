#!/usr/bin/python3
"""list_pending.py [SOURCE_DIR]: lists the work that is not built yet, as the sources mark it.

A method whose behaviour is still to be written answers TXIO_PENDING and a save step that writes nothing
yet says TXIO_PENDING_STEP() (model/pending.h). Each use is printed with the function it is in
("Class::Method") and its file and line, methods and save steps apart, each list with its count. The
listing never judges the number: it only makes the list visible.

Exits 1 when a use sits in no function that can be named (the listing would hide it), or when a file
other than model/pending.h defines the marker (there is one marker); else 0.
"""
import os
import re
import sys

SOURCE_DIRS = ["platform", "idl", "model", "writer", "drawing", "crypt", "server"]
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".def", ".inc")
MARKER_HOME = "model/pending.h"

MARKER = re.compile(r"\bTXIO_PENDING(_STEP)?\b")
DEFINITION = re.compile(r"^\s*#\s*define\s+TXIO_PENDING(_STEP)?\b", re.M)
CALLEE = re.compile(r"((?:\w+::)*~?\w+)\s*\(")
QUALIFIERS = re.compile(r"\s*(?:(?:const|noexcept|override|final|mutable)\b\s*)*(?::[^:].*)?", re.S)
SCOPE = re.compile(r"\b(?:class|struct)\s+(\w+)")
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof",
                 "static_assert", "defined"}


def blank(text):
    """The text with comments, string and character literals and preprocessor lines replaced by spaces,
    line breaks kept, so that positions and line numbers stay those of the file."""
    out = list(text)
    i, n = 0, len(text)

    def clear(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#" or (line_start and c in " \t" and text[i:].lstrip(" \t").startswith("#")):
            j = i
            while j < n and not (text[j] == "\n" and text[j - 1] != "\\"):
                j += 1
            clear(i, j)
            i = j
            continue
        line_start = c == "\n" or (line_start and c in " \t")
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            clear(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            clear(i, j)
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            clear(i, min(j + 1, n))
            i = j + 1
        else:
            i += 1
    return "".join(out)


def function_of(head):
    """The name of the function whose body a brace with this head opens, or None (a statement, a class,
    a namespace, a lambda)."""
    for m in CALLEE.finditer(head):
        name = m.group(1)
        if name.split("::")[-1] in NOT_FUNCTIONS:
            continue
        depth, j = 1, m.end()
        while j < len(head) and depth:
            depth += {"(": 1, ")": -1}.get(head[j], 0)
            j += 1
        if depth == 0 and QUALIFIERS.fullmatch(head[j:]):
            return name
    return None


def uses(text):
    """(line, name, is_step) for every marker in a source's text."""
    code = blank(text)
    found = []
    stack = []  # the head of every brace still open
    head_start = 0
    for m in re.finditer(r"[{};]|" + MARKER.pattern, code):
        token = m.group(0)
        if token == "{":
            stack.append(code[head_start:m.start()])
            head_start = m.end()
        elif token == "}":
            if stack:
                stack.pop()
            head_start = m.end()
        elif token == ";":
            head_start = m.end()
        else:
            name = None
            for depth in range(len(stack) - 1, -1, -1):
                name = function_of(stack[depth])
                if name is not None:
                    if "::" not in name:
                        scopes = [s.group(1) for h in stack[:depth] for s in [SCOPE.search(h)] if s]
                        if scopes:
                            name = "::".join(scopes + [name])
                    break
            found.append((code.count("\n", 0, m.start()) + 1, name, m.group(1) is not None))
    return found


def scan(top):
    methods, steps, faults = [], [], []
    for d in SOURCE_DIRS:
        for dirpath, dirnames, files in os.walk(os.path.join(top, d)):
            dirnames.sort()
            for f in sorted(files):
                if not f.endswith(SOURCE_SUFFIXES):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, f), top).replace(os.sep, "/")
                with open(os.path.join(top, rel), encoding="utf-8", errors="replace") as src:
                    text = src.read()
                if rel == MARKER_HOME:
                    continue
                for m in DEFINITION.finditer(text):
                    faults.append(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: defines a marker of its own")
                for line, name, is_step in uses(text):
                    if name is None:
                        faults.append(f"{rel}:{line}: a marker outside any function")
                    else:
                        (steps if is_step else methods).append(f"{name}  {rel}:{line}")
    return methods, steps, faults


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    methods, steps, faults = scan(os.path.abspath(top))
    print(f"pending methods: {len(methods)}")
    for line in methods:
        print("  " + line)
    print(f"pending save steps: {len(steps)}")
    for line in steps:
        print("  " + line)
    for line in faults:
        print("FAIL " + line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
