// The two settings facades: field access to the document properties record.
#include "facades/settings/settings_facades.h"

#include <cstring>
#include <new>

#include "txioapi/win/oleauto.h"

namespace txio {

namespace {

// Stores a zero-terminated string (null taken as empty) into a punctuation array, cut to its size,
// with its count; the typography word then names the custom kinsoku level (iLevelOfKinsoku 2, iCustomKsu
// 2), clearing the bits beside them that no setting reaches.
void PutPunctuation(DocumentProperties& d, const WCHAR* s, const RecordBytes& array, const RecordField& count) {
    // RecordBytes sizes count bytes while the loop counts 16-bit units, so an array of 20 bytes
    // would take 10 units.
    const uint32_t maxUnits = array.size / 2u;
    // Zeroing the whole array first keeps a shorter string from leaving the tail of an earlier
    // one: after five units and then two, the third to fifth read as zero.
    std::memset(d.bytes + array.offset, 0, array.size);
    uint32_t n = 0;
    // The bound is tested before s[n] is read, so nothing past the cut is looked at. A string that
    // fills the array has no terminating zero in the record, which makes the count the only
    // reliable length.
    if (s != nullptr)
        for (; n < maxUnits && s[n] != 0; ++n) le::StoreU16(d.bytes + array.offset + 2 * n, s[n]);
    d.Set(count, n);
    // These four writes run for either rule, and for an empty string too, so clearing a rule still
    // selects the custom level instead of going back to an earlier one.
    d.Set(dop::kLevelOfKinsoku, 2);
    d.Set(dop::kFarEastLineBreak, 0);
    d.Set(dop::kCustomKsu, 2);
    d.Set(dop::kTypographyRest, 0);
}

// Reads back what PutPunctuation stored, as a new BSTR that the caller releases with
// SysFreeString. A count of 0 gives an empty string, not a null one.
HRESULT GetPunctuation(const DocumentProperties& d, BSTR* out, const RecordBytes& array, const RecordField& count) {
    if (out == nullptr) return E_INVALIDARG;
    const uint32_t maxUnits = array.size / 2u;
    uint32_t n = d.Get(count);
    // The count is a field apart from the array and could hold more than the array has room for;
    // the cap keeps the loop within the array's bytes.
    if (n > maxUnits) n = maxUnits;
    // Both punctuation arrays are read through this buffer, so kFPunctUnits must not be less than
    // the unit count of either. No terminator is added, since the length is handed on with it.
    WCHAR units[dop::kFPunctUnits];
    for (uint32_t i = 0; i < n; ++i) units[i] = le::LoadU16(d.bytes + array.offset + 2 * i);
    BSTR s = SysAllocStringLen(units, n);
    // The exception leaves before *out is written, so the caller's pointer keeps its old value
    // when memory runs out.
    if (s == nullptr) throw std::bad_alloc();
    *out = s;
    return S_OK;
}

// Finds the record field of a compatibility option for both the setter and the getter, so the two
// accept the same options and reach the same bits. *field is written only when the result is true.
bool CompatibilityField(TxioCompatibility type, RecordField* field) {
    int32_t n = static_cast<int32_t>(type);
    // The count itself is the first value refused: with a count of 10, options 0 to 9 pass while
    // 10 and -1 do not.
    if (n < 0 || static_cast<uint32_t>(n) >= dop::kCompatibilityCount) return false;
    *field = dop::CompatibilityOption(static_cast<uint32_t>(n));
    return true;
}

}  // namespace

// --- CTxioDocSettings ---

HRESULT CTxioDocSettings::Put(const RecordField& f, uint32_t v) {
    // The value is handed over without a range check, and S_OK comes back whatever it was.
    dop_->Set(f, v);
    return S_OK;
}

// The record keeps a hundredth of the caller's value and the division drops the rest: 12550 is
// stored as 125 and reads back as 12500.
HRESULT CTxioDocSettings::put_ZoomPercentage(LONG v) { return Put(dop::kPctWwdSaved, uint32_t(v / 100)); }
// Enumerations go into the record by their numeric value with no mapping table, so renumbering an
// enumerator would change what is stored.
HRESULT CTxioDocSettings::put_ZoomPageFit(TxioPageFitType v) { return Put(dop::kZkSaved, uint32_t(v)); }
HRESULT CTxioDocSettings::put_ViewType(TxioViewType v) { return Put(dop::kWvkoSaved, uint32_t(v)); }
HRESULT CTxioDocSettings::put_DefaultTabStop(LONG v) { return Put(dop::kDxaTab, uint32_t(v)); }
HRESULT CTxioDocSettings::put_TrackRevisions(LONG v) { return Put(dop::kRevMarking, uint32_t(v)); }
HRESULT CTxioDocSettings::put_PunctuateRuleBefore(LPCWSTR v) {
    // The "before" rule belongs to the following-punctuation array and the "after" rule to the
    // leading one. Array and count must be the same pair as in the getter.
    PutPunctuation(*dop_, v, dop::kRgxchFPunct, dop::kCchFollowingPunct);
    return S_OK;
}
HRESULT CTxioDocSettings::put_PunctuateRuleAfter(LPCWSTR v) {
    PutPunctuation(*dop_, v, dop::kRgxchLPunct, dop::kCchLeadingPunct);
    return S_OK;
}
HRESULT CTxioDocSettings::put_KerningByAlgorithm(LONG v) { return Put(dop::kKerningPunct, uint32_t(v)); }
HRESULT CTxioDocSettings::put_JustificationMode(TxioJustificationMode v) {
    return Put(dop::kJustification, uint32_t(v));
}
HRESULT CTxioDocSettings::put_OddAndEvenPagesHeaderFooter(LONG v) { return Put(dop::kFacingPages, uint32_t(v)); }
// Not offered: snapping to the grid and to shapes is neither stored nor read back; nothing changes.
HRESULT CTxioDocSettings::put_SnapToGrid(LONG) { return E_NOTIMPL; }
HRESULT CTxioDocSettings::put_SnapToShapes(LONG) { return E_NOTIMPL; }
HRESULT CTxioDocSettings::put_GridDistanceHorizontal(LONG v) { return Put(dop::kDxaGrid, uint32_t(v)); }
HRESULT CTxioDocSettings::put_GridDistanceVertical(LONG v) { return Put(dop::kDyaGrid, uint32_t(v)); }
HRESULT CTxioDocSettings::put_GridOriginFromMargin(LONG v) { return Put(dop::kFollowMargins, uint32_t(v)); }
HRESULT CTxioDocSettings::put_GridOriginHorizontal(LONG v) { return Put(dop::kXaGrid, uint32_t(v)); }
HRESULT CTxioDocSettings::put_GridOriginVertical(LONG v) { return Put(dop::kYaGrid, uint32_t(v)); }
HRESULT CTxioDocSettings::put_GridSpaceBetweenHorizontalLines(LONG v) { return Put(dop::kDxGridDisplay, uint32_t(v)); }
HRESULT CTxioDocSettings::put_GridSpaceBetweenVerticalLines(LONG v) { return Put(dop::kDyGridDisplay, uint32_t(v)); }
HRESULT CTxioDocSettings::put_Compatibility(TxioCompatibility type, LONG v) {
    RecordField option{};
    // An option outside the known range leaves the record untouched.
    if (!CompatibilityField(type, &option)) return E_NOTIMPL;
    // Any non-zero value becomes 1, so a caller passing -1 for true does not send 0xFFFFFFFF to
    // the field.
    return Put(option, v != 0 ? 1 : 0);
}
HRESULT CTxioDocSettings::put_GutterPos(TxioGutterStyle v) { return Put(dop::kGutterPos, uint32_t(v)); }
HRESULT CTxioDocSettings::put_MirrorMargins(LONG v) { return Put(dop::kMirrorMargins, uint32_t(v)); }
HRESULT CTxioDocSettings::put_TwoPagesOnOne(LONG v) { return Put(dop::k2on1, uint32_t(v)); }
HRESULT CTxioDocSettings::put_EndNoteLocation(TxioEndnoteLocation v) { return Put(dop::kEpc, uint32_t(v)); }

// Book fold printing has three states in two bits: none, book fold (fFolioPrint), reverse book fold
// (both). Clearing one kind leaves the other kind in place.
HRESULT CTxioDocSettings::put_BookFoldPrint(LONG v) {
    // Both bits are needed to tell the kinds apart, as fFolioPrint is set in each of them.
    const bool reverse = dop_->Get(dop::kFolioPrint) && dop_->Get(dop::kReverseFolio);
    if (v != 0) {
        dop_->Set(dop::kReverseFolio, 0);
        dop_->Set(dop::kFolioPrint, 1);
    } else if (!reverse) {
        // Reached when the state is plain book fold or none. It also clears a reverse bit that
        // stands without fFolioPrint.
        dop_->Set(dop::kFolioPrint, 0);
        dop_->Set(dop::kReverseFolio, 0);
    }
    return S_OK;
}
HRESULT CTxioDocSettings::put_BookFoldRevPrint(LONG v) {
    const bool bookFold = dop_->Get(dop::kFolioPrint) && !dop_->Get(dop::kReverseFolio);
    // Only switching reverse off while plain book fold is on skips the writes. In every other case
    // both bits take the same value: 1 and 1 for on, 0 and 0 for off.
    if (v != 0 || !bookFold) {
        dop_->Set(dop::kFolioPrint, v != 0);
        dop_->Set(dop::kReverseFolio, v != 0);
    }
    return S_OK;
}
// Going through uint16_t stops sign extension: -1 is passed as 0xFFFF, not 0xFFFFFFFF.
HRESULT CTxioDocSettings::put_BookFoldPrintSheets(SHORT v) { return Put(dop::kFolioPages, uint16_t(v)); }

// --- CTxioDocSettingsRo ---

template <class T>
HRESULT CTxioDocSettingsRo::Get(const RecordField& f, T* out) const {
    // The pointer is tested before the record is read. T follows from the caller's pointer, so one
    // body serves LONG, SHORT and the enumerations.
    if (out == nullptr) return E_INVALIDARG;
    *out = static_cast<T>(dop_->Get(f));
    return S_OK;
}

HRESULT CTxioDocSettingsRo::get_ZoomPercentage(LONG* v) {
    // The scaling keeps this getter from going through Get, so it makes the null test itself.
    if (v == nullptr) return E_INVALIDARG;
    *v = LONG(dop_->Get(dop::kPctWwdSaved) * 100);
    return S_OK;
}
HRESULT CTxioDocSettingsRo::get_ZoomPageFit(TxioPageFitType* v) { return Get(dop::kZkSaved, v); }
HRESULT CTxioDocSettingsRo::get_ViewType(TxioViewType* v) { return Get(dop::kWvkoSaved, v); }
HRESULT CTxioDocSettingsRo::get_DefaultTabStop(LONG* v) { return Get(dop::kDxaTab, v); }
HRESULT CTxioDocSettingsRo::get_TrackRevisions(LONG* v) { return Get(dop::kRevMarking, v); }
HRESULT CTxioDocSettingsRo::get_PunctuateRuleBefore(BSTR* v) {
    // The null test on v is made inside GetPunctuation, before anything is allocated.
    return GetPunctuation(*dop_, v, dop::kRgxchFPunct, dop::kCchFollowingPunct);
}
HRESULT CTxioDocSettingsRo::get_PunctuateRuleAfter(BSTR* v) {
    return GetPunctuation(*dop_, v, dop::kRgxchLPunct, dop::kCchLeadingPunct);
}
HRESULT CTxioDocSettingsRo::get_KerningByAlgorithm(LONG* v) { return Get(dop::kKerningPunct, v); }
HRESULT CTxioDocSettingsRo::get_JustificationMode(TxioJustificationMode* v) { return Get(dop::kJustification, v); }
HRESULT CTxioDocSettingsRo::get_OddAndEvenPagesHeaderFooter(LONG* v) { return Get(dop::kFacingPages, v); }
// Not offered, as their setters; the out value is left as it was.
HRESULT CTxioDocSettingsRo::get_SnapToGrid(LONG*) { return E_NOTIMPL; }
HRESULT CTxioDocSettingsRo::get_SnapToShapes(LONG*) { return E_NOTIMPL; }
HRESULT CTxioDocSettingsRo::get_GridDistanceHorizontal(LONG* v) { return Get(dop::kDxaGrid, v); }
HRESULT CTxioDocSettingsRo::get_GridDistanceVertical(LONG* v) { return Get(dop::kDyaGrid, v); }
HRESULT CTxioDocSettingsRo::get_GridOriginFromMargin(LONG* v) { return Get(dop::kFollowMargins, v); }
HRESULT CTxioDocSettingsRo::get_GridOriginHorizontal(LONG* v) { return Get(dop::kXaGrid, v); }
HRESULT CTxioDocSettingsRo::get_GridOriginVertical(LONG* v) { return Get(dop::kYaGrid, v); }
HRESULT CTxioDocSettingsRo::get_GridSpaceBetweenHorizontalLines(LONG* v) { return Get(dop::kDxGridDisplay, v); }
HRESULT CTxioDocSettingsRo::get_GridSpaceBetweenVerticalLines(LONG* v) { return Get(dop::kDyGridDisplay, v); }
HRESULT CTxioDocSettingsRo::get_Compatibility(TxioCompatibility type, LONG* v) {
    RecordField option{};
    // The option is checked before the pointer: an unknown option with a null v gives E_NOTIMPL, a
    // known one with a null v gives E_INVALIDARG.
    if (!CompatibilityField(type, &option)) return E_NOTIMPL;
    return Get(option, v);
}
HRESULT CTxioDocSettingsRo::get_GutterPos(TxioGutterStyle* v) { return Get(dop::kGutterPos, v); }
HRESULT CTxioDocSettingsRo::get_MirrorMargins(LONG* v) { return Get(dop::kMirrorMargins, v); }
HRESULT CTxioDocSettingsRo::get_TwoPagesOnOne(LONG* v) { return Get(dop::k2on1, v); }
HRESULT CTxioDocSettingsRo::get_EndNoteLocation(TxioEndnoteLocation* v) { return Get(dop::kEpc, v); }
HRESULT CTxioDocSettingsRo::get_BookFoldPrint(LONG* v) {
    // Reports 1 for fFolioPrint without the reverse bit. With both bits set this gives 0 and
    // get_BookFoldRevPrint gives 1, so the two never report 1 for the same state.
    if (v == nullptr) return E_INVALIDARG;
    *v = dop_->Get(dop::kFolioPrint) && !dop_->Get(dop::kReverseFolio) ? 1 : 0;
    return S_OK;
}
HRESULT CTxioDocSettingsRo::get_BookFoldRevPrint(LONG* v) {
    // The reverse bit counts only together with fFolioPrint; alone it reads as no book fold in
    // both getters.
    if (v == nullptr) return E_INVALIDARG;
    *v = dop_->Get(dop::kFolioPrint) && dop_->Get(dop::kReverseFolio) ? 1 : 0;
    return S_OK;
}
// The cast to SHORT undoes the setter's uint16_t step, so a stored 0xFFFF comes out as -1.
HRESULT CTxioDocSettingsRo::get_BookFoldPrintSheets(SHORT* v) { return Get(dop::kFolioPages, v); }

}  // namespace txio
