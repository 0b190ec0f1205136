// The document properties' defaults, field access, and the two settings facades.
#include "model/settings/document_settings.h"

#include <cstring>
#include <new>

#include "txioapi/win/oleauto.h"

namespace txio {

uint16_t ReadDopU16(const DocumentProperties& dop, uint32_t offset) {
    return static_cast<uint16_t>(dop.bytes[offset] | dop.bytes[offset + 1] << 8);
}
uint32_t ReadDopU32(const DocumentProperties& dop, uint32_t offset) {
    return uint32_t(ReadDopU16(dop, offset)) | uint32_t(ReadDopU16(dop, offset + 2)) << 16;
}
void WriteDopU16(DocumentProperties& dop, uint32_t offset, uint16_t value) {
    dop.bytes[offset] = uint8_t(value);
    dop.bytes[offset + 1] = uint8_t(value >> 8);
}
void WriteDopU32(DocumentProperties& dop, uint32_t offset, uint32_t value) {
    WriteDopU16(dop, offset, uint16_t(value));
    WriteDopU16(dop, offset + 2, uint16_t(value >> 16));
}

namespace {
uint32_t Mask(const DopField& f) { return f.width >= 32 ? 0xFFFFFFFFu : ((1u << f.width) - 1); }
uint32_t ReadWord(const DocumentProperties& dop, const DopField& f) {
    return f.size == 4 ? ReadDopU32(dop, f.offset) : ReadDopU16(dop, f.offset);
}
}  // namespace

uint32_t ReadDopField(const DocumentProperties& dop, const DopField& f) {
    uint32_t v = (ReadWord(dop, f) >> f.shift) & Mask(f);
    if (f.isSigned && f.width < 32 && (v & (1u << (f.width - 1))) != 0) v |= ~Mask(f);
    return v;
}

void WriteDopField(DocumentProperties& dop, const DopField& f, uint32_t value) {
    uint32_t word = ReadWord(dop, f);
    word = (word & ~(Mask(f) << f.shift)) | ((value & Mask(f)) << f.shift);
    if (f.size == 4)
        WriteDopU32(dop, f.offset, word);
    else
        WriteDopU16(dop, f.offset, uint16_t(word));
}

void InitDocumentProperties(DocumentProperties& d) {
    std::memset(d.bytes, 0, sizeof d.bytes);
    WriteDopField(d, dop::kFpc, 1);            // footnotes at the bottom of the page
    WriteDopU16(d, 2, 1 << 2);                  // nFtn 1
    WriteDopU16(d, 4, 0x0001 | 0x0800);         // fOutlineDirtySave, fHyphCapitals
    WriteDopU16(d, 6, 0x0008 | 0x0080 | 0x0800 | 0x1000);  // fPagResults, fDfltTrueType, fRMView, fRMPrint
    WriteDopU16(d, 10, 420);                    // dxaTab
    WriteDopU16(d, 14, 360);                    // dxaHotZ
    WriteDopU16(d, 32, 1);                      // nRevision
    WriteDopU16(d, 46, 1);                      // cPg
    WriteDopU32(d, 48, 1);                      // cParas
    WriteDopU16(d, 52, 1 << 2);                 // nEdn 1
    WriteDopField(d, dop::kEpc, 3);             // endnotes at the end of the document
    WriteDopU32(d, 56, 1);                      // cLines
    WriteDopU16(d, 68, 1);                      // cPgWithSubdocs
    WriteDopU32(d, 70, 1);                      // cParasWithSubdocs
    WriteDopU32(d, 74, 1);                      // cLinesWithSubdocs
    WriteDopField(d, dop::kKerningPunct, 1);
    WriteDopField(d, dop::kJustification, 1);
    d.bytes[548] = 0x29;                        // Dop2002 flags
    d.bytes[549] = 0xF0;
    WriteDopU16(d, 550, 0x0FFF);                // istdTableDflt
    WriteDopU16(d, 552, 1);                     // verCompat
    d.bytes[554] = 0x01;                        // grfFmtFilter
    d.bytes[555] = 0x3F;
    WriteDopU32(d, 558, 936);                   // cpgText
    for (uint32_t off = 562; off <= 586; off += 4) WriteDopU32(d, off, 0x7FFFFFFF);  // cpMinRM*
    d.bytes[590] = 0x27;                        // rsidRoot
    d.bytes[591] = 0x2A;
    d.bytes[592] = 0x17;
    d.bytes[593] = 0x00;
    WriteDopU16(d, 598, 0x0032);                // fAcetateShowInkAtn, iDocProtCur 3
}

namespace {

// Stores a zero-terminated string (null taken as empty) into a punctuation array, cut to its size,
// with its count; the typography word then names the custom kinsoku level.
void PutPunctuation(DocumentProperties& d, const WCHAR* s, uint16_t arrayOffset, uint32_t maxUnits,
                    uint16_t countOffset) {
    std::memset(d.bytes + arrayOffset, 0, 2 * maxUnits);
    uint32_t n = 0;
    if (s != nullptr)
        for (; n < maxUnits && s[n] != 0; ++n) WriteDopU16(d, arrayOffset + 2 * n, s[n]);
    WriteDopU16(d, countOffset, uint16_t(n));
    uint16_t word = ReadDopU16(d, dop::kTypography);
    WriteDopU16(d, dop::kTypography, uint16_t((word & 0x27) | 0x110));
}

HRESULT GetPunctuation(const DocumentProperties& d, BSTR* out, uint16_t arrayOffset, uint32_t maxUnits,
                       uint16_t countOffset) {
    if (out == nullptr) return E_INVALIDARG;
    uint32_t n = ReadDopU16(d, countOffset);
    if (n > maxUnits) n = maxUnits;
    WCHAR units[dop::kFPunctUnits];
    for (uint32_t i = 0; i < n; ++i) units[i] = ReadDopU16(d, arrayOffset + 2 * i);
    BSTR s = SysAllocStringLen(units, n);
    if (s == nullptr) throw std::bad_alloc();
    *out = s;
    return S_OK;
}

bool CompatibilityIndex(TxioCompatibility type, uint32_t* word, uint32_t* bit) {
    int32_t n = static_cast<int32_t>(type);
    if (n < 0 || static_cast<uint32_t>(n) >= dop::kCompatibilityCount) return false;
    *word = dop::kCopts + 2 * (static_cast<uint32_t>(n) / 16);
    *bit = static_cast<uint32_t>(n) % 16;
    return true;
}

}  // namespace

// --- CTxioDocSettings ---

HRESULT CTxioDocSettings::Put(const DopField& f, uint32_t v) {
    WriteDopField(*dop_, f, v);
    return S_OK;
}

HRESULT CTxioDocSettings::put_ZoomPercentage(LONG v) { return Put(dop::kPctWwdSaved, uint32_t(v / 100)); }
HRESULT CTxioDocSettings::put_ZoomPageFit(TxioPageFitType v) { return Put(dop::kZkSaved, uint32_t(v)); }
HRESULT CTxioDocSettings::put_ViewType(TxioViewType v) { return Put(dop::kWvkoSaved, uint32_t(v)); }
HRESULT CTxioDocSettings::put_DefaultTabStop(LONG v) { return Put(dop::kDxaTab, uint32_t(v)); }
HRESULT CTxioDocSettings::put_TrackRevisions(LONG v) { return Put(dop::kRevMarking, uint32_t(v)); }
HRESULT CTxioDocSettings::put_PunctuateRuleBefore(LPCWSTR v) {
    PutPunctuation(*dop_, v, dop::kRgxchFPunct, dop::kFPunctUnits, dop::kCchFollowingPunct);
    return S_OK;
}
HRESULT CTxioDocSettings::put_PunctuateRuleAfter(LPCWSTR v) {
    PutPunctuation(*dop_, v, dop::kRgxchLPunct, dop::kLPunctUnits, dop::kCchLeadingPunct);
    return S_OK;
}
HRESULT CTxioDocSettings::put_KerningByAlgorithm(LONG v) { return Put(dop::kKerningPunct, uint32_t(v)); }
HRESULT CTxioDocSettings::put_JustificationMode(TxioJustificationMode v) { return Put(dop::kJustification, uint32_t(v)); }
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
    uint32_t word, bit;
    if (!CompatibilityIndex(type, &word, &bit)) return E_NOTIMPL;
    return Put(DopField{uint16_t(word), 2, uint8_t(bit), 1, false}, v != 0 ? 1 : 0);
}
HRESULT CTxioDocSettings::put_GutterPos(TxioGutterStyle v) { return Put(dop::kGutterPos, uint32_t(v)); }
HRESULT CTxioDocSettings::put_MirrorMargins(LONG v) { return Put(dop::kMirrorMargins, uint32_t(v)); }
HRESULT CTxioDocSettings::put_TwoPagesOnOne(LONG v) { return Put(dop::k2on1, uint32_t(v)); }
HRESULT CTxioDocSettings::put_EndNoteLocation(TxioEndnoteLocation v) { return Put(dop::kEpc, uint32_t(v)); }

