// Counting, interface queries and private-record access of the base templates.
#include "model/object_base.h"

#include <gtest/gtest.h>

namespace {

// Test interfaces: one document-side, one IUnknown-only.
TXIO_DEFINE_GUID(IID_TestDoc, 0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55);
// These IIDs differ from the first one only in their last byte, so a comparison that stopped short
// of the full GUID would mix the interfaces up.
TXIO_DEFINE_GUID(IID_TestPlain, 0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x56);
TXIO_DEFINE_GUID(IID_TestDrawing, 0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x58);
TXIO_DEFINE_GUID(IID_Other, 0x99999999, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x57);

struct TestDoc : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Ping(LONG* out) = 0;
};
struct TestPlain : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Ping(LONG* out) = 0;
};
struct TestDrawing : DgioBase {};

}  // namespace

TXIO_INTERFACE_ID(TestDoc, IID_TestDoc);
TXIO_INTERFACE_ID(TestPlain, IID_TestPlain);
TXIO_INTERFACE_ID(TestDrawing, IID_TestDrawing);

namespace {

// Raised only by the CTestDoc destructor. Other tests destroy such objects too, so a test that
// reads it must reset it first.
int destroyed = 0;

// Out of line, so that the compiler sees calls through the interface rather than the inlined release path.
__attribute__((noinline)) void BounceCount(IUnknown* p) {
    // Started from a count of zero, the first Release returns to zero and the second goes below
    // it; a base that destroyed the object at either point would enter the destructor again.
    p->AddRef();
    p->Release();
    p->Release();
}

class CTestDoc : public txio::CTxioBase<TestDoc> {
public:
    HRESULT STDMETHODCALLTYPE Ping(LONG* out) override {
        *out = 7;
        return S_OK;
    }
    ~CTestDoc() override {
        // Calls on itself during destruction must not destroy it again.
        BounceCount(this);
        // Counts runs of the destructor body, so a second destruction would show as 2.
        ++destroyed;
    }
};

// Only its address matters: it serves as the private record and as a non-null marker in out
// parameters.
int record = 42;

class CTestWithRecord : public txio::CTxioBase<TestDoc> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        // A null ppv falls through to the base, which is left to reject it.
        if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
            *ppv = &record;
            // No AddRef here: the answer is a plain record and not an interface, so the caller has
            // nothing to release.
            return S_OK;
        }
        return CTxioBase::QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE Ping(LONG*) override { return S_OK; }
};

class CTestPlain : public txio::CUnknownBase<TestPlain> {
public:
    HRESULT STDMETHODCALLTYPE Ping(LONG*) override { return S_OK; }
};

// Meant to be used as a plain local object, whose lifetime does not depend on its reference count.
class CTestFacade : public ufx::KFakeUnknown<txio::CTxioBase<TestDoc>> {
public:
    HRESULT STDMETHODCALLTYPE Ping(LONG*) override { return S_OK; }
};

TEST(TxioBase, CountsFromOneAndDestroysOnceAtZero) {
    destroyed = 0;
    auto* p = new CTestDoc();
    EXPECT_EQ(p->AddRef(), 2u);
    EXPECT_EQ(p->Release(), 1u);
    // The count reaches zero here and the object is gone; p must not be used afterwards.
    EXPECT_EQ(p->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(TxioBase, QueryInterfaceAnswersOwnBaseAndUnknownWithOnePointer) {
    auto* p = new CTestDoc();
    void* a = nullptr;
    void* b = nullptr;
    void* c = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_IUnknown, &a), S_OK);
    ASSERT_EQ(p->QueryInterface(IID_TxioBase, &b), S_OK);
    ASSERT_EQ(p->QueryInterface(IID_TestDoc, &c), S_OK);
    EXPECT_EQ(a, static_cast<TestDoc*>(p));
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    // One reference from creation, three from the successful queries and one from this call make
    // 5, which the five releases at the end give back.
    EXPECT_EQ(p->AddRef(), 5u);

    // Starts non-null, so the null check below proves that a refused query clears the out pointer.
    void* d = &record;
    EXPECT_EQ(p->QueryInterface(IID_Other, &d), E_NOINTERFACE);
    EXPECT_EQ(d, nullptr);
    // A document-side object does not answer for the drawing-side base, even though it can hand
    // out the drawing factory.
    EXPECT_EQ(p->QueryInterface(IID_DgioBase, &d), E_NOINTERFACE);
    EXPECT_EQ(p->QueryInterface(IID_TestDoc, nullptr), E_INVALIDARG);
    for (int i = 0; i < 5; ++i) p->Release();
}

TEST(TxioBase, UnknownOnlyObjectRefusesTheBaseInterface) {
    auto* p = new CTestPlain();
    void* v = nullptr;
    EXPECT_EQ(p->QueryInterface(IID_TxioBase, &v), E_NOINTERFACE);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(p->QueryInterface(IID_TestPlain, &v), S_OK);
    EXPECT_EQ(v, static_cast<TestPlain*>(p));
    EXPECT_EQ(p->QueryInterface(IID_IUnknown, &v), S_OK);
    // The refused query added nothing and the two successful ones added one each, so the count was
    // 3 before this release.
    EXPECT_EQ(p->Release(), 2u);
    EXPECT_EQ(p->Release(), 1u);
    EXPECT_EQ(p->Release(), 0u);
}

