// The property-set parser's fuzz target in the ordinary builds: its seed corpus, every cut of each seed,
// and each seed with one 16- or 32-bit field made to lie (sizes, offsets, counts, lengths, types).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/binary/byte_order.h"
#include "platform/storage/property_set_format.h"
#include "tests/fuzz/property_set_checks.h"
#include "tests/fuzz/seed_corpus.h"

namespace txio::propsetfuzz {
namespace {

TEST(PropertySetChecks, TheSeedCorpusParsesAndKeepsEveryPromise) {
    size_t files = 0;
    for (const auto& [name, input] : txio::fuzz::ReadSeedCorpus("propset_corpus")) {
        storage::PropertySetStream set;
        EXPECT_TRUE(storage::ParsePropertySet(input.data(), input.size(), &set)) << name;
        EXPECT_EQ(CheckPropertySetParser(input.data(), input.size()), "") << name;
        ++files;
    }
    EXPECT_GT(files, 0u);
}

TEST(PropertySetChecks, CutAndLyingStreamsKeepEveryPromise) {
    const uint32_t lies[] = {0, 1, 3, 7, 8, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF8, 0xFFFFFFFF};
    for (const auto& [name, input] : txio::fuzz::ReadSeedCorpus("propset_corpus")) {
        SCOPED_TRACE(name);
        for (size_t cut = 0; cut < input.size(); ++cut) ASSERT_EQ(CheckPropertySetParser(input.data(), cut), "") << cut;
        for (size_t at = 0; at + 2 <= input.size(); at += 2) {
            for (uint32_t lie : lies) {
                std::vector<uint8_t> bytes = input;
                le::StoreU16(bytes.data() + at, static_cast<uint16_t>(lie));
                ASSERT_EQ(CheckPropertySetParser(bytes.data(), bytes.size()), "") << "u16 at " << at << " = " << lie;
                if (at + 4 > bytes.size()) continue;
                le::StoreU32(bytes.data() + at, lie);
                ASSERT_EQ(CheckPropertySetParser(bytes.data(), bytes.size()), "") << "u32 at " << at << " = " << lie;
            }
        }
    }
}

}  // namespace
}  // namespace txio::propsetfuzz
