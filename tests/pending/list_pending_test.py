#!/usr/bin/python3
"""list_pending_test.py: the listing of unbuilt work on small fixture trees made here: every form a marked
method or step is written in (inline, out of line, in a lambda, in a table, in a macro) is named right,
markers in comments and strings are not counted, and a second definition of the marker fails the
listing."""
import os
import subprocess
import sys
import tempfile

LISTING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "list_pending.py")

# One file of each form: (path, text).
SOURCES = {
    "model/pending.h": "#define TXIO_PENDING E_NOTIMPL\n#define TXIO_PENDING_STEP() do {} while (0)\n",
    "model/facade.h": """// TXIO_PENDING in a comment is not a use.
class CFacade : public ufx::KFakeUnknown<CTxioBase<TxioThing>> {
public:
    TXIO_VALUE_SETTER(kRows, put_Size, LONG)
    HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return TXIO_PENDING; }
    struct Inner {
        HRESULT Get() const { return TXIO_PENDING; }
    };
};
""",
    "model/facade.cpp": """#include "model/pending.h"
namespace txio {
namespace {
const char* kText = "TXIO_PENDING";
}  // namespace
#ifndef TXIO_INPROC_SERVER
HRESULT CFacade::Wide(LPCWSTR, LONG,
                      const Attr* (*pick)(int), Out** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    auto check = [&](int v) { return v > 0; };
    return check(1) ? TXIO_PENDING : E_FAIL;
}
#endif
}  // namespace txio
""",
    "writer/structures/plex_writer.cpp": """void WritePlex(Model& m) {
    for (int i = 0; i < 2; ++i) {
        auto write = [&](int k) {
            if (m.empty()) TXIO_PENDING_STEP();
        };
    }
}
""",
    "writer/save_list.cpp": """#define TXIO_UNWRITTEN(name) \\
    void Write##name(Model&) { TXIO_PENDING_STEP(); }
TXIO_UNWRITTEN(Plcfbkf)
const Step kSteps[] = {
    {"plcffld", [](Model&) { TXIO_PENDING_STEP(); }},
};
""",
}

EXPECTED = [
    "pending methods: 3",
    "  CFacade::Wide  model/facade.cpp:11",
    "  CFacade::get_Name  model/facade.h:5",
    "  CFacade::Inner::Get  model/facade.h:7",
    "pending save steps: 3",
    "  macro TXIO_UNWRITTEN  writer/save_list.cpp:2",
    "  kSteps  writer/save_list.cpp:5",
    "  WritePlex  writer/structures/plex_writer.cpp:4",
]

# (what, path, text added, the line that must fail the listing).
FAULTS = [
    ("a marker of its own", "writer/steps.h", "// steps\n#  define TXIO_PENDING_STEP() (void)0\n",
     "FAIL writer/steps.h:2: defines a marker of its own"),
]


def make_tree(top, sources):
    for path, text in sources.items():
        os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
        with open(os.path.join(top, path), "w", encoding="utf-8") as f:
            f.write(text)


def run(sources):
    with tempfile.TemporaryDirectory() as top:
        make_tree(top, sources)
        r = subprocess.run([sys.executable, LISTING, top], capture_output=True, text=True)
        return r.returncode, r.stdout.splitlines()


def main():
    failures = []
    code, lines = run(SOURCES)
    if code != 0 or lines != EXPECTED:
        failures.append(f"fixture tree: exit {code}, {lines}; expected exit 0, {EXPECTED}")
    for what, path, text, expected in FAULTS:
        code, lines = run(dict(SOURCES, **{path: text}))
        if code != 1 or lines[-1:] != [expected] or lines[:len(EXPECTED)] != EXPECTED:
            failures.append(f"{what}: exit {code}, {lines}; expected exit 1 ending with {expected}")
    for f in failures:
        print("FAIL " + f)
    print(f"{len(FAULTS) + 1 - len(failures)} of {len(FAULTS) + 1} fixture trees listed right")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
