#!/usr/bin/python3
"""list_pending.py [SOURCE_DIR]: lists the work that is not built yet, as the sources mark it.

A method whose behaviour is still to be written answers TXIO_PENDING and a save step that writes nothing
yet says TXIO_PENDING_STEP() (model/pending.h). Each use is printed with the function it is in
("Class::Method") and its file and line, methods and save steps apart, each list with its count. The
listing never judges the number: it only makes the list visible.

A use in a lambda is named after the function around it; a use in a macro's definition after the macro;
a use in no function (a table of steps) after the declaration it is part of. Exits 1 when a file other
than model/pending.h defines the marker (there is one marker); else 0.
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


def blank(text, directives=True):
    """The text with comments, string and character literals and (when directives is set) preprocessor
    lines replaced by spaces, line breaks kept, so that positions and line numbers stay those of the
    file."""
    out = list(text)
    i, n = 0, len(text)

    def clear(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    line_start = True
    while i < n:
        c = text[i]
        if directives and line_start and (c == "#" or c in " \t" and text[i:].lstrip(" \t").startswith("#")):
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


DECLARATION = re.compile(r"((?:\w+::)*\w+)\s*(?:\[[^\]]*\]\s*)*=?\s*$")
MACRO = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)", re.M)


def declaration_of(head):
    """The name a brace-enclosed initializer with this head belongs to ("kSteps" of "Step kSteps[] ="),
    or None."""
    m = DECLARATION.search(head)
    return m.group(1) if m and m.group(1) not in NOT_FUNCTIONS else None


def uses(text):
    """(line, name, is_step) for every marker in a source's text; name is None when nothing names it."""
    with_directives = blank(text, directives=False)
    code = blank(text)
    found = []
    stack = []  # the head of every brace still open
    head_start = 0
    markers = [(m.start(), m.group(1) is not None) for m in MARKER.finditer(with_directives)]
    tokens = [(m.start(), m.group(0)) for m in re.finditer(r"[{};]", code)]
    events = sorted([(p, 1, t) for p, t in tokens] + [(p, 0, step) for p, step in markers])
    for position, kind, value in events:
        if kind == 1:
            if value == "{":
                stack.append(code[head_start:position])
            elif value == "}" and stack:
                stack.pop()
            head_start = position + 1
            continue
        line = with_directives.count("\n", 0, position) + 1
        if code[position] == " ":  # a preprocessor line
            start = with_directives.rfind("\n", 0, position) + 1
            while start > 1 and with_directives[start - 2] == "\\":
                start = with_directives.rfind("\n", 0, start - 1) + 1
            macro = MACRO.match(with_directives, start)
            if macro and MARKER.fullmatch(macro.group(1)):
                continue  # a definition of the marker, not a use
            found.append((line, "macro " + macro.group(1) if macro else None, value))
            continue
        name = None
        for depth in range(len(stack) - 1, -1, -1):
            name = function_of(stack[depth])
            if name is not None:
                if "::" not in name:
                    scopes = [s.group(1) for h in stack[:depth] for s in [SCOPE.search(h)] if s]
                    if scopes:
                        name = "::".join(scopes + [name])
                break
        if name is None:
            for head in stack:
                name = declaration_of(head)
                if name is not None:
                    break
        found.append((line, name, value))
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
                    (steps if is_step else methods).append(f"{name or '(unnamed)'}  {rel}:{line}")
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