TEST(TxioBase, PrivateRecordIsAnsweredWithoutAReference) {
    auto* p = new CTestWithRecord();
    EXPECT_EQ(txio::GetPrivateImpl(p), &record);
    // A result of 2 shows that fetching the record left the count at 1.
    EXPECT_EQ(p->AddRef(), 2u);
    p->Release();
    auto* foreign = new CTestDoc();
    // An object that does not know PrivateImplIID yields null, which is how foreign
    // implementations are told apart.
    EXPECT_EQ(txio::GetPrivateImpl(foreign), nullptr);
    foreign->Release();
    p->Release();
}

// A picture handle answers PrivateImplIID with the address of its record slot.
struct TestBlipHandle : txio::CTxioBase<TestDoc> {
    txio::BlipRecord* slot = nullptr;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv != nullptr && IsEqualIID(riid, PrivateImplIID)) {
            *ppv = &slot;
            return S_OK;
        }
        return CTxioBase::QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE Ping(LONG*) override { return S_OK; }
};

TEST(TxioBase, BlipRecordIsReadThroughTheSlotAndNullForForeignHandles) {
    auto* handle = new TestBlipHandle();
    auto* fake = reinterpret_cast<txio::BlipRecord*>(&record);  // any distinct address; never dereferenced
    // Preset to a non-null value, so the null expected next must have been written by the call.
    txio::BlipRecord* out = fake;
    txio::GetBlipRecord(&out, handle);
    EXPECT_EQ(out, nullptr);  // a handle without a record
    handle->slot = fake;
    txio::GetBlipRecord(&out, handle);
    EXPECT_EQ(out, fake);
    auto* foreign = new CTestDoc();
    // The variable still holds the record from the previous call; a foreign handle must overwrite
    // it with null.
    txio::GetBlipRecord(&out, foreign);
    EXPECT_EQ(out, nullptr);
    foreign->Release();
    handle->Release();
}

TEST(TxioBase, FakeUnknownNeverCountsAndRefusesQueries) {
    CTestFacade facade;
    // The results stay 2 and 1 however often the pair runs. Real counting down to zero would
    // delete an object that lives on the stack.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(facade.AddRef(), 2u);
        EXPECT_EQ(facade.Release(), 1u);
    }
    void* sentinel = &record;
    // Unlike the counted base, which clears the out pointer on refusal, this one leaves it as it
    // was.
    EXPECT_EQ(facade.QueryInterface(IID_IUnknown, &sentinel), E_NOTIMPL);
    EXPECT_EQ(sentinel, &record);
    EXPECT_EQ(txio::GetPrivateImpl(&facade), nullptr);
    TxioFactory* f = nullptr;
    EXPECT_EQ(facade.get_Factory(&f), S_OK);
    EXPECT_EQ(facade.get_Factory(nullptr), E_INVALIDARG);
    EXPECT_EQ(facade.get_DgioFactory(nullptr), E_INVALIDARG);
}

TEST(TxioBase, AssignInterfaceKeepsCountsBalanced) {
    auto* a = new CTestPlain();
    auto* b = new CTestPlain();
    {
        // The inner scope makes the holder give up its last reference before the final counts are
        // checked.
        txio::InterfaceHolder<TestPlain> slot;
        EXPECT_EQ(txio::AssignInterface<TestPlain>(slot, a), a);
        // One reference from creation, one held by the slot and one from this call.
        EXPECT_EQ(a->AddRef(), 3u);
        a->Release();
        txio::AssignInterface<TestPlain>(slot, a);  // the held pointer again: unchanged
        EXPECT_EQ(a->AddRef(), 3u);
        a->Release();
        txio::AssignInterface<TestPlain>(slot, b);
        // Replacing a by b released the slot's reference to a, so only the creation reference and
        // this one are left.
        EXPECT_EQ(a->AddRef(), 2u);
        a->Release();
        EXPECT_EQ(b->AddRef(), 3u);
        b->Release();
    }
    // Zero is reached only if the holder released b when its scope ended.
    EXPECT_EQ(b->Release(), 0u);
    EXPECT_EQ(a->Release(), 0u);
}

class CTestDrawing : public txio::CDgioBase<TestDrawing> {};

TEST(TxioBase, DrawingFactoryIsTheRegisteredOne) {
    auto* doc = new CTestDoc();
    auto* drawing = new CTestDrawing();
    auto* registered = reinterpret_cast<DgioFactory*>(&record);  // never dereferenced
    // Asks both sides for the factory: the document object through get_DgioFactory, the drawing
    // object through get_Factory. Both must succeed and agree, even when the registered factory is
    // null.
    auto answers = [&](DgioFactory* expected) {
        DgioFactory* fromDoc = registered;
        DgioFactory* fromDrawing = registered;
        EXPECT_EQ(doc->get_DgioFactory(&fromDoc), S_OK);
        EXPECT_EQ(drawing->get_Factory(&fromDrawing), S_OK);
        EXPECT_EQ(fromDoc, expected);
        EXPECT_EQ(fromDrawing, expected);
    };
    // The drawing layer registers its factory when it is linked in; whatever is registered is answered.
    DgioFactory* before = TheDgioFactory();
    answers(before);
    SetDgioFactory(registered);
    answers(registered);
    SetDgioFactory(nullptr);
    answers(nullptr);
    // The registration is shared beyond this test, so the earlier factory is put back; otherwise
    // later code would be handed the null set above.
    SetDgioFactory(before);
    drawing->Release();
    doc->Release();
}

}  // namespace