// Book fold printing has three states in two bits: none, book fold (fFolioPrint), reverse book fold
// (both). Clearing one kind leaves the other kind in place.
HRESULT CTxioDocSettings::put_BookFoldPrint(LONG v) {
    uint8_t& b = dop_->bytes[dop::kDop2002Flags];
    const bool reverse = (b & dop::kFolioPrint) && (b & dop::kReverseFolio);
    if (v != 0)
        b = uint8_t((b & ~dop::kReverseFolio) | dop::kFolioPrint);
    else if (!reverse)
        b = uint8_t(b & ~(dop::kFolioPrint | dop::kReverseFolio));
    return S_OK;
}
HRESULT CTxioDocSettings::put_BookFoldRevPrint(LONG v) {
    uint8_t& b = dop_->bytes[dop::kDop2002Flags];
    const bool bookFold = (b & dop::kFolioPrint) && !(b & dop::kReverseFolio);
    if (v != 0)
        b = uint8_t(b | dop::kFolioPrint | dop::kReverseFolio);
    else if (!bookFold)
        b = uint8_t(b & ~(dop::kFolioPrint | dop::kReverseFolio));
    return S_OK;
}
HRESULT CTxioDocSettings::put_BookFoldPrintSheets(SHORT v) { return Put(dop::kFolioPages, uint16_t(v)); }

