#!/usr/bin/python3
"""check_links_test.py: the link check of the layers on small fixture objects compiled here: a clean set
passes silently, and a call or a variable that reaches a layer above (or beside) fails with its line."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_links.py")
CC = os.environ.get("CC", "cc")

# Layer -> C source of its one object. Each layer defines <layer>_fn and uses what lies below it, and the
# C library, which no layer defines.
CLEAN = {
    "txioplatform": "#include <stdlib.h>\nvoid *txioplatform_fn(void) { return malloc(1); }\n",
    "model": "void *txioplatform_fn(void);\nint model_value = 3;\nvoid *model_fn(void) { return txioplatform_fn(); }\n",
    "drawing": "void *model_fn(void);\nvoid *drawing_fn(void) { return model_fn(); }\n",
    "crypt": "void *model_fn(void);\nvoid *crypt_fn(void) { return model_fn(); }\n",
    "save": "void *drawing_fn(void); void *crypt_fn(void); extern int model_value;\n"
            "void *save_fn(void) { return model_value ? drawing_fn() : crypt_fn(); }\n",
}

# (layer, what its object adds, the text the check must print).
UPWARD = [
    ("model", "void *save_fn(void);\nvoid *model_up(void) { return save_fn(); }\n",
     "layer model uses save_fn, defined only in layer save (above)"),
    ("txioplatform", "extern int model_value;\nint txioplatform_up(void) { return model_value; }\n",
     "layer txioplatform uses model_value, defined only in layer model (above)"),
    ("drawing", "void *crypt_fn(void);\nvoid *drawing_side(void) { return crypt_fn(); }\n",
     "layer drawing uses crypt_fn, defined only in layer crypt (beside)"),
]


def run(work, sources):
    lines = []
    for layer, text in sources.items():
        src = os.path.join(work, layer + ".c")
        obj = os.path.join(work, layer + ".o")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text)
        subprocess.run([CC, "-c", src, "-o", obj], check=True)
        lines.append(f"{layer} {obj}\n")
    listing = os.path.join(work, "layer_objects.txt")
    with open(listing, "w", encoding="utf-8") as f:
        f.writelines(lines)
    r = subprocess.run([sys.executable, CHECK, listing], capture_output=True, text=True)
    return r.returncode, r.stdout.splitlines()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        code, lines = run(work, CLEAN)
        if code != 0 or lines:
            failures.append(f"clean objects: exit {code}, {lines}")
    for layer, added, expected in UPWARD:
        with tempfile.TemporaryDirectory() as work:
            sources = dict(CLEAN)
            sources[layer] += added
            code, lines = run(work, sources)
            if code != 1 or len(lines) != 1 or not lines[0].endswith(expected) or f"{layer}.o: " not in lines[0]:
                failures.append(f"{layer} with an upward use: exit {code}, {lines}; expected ...{expected}")
    for f in failures:
        print("FAIL " + f)
    print(f"{len(UPWARD) + 1 - len(failures)} of {len(UPWARD) + 1} fixture sets judged right")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
