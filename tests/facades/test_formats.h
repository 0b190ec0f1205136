// Test-only format objects: a span, paragraph or section format whose private record is a
// GrpprlWriter the test fills directly, and a "foreign" one that answers no private record.
#ifndef TXIO_TESTS_MODEL_TEST_FORMATS_H
#define TXIO_TESTS_MODEL_TEST_FORMATS_H

#include "model/grpprl_writer.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio_test {

// Answers PrivateImplIID with its list, or (a foreign object) with no record at all.
template <class I, bool kForeign>
class TestFormatBase : public txio::CTxioBase<I> {
public:
    // Intercepts one IID and leaves the others to the base class. The private answer is the plain
    // address of a GrpprlWriter, not an interface pointer: no AddRef is made for it, so a caller
    // must not call Release on it and must not use it once the format object is gone.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        // The test on riid comes before the base call, so the answer for PrivateImplIID does not
        // depend on what the base class does with it. The contents of the list play no part: a
        // list the test has not filled yet is still handed out with S_OK, and so counts as a
        // record that happens to be empty.
        if (IsEqualIID(riid, PrivateImplIID)) {
            // kForeign is a template constant tested by a plain if, so one branch can't be reached
            // in a given instantiation, yet both have to compile for true and for false.
            if (kForeign) {
                *ppv = nullptr;
                // The out pointer was cleared first, as COM asks of a failing QueryInterface, so a
                // caller that looks at the pointer instead of the result also finds no record. A
                // foreign object does contain a list member, but this path does not reveal it.
                return E_NOINTERFACE;
            }
            *ppv = &list;
            // Success goes with the address of the member itself and not of a copy, so a pointer
            // obtained once keeps showing what the test writes to the list afterwards.
            return S_OK;
        }
        // The call is qualified with the base class on purpose. An unqualified call would dispatch
        // back to this override and recurse without end. Any reference counting for ordinary
        // interfaces is the base's work, unlike the uncounted private answer above.
        return txio::CTxioBase<I>::QueryInterface(riid, ppv);
    }
    // Public so that a test can write records without going through a setter; the setter stubs of
    // the derived templates leave it untouched. It is held by value and dies with the format
    // object. Inside a template derived from this one the name has to be written this->list,
    // because the base depends on a template parameter.
    txio::GrpprlWriter list;
};

