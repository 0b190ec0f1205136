// The factory and what the four list-based formats share: counting, interface queries, the private list,
// and Clear.
#include "tests/facades/format/format_test_support.h"

namespace {

using namespace txio::test;

TEST(FormatFactory, IsStaticAndUncounted) {
    TxioFactory* factory = TheTxioFactory();
    ASSERT_NE(factory, nullptr);
    // A format object with one reference answers 2 and 1 as well, so callers can pair AddRef and
    // Release on the factory just as on the objects it makes. Three rounds show that the answers
    // do not drift.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(factory->AddRef(), 2u);
        EXPECT_EQ(factory->Release(), 1u);
    }
    // The address of a local serves as a non-null start value. A refused query leaves it in place,
    // even for the factory's own interface id, whereas the format objects null the pointer when
    // they refuse.
    void* sentinel = &factory;
    void* out = sentinel;
    EXPECT_EQ(factory->QueryInterface(IID_TxioFactory, &out), E_NOTIMPL);
    EXPECT_EQ(factory->QueryInterface(PrivateImplIID, &out), E_NOTIMPL);
    EXPECT_EQ(out, sentinel);
}

TEST(FormatFactory, MethodsWithoutObjectsLeaveTheirOutParameter) {
    TxioFactory* factory = TheTxioFactory();
    // This pointer is only compared, never dereferenced.
    auto* sentinelRo = reinterpret_cast<TxioSectionFormatRo*>(0x1234);
    TxioSectionFormatRo* ro = sentinelRo;
    EXPECT_EQ(factory->get_SectionFormatRo(&ro), E_NOTIMPL);
    EXPECT_EQ(ro, sentinelRo);
}

TEST(FormatFactory, NullOutParametersAreRefused) {
    TxioFactory* factory = TheTxioFactory();
    EXPECT_EQ(factory->get_SpanFormat(nullptr), E_INVALIDARG);
    EXPECT_EQ(factory->get_ParagraphFormat(nullptr), E_INVALIDARG);
    EXPECT_EQ(factory->get_SectionFormat(nullptr), E_INVALIDARG);
    EXPECT_EQ(factory->get_FrameFormat(nullptr), E_INVALIDARG);
    EXPECT_EQ(factory->get_TablePosition(nullptr), E_INVALIDARG);
    EXPECT_EQ(factory->get_RowFormat(nullptr), E_INVALIDARG);
    EXPECT_EQ(factory->get_CellFormat(nullptr), E_INVALIDARG);
}

// One new object of each list-based format, with its own interface id, its initial list and its Clear.
struct FormatKind {
    const char* name;
    // Returns an object with one reference, which the caller has to release.
    std::function<TxioBase*()> make;
    IID iid;
    Bytes initial;
    // Casts down to the concrete interface before calling Clear, so it must only be given an
    // object from make of the same entry.
    std::function<void(TxioBase*)> clear;
};

std::vector<FormatKind> Kinds() {
    return {
        {"span",
         [] { return NewFormat(&TxioFactory::get_SpanFormat); },
         IID_TxioSpanFormat,
         {},
         [](TxioBase* p) { EXPECT_EQ(static_cast<TxioSpanFormat*>(p)->Clear(), S_OK); }},
        {"paragraph",
         [] { return NewFormat(&TxioFactory::get_ParagraphFormat); },
         IID_TxioParagraphFormat,
         {0, 0},
         [](TxioBase* p) { static_cast<TxioParagraphFormat*>(p)->Clear(); }},
        {"section",
         [] { return NewFormat(&TxioFactory::get_SectionFormat); },
         IID_TxioSectionFormat,
         {},
         [](TxioBase* p) { EXPECT_EQ(static_cast<TxioSectionFormat*>(p)->Clear(), S_OK); }},
        {"frame",
         [] { return NewFormat(&TxioFactory::get_FrameFormat); },
         IID_TxioFrameFormat,
         {},
         [](TxioBase* p) { EXPECT_EQ(static_cast<TxioFrameFormat*>(p)->Clear(), S_OK); }},
    };
}

TEST(FormatObjects, CountAndInterfaces) {
    for (const auto& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        TxioBase* f = kind.make();
        EXPECT_EQ(ListOf(f), kind.initial);
        EXPECT_EQ(f->AddRef(), 2u);
        EXPECT_EQ(f->Release(), 1u);

        // The private id answers the list builder without a reference.
        void* record = nullptr;
        EXPECT_EQ(f->QueryInterface(PrivateImplIID, &record), S_OK);
        EXPECT_NE(record, nullptr);
        EXPECT_NE(record, static_cast<void*>(f));
        // The answer would be 3 if the private query had added a reference.
        EXPECT_EQ(f->AddRef(), 2u);
        EXPECT_EQ(f->Release(), 1u);

        // Tracks the references held: 1 from make, then one more for each of the three ids, which
        // makes 4. The release loop below gives back three, so that the Release at the end is the
        // last one.
        ULONG count = 1;
        for (const IID* iid : {&kind.iid, &IID_TxioBase, &IID_IUnknown}) {
            void* p = nullptr;
            EXPECT_EQ(f->QueryInterface(*iid, &p), S_OK);
            EXPECT_EQ(p, static_cast<void*>(f));
            ++count;
        }
        // Starts non-null, so the null found after the refusal must have been written by the
        // query.
        void* other = &count;
        EXPECT_EQ(f->QueryInterface(IID_TxioDocument, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
        for (; count > 1; --count) f->Release();

        TxioFactory* factory = nullptr;
        EXPECT_EQ(f->get_Factory(&factory), S_OK);
        EXPECT_EQ(factory, TheTxioFactory());
        // Zero also shows that get_Factory left no extra reference on the format.
        EXPECT_EQ(f->Release(), 0u);
    }
}

TEST(FormatObjects, ClearEmptiesBothLists) {
    for (const auto& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        TxioBase* f = kind.make();
        // The builder was obtained without a reference, so both lists must be read before the
        // format is released.
        txio::GrpprlWriter* w = WriterOf(f);
        w->AddSprm(0x0835, 1);
        const uint8_t ext[] = {1, 2, 3};
        w->AppendBytes(ext, 3, txio::GrpprlWriter::kExtension);
        kind.clear(f);
        // A new paragraph format starts with two zero bytes; Clear takes those away too instead of
        // restoring them.
        EXPECT_TRUE(w->main().empty());
        EXPECT_TRUE(w->extension().empty());
        f->Release();
    }
}

}  // namespace
