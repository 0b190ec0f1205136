// The document-wide facades that the builder hands out (fonts, style sheet, lists, settings, users,
// metadata). Each is embedded in the document facade and uncounted. The tables behind them are built by
// their own code; until then every method answers E_NOTIMPL.
#ifndef TXIO_MODEL_DOCUMENT_FACADES_H
#define TXIO_MODEL_DOCUMENT_FACADES_H

#include "model/txio_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

class CTxioFonts : public ufx::KFakeUnknown<CTxioBase<TxioFonts>> {
public:
    HRESULT STDMETHODCALLTYPE get_count(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Charset(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddFont(LPCWSTR, LPCWSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Font(LONG, TxioFont*) override { return E_NOTIMPL; }
};

class CTxioStyleSheet : public ufx::KFakeUnknown<CTxioBase<TxioStyleSheet>> {
public:
    HRESULT STDMETHODCALLTYPE get_count(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Style(LPCWSTR, TxioStyle**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Item(LONG, TxioStyle**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Add(TxioStyle**, LPCWSTR, TxioStyleType, TxioBuiltinStyle) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MergedChpx(TxioSpanFormatRo**, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MergedChpxEx(TxioSpanFormatRo**, LONG, TxioSpanFormatRo*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MergedPapx(TxioParagraphFormatRo**, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MergedChpxAtPStyle(TxioSpanFormatRo**, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DefaultFont(LONG, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MergedChpxAll(TxioSpanFormatRo**, LONG, LONG) override { return E_NOTIMPL; }
};

class CTxioLists : public ufx::KFakeUnknown<CTxioBase<TxioLists>> {
public:
    HRESULT STDMETHODCALLTYPE NewList(TxioList**, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NewListFormatOverride(TxioList*, TxioListFormatOverride**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ListCount(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_List(LONG, TxioList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ListFormatOverrideCount(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ListFormatOverride(LONG, TxioListFormatOverride**) override { return E_NOTIMPL; }
};

class CTxioDocSettings : public ufx::KFakeUnknown<CTxioBase<TxioDocumentSettings>> {
public:
    HRESULT STDMETHODCALLTYPE put_ZoomPercentage(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ZoomPageFit(TxioPageFitType) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ViewType(TxioViewType) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DefaultTabStop(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TrackRevisions(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PunctuateRuleBefore(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PunctuateRuleAfter(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_KerningByAlgorithm(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_JustificationMode(TxioJustificationMode) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_OddAndEvenPagesHeaderFooter(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SnapToGrid(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SnapToShapes(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GridDistanceHorizontal(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GridDistanceVertical(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GridOriginFromMargin(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GridOriginHorizontal(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GridOriginVertical(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GridSpaceBetweenHorizontalLines(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GridSpaceBetweenVerticalLines(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Compatibility(TxioCompatibility, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GutterPos(TxioGutterStyle) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_MirrorMargins(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TwoPagesOnOne(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EndNoteLocation(TxioEndnoteLocation) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BookFoldPrint(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BookFoldRevPrint(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BookFoldPrintSheets(SHORT) override { return E_NOTIMPL; }
};

class CTxioDocSettingsRo : public ufx::KFakeUnknown<CTxioBase<TxioDocumentSettingsRo>> {
public:
    HRESULT STDMETHODCALLTYPE get_ZoomPercentage(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ZoomPageFit(TxioPageFitType*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ViewType(TxioViewType*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DefaultTabStop(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TrackRevisions(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_PunctuateRuleBefore(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_PunctuateRuleAfter(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_KerningByAlgorithm(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_JustificationMode(TxioJustificationMode*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_OddAndEvenPagesHeaderFooter(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_SnapToGrid(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_SnapToShapes(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GridDistanceHorizontal(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GridDistanceVertical(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GridOriginFromMargin(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GridOriginHorizontal(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GridOriginVertical(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GridSpaceBetweenHorizontalLines(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GridSpaceBetweenVerticalLines(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Compatibility(TxioCompatibility, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GutterPos(TxioGutterStyle*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MirrorMargins(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TwoPagesOnOne(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_EndNoteLocation(TxioEndnoteLocation*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BookFoldPrint(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BookFoldRevPrint(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BookFoldPrintSheets(SHORT*) override { return E_NOTIMPL; }
};

class CTxioUsers : public ufx::KFakeUnknown<CTxioBase<TxioUsers>> {
public:
    HRESULT STDMETHODCALLTYPE Add(LPCWSTR, LPCWSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_count(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Item(LONG, TxioUser**) override { return E_NOTIMPL; }
};

class CTxioMetas : public ufx::KFakeUnknown<CTxioBase<TxioMetas>> {
public:
    HRESULT STDMETHODCALLTYPE put_Title(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Subject(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Author(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Keywords(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Comments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Template(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LastAuthor(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RevisionNumber(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EditTime(const TxioDate*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LastPrinted(const TxioDate*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CreateTime(const TxioDate*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LastSaveTime(const TxioDate*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageCount(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_WordCount(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharCount(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ThumbNail(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ApplicationName(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Security(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Manager(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Company(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Category(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Title(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Subject(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Author(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Keywords(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Comments(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Template(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LastAuthor(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RevisionNumber(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_EditTime(TxioDate*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LastPrinted(TxioDate*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CreateTime(TxioDate*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LastSaveTime(TxioDate*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_PageCount(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_WordCount(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CharCount(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ThumbNail(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ApplicationName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Security(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Manager(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Company(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Category(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Customs(TxioCustomMetas**) override { return E_NOTIMPL; }
};

}  // namespace txio

#endif
