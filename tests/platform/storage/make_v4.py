#!/usr/bin/python3
"""Writes a small version 4 compound file (4096-byte sectors) field by field, independently of the
library: a regular stream, two mini streams and a storage."""
import struct
import sys

S = 4096
FREE, END, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF


def pattern(n, seed):
    return bytes((i * 31 + seed * 7 + (i >> 8)) & 0xFF for i in range(n))


big, small, tiny = pattern(10000, 1), pattern(100, 2), pattern(10, 3)

header = bytearray(512)
header[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
struct.pack_into("<HHHHH", header, 0x18, 0x3E, 4, 0xFFFE, 12, 6)
struct.pack_into("<IIIIIIIIII", header, 0x28, 1, 1, 1, 0, 4096, 2, 1, END, 0, 0)
for i in range(1, 109):
    struct.pack_into("<I", header, 0x4C + 4 * i, FREE)
header += bytes(S - 512)

fat = [FATSECT, END, END, END, 5, 6, END] + [FREE] * (S // 4 - 7)


def entry(name, typ, color, left, right, child, start, size):
    e = bytearray(128)
    u = name.encode("utf-16-le")
    e[0:len(u)] = u
    struct.pack_into("<HBBIII", e, 0x40, len(u) + 2, typ, color, left, right, child)
    struct.pack_into("<IQ", e, 0x74, start, size)
    return e


d = entry("Root Entry", 5, 1, NOSTREAM, NOSTREAM, 2, 3, 192)
d += entry("Big", 2, 0, NOSTREAM, NOSTREAM, NOSTREAM, 4, len(big))
d += entry("Sub", 1, 1, 1, 3, 4, 0, 0)
d += entry("Small", 2, 0, NOSTREAM, NOSTREAM, NOSTREAM, 0, len(small))
d += entry("Tiny", 2, 1, NOSTREAM, NOSTREAM, NOSTREAM, 2, len(tiny))
d += bytes(S - len(d))
for k in range(5, S // 128):  # unused entries: no siblings, no child
    struct.pack_into("<III", d, k * 128 + 0x44, NOSTREAM, NOSTREAM, NOSTREAM)

minifat = [1, END, END] + [FREE] * (S // 4 - 3)
mini = small + bytes(128 - len(small)) + tiny + bytes(64 - len(tiny))
mini += bytes(S - len(mini))

body = struct.pack("<%dI" % len(fat), *fat) + d + struct.pack("<%dI" % len(minifat), *minifat) + mini
body += big + bytes(3 * S - len(big))
with open(sys.argv[1], "wb") as f:
    f.write(bytes(header) + body)
