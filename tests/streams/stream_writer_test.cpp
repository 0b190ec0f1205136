#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "streams/buffered_stream_writer.h"
#include "streams/table_stream_writer.h"
#include "streams/ufx_exception.h"
#include "tests/doc_reader/memory_storage.h"

namespace txio {
namespace {

using testing::MemoryStream;
using testing::WriteFailure;

std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 0) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + seed);
    return v;
}

HRESULT RaisedResult(const std::function<void()>& f) {
    try {
        f();
    } catch (const UfxException& e) {
        EXPECT_STREQ(e.what(), "ufx - disk io error");
        return e.result();
    }
    return S_OK;
}

struct BufferingCase {
    std::vector<uint32_t> writes;
    std::vector<uint32_t> streamCalls;  // before the flush
    uint32_t leftBuffered;
};

TEST(BufferedStreamWriter, GathersBlocksAndWritesWholeBlocksStraight) {
    const BufferingCase cases[] = {
        {{4096}, {}, 4096},
        {{4096, 1}, {4096}, 1},
        {{10000}, {4096, 4096}, 1808},
        {{100, 3996, 4096, 5}, {4096, 4096}, 5},
    };
    for (const auto& c : cases) {
        auto* s = new MemoryStream;
        std::vector<uint8_t> expected;
        {
            BufferedStreamWriter w(s, 4096);
            for (uint32_t n : c.writes) {
                auto bytes = Pattern(n, static_cast<uint8_t>(expected.size()));
                EXPECT_EQ(w.Write(bytes.data(), n), n);
                expected.insert(expected.end(), bytes.begin(), bytes.end());
            }
            EXPECT_EQ(s->writeSizes, c.streamCalls);
            EXPECT_EQ(w.buffered(), c.leftBuffered);
            EXPECT_EQ(w.GetPosition(), expected.size());
            w.Flush();
            EXPECT_EQ(s->bytes(), expected);
        }
        EXPECT_EQ(s->refs(), 1u);
        s->Release();
    }
}

TEST(BufferedStreamWriter, SmallBlockSizeBecomes512AndIgnoresTheBuffer) {
    uint8_t mine[100];
    BufferedStreamWriter w(nullptr, 100, mine);
    EXPECT_EQ(w.blockSize(), 512u);
    EXPECT_NE(w.writePos(), mine);
    uint8_t big[600];
    BufferedStreamWriter given(nullptr, 600, big);
    EXPECT_EQ(given.writePos(), big);
}

// Values and UTF-16 units that reach past the end of the buffer come out whole and little-endian, as those
// that fit: each kind is written starting at every offset around the end of a block.
TEST(BufferedStreamWriter, ValuesAcrossTheBufferEndComeOutWhole) {
    const char16_t units[] = {0x0102, 0x0304, 0x0506};
    const std::vector<uint8_t> values = {0xB2, 0xA1, 0xF4, 0xE3, 0xD2, 0xC1, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x5A};
    for (uint32_t lead = 500; lead <= 512; ++lead) {
        auto* s = new MemoryStream;
        std::vector<uint8_t> expected = Pattern(lead);
        {
            BufferedStreamWriter w(s, 512);
            w.Write(expected.data(), lead);
            w.WriteU16(0xA1B2);
            w.WriteU32(0xC1D2E3F4);
            w.WriteUnits(units, 3);
            w.WriteByte(0x5A);
            EXPECT_EQ(w.GetPosition(), lead + values.size());
            w.Flush();
        }
        expected.insert(expected.end(), values.begin(), values.end());
        EXPECT_EQ(s->bytes(), expected) << lead;
        s->Release();
    }
}

