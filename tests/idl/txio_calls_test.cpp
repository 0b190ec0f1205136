// Calls through the interfaces: optional parameters take the type library's defaults, and a C host reaches the
// same methods through the raw tables.
#include "txioapi/txioapi.h"

#include <gtest/gtest.h>

#include <cstddef>

extern "C" {
HRESULT txio_c_frame_put_height(void* frame, LONG height, TxioFrameSizeRule rule);
HRESULT txio_c_frame_put_shading_and_border(void* frame, TxioShading shading, TxioBorder border);
size_t txio_c_layout(int what);
}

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
    LONG height = 0;
    TxioFrameSizeRule rule = txioFrameExact;
    TxioShading shading{};
    TxioBorder top{};
    HRESULT STDMETHODCALLTYPE Clear() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_Width(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE put_Height(LONG h, TxioFrameSizeRule r) override {
        height = h;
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
    HRESULT STDMETHODCALLTYPE put_Shading(TxioShading s) override {
        shading = s;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder b) override {
        top = b;
        return S_OK;
    }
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

TEST(TxioCHost, CallsThroughTheRawTablesWithRecordsByValue) {
    FrameStub frame;
    TxioFrameFormat* f = &frame;
    EXPECT_EQ(txio_c_frame_put_height(f, -1440, txioFrameExact), S_OK);
    EXPECT_EQ(frame.height, -1440);
    EXPECT_EQ(frame.rule, txioFrameExact);
    const TxioShading shading{0x00112233u, 0xFF000000u, txiopat50Percent};
    const TxioBorder border{txioBorderDouble, 0x000000FFu, 12, 3, 1, 0};
    EXPECT_EQ(txio_c_frame_put_shading_and_border(f, shading, border), S_OK);
    EXPECT_EQ(frame.shading.crFore, 0x00112233u);
    EXPECT_EQ(frame.shading.ipat, txiopat50Percent);
    EXPECT_EQ(frame.top.borderType, txioBorderDouble);
    EXPECT_EQ(frame.top.dptLineWidth, 12u);
    EXPECT_EQ(frame.top.fShadow, 1);
}

TEST(TxioCHost, LayoutsAndConstantsAgree) {
    EXPECT_EQ(txio_c_layout(0), sizeof(TxioFont));
    EXPECT_EQ(txio_c_layout(1), offsetof(TxioFont, signature));
    EXPECT_EQ(txio_c_layout(2), sizeof(TxioOperandManuscript));
    EXPECT_EQ(txio_c_layout(3), offsetof(TxioOperandManuscript, GirdLineColor));
    EXPECT_EQ(txio_c_layout(4), sizeof(TxioBRCEX));
    EXPECT_EQ(txio_c_layout(5), offsetof(TxioBRCEX, brcexValue));
    EXPECT_EQ(txio_c_layout(6), sizeof(TxioShapeAnchor));
    EXPECT_EQ(txio_c_layout(7), sizeof(TxioDiagonal));
    EXPECT_EQ(txio_c_layout(8), sizeof(TxioSubDocumentType));
    EXPECT_EQ(txio_c_layout(9), 1u);
    EXPECT_EQ(txio_c_layout(10), size_t{IID_TxioDocument.Data4[7]} + CLSID_CTxioFileWriter.Data1);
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
