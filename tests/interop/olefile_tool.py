#!/usr/bin/python3
"""Compound-file reader for the interop tests, built on olefile.

  olefile_tool.py list FILE           one line per storage or stream below the root:
                                      "d<TAB>0<TAB>path" or "f<TAB>size<TAB>path", path elements joined
                                      by '/', with '\\', TAB and LF escaped as \\\\, \\t and \\n
  olefile_tool.py read FILE PATH      the stream's bytes on stdout (PATH elements joined by '/')
  olefile_tool.py lists FILE...       for each file a line "#FILE<TAB>path", then its listing as "list"
                                      prints it, or "#REFUSED<TAB>reason" when olefile does not read it

Exit status 0 on success, 2 with a message on stderr otherwise (for "lists", 0 whatever the files hold).
"""
import sys

import olefile


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def listing(ole):
    out = []
    for entry in ole.listdir(streams=True, storages=True):
        kind = ole.get_type(entry)
        if kind == olefile.STGTY_STORAGE:
            out.append("d\t0\t%s\n" % escape("/".join(entry)))
        elif kind == olefile.STGTY_STREAM:
            out.append("f\t%d\t%s\n" % (ole.get_size(entry), escape("/".join(entry))))
    return "".join(out)


def lists(paths):
    for path in paths:
        sys.stdout.write("#FILE\t%s\n" % escape(path))
        try:
            if not olefile.isOleFile(path):
                raise ValueError("not a compound file")
            with olefile.OleFileIO(path) as ole:
                sys.stdout.write(listing(ole))
        except Exception as exc:  # a damaged file: say so, and go on with the next
            sys.stdout.write("#REFUSED\t%s\n" % escape("%s: %s" % (type(exc).__name__, exc)))
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "lists":
        return lists(argv[2:])
    if len(argv) < 3 or argv[1] not in ("list", "read") or (argv[1] == "read" and len(argv) != 4):
        sys.stderr.write(__doc__)
        return 2
    path = argv[2]
    if not olefile.isOleFile(path):
        sys.stderr.write("not a compound file: %s\n" % path)
        return 2
    with olefile.OleFileIO(path) as ole:
        if argv[1] == "list":
            sys.stdout.write(listing(ole))
        else:
            name = argv[3].split("/")
            if not ole.exists(name) or ole.get_type(name) != olefile.STGTY_STREAM:
                sys.stderr.write("no stream %s in %s\n" % (argv[3], path))
                return 2
            data = ole.openstream(name).read()
            sys.stdout.buffer.write(data)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Exception as exc:  # a damaged file: report, do not print a traceback
        sys.stderr.write("olefile: %s: %s\n" % (type(exc).__name__, exc))
        sys.exit(2)
