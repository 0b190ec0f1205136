// The read-only stream over memory: seeks bounded by the size, reads that stop at the end, the uncounted
// plain instance and its counted clones; and the metafile header reader beneath the picture records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/binary/byte_order.h"
#include "platform/pictor/pictor.h"
#include "platform/ufx/qs_read_stream.h"

namespace {

LARGE_INTEGER Move(int64_t v) {
    LARGE_INTEGER m;
    m.QuadPart = v;
    return m;
}

TEST(QSReadStream, SeeksStayWithinTheSize) {
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        uint32_t from;
        int64_t move;
        DWORD origin;
        HRESULT hr;
        uint32_t position;  // afterwards
    } cases[] = {
        {4, 10, STREAM_SEEK_SET, S_OK, 10},
        {4, 11, STREAM_SEEK_SET, E_ACCESSDENIED, 4},
        {0, -1, STREAM_SEEK_CUR, E_ACCESSDENIED, 0},
        {4, 3, STREAM_SEEK_CUR, S_OK, 7},
        {4, -10, STREAM_SEEK_END, S_OK, 0},
        {4, 1, STREAM_SEEK_END, E_ACCESSDENIED, 4},
        {4, 0, 3, E_INVALIDARG, 4},
        {4, 0x100000002LL, STREAM_SEEK_SET, S_OK, 2},  // low 32 bits
    };
    for (const Case& c : cases) {
        ufx::QSReadStream s(bytes, sizeof bytes);
        ASSERT_EQ(s.Seek(Move(c.from), STREAM_SEEK_SET, nullptr), S_OK);
        ULARGE_INTEGER at;
        at.QuadPart = 0xDEADBEEFDEADBEEFull;
        EXPECT_EQ(s.Seek(Move(c.move), c.origin, &at), c.hr) << c.move;
        EXPECT_EQ(s.position(), c.position);
        if (c.hr == S_OK) {
            EXPECT_EQ(at.QuadPart, c.position);
        }
    }
}

TEST(QSReadStream, ReadsCopyStatAndClones) {
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    ufx::QSReadStream s(bytes, sizeof bytes);
    EXPECT_EQ(s.AddRef(), 2u);
    EXPECT_EQ(s.Release(), 1u);
    uint8_t out[8] = {};
    ULONG n = 99;
    EXPECT_EQ(s.Read(out, 4, &n), S_OK);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(s.Read(out, 8, &n), S_OK);  // fewer than asked
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(s.Read(out, 8, &n), S_OK);  // at the end
    EXPECT_EQ(n, 0u);

    STATSTG stat;
    std::memset(&stat, 0xAB, sizeof stat);
    EXPECT_EQ(s.Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 6u);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.type, 0u);

    ASSERT_EQ(s.Seek(Move(1), STREAM_SEEK_SET, nullptr), S_OK);
    IStream* clone = nullptr;
    ASSERT_EQ(s.Clone(&clone), S_OK);
    EXPECT_EQ(clone->AddRef(), 2u);
    EXPECT_EQ(clone->Release(), 1u);
    EXPECT_EQ(clone->Read(out, 1, &n), S_OK);
    EXPECT_EQ(out[0], 2);  // the clone starts where the original stood

    IStream* copy = nullptr;
    ASSERT_EQ(clone->Clone(&copy), S_OK);
    ufx::QSReadStream target(bytes, 0);  // refuses writes
    ULARGE_INTEGER cb, read, written;
    cb.QuadPart = 100;
    EXPECT_EQ(copy->CopyTo(&target, cb, &read, &written), E_NOTIMPL);
    EXPECT_EQ(read.QuadPart, 4u);  // what was left
    EXPECT_EQ(written.QuadPart, 0u);

    void* unknown = nullptr;
    EXPECT_EQ(s.QueryInterface(IID_IStorage, &unknown), E_NOINTERFACE);
    EXPECT_EQ(s.QueryInterface(IID_IStream, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<IStream*>(&s));
    EXPECT_EQ(s.Write(bytes, 1, nullptr), E_NOTIMPL);
    EXPECT_EQ(s.Commit(0), S_OK);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(clone->Release(), 0u);
}

