#!/usr/bin/python3
"""check_ids_test.py: the id check on small fixture trees made here: a clean tree passes silently, and a
repeated value, a private id outside the list and an id written by hand each fail with their line."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_ids.py")
LIST = "platform/extensions/private_ids.def"


def guid(macro, name, last):
    return f"{macro}({name}, 0x6b0e51a2, 0x3c1d, 0x4f7e, 0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, {last})"


# Public ids (one defined again with its value under the other branch of an #if), private ones in the
# list, and a hand-written id in a comment only.
CLEAN = {
    "platform/include/txioapi/win/com.h": [guid("TXIO_DEFINE_GUID", "IID_One", "0x01") + ";"],
    "idl/txioapi/ids.h": ["#if A", guid("TXIO_DEFINE_GUID", "IID_Two", "0x02") + ";", "#else",
                          guid("TXIO_DEFINE_GUID", "IID_Two", "0x02") + ";", "#endif",
                          "// GUID old = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x10}};"],
    LIST: [guid("TXIO_PRIVATE_ID", "kOwnA", "0x10"), guid("TXIO_PRIVATE_ID", "kOwnB", "0x11")],
}

# (file, a line added to it, what the one offence line says).
WRONG = [
    (LIST, guid("TXIO_PRIVATE_ID", "kOwnC", "0x02"), "kOwnC has the value of IID_Two (idl/txioapi/ids.h:2)"),
    (LIST, guid("TXIO_PRIVATE_ID", "kOwnC", "0x10"), "kOwnC has the value of kOwnA"),
    ("facades/f.cpp", "constexpr GUID kMine = {0x51c7a0e4, 0x2b8d, 0x4f61, {0xa3, 0x0e, 0x7c, 0x44, 0x19, 0xd2, 0x60, 0x01}};",
     "kMine written by hand"),
    ("model/m.h", guid("TXIO_PRIVATE_ID", "kOwnD", "0x20"), "private id kOwnD outside " + LIST),
]


def make_tree(top, sources):
    for path, lines in sources.items():
        os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
        with open(os.path.join(top, path), "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))


def run(top):
    r = subprocess.run([sys.executable, CHECK, top], capture_output=True, text=True)
    return r.returncode, r.stdout.splitlines()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as top:
        make_tree(top, CLEAN)
        code, lines = run(top)
        if code != 0 or lines:
            failures.append(f"clean tree: exit {code}, {lines}")
    for path, added, expected in WRONG:
        with tempfile.TemporaryDirectory() as top:
            sources = dict(CLEAN)
            sources[path] = sources.get(path, []) + [added]
            make_tree(top, sources)
            code, lines = run(top)
            at = f"{path}:{len(sources[path])}: "
            if code != 1 or len(lines) != 1 or not lines[0].startswith(at) or expected not in lines[0]:
                failures.append(f"{path} with {added}: exit {code}, {lines}; expected {at}...{expected}")
    for f in failures:
        print("FAIL " + f)
    print(f"{len(WRONG) + 1 - len(failures)} of {len(WRONG) + 1} fixture trees judged right")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
