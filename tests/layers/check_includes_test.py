#!/usr/bin/python3
"""check_includes_test.py: the include check of the layers on small fixture trees made here, one offence
or none each: a clean tree passes silently, and every kind of upward include, and every private header of
the platform included from another layer, fails with its line."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")

# Headers that the fixtures' includes find.
HEADERS = [
    "platform/include/txioapi/win/com.h",
    "platform/storage/byte_store.h",
    "platform/win/counted_object.h",
    "platform/extensions/extensions.h",
    "platform/ufx/ufx12.h",
    "idl/txioapi/txio_base.h",
    "model/document_model.h",
    "model/format/sprms.def",
    "facades/document_builder.h",
    "streams/output_streams.h",
    "writer/save_sequence.h",
    "drawing/shape.h",
    "crypt/crypter.h",
    "server/class_factory.h",
    "tests/doc_reader/doc_reader.h",
]

# Includes every layer may make: its own layer, the layers below, the system's headers.
CLEAN = {
    "platform/storage/a.cpp": ['"txioapi/win/com.h"', '"platform/storage/byte_store.h"', '"../win/counted_object.h"',
                               "<vector>"],
    "platform/extensions/a.h": ['"platform/win/counted_object.h"', '"platform/storage/byte_store.h"'],
    "platform/ufx/a.cpp": ['"platform/ufx/ufx12.h"', '"platform/extensions/extensions.h"', '"txioapi/win/com.h"'],
    "idl/txioapi/a.h": ['"txioapi/win/com.h"', '"txioapi/txio_base.h"'],
    "model/format/a.cpp": ['"model/document_model.h"', '"sprms.def"', '"platform/ufx/ufx12.h"', "<txioapi/txio_base.h>"],
    "facades/a.cpp": ['"facades/document_builder.h"', '"model/document_model.h"'],
    "streams/a.cpp": ['"streams/output_streams.h"', '"model/document_model.h"'],
    "drawing/a.cpp": ['"streams/output_streams.h"', '"model/document_model.h"'],
    "writer/a.cpp": ['"writer/save_sequence.h"', '"drawing/shape.h"', '"crypt/crypter.h"', '"../writer/save_sequence.h"',
                     '"facades/document_builder.h"'],
    "server/a.cpp": ['"writer/save_sequence.h"'],
}

# (file, include, the line the check must print).
UPWARD = [
    ("model/a.cpp", '"writer/save_sequence.h"', 'includes "writer/save_sequence.h" of layer save, above its own layer model'),
    ("platform/ufx/k.h", '"txioapi/txio_base.h"', 'of layer interfaces, above its own layer ufx12'),
    ("platform/storage/s.cpp", '"platform/ufx/ufx12.h"', 'of layer ufx12, above its own layer txioplatform'),
    ("platform/include/txioapi/win/w.h", '<txioapi/txio_base.h>', 'of layer interfaces, above its own layer txioplatform'),
    ("idl/txioapi/i.h", '"model/document_model.h"', 'of layer model, above its own layer interfaces'),
    ("streams/o.h", '"writer/save_sequence.h"', 'of layer save, above its own layer streams'),
    ("model/m.h", '"facades/document_builder.h"', 'of layer facades, above its own layer model'),
    ("facades/f.cpp", '"streams/output_streams.h"', 'of layer streams, beside its own layer facades'),
    ("streams/s.cpp", '"facades/document_builder.h"', 'of layer facades, beside its own layer streams'),
    ("model/format/f.h", '"../../streams/output_streams.h"', 'of layer streams, above its own layer model'),
    ("model/format/sprms.def", '"drawing/shape.h"', 'of layer drawing, above its own layer model'),
    ("drawing/d.cpp", '"crypt/crypter.h"', 'of layer crypt, beside its own layer drawing'),
    ("writer/w.cpp", '"server/class_factory.h"', 'of layer server, above its own layer save'),
    ("server/s.cpp", '"tests/doc_reader/doc_reader.h"', 'of layer tests, above its own layer server'),
    # Private headers of the platform, from the layers above it, however the path is written.
    ("platform/ufx/p.cpp", '"platform/win/counted_object.h"', 'a private header of the platform, from layer ufx12'),
    ("model/p.h", '"platform/win/counted_object.h"', 'a private header of the platform, from layer model'),
    ("facades/p.cpp", '"platform/storage/byte_store.h"', 'a private header of the platform, from layer facades'),
    ("streams/p.cpp", '"../platform/storage/byte_store.h"', 'a private header of the platform, from layer streams'),
]


def make_tree(top, sources):
    for path in HEADERS:
        os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
        with open(os.path.join(top, path), "a", encoding="utf-8"):
            pass
    for path, includes in sources.items():
        os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
        with open(os.path.join(top, path), "a", encoding="utf-8") as f:
            f.write("// fixture\n")
            for name in includes:
                f.write(f"#include {name}\n")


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
    for path, include, expected in UPWARD:
        with tempfile.TemporaryDirectory() as top:
            sources = dict(CLEAN)
            sources[path] = sources.get(path, []) + [include]
            make_tree(top, sources)
            code, lines = run(top)
            line_number = 2 + len(CLEAN.get(path, []))
            if code != 1 or len(lines) != 1 or not lines[0].startswith(f"{path}:{line_number}: ") or expected not in lines[0]:
                failures.append(f"{path} including {include}: exit {code}, {lines}; expected {path}:{line_number}: ...{expected}")
    for f in failures:
        print("FAIL " + f)
    print(f"{len(UPWARD) + 1 - len(failures)} of {len(UPWARD) + 1} fixture trees judged right")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
