// A small presentation for the encryption tests, built record by record: a document container with
// nested children, a slide, an atom, the CryptSession10Container (its body the context's encryption
// header), the persist directory and a 32-byte user edit that names the container; and a pictures stream
// with a JPEG (two equal UIDs), a PNG and a metafile BLIP.
#ifndef TXIO_TESTS_CRYPT_PRESENTATION_FIXTURE_H
#define TXIO_TESTS_CRYPT_PRESENTATION_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "crypt/crypt_context.h"
#include "crypt/crypter.h"
#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/stream_bytes.h"

namespace txio {

struct PresentationFixture {
    std::vector<BYTE> currentUser, document, pictures;
    uint32_t sessionId = 0, sessionOffset = 0, directoryOffset = 0, userEditOffset = 0;
    std::vector<uint32_t> objectOffsets;  // of the persist objects 1, 2, 3 (the session is the last id)
};

namespace fixture {

inline void Header(std::vector<BYTE>& out, uint16_t version, uint16_t instance, uint16_t type, uint32_t length) {
    le::AppendU16(out, static_cast<uint16_t>(version | (instance << 4)));
    le::AppendU16(out, type);
    le::AppendU32(out, length);
}

inline std::vector<BYTE> Atom(uint16_t type, uint32_t length, uint8_t seed) {
    std::vector<BYTE> out;
    Header(out, 0, 0, type, length);
    for (uint32_t i = 0; i < length; ++i) out.push_back(static_cast<BYTE>(seed + 7 * i));
    return out;
}

inline std::vector<BYTE> Container(uint16_t type, const std::vector<std::vector<BYTE>>& children) {
    std::vector<BYTE> body;
    for (const auto& c : children) body.insert(body.end(), c.begin(), c.end());
    std::vector<BYTE> out;
    Header(out, 0xF, 0, type, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The encryption header the context writes, as bytes.
inline std::vector<BYTE> EncryptionHeaderBytes(CryptContext* c) {
    IStorage* storage = nullptr;
    EXPECT_EQ(CreateMemoryStorage(&storage, nullptr), S_OK);
    IStream* s = nullptr;
    EXPECT_EQ(storage->CreateStream(u"h", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    uint32_t size = 0;
    EXPECT_EQ(crypt::WriteEncryptionHeader(s, c, &size), S_OK);
    s->Release();
    std::vector<BYTE> bytes = StreamBytes(storage, u"h");
    storage->Release();
    return bytes;
}

inline std::vector<BYTE> Blip(uint16_t instance, uint16_t type, const std::vector<BYTE>& body) {
    std::vector<BYTE> out;
    Header(out, 0, instance, type, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<BYTE> Pattern(size_t n, uint8_t seed) {
    std::vector<BYTE> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<BYTE>(seed + 13 * i);
    return out;
}

}  // namespace fixture

// With `encryptedEdit` false the user edit has 28 bytes and names no container: a clear presentation.
inline PresentationFixture BuildPresentation(CryptContext* c, bool encryptedEdit = true) {
    using namespace fixture;
    PresentationFixture p;
    std::vector<std::vector<BYTE>> objects = {
        Container(0x03E8, {Atom(0x03E9, 40, 1), Container(0x0FF0, {Atom(0x03F3, 20, 2), Atom(0x0FA0, 11, 3)}),
                           Atom(0x0FA0, 0, 4)}),
        Container(0x03EE, {Atom(0x03EF, 24, 5), Container(0x040C, {Atom(0xF00A, 8, 6)})}),
        Atom(0x0FA0, 300, 7),
    };
    std::vector<BYTE>& d = p.document;
    for (const auto& o : objects) {
        p.objectOffsets.push_back(static_cast<uint32_t>(d.size()));
        d.insert(d.end(), o.begin(), o.end());
    }
    p.sessionId = static_cast<uint32_t>(objects.size() + 1);
    p.sessionOffset = static_cast<uint32_t>(d.size());
    std::vector<BYTE> header = EncryptionHeaderBytes(c);
    Header(d, 0xF, 0, 0x2F14, static_cast<uint32_t>(header.size()));
    d.insert(d.end(), header.begin(), header.end());

    p.directoryOffset = static_cast<uint32_t>(d.size());
    Header(d, 0, 0, 0x1772, 4 * (1 + p.sessionId));
    le::AppendU32(d, 1u | (p.sessionId << 20));
    for (uint32_t offset : p.objectOffsets) le::AppendU32(d, offset);
    le::AppendU32(d, p.sessionOffset);

    p.userEditOffset = static_cast<uint32_t>(d.size());
    Header(d, 0, 0, 0x0FF5, encryptedEdit ? 32 : 28);
    le::AppendU32(d, 256);  // last slide
    le::AppendU16(d, 0);    // version
    d.push_back(0);         // minor version
    d.push_back(3);         // major version
    le::AppendU32(d, 0);    // previous edit
    le::AppendU32(d, p.directoryOffset);
    le::AppendU32(d, 1);            // document persist id
    le::AppendU32(d, p.sessionId);  // persist id seed
    le::AppendU16(d, 1);            // last view
    le::AppendU16(d, 0);
    if (encryptedEdit) le::AppendU32(d, p.sessionId);

    std::vector<BYTE>& u = p.currentUser;
    Header(u, 0, 0, 0x0FF6, 36);
    le::AppendU32(u, 20);
    le::AppendU32(u, 0xF3D1C4DF);  // header token of an encrypted presentation
    le::AppendU32(u, p.userEditOffset);
    le::AppendU16(u, 4);  // user name length
    le::AppendU16(u, 0x03F4);
    u.push_back(3);
    u.push_back(0);
    le::AppendU16(u, 0);
    for (char ch : {'t', 'e', 's', 't'}) u.push_back(static_cast<BYTE>(ch));
    le::AppendU32(u, 8);
    for (char ch : {'t', 'e', 's', 't'}) le::AppendU16(u, static_cast<uint16_t>(ch));

    std::vector<BYTE> uid = Pattern(16, 0x40);
    std::vector<BYTE> jpeg = uid;
    jpeg.insert(jpeg.end(), uid.begin(), uid.end());
    jpeg.push_back(0xFF);
    std::vector<BYTE> jpegData = Pattern(50, 0x50);
    jpeg.insert(jpeg.end(), jpegData.begin(), jpegData.end());
    std::vector<BYTE> png = Pattern(16 + 1 + 30, 0x60);
    std::vector<BYTE> emf = Pattern(16, 0x70);
    std::vector<BYTE> meta = Pattern(34, 0x80);
    le::StoreU32(&meta[28], 20);  // compressed size: 20 bytes follow, then 6 bytes outside it
    emf.insert(emf.end(), meta.begin(), meta.end());
    std::vector<BYTE> emfData = Pattern(26, 0x90);
    emf.insert(emf.end(), emfData.begin(), emfData.end());
    for (const auto& b : {Blip(0x46B, 0xF01D, jpeg), Blip(0x6E0, 0xF01E, png), Blip(0x216, 0xF01A, emf)})
        p.pictures.insert(p.pictures.end(), b.begin(), b.end());
    return p;
}

inline void PutPresentation(IStorage* storage, const PresentationFixture& p) {
    PutStream(storage, u"Current User", p.currentUser);
    PutStream(storage, u"PowerPoint Document", p.document);
    PutStream(storage, u"Pictures", p.pictures);
}

}  // namespace txio

#endif
