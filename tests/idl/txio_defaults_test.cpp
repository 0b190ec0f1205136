// Optional parameters: a caller that omits them passes the type library's defaults.
#include "txioapi/txioapi.h"

#include <gtest/gtest.h>

namespace {

// The IUnknown and TxioBase slots of a recording stub; the stubs live on the stack and are never counted.
template <class I>
struct Stub : I {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE get_Factory(TxioFactory**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DgioFactory(DgioFactory**) override { return E_NOTIMPL; }
};

struct ListsStub : Stub<TxioLists> {
    LONG levels = -1;
    HRESULT STDMETHODCALLTYPE NewList(TxioList**, LONG nLevels) override {
        levels = nLevels;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NewListFormatOverride(TxioList*, TxioListFormatOverride**) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_ListCount(LONG*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_List(LONG, TxioList**) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_ListFormatOverrideCount(LONG*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_ListFormatOverride(LONG, TxioListFormatOverride**) override { return S_OK; }
};

struct StyleSheetStub : Stub<TxioStyleSheet> {
    TxioBuiltinStyle sti = txioStyleNil;
    HRESULT STDMETHODCALLTYPE get_count(LONG*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Style(LPCWSTR, TxioStyle**) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Item(LONG, TxioStyle**) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Add(TxioStyle**, LPCWSTR, TxioStyleType, TxioBuiltinStyle Style) override {
        sti = Style;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_MergedChpx(TxioSpanFormatRo**, LONG, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_MergedChpxEx(TxioSpanFormatRo**, LONG, TxioSpanFormatRo*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_MergedPapx(TxioParagraphFormatRo**, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_MergedChpxAtPStyle(TxioSpanFormatRo**, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_DefaultFont(LONG, UINT*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_MergedChpxAll(TxioSpanFormatRo**, LONG, LONG) override { return S_OK; }
};

struct FrameStub : Stub<TxioFrameFormat> {
    TxioFrameSizeRule rule = txioFrameExact;
    HRESULT STDMETHODCALLTYPE Clear() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_Width(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_Height(LONG, TxioFrameSizeRule r) override {
        rule = r;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_HorizontalPosition(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_VerticalPosition(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_RelativePosition(enumTxioRelativeHorizontalPosition,
                                                   enumTxioRelativeVerticalPosition) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_HorizontalDistanceFromText(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_VerticalDistanceFromText(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_TextWrap(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_LockAnchor(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_Shading(TxioShading) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_BorderLeft(TxioBorder) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_BorderBottom(TxioBorder) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_BorderRight(TxioBorder) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_BorderBetween(TxioBorder) override { return S_OK; }
};

TEST(TxioDefaults, OmittedArgumentsPassTheLibraryDefaults) {
    ListsStub lists;
    TxioLists* l = &lists;
    l->NewList(nullptr);
    EXPECT_EQ(lists.levels, 9);

    StyleSheetStub sheet;
    TxioStyleSheet* s = &sheet;
    s->Add(nullptr, u"x", txioParagraphStyle);
    EXPECT_EQ(sheet.sti, txioStyleUser);

    FrameStub frame;
    TxioFrameFormat* f = &frame;
    f->put_Height(100);
    EXPECT_EQ(frame.rule, txioFrameAtLeast);
}

// The builder's optional arguments: these calls compile only with the defaults declared. Never run.
[[maybe_unused]] void BuilderCallsWithOmittedArguments(TxioDocument* d, TxioParagraphFormat* p, TxioCellFormat* c) {
    d->EnterFootnote();
    d->EnterEndnote();
    d->NewBookmark(u"b", 0, 1);
#ifndef TXIO_INPROC_SERVER
    TxioProtrangeAttr attr{0, 0, 0};
    d->NewProtRange(u"p", 0, 1, &attr);
#endif
    d->MarkFieldBegin();
    d->StartTable();
    d->NewRow();
    d->NewCell(c);
    tagTxioTabStop stop{720, txioAlignTabLeft, txioTabLeaderSpaces};
    p->put_TabStops(&stop, 1);
}

}  // namespace