// Units given one byte each come out as two bytes little-endian wherever the buffer stands, an odd
// position and a unit across the buffer's end included, and in pieces longer than the buffer.
TEST(BufferedStreamWriter, WidenedUnitsComeOutAsTwoBytesEach) {
    const std::vector<uint8_t> units = Pattern(1300, 3);
    for (uint32_t lead : {0u, 1u, 2u, 15u, 500u, 511u, 512u}) {
        for (uint32_t n : {0u, 1u, 7u, 16u, 17u, 255u, 256u, 1300u}) {
            auto* s = new MemoryStream;
            std::vector<uint8_t> expected = Pattern(lead);
            {
                BufferedStreamWriter w(s, 512);
                w.Write(expected.data(), lead);
                w.WriteWidened(units.data(), n);
                w.WriteByte(0x5A);
                EXPECT_EQ(w.GetPosition(), lead + 2 * n + 1);
                w.Flush();
            }
            for (uint32_t i = 0; i < n; ++i) expected.insert(expected.end(), {units[i], 0});
            expected.push_back(0x5A);
            EXPECT_EQ(s->bytes(), expected) << lead << " " << n;
            s->Release();
        }
    }
}

TEST(BufferedStreamWriter, PatchesInTheBufferOrBySeekingBack) {
    auto* s = new MemoryStream;
    {
        BufferedStreamWriter w(s, 4096);
        auto bytes = Pattern(5000);
        w.Write(bytes.data(), 5000);  // 4096 in the stream, 904 buffered
        const uint8_t far[4] = {0xA1, 0xA2, 0xA3, 0xA4}, near[4] = {0xB1, 0xB2, 0xB3, 0xB4};
        PatchStreamAt(w, 4990, far, 4);
        PatchStreamAt(w, 10, near, 4);
        const uint8_t tail[3] = {1, 2, 3};
        w.Write(tail, 3);
        w.Flush();
        auto expected = bytes;
        std::copy(far, far + 4, expected.begin() + 10);
        std::copy(near, near + 4, expected.begin() + 4990);
        expected.insert(expected.end(), tail, tail + 3);
        EXPECT_EQ(s->bytes(), expected);
    }
    s->Release();
}

TEST(BufferedStreamWriter, FailuresRaiseWithTheStreamResult) {
    auto* failing = new MemoryStream;
    failing->FailAfter(0, WriteFailure::kError, E_FAIL);
    auto* shortWrite = new MemoryStream;
    shortWrite->FailAfter(511, WriteFailure::kShortWrite);
    auto* badSeek = new MemoryStream;
    badSeek->FailSeek(STG_E_SEEKERROR);
    uint8_t block[512] = {};
    {
        BufferedStreamWriter a(failing, 512), b(shortWrite, 512), c(badSeek, 512), d(nullptr, 512);
        EXPECT_EQ(RaisedResult([&] { a.Write(block, 512), a.Flush(); }), E_FAIL);
        EXPECT_EQ(RaisedResult([&] { b.Write(block, 513); }), STG_E_ACCESSDENIED);
        EXPECT_EQ(RaisedResult([&] { c.SeekTo(0); }), STG_E_SEEKERROR);
        EXPECT_EQ(RaisedResult([&] { d.Write(block, 512), d.Flush(); }), STG_E_INVALIDPOINTER);
        // A raised flush leaves the buffer empty: nothing is written again.
        size_t calls = failing->writeSizes.size();
        a.Flush();
        EXPECT_EQ(failing->writeSizes.size(), calls);
        // Bytes left buffered in front of a failing stream: the destructor swallows the failure.
        a.Write(block, 10);
        b.Write(block, 10);
    }
    for (MemoryStream* s : {failing, shortWrite, badSeek}) {
        EXPECT_EQ(s->refs(), 1u);
        s->Release();
    }
    EXPECT_EQ(MemoryStream::live, 0);
}

// A cipher of the position alone (each byte XOR the low byte of its position, plus one), which records
// the calls; it fails once its budget of calls is used up.
struct PositionCipher : StreamCipher {
    int budget = -1;
    std::vector<std::pair<uint64_t, uint32_t>> calls;
    bool Encipher(uint64_t position, uint8_t* bytes, uint32_t n) override {
        if (budget == 0) return false;
        if (budget > 0) --budget;
        calls.emplace_back(position, n);
        for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(bytes[i] ^ (position + i + 1));
        return true;
    }
};

