// Little-endian stores and loads against literal bytes, and the bounds of LoadAt.
#include "platform/binary/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using namespace txio;

TEST(ByteOrder, StoresAndLoadsLowByteFirst) {
    uint8_t b[8] = {};
    le::StoreU16(b, 0xA5EC);
    EXPECT_EQ(Bytes(b, b + 2), (Bytes{0xEC, 0xA5}));
    EXPECT_EQ(le::LoadU16(b), 0xA5EC);

    le::StoreU32(b, 0x80000001u);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{0x01, 0x00, 0x00, 0x80}));
    EXPECT_EQ(le::LoadU32(b), 0x80000001u);

    le::StoreU64(b, 0x0102030405060708ull);
    EXPECT_EQ(Bytes(b, b + 8), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(le::LoadU64(b), 0x0102030405060708ull);

    // Signed values keep their two's-complement bytes.
    le::Store<int16_t>(b, -2);
    EXPECT_EQ(Bytes(b, b + 2), (Bytes{0xFE, 0xFF}));
    EXPECT_EQ(le::Load<int16_t>(b), -2);
    le::Store<int32_t>(b, INT32_MIN);
    EXPECT_EQ(le::Load<int32_t>(b), INT32_MIN);
}

TEST(ByteOrder, AppendsAndStoresOnlyTheLowBytes) {
    Bytes out;
    le::AppendU16(out, 0x1234);
    le::AppendU32(out, 0xDEADBEEF);
    le::AppendN(out, 0x00ABCDEF, 3);
    le::AppendN(out, 0xFFFFFF01, 1);
    EXPECT_EQ(out, (Bytes{0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xEF, 0xCD, 0xAB, 0x01}));

    uint8_t b[4] = {0x55, 0x55, 0x55, 0x55};
    le::StoreN(b, 0xAABBCCDD, 2);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{0xDD, 0xCC, 0x55, 0x55}));
}

TEST(ByteOrder, LoadAtRefusesValuesPastTheEnd) {
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    const struct {
        size_t size, at;
        bool ok;
    } cases[] = {
        {5, 0, true}, {5, 1, true},  {5, 2, false}, {5, 5, false},        {5, 6, false},
        {4, 0, true}, {3, 0, false}, {0, 0, false}, {5, SIZE_MAX, false}, {5, SIZE_MAX - 2, false},
    };
    for (const auto& c : cases) {
        uint32_t v = 0xCAFEF00D;
        EXPECT_EQ(le::LoadAt(data, c.size, c.at, &v), c.ok) << c.size << " " << c.at;
        if (c.ok)
            EXPECT_EQ(v, le::LoadU32(data + c.at));
        else
            EXPECT_EQ(v, 0xCAFEF00Du) << "a refused read leaves the value alone";
    }
    uint16_t w = 0;
    EXPECT_TRUE(le::LoadAt(data, 5, 3, &w));
    EXPECT_EQ(w, 0x0504);
}

}  // namespace