// Stubs that turn the span interface into an object a test can create. The setters answer
// E_NOTIMPL, so the format's content is exactly what the test wrote to the list. The override
// keyword makes the compiler reject a stub whose signature has drifted from the interface, and a
// pure virtual method added to the interface needs a stub here too, or both aliases below become
// abstract.
template <bool kForeign>
class TestSpanFormatT : public TestFormatBase<TxioSpanFormat, kForeign> {
public:
    // Fails without emptying the list. A test that needs an empty record starts with a new object
    // or changes the list directly.
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }
    // Parameters stay unnamed throughout these stubs because nothing reads them, which also keeps
    // warnings about unused parameters away. A value passed in is lost; the caller learns of it
    // through the failure code alone.
    HRESULT STDMETHODCALLTYPE put_StyleId(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FontSize(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Color(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Bold(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Italic(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Strike(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Outline(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Shadow(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SmallCaps(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Caps(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Vanish(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DoubleStrike(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Imprint(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Emboss(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Underline(TxioUnderline) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_UnderlineColor(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Highlight(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Border(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharaterSpace(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SpanPosition(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharaterScale(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharaterSnapToGrid(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TextAnimation(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RevisionMarkDelete(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RevisionMarkDeleteAuthorId(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RevisionMarkDeleteDateTime(DATE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RevisionMark(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RevisionMarkAuthorId(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RevisionMarkDateTime(DATE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Fill(TxioShading) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AsciiFont(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FarEastFont(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_OtherFont(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SSScript(TxioSSSubscript) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_NonFarEastLanguageID(TxioLanguageID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FarEastLanguageID(TxioLanguageID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Emphasize(TxioEmphasisMark) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Kerning(LONG) override { return E_NOTIMPL; }
    // The out pointer is not written on this failure, so a caller has to test the result, or set
    // its pointer to null beforehand, before it uses the pointer.
    HRESULT STDMETHODCALLTYPE get_TxioSpanFormatRo(TxioSpanFormatRo**) override { return E_NOTIMPL; }
    // Returns a plain LONG and so can't report a failure as the setters do. The empty braces give
    // 0, whatever the list holds, so the number must not be read as the size of the record.
    LONG STDMETHODCALLTYPE get_Size() override { return {}; }
    HRESULT STDMETHODCALLTYPE put_UseFarEastFont(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AsianLoyout(TxioAsianLayout) override { return E_NOTIMPL; }
    // No second object is made and the out pointer is left as it was. A test that needs two
    // formats with equal content creates two objects and fills both lists.
    HRESULT STDMETHODCALLTYPE get_Clone(TxioSpanFormat**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Symbol(TxioSymbol) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ShortKey(UINT) override { return E_NOTIMPL; }
};
using TestSpanFormat = TestSpanFormatT<false>;
using ForeignSpanFormat = TestSpanFormatT<true>;

// The paragraph counterpart of the span stubs, with the same contract: setters refuse and the list
// alone carries the content. Code that reads the format through PrivateImplIID works with the
// non-foreign alias, while the foreign alias drives it into the path where a valid paragraph
// object has no record to give.
template <bool kForeign>
class TestParagraphFormatT : public TestFormatBase<TxioParagraphFormat, kForeign> {
public:
    // Reset reports that it did nothing, in contrast to Clear below, whose signature leaves no
    // room for such a report.
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    // The one stub in these templates with a void result, so a call to it passes without a sign of
    // failure. The list keeps its contents: code that calls Clear and then asks for the private
    // record still finds what the test wrote.
    void STDMETHODCALLTYPE Clear() override {}
    HRESULT STDMETHODCALLTYPE put_StyleId(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FirstLineIndent(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharacterUnitFirstLineIndent(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LeftIndent(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharacterUnitLeftIndent(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RightIndent(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharacterUnitRightIndent(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BorderBottom(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BorderLeft(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BorderRight(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BorderBetween(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ParagraphAlignment(TxioParagraphAlignment) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TextAlignment(TextAlignment) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SpacingBefore(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharacterUnitSpacingBefore(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SpacingBeforeAuto(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SpacingAfter(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharacterUnitSpacingAfter(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SpacingAfterAuto(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SpacingContext(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LineSpacing(TxioLineSpacing) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SnapToGrid(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AddSpaceBetweenFarEastAndDigit(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AddSpaceBetweenFarEastAndAlpha(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_WidowControl(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_KeepFollow(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_KeepLine(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageBreakBefore(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_OutLineLevel(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_NoLineNumber(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_NoAutoHyphens(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_WordWrap(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_OverflowPunct(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TopLinePunct(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Kinsoku(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AdjustRight(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Fill(TxioShading) override { return E_NOTIMPL; }
    // Neither array is read and neither count is looked at, so a null array with a count of 5 gets
    // the same answer as a valid one. Tab stops for a test paragraph have to be written to the
    // list as records.
    HRESULT STDMETHODCALLTYPE put_TabStops(const tagTxioTabStop*, UINT, const LONG*, UINT) override {
        return E_NOTIMPL;
    }
    // The object passed in is neither kept nor counted: no AddRef or Release happens here, so the
    // caller's reference is exactly what it was before the call.
    HRESULT STDMETHODCALLTYPE put_ListFormatOverride(TxioListFormatOverride*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ListFormatOverrideId(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ListLevel(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Around(enumWrapCode) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RelativePosition(tagPositionCode) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_HorizontalPositions(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_VerticalPositions(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Locked(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FrameWith(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FrameHeight(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_HorizontalFromText(LONG) override { return E_NOTIMPL; }
    // The pointer is not dereferenced, so null and a filled structure both end in E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE put_DropCap(const tagDropCapSpecifier*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DiagonalSep(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_NumRMData(LONG, DATE) override { return E_NOTIMPL; }
    // As with the span clone, nothing is created and nothing is stored through the pointer, so
    // there is no new reference for the caller to release.
    HRESULT STDMETHODCALLTYPE get_Clone(TxioParagraphFormat**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ShortKey(UINT) override { return E_NOTIMPL; }
};
using TestParagraphFormat = TestParagraphFormatT<false>;
using ForeignParagraphFormat = TestParagraphFormatT<true>;

// The section counterpart, again split by kForeign into an object with a readable record and one
// without. The base is given TxioSectionFormat, so an object can be passed wherever the API
// expects a section format, with no factory involved.
template <bool kForeign>
class TestSectionFormatT : public TestFormatBase<TxioSectionFormat, kForeign> {
public:
    // Here Clear has a result and fails, unlike the void Clear of the paragraph stubs. The list is
    // not emptied in either case.
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EvenlySpaced(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Columns(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ColumnsWidth(LONG) override { return E_NOTIMPL; }
    // The two-argument setters do not look at their arguments either, so no column index is out of
    // range for them and none changes the record.
    HRESULT STDMETHODCALLTYPE put_ColumnWidth(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ColumnSpaceAfter(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LineBetween(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageWidth(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageHeight(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LeftMargin(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RightMargin(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TopMargin(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BottomMargin(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_HeaderDistance(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FooterDistance(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Gutter(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_GutterPos(TxioGutterStyle) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DifferentFirstPageHeaderFooter(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_OddAndEvenPagesHeaderFooter(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LayoutMode(TxioLayoutMode) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_LinePitch(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_CharSpace(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TextOrientation(TxioTextOrientation) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageNumberStart(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ChapterPageSeparator(TxioSeparatorType) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_HeadingLevelForChapter(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageNumberFormat(TxioNumberFormat) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageNumberRestart(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FootNoteNumberStart(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FootNoteLocation(TxioFootnoteLocation) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FootNoteNumberingRule(txioNumberingRule) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FootNoteNumberStyle(TxioNoteNumberStyle) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EndNoteNumberStart(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EndNoteNumberingRule(txioNumberingRule) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_EndNoteNumberStyle(TxioNoteNumberStyle) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FirstPageTray(TxioPaperTray) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_OtherPagesTray(TxioPaperTray) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Break(TxioSectionBreakCode) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageOrientation(TxioOrientation) override { return E_NOTIMPL; }
    // The structure arrives by value and is dropped, so the caller keeps no obligation to hold it
    // alive after the call.
    HRESULT STDMETHODCALLTYPE put_ManuScript(TxioOperandManuscript) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageLeftBorderEX(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageRightBorderEX(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageTopBorderEX(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageBottomBorderEX(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_PageBorderProp(TxiotagSpgbProp) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_fLtoRTtoB0E90WTextFlow(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_DxaColumns(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SeparateLineWidth(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SeparateLineHeight(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SeparateLinePosition(TxioSeparatorLinePosition) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_SeparateLineColor(UINT) override { return E_NOTIMPL; }
};
using TestSectionFormat = TestSectionFormatT<false>;
using ForeignSectionFormat = TestSectionFormatT<true>;

}  // namespace txio_test

#endif