// Every byte reaches the stream enciphered by its position, through small, large and patched writes and
// seeks back, from a stream that starts behind bytes written before the cipher; the caller's bytes stay.
TEST(BufferedStreamWriter, CipherEnciphersEveryByteByItsPositionBeforeItLeaves) {
    struct Step {
        enum Kind { kWrite, kPatch, kSeek } kind;
        uint32_t n;  // bytes to write; for a patch its distance back; for a seek the position
    };
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"small writes", {{Step::kWrite, 100}, {Step::kWrite, 5000}, {Step::kWrite, 3}}},
        {"a large write passes through the buffer", {{Step::kWrite, 7}, {Step::kWrite, 3 * 4096 + 11}}},
        {"a patch in the buffer", {{Step::kWrite, 300}, {Step::kPatch, 200}}},
        {"a patch behind the buffer", {{Step::kWrite, 9000}, {Step::kPatch, 8000}, {Step::kWrite, 10}}},
        {"a rewrite from the start", {{Step::kWrite, 9000}, {Step::kSeek, 3}, {Step::kWrite, 1722}}},
    };
    const std::vector<uint8_t> lead = {0xAA, 0xBB, 0xCC};  // the clear header written to the stream first
    // A writer whose small buffer was replaced by a larger one (UseBlockSize) enciphers as one made so.
    for (const Case& c : cases)
        for (bool resized : {false, true}) {
            SCOPED_TRACE(c.name + std::string(resized ? ", buffer replaced" : ""));
            auto* s = new MemoryStream;
            ULONG written = 0;
            s->Write(lead.data(), static_cast<ULONG>(lead.size()), &written);
            std::vector<uint8_t> clear = lead;  // what the stream holds before enciphering
            PositionCipher cipher;
            {
                BufferedStreamWriter w(s, resized ? 512 : 4096);
                if (resized) w.UseBlockSize(4096);
                EXPECT_EQ(w.blockSize(), 4096u);
                w.SetCipher(&cipher);
                uint64_t at = lead.size();
                for (const Step& step : c.steps) {
                    std::vector<uint8_t> bytes = Pattern(step.kind == Step::kPatch ? 4 : step.n,
                                                         static_cast<uint8_t>(at));
                    const std::vector<uint8_t> given = bytes;
                    uint64_t to = at;
                    if (step.kind == Step::kSeek) {
                        w.SeekTo(step.n);
                        at = step.n;
                        continue;
                    }
                    if (step.kind == Step::kPatch) {
                        PatchStreamAt(w, step.n, bytes.data(), 4);
                        to = at - step.n;
                    } else {
                        w.Write(bytes.data(), step.n);
                        at += step.n;
                    }
                    EXPECT_EQ(bytes, given);
                    EXPECT_EQ(w.GetPosition(), at);
                    if (clear.size() < to + bytes.size()) clear.resize(to + bytes.size());
                    std::copy(bytes.begin(), bytes.end(), clear.begin() + static_cast<std::ptrdiff_t>(to));
                }
            }
            std::vector<uint8_t> expected = clear;
            for (size_t i = lead.size(); i < expected.size(); ++i)
                expected[i] = static_cast<uint8_t>(expected[i] ^ (i + 1));
            EXPECT_EQ(s->bytes(), expected);
            for (const auto& call : cipher.calls) EXPECT_GE(call.first, lead.size());
            s->Release();
        }
    // A cipher that fails raises, and neither the bytes it was given nor any after them reach the stream;
    // the ones that do are enciphered.
    for (bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "buffer replaced" : "buffer made");
        auto* s = new MemoryStream;
        PositionCipher failing;
        failing.budget = 1;
        std::vector<uint8_t> bytes = Pattern(3 * 4096);
        {
            BufferedStreamWriter w(s, resized ? 512 : 4096);
            if (resized) w.UseBlockSize(4096);
            w.SetCipher(&failing);
            EXPECT_EQ(RaisedResult([&] { w.Write(bytes.data(), static_cast<uint32_t>(bytes.size())); }), E_FAIL);
            w.Write(bytes.data(), 100);
            w.ReleaseStream();
        }
        ASSERT_LE(s->bytes().size(), 4096u);
        for (size_t i = 0; i < s->bytes().size(); ++i)
            EXPECT_EQ(s->bytes()[i], static_cast<uint8_t>(bytes[i] ^ (i + 1))) << i;
        s->Release();
    }
}

