#!/usr/bin/python3
"""lo_workbook.py make OUT PASSWORD | cells FILE PASSWORD [FILE PASSWORD ...]: LibreOffice Calc (through UNO,
a headless office with its own profile) saves a two-sheet workbook as an Excel 97 file protected with a
password, or opens each workbook (with its password; "" for none) and prints "#FILE path" followed by every
used cell as SHEET!ROW,COL=TEXT, one a line, or by "#REFUSED" when the file does not open. Exits 0 unless
the office fails."""
import os
import sys

import uno

from lo_password import prop, run_office


def make(desktop, target, password):
    doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
    sheets = doc.getSheets()
    first = sheets.getByIndex(0)
    first.getCellByPosition(0, 0).setString("Alpha")
    first.getCellByPosition(1, 1).setValue(42)
    # Enough distinct strings that the shared-string table crosses several 1024-byte blocks.
    for row in range(2, 120):
        first.getCellByPosition(0, row).setString("Row text number %d of the encrypted workbook" % row)
    sheets.insertNewByName("Second", 1)
    second = sheets.getByName("Second")
    second.getCellByPosition(2, 3).setString("Omega")
    second.getCellByPosition(0, 0).setValue(3.5)
    doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)),
                   (prop("FilterName", "MS Excel 97"), prop("Password", password)))
    doc.close(True)
    return 0


def cells(desktop, path, password):
    print("#FILE %s" % path)
    args = [prop("Hidden", True)]
    if password:
        args.append(prop("Password", password))
    try:
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0, tuple(args))
    except Exception as e:
        print("refused: %s" % e, file=sys.stderr)
        doc = None
    if doc is None:
        print("#REFUSED")
        return 0
    sheets = doc.getSheets()
    for i in range(sheets.getCount()):
        sheet = sheets.getByIndex(i)
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        end = cursor.getRangeAddress()
        for row in range(end.EndRow + 1):
            for col in range(end.EndColumn + 1):
                text = sheet.getCellByPosition(col, row).getString()
                if text:
                    print("%s!%d,%d=%s" % (sheet.getName(), row, col, text))
    doc.close(True)
    return 0


def main():
    mode, rest = sys.argv[1], sys.argv[2:]
    if mode == "make":
        return run_office(lambda desktop: make(desktop, rest[0], rest[1]))
    pairs = list(zip(rest[0::2], rest[1::2]))
    return run_office(lambda desktop: max([cells(desktop, path, password) for path, password in pairs] + [0]))


if __name__ == "__main__":
    sys.exit(main())
