#!/usr/bin/python3
"""check_save_map.py [SOURCE_DIR]: fails when the map at the head of writer/save_steps.def and the save it
describes part ways.

The map has a row per step (a line beginning with the step's name, continued by the indented lines below
it) naming, among what the step writes, the files that write it (paths under writer/) and the tests that
check it (paths under tests/, the names ending in _test.cpp). The check holds that:
- the map's rows and the list's TXIO_SAVE_SEQUENCE / TXIO_SAVE_STRUCTURE lines name the same steps in the
  same order;
- every row names at least one file and one test, and every file and test it names exists;
- the first file of a structure step is the structure's own, named after the step
  (structures/<step in snake case>_writer.cpp), and defines Save<Step>; a step of the sequence is defined
  as Step<Step> in one of its files;
- every source in writer/structures/ is the file of a step.
Each offence is one line. Exits 1 when there is one, else 0.
"""
import os
import re
import sys

MAP = "writer/save_steps.def"
STEP = re.compile(r"^TXIO_SAVE_(SEQUENCE|STRUCTURE)\((\w+)\)\s*$")
ROW = re.compile(r"^// ([A-Z]\w+)\s")
CONTINUATION = re.compile(r"^//\s{2,}\S")
SOURCE = re.compile(r"[\w./]+\.(?:cpp|h)\b")


def snake(name):
    return re.sub(r"(?<!^)(?=[A-Z])", "_", name).lower()


def read_map(text):
    """(steps, rows): the list's steps as (kind, name) in order, and the map's rows as (name, files, tests)."""
    steps, rows = [], []
    in_map = False
    for line in text.splitlines():
        m = STEP.match(line)
        if m:
            steps.append((m.group(1), m.group(2)))
            continue
        if line.startswith("// step "):
            in_map = True
            continue
        if not in_map:
            continue
        if not line.startswith("//") or line.strip() == "//":
            in_map = False
            continue
        row = ROW.match(line)
        if row:
            rows.append((row.group(1), [], []))
        elif not CONTINUATION.match(line) or not rows:
            continue
        for name in SOURCE.findall(line):
            (rows[-1][2] if name.endswith("_test.cpp") else rows[-1][1]).append(name)
    return steps, rows


def offences(top):
    with open(os.path.join(top, MAP), encoding="utf-8") as f:
        steps, rows = read_map(f.read())
    found = []
    listed = [name for _, name in steps]
    mapped = [name for name, _, _ in rows]
    if listed != mapped:
        found.append(f"{MAP}: the map's rows {mapped} are not the list's steps {listed}")
    kinds = dict((name, kind) for kind, name in steps)
    named_files = set()
    for name, files, tests in rows:
        if not files:
            found.append(f"{MAP}: step {name} names no file")
        if not tests:
            found.append(f"{MAP}: step {name} names no test")
        for path in files:
            named_files.add(path)
            if not os.path.isfile(os.path.join(top, "writer", path)):
                found.append(f"{MAP}: step {name} names writer/{path}, which does not exist")
        for path in tests:
            if not os.path.isfile(os.path.join(top, "tests", path)):
                found.append(f"{MAP}: step {name} names tests/{path}, which does not exist")
        kind = kinds.get(name)
        if kind is None or not files:
            continue
        if kind == "STRUCTURE":
            own = f"structures/{snake(name)}_writer.cpp"
            if files[0] != own:
                found.append(f"{MAP}: step {name} is written by {files[0]}, not by its own file {own}")
            defines = [files[0]]
            function = f"Save{name}"
        else:
            defines = files
            function = f"Step{name}"
        definition = re.compile(r"^void " + function + r"\(", re.M)
        texts = []
        for path in defines:
            full = os.path.join(top, "writer", path)
            if os.path.isfile(full):
                with open(full, encoding="utf-8") as f:
                    texts.append(f.read())
        if texts and not any(definition.search(t) for t in texts):
            found.append(f"{MAP}: step {name}: {function} is not defined in {', '.join(defines)}")
    structures = os.path.join(top, "writer", "structures")
    for f in sorted(os.listdir(structures)):
        if f.endswith(".cpp") and f"structures/{f}" not in named_files:
            found.append(f"writer/structures/{f}: the file of no step in {MAP}")
    return found


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    found = offences(os.path.abspath(top))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
