// The two settings facades over the document properties record: TxioDocumentSettings for changes,
// TxioDocumentSettingsRo for reading. Both are embedded in the document facade and point at the same
// record.
#ifndef TXIO_FACADES_SETTINGS_SETTINGS_FACADES_H
#define TXIO_FACADES_SETTINGS_SETTINGS_FACADES_H

#include "model/object_base.h"
#include "model/settings/document_settings.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

// The writing side: nearly every setter is a single field write through Put. The exceptions are
// the punctuation rules, which fill an array and its count, and the two book fold setters, which
// read the present state before changing it. No setter keeps a copy, so a change shows in the
// record at once.
class CTxioDocSettings : public ufx::KFakeUnknown<CTxioBase<TxioDocumentSettings>> {
public:
    // Keeps the pointer without a null test, and the setters that store something dereference it
    // directly, so it must point at a live record.
    explicit CTxioDocSettings(DocumentProperties* dop) : dop_(dop) {}

    // Takes 100 for each unit stored; anything below a full hundred is lost.
    HRESULT STDMETHODCALLTYPE put_ZoomPercentage(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_ZoomPageFit(TxioPageFitType v) override;
    HRESULT STDMETHODCALLTYPE put_ViewType(TxioViewType v) override;
    HRESULT STDMETHODCALLTYPE put_DefaultTabStop(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_TrackRevisions(LONG v) override;
    // Null clears the rule. The string is copied into the record, so the caller may release it
    // after the call.
    HRESULT STDMETHODCALLTYPE put_PunctuateRuleBefore(LPCWSTR v) override;
    HRESULT STDMETHODCALLTYPE put_PunctuateRuleAfter(LPCWSTR v) override;
    HRESULT STDMETHODCALLTYPE put_KerningByAlgorithm(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_JustificationMode(TxioJustificationMode v) override;
    HRESULT STDMETHODCALLTYPE put_OddAndEvenPagesHeaderFooter(LONG v) override;
    // Returns E_NOTIMPL whatever the value, as does the setter below.
    HRESULT STDMETHODCALLTYPE put_SnapToGrid(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_SnapToShapes(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridDistanceHorizontal(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridDistanceVertical(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridOriginFromMargin(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridOriginHorizontal(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridOriginVertical(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridSpaceBetweenHorizontalLines(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridSpaceBetweenVerticalLines(LONG v) override;
    // Returns E_NOTIMPL for an option the record has no field for.
    HRESULT STDMETHODCALLTYPE put_Compatibility(TxioCompatibility type, LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GutterPos(TxioGutterStyle v) override;
    HRESULT STDMETHODCALLTYPE put_MirrorMargins(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_TwoPagesOnOne(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_EndNoteLocation(TxioEndnoteLocation v) override;
    // Switching this on replaces reverse book fold; switching it off while reverse is on does
    // nothing.
    HRESULT STDMETHODCALLTYPE put_BookFoldPrint(LONG v) override;
    // Switching this on sets the plain book fold bit as well, since reverse is stored as both.
    HRESULT STDMETHODCALLTYPE put_BookFoldRevPrint(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_BookFoldPrintSheets(SHORT v) override;

private:
    // The common path of the single-field setters; it has no failure result.
    HRESULT Put(const RecordField& f, uint32_t v);
    // Borrowed: this class never frees the record, which must outlive the facade.
    DocumentProperties* dop_;
};

// The reading side: each value is fetched from the record at the call, so it reflects whatever the
// setters last wrote. Getters that are offered refuse a null out pointer with E_INVALIDARG.
class CTxioDocSettingsRo : public ufx::KFakeUnknown<CTxioBase<TxioDocumentSettingsRo>> {
public:
    // The pointer is not const, but the getters only read through it.
    explicit CTxioDocSettingsRo(DocumentProperties* dop) : dop_(dop) {}

    HRESULT STDMETHODCALLTYPE get_ZoomPercentage(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_ZoomPageFit(TxioPageFitType* v) override;
    HRESULT STDMETHODCALLTYPE get_ViewType(TxioViewType* v) override;
    HRESULT STDMETHODCALLTYPE get_DefaultTabStop(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_TrackRevisions(LONG* v) override;
    // Hands out a newly allocated string on each call; the caller owns it.
    HRESULT STDMETHODCALLTYPE get_PunctuateRuleBefore(BSTR* v) override;
    HRESULT STDMETHODCALLTYPE get_PunctuateRuleAfter(BSTR* v) override;
    HRESULT STDMETHODCALLTYPE get_KerningByAlgorithm(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_JustificationMode(TxioJustificationMode* v) override;
    HRESULT STDMETHODCALLTYPE get_OddAndEvenPagesHeaderFooter(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_SnapToGrid(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_SnapToShapes(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GridDistanceHorizontal(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GridDistanceVertical(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GridOriginFromMargin(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GridOriginHorizontal(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GridOriginVertical(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GridSpaceBetweenHorizontalLines(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GridSpaceBetweenVerticalLines(LONG* v) override;
    // Gives the option's stored value, which is 0 or 1 when put_Compatibility wrote it.
    HRESULT STDMETHODCALLTYPE get_Compatibility(TxioCompatibility type, LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GutterPos(TxioGutterStyle* v) override;
    HRESULT STDMETHODCALLTYPE get_MirrorMargins(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_TwoPagesOnOne(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_EndNoteLocation(TxioEndnoteLocation* v) override;
    // Gives 0 for reverse book fold too, so a caller has to ask both getters to tell that state
    // from none.
    HRESULT STDMETHODCALLTYPE get_BookFoldPrint(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_BookFoldRevPrint(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_BookFoldPrintSheets(SHORT* v) override;

private:
    // Defined in the .cpp file beside its callers, so it can be instantiated only there; being
    // private, it is not needed elsewhere.
    template <class T>
    HRESULT Get(const RecordField& f, T* out) const;
    // Borrowed on the same terms as in CTxioDocSettings.
    DocumentProperties* dop_;
};

}  // namespace txio

#endif