std::vector<uint8_t> MetaHeader(uint16_t type, uint16_t headerWords, uint16_t version) {
    std::vector<uint8_t> m(18);
    txio::le::StoreU16(&m[0], type);
    txio::le::StoreU16(&m[2], headerWords);
    txio::le::StoreU16(&m[4], version);
    txio::le::StoreU32(&m[6], 9);
    return m;
}

pictor::GpStatus Read(const std::vector<uint8_t>& bytes, pictor::MetafileHeader& h) {
    ufx::QSReadStream s(bytes.data(), static_cast<uint32_t>(bytes.size()));
    pictor::KMetafile metafile(&s);
    h = pictor::MetafileHeader{};
    return metafile.GetMetafileHeader(&h);
}

TEST(MetafileHeaderReader, PlaceablePlainAndRefused) {
    std::vector<uint8_t> placeable(22);
    txio::le::StoreU32(&placeable[0], pictor::kPlaceableKey);
    const int16_t box[4] = {100, 50, -20, 10};  // left, top, right, bottom: reversed
    for (int i = 0; i < 4; ++i) txio::le::StoreU16(&placeable[6 + 2 * i], static_cast<uint16_t>(box[i]));
    const std::vector<uint8_t> meta = MetaHeader(1, 9, 0x300);
    placeable.insert(placeable.end(), meta.begin(), meta.end());
    pictor::MetafileHeader h;
    ASSERT_EQ(Read(placeable, h), pictor::kOk);
    EXPECT_EQ(h.Type, pictor::kMetafileTypeWmfPlaceable);
    EXPECT_EQ(h.X, -20);
    EXPECT_EQ(h.Y, 10);
    EXPECT_EQ(h.Width, 120);
    EXPECT_EQ(h.Height, 40);
    EXPECT_EQ(h.DpiX, 1440.0f);  // inch 0
    EXPECT_EQ(h.Size, 18u);
    EXPECT_EQ(h.Version, 0x300u);

    ASSERT_EQ(Read(meta, h), pictor::kOk);  // plain, no window records
    EXPECT_EQ(h.Type, pictor::kMetafileTypeWmf);
    EXPECT_EQ(h.Width, 0);
    EXPECT_EQ(h.DpiY, 96.0f);

    // A window-extent record whose size runs past the bytes is not read.
    std::vector<uint8_t> cut = meta;
    cut.insert(cut.end(), {0xFF, 0xFF, 0, 0, 0x0C, 0x02, 0x10});
    ASSERT_EQ(Read(cut, h), pictor::kOk);
    EXPECT_EQ(h.Width, 0);

    const std::vector<std::vector<uint8_t>> refused = {
        {},
        std::vector<uint8_t>(placeable.begin(), placeable.begin() + 39),  // METAHEADER cut
        MetaHeader(3, 9, 0x300),
        MetaHeader(1, 8, 0x300),
        MetaHeader(1, 9, 0x200),
    };
    for (const auto& bytes : refused) {
        ufx::QSReadStream s(bytes.data(), static_cast<uint32_t>(bytes.size()));
        pictor::KMetafile metafile(&s);
        EXPECT_EQ(metafile.handle(), nullptr);
        EXPECT_NE(metafile.lastStatus(), pictor::kOk);
        pictor::MetafileHeader untouched{};
        EXPECT_NE(metafile.GetMetafileHeader(&untouched), pictor::kOk);
        EXPECT_EQ(untouched.Type, 0);
        EXPECT_EQ(metafile.GetHorizontalResolution(), 0.0f);
    }
}

TEST(ScreenDeviceCaps, NinetySixUnlessATestSetsIt) {
    HDC dc = GetDC(nullptr);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    pictor::SetScreenPixelsPerInchForTesting(144);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    pictor::SetScreenPixelsPerInchForTesting(0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
}

}  // namespace