// --- CTxioDocSettingsRo ---

template <class T>
HRESULT CTxioDocSettingsRo::Get(const DopField& f, T* out) const {
    if (out == nullptr) return E_INVALIDARG;
    *out = static_cast<T>(ReadDopField(*dop_, f));
    return S_OK;
}

HRESULT CTxioDocSettingsRo::get_ZoomPercentage(LONG* v) {
    if (v == nullptr) return E_INVALIDARG;
    *v = LONG(ReadDopField(*dop_, dop::kPctWwdSaved) * 100);
    return S_OK;
}
HRESULT CTxioDocSettingsRo::get_ZoomPageFit(TxioPageFitType* v) { return Get(dop::kZkSaved, v); }
HRESULT CTxioDocSettingsRo::get_ViewType(TxioViewType* v) { return Get(dop::kWvkoSaved, v); }
HRESULT CTxioDocSettingsRo::get_DefaultTabStop(LONG* v) { return Get(dop::kDxaTab, v); }
HRESULT CTxioDocSettingsRo::get_TrackRevisions(LONG* v) { return Get(dop::kRevMarking, v); }
HRESULT CTxioDocSettingsRo::get_PunctuateRuleBefore(BSTR* v) {
    return GetPunctuation(*dop_, v, dop::kRgxchFPunct, dop::kFPunctUnits, dop::kCchFollowingPunct);
}
HRESULT CTxioDocSettingsRo::get_PunctuateRuleAfter(BSTR* v) {
    return GetPunctuation(*dop_, v, dop::kRgxchLPunct, dop::kLPunctUnits, dop::kCchLeadingPunct);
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
    uint32_t word, bit;
    if (!CompatibilityIndex(type, &word, &bit)) return E_NOTIMPL;
    return Get(DopField{uint16_t(word), 2, uint8_t(bit), 1, false}, v);
}
HRESULT CTxioDocSettingsRo::get_GutterPos(TxioGutterStyle* v) { return Get(dop::kGutterPos, v); }
HRESULT CTxioDocSettingsRo::get_MirrorMargins(LONG* v) { return Get(dop::kMirrorMargins, v); }
HRESULT CTxioDocSettingsRo::get_TwoPagesOnOne(LONG* v) { return Get(dop::k2on1, v); }
HRESULT CTxioDocSettingsRo::get_EndNoteLocation(TxioEndnoteLocation* v) { return Get(dop::kEpc, v); }
HRESULT CTxioDocSettingsRo::get_BookFoldPrint(LONG* v) {
    if (v == nullptr) return E_INVALIDARG;
    uint8_t b = dop_->bytes[dop::kDop2002Flags];
    *v = (b & dop::kFolioPrint) && !(b & dop::kReverseFolio) ? 1 : 0;
    return S_OK;
}
HRESULT CTxioDocSettingsRo::get_BookFoldRevPrint(LONG* v) {
    if (v == nullptr) return E_INVALIDARG;
    uint8_t b = dop_->bytes[dop::kDop2002Flags];
    *v = (b & dop::kFolioPrint) && (b & dop::kReverseFolio) ? 1 : 0;
    return S_OK;
}
HRESULT CTxioDocSettingsRo::get_BookFoldPrintSheets(SHORT* v) { return Get(dop::kFolioPages, v); }

}  // namespace txio
