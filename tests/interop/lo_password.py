#!/usr/bin/python3
"""lo_password.py open FILE PASSWORD | save IN OUT PASSWORD: LibreOffice (through UNO, a headless office
with its own profile) opens a password-protected document and prints its text, then a line
"properties<TAB>title=<title><TAB>author=<author>" of what it shows of the document's properties, or saves a
document as a Word 97 file protected with a password. Exits 0 on success, 2 when the password is refused, 1 otherwise."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.time() + 90
    while True:
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        except Exception:
            if time.time() > deadline:
                raise
            time.sleep(0.5)


def run_office(action):
    """Starts a headless office with its own profile, calls action(desktop) and returns its exit code."""
    profile = tempfile.mkdtemp(prefix="txio-lo-")
    pipe = "txio_lo_%d" % os.getpid()
    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                               "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                               "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        desktop = connect(pipe)
        code = action(desktop)
        try:
            desktop.terminate()
        except Exception:
            pass
        return code
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    mode = sys.argv[1]

    def action(desktop):
        if mode == "open":
            path, password = sys.argv[2:4]
            try:
                doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
                                                   (prop("Hidden", True), prop("Password", password)))
            except Exception as e:
                print("refused: %s" % e, file=sys.stderr)
                return 2
            if doc is None:
                return 2
            print(doc.getText().getString())
            info = doc.getDocumentProperties()
            print("properties\ttitle=%s\tauthor=%s" % (info.Title, info.Author))
            doc.close(True)
        else:
            source, target, password = sys.argv[2:5]
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(source)), "_blank", 0,
                                               (prop("Hidden", True),))
            doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)),
                           (prop("FilterName", "MS Word 97"), prop("Password", password)))
            doc.close(True)
        return 0

    return run_office(action)


if __name__ == "__main__":
    sys.exit(main())
