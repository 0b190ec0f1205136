// Shared pieces of the format tests: the list bytes of a format object and a runner for setter tables.
#ifndef TXIO_TESTS_MODEL_FORMAT_FORMAT_TEST_SUPPORT_H
#define TXIO_TESTS_MODEL_FORMAT_FORMAT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "facades/format/sprm_tables.h"
#include "model/grpprl_writer.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio::test {

using Bytes = std::vector<uint8_t>;

inline GrpprlWriter* WriterOf(IUnknown* p) { return GetPrivateRecord<GrpprlWriter>(p); }
inline Bytes ListOf(IUnknown* p) { return WriterOf(p)->main(); }

// 40617.604166666664 is 2011-03-15 14:30, a Tuesday: DTTM 0x46F37B9E.
constexpr DATE kMarch15 = 40617.604166666664;

template <class F>
struct SetterCase {
    std::string setter;  // the method, as named in the format's sprm table
    std::function<HRESULT(F*)> call;
    Bytes appended;  // expected bytes behind what the new object holds
    HRESULT result = S_OK;
};

template <class F>
F* NewFormat(HRESULT (STDMETHODCALLTYPE TxioFactory::*get)(F**)) {
    F* f = nullptr;
    EXPECT_EQ((TheTxioFactory()->*get)(&f), S_OK);
    return f;
}

// A setter that appends one short sprm, called again and again to fill a format (not deduced from).
template <class F>
struct Filler {
    using type = std::function<HRESULT(F*)>;
};

// Fills a new object with filler until the format refuses it at its list limit; the refusal must be
// TXIO_E_LIMIT and keep the list as it was.
template <class F>
F* FilledToLimit(HRESULT (STDMETHODCALLTYPE TxioFactory::*get)(F**), const std::function<HRESULT(F*)>& filler) {
    F* f = NewFormat(get);
    HRESULT hr = S_OK;
    for (int i = 0; i < 100000 && hr == S_OK; ++i) hr = filler(f);
    Bytes before = ListOf(f);
    EXPECT_EQ(hr, TXIO_E_LIMIT);
    EXPECT_EQ(filler(f), TXIO_E_LIMIT);
    EXPECT_EQ(ListOf(f), before);
    return f;
}

// Runs every case on a new object; checks its result and exactly the bytes it appends, that the first code
// it appends is its table row's, and that the cases name every row of the table. With a filler, every case
// also runs on an object filled up to the format's list limit: a case that appends is refused with
// TXIO_E_LIMIT and keeps nothing, any other answers as before.
template <class F, size_t N>
void RunSetterTable(HRESULT (STDMETHODCALLTYPE TxioFactory::*get)(F**), const std::vector<SetterCase<F>>& cases,
                    const SprmRow (&table)[N], const typename Filler<F>::type& filler = {}) {
    std::set<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setter);
        F* f = NewFormat(get);
        Bytes before = ListOf(f);
        EXPECT_EQ(c.call(f), c.result);
        Bytes expected = before;
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(ListOf(f), expected);
        EXPECT_TRUE(WriterOf(f)->extension().empty());
        bool known = false;
        for (const SprmRow& row : table) {
            if (row.setter != c.setter) continue;
            known = true;
            if (c.appended.size() >= 2) {
                EXPECT_EQ(c.appended[0] | c.appended[1] << 8, row.code);
            }
        }
        EXPECT_TRUE(known) << "no table row";
        covered.insert(c.setter);
        f->Release();
        if (filler) {
            SCOPED_TRACE("at the list limit");
            F* full = FilledToLimit(get, filler);
            Bytes atLimit = ListOf(full);
            EXPECT_EQ(c.call(full), c.appended.empty() ? c.result : TXIO_E_LIMIT);
            EXPECT_EQ(ListOf(full), atLimit);
            full->Release();
        }
    }
    for (const SprmRow& row : table) EXPECT_TRUE(covered.count(std::string(row.setter))) << row.setter;
}

inline TxioBorder Border(int type, UINT color, UINT width, UINT space, LONG shadow, LONG frame) {
    TxioBorder b{};
    b.borderType = static_cast<TxioBorderType>(type);
    b.crFore = color;
    b.dptLineWidth = width;
    b.dptSpace = space;
    b.fShadow = shadow;
    b.fFrame = frame;
    return b;
}

inline TxioShading Shading(UINT fore, UINT back, int ipat) {
    TxioShading s{};
    s.crFore = fore;
    s.crBack = back;
    s.ipat = static_cast<TxioPatType>(ipat);
    return s;
}

// A single red border, width 8, space 2, with shadow: BRC80 08 01 06 22, BRC FF 00 00 00 08 01 22 00.
inline TxioBorder RedBorder() { return Border(1, 0x0000FF, 8, 2, 1, 0); }
inline TxioBorder NoBorder() { return Border(0, 0x0000FF, 8, 2, 1, 1); }

// The bytes of a border pair under the two codes.
inline Bytes BorderPairBytes(uint16_t older, uint16_t newer, Bytes brc80, Bytes brc) {
    Bytes out{uint8_t(older), uint8_t(older >> 8)};
    out.insert(out.end(), brc80.begin(), brc80.end());
    out.insert(out.end(), {uint8_t(newer), uint8_t(newer >> 8), 8});
    out.insert(out.end(), brc.begin(), brc.end());
    return out;
}
inline Bytes RedPair(uint16_t older, uint16_t newer) {
    return BorderPairBytes(older, newer, {0x08, 0x01, 0x06, 0x22}, {0xFF, 0x00, 0x00, 0x00, 0x08, 0x01, 0x22, 0x00});
}
inline Bytes NonePair(uint16_t older, uint16_t newer) {
    return BorderPairBytes(older, newer, {0, 0, 0, 0}, {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00});
}

}  // namespace txio::test

#endif
