#!/usr/bin/python3
"""check_save_map_test.py: the check of the save map on small fixture trees made here: a map that agrees
with its list and tree passes silently, and each way of parting from them fails with its line."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_save_map.py")

HEAD = """// The save.
//
// step            structure       stream        file (under writer/)                   test (under tests/)
"""
ROWS = {
    "Lead": "// Lead            4 bytes         0Table        save_sequence.cpp                      writer/save_sequence_test.cpp\n",
    "FontTable": "// FontTable       SttbfFfn (15),  0Table        structures/font_table_writer.cpp       writer/a_test.cpp,\n"
    "//                 continued                                                            golden/golden_test.cpp\n",
}
LIST = "TXIO_SAVE_SEQUENCE(Lead)\nTXIO_SAVE_STRUCTURE(FontTable)\n"
FILES = {
    "writer/save_sequence.cpp": "void StepLead(SaveState& state) {}\n",
    "writer/structures/font_table_writer.cpp": "void SaveFontTable(DocumentModel& model) {}\n",
    "tests/writer/save_sequence_test.cpp": "",
    "tests/writer/a_test.cpp": "",
    "tests/golden/golden_test.cpp": "",
}


def run(rows, listing, files):
    with tempfile.TemporaryDirectory() as top:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
            with open(os.path.join(top, path), "w", encoding="utf-8") as f:
                f.write(text)
        with open(os.path.join(top, "writer/save_steps.def"), "w", encoding="utf-8") as f:
            f.write(HEAD + "".join(rows) + "//\n// After the map.\n\n" + listing)
        out = subprocess.run([sys.executable, CHECK, top], capture_output=True, text=True)
        return out.returncode, out.stdout


def main():
    failures = []
    code, out = run(ROWS.values(), LIST, FILES)
    if code != 0 or out:
        failures.append(f"clean tree: exit {code}, {out!r}")
    missing_test = dict(FILES)
    del missing_test["tests/golden/golden_test.cpp"]
    renamed = {k: v for k, v in FILES.items() if "font_table_writer" not in k}
    renamed["writer/structures/font_table_writer.cpp"] = "void SaveFonts(DocumentModel& model) {}\n"
    stray = dict(FILES)
    stray["writer/structures/stray_writer.cpp"] = ""
    cases = [
        ("a step without its row", [ROWS["Lead"]], LIST, FILES, "are not the list's steps"),
        ("rows out of order", [ROWS["FontTable"], ROWS["Lead"]], LIST, FILES, "are not the list's steps"),
        ("a test that is not there", ROWS.values(), LIST, missing_test, "names tests/golden/golden_test.cpp, which does not exist"),
        ("a row without a test", [ROWS["Lead"].replace("writer/save_sequence_test.cpp", "-"), ROWS["FontTable"]], LIST, FILES,
         "step Lead names no test"),
        ("a structure in a file not named after it",
         [ROWS["Lead"], ROWS["FontTable"].replace("structures/font_table_writer.cpp", "save_sequence.cpp        ")],
         LIST, FILES, "not by its own file structures/font_table_writer.cpp"),
        ("a step its file does not define", ROWS.values(), LIST, renamed, "SaveFontTable is not defined"),
        ("a structure file of no step", ROWS.values(), LIST, stray, "writer/structures/stray_writer.cpp: the file of no step"),
    ]
    for name, rows, listing, files, expected in cases:
        code, out = run(rows, listing, files)
        if code != 1 or expected not in out:
            failures.append(f"{name}: exit {code}, {out!r}, wanted {expected!r}")
    for line in failures:
        print(line)
    print(f"{len(cases) + 1 - len(failures)} of {len(cases) + 1} fixture maps judged right")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
