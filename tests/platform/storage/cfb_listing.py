#!/usr/bin/python3
"""Lists a compound file with olefile and checks its directory trees.

Output, one line per element in path order: "<type> <path> <size> <sha256>" (storages: size 0, hash -).
With --check-tree, exits non-zero when a sibling tree is not ordered by the compound-file name rule or breaks the red-black
rules (red node with a red child, unequal black heights)."""
import hashlib
import sys

import olefile


def key(name):
    return (len(name), name.upper())


def check_tree(entries, sid, lo, hi, depth_guard=0):
    """Returns the black height of the subtree at sid; all names must lie strictly between lo and hi."""
    if sid == olefile.NOSTREAM or sid is None:
        return 1
    if depth_guard > 10000:
        raise SystemExit("tree too deep")
    e = entries[sid]
    k = key(e.name)
    if (lo is not None and not lo < k) or (hi is not None and not k < hi):
        raise SystemExit("sibling order broken at %r" % e.name)
    for child in (e.sid_left, e.sid_right):
        if e.color == 0 and child != olefile.NOSTREAM and entries[child].color == 0:
            raise SystemExit("red node %r has a red child" % e.name)
    hl = check_tree(entries, e.sid_left, lo, k, depth_guard + 1)
    hr = check_tree(entries, e.sid_right, k, hi, depth_guard + 1)
    if hl != hr:
        raise SystemExit("unequal black heights under %r" % e.name)
    return hl + (1 if e.color == 1 else 0)


def main():
    args = [a for a in sys.argv[1:] if a != "--check-tree"]
    ole = olefile.OleFileIO(args[0])
    entries = ole.direntries
    for e in entries if "--check-tree" in sys.argv else []:
        if e is not None and e.entry_type in (olefile.STGTY_ROOT, olefile.STGTY_STORAGE):
            top = e.sid_child
            if top != olefile.NOSTREAM:
                if entries[top].color != 1:
                    raise SystemExit("top of the tree under %r is red" % e.name)
                check_tree(entries, top, None, None)
    rows = []
    for path in ole.listdir(streams=True, storages=True):
        name = "/".join(path)
        if ole.get_type(path) == olefile.STGTY_STORAGE:
            rows.append("storage %s 0 -" % name)
        else:
            data = ole.openstream(path).read()
            rows.append("stream %s %d %s" % (name, len(data), hashlib.sha256(data).hexdigest()))
    for r in sorted(rows):
        print(r)


main()
