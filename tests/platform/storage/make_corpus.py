#!/usr/bin/python3
"""Writes the regression inputs of the compound-file reader into the directory given (tests/platform/storage/corpus):
small version 3 files built field by field, independently of the library, each valid or damaged in one
named way. The reader must open the valid ones and refuse the others without a fault, a hang or a large
allocation; the fuzz target starts from them. Run again after a change here, and commit the files."""
import os
import struct
import sys

S = 512
FREE, END, FATSECT, DIFSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC, 0xFFFFFFFF


def pattern(n, seed):
    return bytes((i * 31 + seed * 7 + (i >> 8)) & 0xFF for i in range(n))


def entry(name, typ, left=NOSTREAM, right=NOSTREAM, child=NOSTREAM, start=0, size=0):
    e = bytearray(128)
    u = name.encode("utf-16-le")
    e[0:len(u)] = u
    struct.pack_into("<HBBIII", e, 0x40, len(u) + 2, typ, 1, left, right, child)
    struct.pack_into("<IQ", e, 0x74, start, size)
    return e


def empty_entry():
    e = bytearray(128)
    struct.pack_into("<III", e, 0x44, NOSTREAM, NOSTREAM, NOSTREAM)
    return e


def header(fat_sectors, first_dir, first_minifat, minifat_count, first_difat=END, difat_count=0):
    """The header of a file whose FAT is in fat_sectors; the first 109 of them are listed here."""
    h = bytearray(S)
    h[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
    struct.pack_into("<HHHHH", h, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<IIIIIIIII", h, 0x2C, len(fat_sectors), first_dir, 0, 4096, first_minifat, minifat_count,
                     first_difat, difat_count, 0)
    for i in range(109):
        struct.pack_into("<I", h, 0x4C + 4 * i, fat_sectors[i] if i < len(fat_sectors) else FREE)
    return h


def table(values, sectors):
    values = values + [FREE] * (sectors * S // 4 - len(values))
    return struct.pack("<%dI" % len(values), *values)


class Layout:
    """Sector 0 the FAT, 1-2 the directory, 3 the mini FAT, 4 the mini stream, 5-14 "big". Entries:
    0 root, 1 "big" (5000 bytes), 2 "sub", 3 "small" (100 bytes, mini), 4 "x" (10 bytes, mini, in sub)."""

    def __init__(self):
        self.fat = [FATSECT, 2, END, END, END] + [6, 7, 8, 9, 10, 11, 12, 13, 14, END]
        self.dir = [
            entry("Root Entry", 5, child=2, start=4, size=192),
            entry("big", 2, start=5, size=5000),
            entry("sub", 1, left=1, right=3, child=4),
            entry("small", 2, start=0, size=100),
            entry("x", 2, start=2, size=10),
        ] + [empty_entry() for _ in range(3)]
        self.minifat = [1, END, END]
        self.mini = pattern(100, 2) + bytes(28) + pattern(10, 3) + bytes(54)
        self.big = pattern(5000, 1)
        self.hdr = header([0], 1, 3, 1)

    def bytes(self):
        body = table(self.fat, 1) + b"".join(self.dir) + table(self.minifat, 1)
        body += self.mini + bytes(S - len(self.mini)) + self.big + bytes(10 * S - len(self.big))
        return bytes(self.hdr) + body


def damaged(change):
    layout = Layout()
    change(layout)
    return layout.bytes()


def put32(buf, at, value):
    struct.pack_into("<I", buf, at, value)


def set_size(layout, index, size):
    struct.pack_into("<Q", layout.dir[index], 0x78, size)


def with_difat(loop):
    """110 FAT sectors (0-109), the 110th listed by a DIFAT sector (110); the directory in 111, the mini
    FAT in 112, the mini stream in 113. With loop the DIFAT sector names itself as the next one while the
    header claims 237 FAT sectors, which two DIFAT sectors would list."""
    fat = [FATSECT] * 110 + [DIFSECT, END, END, END]
    fat_bytes = table(fat, 110)
    difat = [109] + [FREE] * 126 + [110 if loop else END]
    hdr = header(list(range(110)), 111, 112, 1, 110, 1)
    if loop:
        put32(hdr, 0x2C, 237)
    d = [entry("Root Entry", 5, child=1, start=113, size=64), entry("s", 2, start=0, size=20)]
    d += [empty_entry(), empty_entry()]
    mini = pattern(20, 4) + bytes(S - 20)
    return bytes(hdr) + fat_bytes + table(difat, 1) + b"".join(d) + table([END], 1) + mini


def deep_nesting(depth):
    """Storages nested depth deep, each the only child of the one above."""
    entries = [entry("Root Entry", 5, child=1, start=END, size=0)]
    for i in range(1, depth + 1):
        entries.append(entry("s", 1, child=i + 1 if i < depth else NOSTREAM))
    while len(entries) % 4:
        entries.append(empty_entry())
    dir_sectors = len(entries) // 4
    fat = [FATSECT] + [i + 1 for i in range(1, dir_sectors)] + [END]
    return bytes(header([0], 1, END, 0)) + table(fat, 1) + b"".join(entries)


CASES = {
    "valid.cfb": Layout().bytes(),
    "valid-difat.cfb": with_difat(False),
    "difat-loop.cfb": with_difat(True),
    "fat-count-2g.cfb": damaged(lambda l: put32(l.hdr, 0x2C, 0x80000000)),
    "fat-sector-outside.cfb": damaged(lambda l: put32(l.hdr, 0x4C, 5000000)),
    "fat-sector-twice.cfb": damaged(lambda l: (put32(l.hdr, 0x2C, 2), put32(l.hdr, 0x50, 0))),
    "dir-chain-loop.cfb": damaged(lambda l: l.fat.__setitem__(2, 1)),
    "dir-chain-into-fat.cfb": damaged(lambda l: put32(l.hdr, 0x30, 0)),
    "sibling-cycle.cfb": damaged(lambda l: (put32(l.dir[1], 0x48, 2), put32(l.dir[3], 0x44, 2))),
    "child-is-root.cfb": damaged(lambda l: put32(l.dir[2], 0x4C, 0)),
    "sibling-beyond-directory.cfb": damaged(lambda l: put32(l.dir[3], 0x44, 999)),
    "stream-4g.cfb": damaged(lambda l: set_size(l, 1, 0xFFFFFFF0)),
    "stream-chain-short.cfb": damaged(lambda l: set_size(l, 1, 9000)),
    "mini-sectors-shared.cfb": damaged(lambda l: put32(l.dir[4], 0x74, 0)),
    "mini-stream-huge.cfb": damaged(lambda l: set_size(l, 0, 0x7FFFFFF0)),
    "mini-fat-count-huge.cfb": damaged(lambda l: put32(l.hdr, 0x40, 0x0FFFFFFF)),
    "mini-chain-loop.cfb": damaged(lambda l: l.minifat.__setitem__(0, 0)),
    "root-wrong-type.cfb": damaged(lambda l: l.dir[0].__setitem__(0x42, 1)),
    "truncated.cfb": Layout().bytes()[:1800],
    "deep-nesting.cfb": deep_nesting(300),
}

if __name__ == "__main__":
    out = sys.argv[1]
    for name, data in sorted(CASES.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
