// The plex and string-table writers, byte for byte: each case gives the bytes of its FIB entry with every
// field named.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "streams/plc_writer.h"
#include "streams/sttb_writer.h"
#include "streams/ufx_exception.h"
#include "tests/doc_reader/memory_storage.h"
#include "txioapi/txio_types.h"

namespace txio {
namespace {

using testing::MemoryStream;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kId = fib::kPlcfBkf;

// Runs write on a table-stream writer over a memory stream; returns the bytes of FIB entry kId and
// checks that nothing else was written.
Bytes EntryOf(const std::function<void(TableStreamWriter&)>& write) {
    FibRgFcLcb fibTable;
    auto* s = new MemoryStream;
    s->AddRef();
    // Released however write ends, a raise included.
    struct Held {
        MemoryStream* s;
        ~Held() { s->Release(); }
    } held{s};
    TableStreamWriter w(&fibTable);
    w.Attach(s);
    write(w);
    w.Flush();
    const FcLcb pair = fibTable.pairs[kId];
    EXPECT_EQ(pair.fc, 0u);
    EXPECT_EQ(pair.lcb, s->bytes().size());
    return s->bytes();
}

TEST(PlcWriter, WritesCpsThenOneRecordPerEntry) {
    const std::vector<uint32_t> cps = {5, 0x01020304};
    const struct {
        const char* what;
        std::function<void(TableStreamWriter&)> write;
        Bytes expected;
    } cases[] = {
        {"two entries of 6 bytes",
         [&](TableStreamWriter& t) {
             WritePlc(
                 t, kId, 2, 6, [](size_t i) { return uint32_t(10 * i); },
                 [](size_t i, PlcRecord& r) {
                     r.AddU16(uint16_t(0xA0 + i));
                     r.AddU32(0xFFFFFFFF);
                 });
         },
         {
             0x00, 0x00, 0x00, 0x00,              // cp 0
             0x0A, 0x00, 0x00, 0x00,              // cp 1
             0x14, 0x00, 0x00, 0x00,              // cp 2, the end of the last entry
             0xA0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // record 0
             0xA1, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // record 1
         }},
        {"no entries: the closing cp alone",
         [](TableStreamWriter& t) {
             WritePlc(
                 t, kId, 0, 12, [](size_t) { return 7u; }, [](size_t, PlcRecord&) { FAIL() << "no record"; });
         },
         {0x07, 0x00, 0x00, 0x00}},  // cp 0
        {"cps alone",
         [&](TableStreamWriter& t) { WritePlcOfCps(t, kId, cps); },
         {
             0x05, 0x00, 0x00, 0x00,  // cp 0
             0x04, 0x03, 0x02, 0x01,  // cp 1
         }},
        {"no cps: nothing", [](TableStreamWriter& t) { WritePlcOfCps(t, kId, {}); }, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(EntryOf(c.write), c.expected) << c.what;
}

TEST(PlcWriter, RefusesARecordOfAnotherSizeAndAPlexPastTheLimit) {
    EXPECT_THROW(EntryOf([](TableStreamWriter& t) {
                     WritePlc(
                         t, kId, 1, 4, [](size_t) { return 0u; }, [](size_t, PlcRecord& r) { r.AddU16(1); });
                 }),
                 std::logic_error);
    // The largest plex a structure of 0Table may be, and one record more.
    EXPECT_NO_THROW(RequirePlcWithinLimits((0x7FFFFFFF - 4) / 8, 4));
    for (const auto& [entries, cbData] :
         {std::pair<size_t, uint32_t>{(0x7FFFFFFF - 4) / 8 + 1, 4}, {0x7FFFFFFF, 0}, {0x20000000, 0xFFFFFFFF}}) {
        try {
            RequirePlcWithinLimits(entries, cbData);
            ADD_FAILURE() << entries << " entries of " << cbData;
        } catch (const UfxException& e) {
            EXPECT_EQ(e.result(), TXIO_E_LIMIT);
        }
    }
}

TEST(SttbWriter, WritesHeadersStringsAndExtraData) {
    const WCHAR ab[] = {u'a', u'b'};
    const uint8_t extra[2] = {0x11, 0x22};
    const struct {
        const char* what;
        std::function<void(TableStreamWriter&)> write;
        Bytes expected;
    } cases[] = {
        {"extended, no extra data",
         [&](TableStreamWriter& t) {
             BeginSttbExtended(t, kId, 2, 0);
             WriteSttbString(t, ab, 2);
             WriteSttbString(t, nullptr, 0);
             t.EndFibEntry();
         },
         {
             0xFF, 0xFF,                          // fExtend
             0x02, 0x00,                          // cData
             0x00, 0x00,                          // cbExtra
             0x02, 0x00, 0x61, 0x00, 0x62, 0x00,  // cch 2, "ab"
             0x00, 0x00,                          // cch 0: a missing string
         }},
        {"extended, extra data per string",
         [&](TableStreamWriter& t) {
             BeginSttbExtended(t, kId, 1, 2);
             WriteSttbEntry(t, ab, 1, extra, 2);
             t.EndFibEntry();
         },
         {
             0xFF, 0xFF,              // fExtend
             0x01, 0x00,              // cData
             0x02, 0x00,              // cbExtra
             0x01, 0x00, 0x61, 0x00,  // cch 1, "a"
             0x11, 0x22,              // extra data
         }},
        {"plain",
         [&](TableStreamWriter& t) {
             BeginSttbPlain(t, kId, 3);
             t.EndFibEntry();
         },
         {
             0x03, 0x00,  // cData
             0x00, 0x00,  // cbExtra
         }},
    };
    for (const auto& c : cases) EXPECT_EQ(EntryOf(c.write), c.expected) << c.what;
}

TEST(SttbWriter, RefusesCountsAndLengthsTheirFieldsCannotHold) {
    const std::vector<WCHAR> longest(kMaxSttbUnits, u'x');
    const struct {
        const char* what;
        std::function<void(TableStreamWriter&)> write;
        bool refused;
    } cases[] = {
        {"extended count 0xFFFF", [](TableStreamWriter& t) { BeginSttbExtended(t, kId, 0xFFFF, 0); }, false},
        {"extended count 0x10000", [](TableStreamWriter& t) { BeginSttbExtended(t, kId, 0x10000, 0); }, true},
        {"cbExtra 0x10000", [](TableStreamWriter& t) { BeginSttbExtended(t, kId, 1, 0x10000); }, true},
        // A plain count of 0xFFFF would read as the extended mark.
        {"plain count 0xFFFE", [](TableStreamWriter& t) { BeginSttbPlain(t, kId, 0xFFFE); }, false},
        {"plain count 0xFFFF", [](TableStreamWriter& t) { BeginSttbPlain(t, kId, 0xFFFF); }, true},
        {"string of 0xFFFF units", [&](TableStreamWriter& t) { WriteSttbString(t, longest.data(), kMaxSttbUnits); },
         false},
        {"string of 0x10000 units", [&](TableStreamWriter& t) { WriteSttbString(t, longest.data(), 0x10000); }, true},
    };
    for (const auto& c : cases) {
        FibRgFcLcb fibTable;
        TableStreamWriter w(&fibTable);
        w.Attach(new MemoryStream);
        const uint64_t before = w.GetPosition();
        try {
            c.write(w);
            EXPECT_FALSE(c.refused) << c.what;
        } catch (const UfxException& e) {
            EXPECT_TRUE(c.refused) << c.what;
            EXPECT_EQ(e.result(), TXIO_E_LIMIT) << c.what;
            EXPECT_EQ(w.GetPosition(), before) << c.what << ": nothing written";
        }
    }
}

}  // namespace
}  // namespace txio