TEST(BufferedStreamWriter, AttachTakesTheCallersReference) {
    auto* first = new MemoryStream;
    auto* second = new MemoryStream;
    first->AddRef();
    second->AddRef();
    {
        BufferedStreamWriter w;
        w.Attach(first);
        w.WriteByte(7);
        w.Attach(second);  // flushes into the first and releases it
        EXPECT_EQ(first->bytes(), std::vector<uint8_t>{7});
        EXPECT_EQ(first->refs(), 1u);
        EXPECT_EQ(second->refs(), 2u);
    }
    EXPECT_EQ(second->refs(), 1u);
    first->Release();
    second->Release();
}

TEST(TableStreamWriter, RecordsEntriesByComputedOffsets) {
    FibRgFcLcb table;
    std::fill(std::begin(table.pairs), std::end(table.pairs), FcLcb{9, 9});
    auto* s = new MemoryStream;
    s->AddRef();
    {
        TableStreamWriter w(&table);
        for (const FcLcb& p : table.pairs) EXPECT_EQ(p.fc + p.lcb, 0u);
        w.Attach(s);
        const uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
        w.BeginFibEntry(fib::kStshf);
        w.AppendToFibEntry(bytes, 3);
        w.EndFibEntry();
        w.BeginFibEntry(fib::kPlcfSed);  // no bytes: stays {0, 0} and moves nothing
        w.EndFibEntry();
        w.AppendOutsideFibEntry(bytes, 5);
        w.BeginFibEntry(fib::kClx);
        w.AppendU32ToFibEntry(1);
        w.EndFibEntry();
#ifndef TXIO_INPROC_SERVER
        w.BeginFibEntry(0x8000);
        w.AppendToFibEntry(bytes, 2);
        w.EndFibEntry();
        w.BeginFibEntry(0x801E);
        w.AppendToFibEntry(bytes, 1);
        w.EndFibEntry();
#endif
        w.BeginFibEntry(0x7000);  // names no slot: not recorded, but its bytes still count
        w.AppendToFibEntry(bytes, 4);
        w.EndFibEntry();
        w.BeginFibEntry(fib::kDop);
        w.AppendToFibEntry(bytes, 1);
        w.EndFibEntry();
        w.Flush();
        EXPECT_EQ(table.pairs[fib::kStshf].fc, 0u);
        EXPECT_EQ(table.pairs[fib::kStshf].lcb, 3u);
        EXPECT_EQ(table.pairs[fib::kPlcfSed].fc + table.pairs[fib::kPlcfSed].lcb, 0u);
        EXPECT_EQ(table.pairs[fib::kClx].fc, 8u);
#ifndef TXIO_INPROC_SERVER
        EXPECT_EQ(table.pairs[164].fc, 12u);
        EXPECT_EQ(table.pairs[164].lcb, 2u);
        EXPECT_EQ(table.pairs[194].fc, 14u);
        EXPECT_EQ(table.pairs[fib::kDop].fc, 19u);
#else
        EXPECT_EQ(table.pairs[fib::kDop].fc, 16u);
#endif
        EXPECT_EQ(s->bytes().size(), table.pairs[fib::kDop].fc + 1u);
    }
    s->Release();
}

}  // namespace
}  // namespace txio

#include "writer/mbcs_text.h"

namespace txio {
namespace {

TEST(AssignWideAsMbcs, ConvertsOrEmpties) {
    std::string s = "old";
    AssignWideAsMbcs(s, u"Times", 5);
    EXPECT_EQ(s, "Times");
    AssignWideAsMbcs(s, u"Times", 0);
    EXPECT_EQ(s, "");
}

}  // namespace
}  // namespace txio
