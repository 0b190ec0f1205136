#!/usr/bin/python3
"""ppt_encrypt.py PASSWORD IN OUT: encrypts a clear presentation with RC4 through CryptoAPI, as the
published Office encryption and presentation formats describe it, independently of the library.

IN must already hold a CryptSession10Container persist object that its current user edit (32 bytes)
names; its header is replaced by one of this script (version 3.2, 56-bit key, a new salt and verifier,
the same provider name, so the same size). Every other persist object of the current edit's directory
is encrypted with the key of its persist id, header and body on one key stream; every BLIP record of
"Pictures" is encrypted piece by piece (record header, UIDs, metafile header or tag byte, picture data),
each piece on a fresh key of block 0. Streams keep their sizes, so olefile rewrites them in place."""
import hashlib
import os
import shutil
import struct
import sys

import olefile

KEY_BITS = 56
METAFILES = {0x216, 0x3D4, 0x542}
BITMAPS = {0x46A, 0x6E0, 0x7A8}


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray(len(data))
    i = j = 0
    for n, byte in enumerate(data):
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out[n] = byte ^ s[(s[i] + s[j]) & 0xFF]
    return bytes(out)


def block_key(password, salt, block):
    h0 = hashlib.sha1(salt + password.encode("utf-16-le")).digest()
    h = hashlib.sha1(h0 + struct.pack("<I", block)).digest()
    key = h[: KEY_BITS // 8]
    return key + b"\0" * 11 if KEY_BITS == 40 else key


def record_header(data, at):
    word, rtype, length = struct.unpack_from("<HHI", data, at)
    return word & 0xF, word >> 4, rtype, length


def new_header(old, password):
    """A CryptoAPI header of the old one's size: same flags and provider name, new key and verifier."""
    flags, header_size = struct.unpack_from("<II", old, 4)
    record = bytearray(old[12 : 12 + header_size])
    struct.pack_into("<IIIII", record, 8, 0x6801, 0x8004, KEY_BITS, 1, 0)
    salt = os.urandom(16)
    verifier = os.urandom(16)
    encrypted = rc4(block_key(password, salt, 0), verifier + hashlib.sha1(verifier).digest())
    out = struct.pack("<HHII", 3, 2, flags, header_size) + bytes(record)
    out += struct.pack("<I", 16) + salt + encrypted[:16] + struct.pack("<I", 20) + encrypted[16:]
    if len(out) != len(old):
        raise SystemExit("header size changed")
    return out, salt


def encrypt_document(doc, current_user, password):
    doc = bytearray(doc)
    edit = struct.unpack_from("<I", current_user, 16)[0]
    body = edit + 8
    directory_at = struct.unpack_from("<I", doc, body + 12)[0]
    session_id = struct.unpack_from("<I", doc, body + 28)[0]
    length = record_header(doc, directory_at)[3]
    words = struct.unpack_from("<%dI" % (length // 4), doc, directory_at + 8)
    objects = {}
    i = 0
    while i < len(words):
        first, count = words[i] & 0xFFFFF, words[i] >> 20
        i += 1
        for k in range(count):
            if i < len(words):
                objects[first + k] = words[i]
                i += 1
    session = objects[session_id]
    size = record_header(doc, session)[3]
    header, salt = new_header(bytes(doc[session + 8 : session + 8 + size]), password)
    doc[session + 8 : session + 8 + size] = header
    for persist_id, offset in objects.items():
        if persist_id == session_id:
            continue
        end = offset + 8 + record_header(doc, offset)[3]
        doc[offset:end] = rc4(block_key(password, salt, persist_id), bytes(doc[offset:end]))
    return bytes(doc), salt


def encrypt_pictures(pictures, password, salt):
    out = bytearray(pictures)
    key = block_key(password, salt, 0)

    def piece(at, n):
        out[at : at + n] = rc4(key, bytes(out[at : at + n]))
        return at + n

    at = 0
    while at + 8 <= len(out):
        _, instance, _, length = record_header(out, at)
        if length == 0:
            break
        end = at + 8 + length
        at = piece(at, 8)
        at = piece(at, 16)
        if instance & 1:
            at = piece(at, 16)
        kind = instance & ~1
        if kind in METAFILES:
            compressed = struct.unpack_from("<I", out, at + 28)[0]
            at = piece(at, 34)
            piece(at, min(compressed, end - at))
        elif kind in BITMAPS:
            at = piece(at, 1)
            piece(at, end - at)
        else:
            piece(at, end - at)
        at = end
    return bytes(out)


def main():
    password, source, target = sys.argv[1:4]
    shutil.copyfile(source, target)
    ole = olefile.OleFileIO(target, write_mode=True)
    current_user = ole.openstream("Current User").read()
    doc, salt = encrypt_document(ole.openstream("PowerPoint Document").read(), current_user, password)
    ole.write_stream("PowerPoint Document", doc)
    if ole.exists("Pictures"):
        ole.write_stream("Pictures", encrypt_pictures(ole.openstream("Pictures").read(), password, salt))
    ole.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
