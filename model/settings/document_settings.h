// The document settings: the fields of the document properties record that the settings facades reach,
// and the two facades over the record (TxioDocumentSettings for changes, TxioDocumentSettingsRo for
// reading). Both are embedded in the document facade and point at the same record.
#ifndef TXIO_MODEL_SETTINGS_DOCUMENT_SETTINGS_H
#define TXIO_MODEL_SETTINGS_DOCUMENT_SETTINGS_H

#include <cstdint>

#include "model/document_properties.h"
#include "model/txio_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

// A bit field of the record: `width` bits from bit `shift` of the little-endian word of `size` bytes
// at `offset`.
struct DopField {
    uint16_t offset;
    uint8_t size;  // 2 or 4
    uint8_t shift;
    uint8_t width;
    bool isSigned;
};

namespace dop {
// Offsets and fields of the record, in the names of the Word format.
constexpr DopField kFacingPages{0, 2, 0, 1, false};
constexpr DopField kFpc{0, 2, 5, 2, false};
constexpr DopField kCopts60{8, 2, 0, 16, false};
constexpr DopField kDxaTab{10, 2, 0, 16, false};
constexpr DopField kRevMarking{4, 2, 15, 1, false};
constexpr DopField kMirrorMargins{6, 2, 5, 1, false};
constexpr DopField kEpc{54, 2, 0, 2, false};
constexpr DopField kWvkoSaved{82, 2, 0, 3, false};
constexpr DopField kPctWwdSaved{82, 2, 3, 9, false};
constexpr DopField kZkSaved{82, 2, 12, 2, false};
constexpr DopField kGutterPos{82, 2, 15, 1, false};
constexpr uint16_t kCopts80 = 0x54;
constexpr uint16_t kTypography = 90;
constexpr DopField kKerningPunct{90, 2, 0, 1, false};
constexpr DopField kJustification{90, 2, 1, 2, false};
constexpr DopField kLevelOfKinsoku{90, 2, 3, 2, false};
constexpr DopField k2on1{90, 2, 5, 1, false};
constexpr DopField kCustomKsu{90, 2, 7, 3, false};
constexpr uint16_t kCchFollowingPunct = 92;
constexpr uint16_t kCchLeadingPunct = 94;
constexpr uint16_t kRgxchFPunct = 96;
constexpr uint32_t kFPunctUnits = 101;
constexpr uint16_t kRgxchLPunct = 298;
constexpr uint32_t kLPunctUnits = 51;
constexpr DopField kXaGrid{400, 2, 0, 16, true};
constexpr DopField kYaGrid{402, 2, 0, 16, true};
constexpr DopField kDxaGrid{404, 2, 0, 16, true};
constexpr DopField kDyaGrid{406, 2, 0, 16, true};
constexpr DopField kDyGridDisplay{408, 2, 0, 7, false};
constexpr DopField kDxGridDisplay{408, 2, 8, 7, false};
constexpr DopField kFollowMargins{408, 2, 15, 1, false};
constexpr uint16_t kCopts = 508;  // Dop2000 copts; the first 48 bits are the compatibility options
constexpr uint32_t kCompatibilityCount = 48;
constexpr uint16_t kDop2002Flags = 548;
constexpr uint8_t kFolioPrint = 0x40;
constexpr uint8_t kReverseFolio = 0x80;
constexpr DopField kFolioPages{556, 2, 0, 16, false};
}  // namespace dop

uint32_t ReadDopField(const DocumentProperties& dop, const DopField& f);  // zero- or sign-extended
void WriteDopField(DocumentProperties& dop, const DopField& f, uint32_t value);  // cut to the width
uint16_t ReadDopU16(const DocumentProperties& dop, uint32_t offset);
uint32_t ReadDopU32(const DocumentProperties& dop, uint32_t offset);
void WriteDopU16(DocumentProperties& dop, uint32_t offset, uint16_t value);
void WriteDopU32(DocumentProperties& dop, uint32_t offset, uint32_t value);

class CTxioDocSettings : public ufx::KFakeUnknown<CTxioBase<TxioDocumentSettings>> {
public:
    explicit CTxioDocSettings(DocumentProperties* dop) : dop_(dop) {}

    HRESULT STDMETHODCALLTYPE put_ZoomPercentage(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_ZoomPageFit(TxioPageFitType v) override;
    HRESULT STDMETHODCALLTYPE put_ViewType(TxioViewType v) override;
    HRESULT STDMETHODCALLTYPE put_DefaultTabStop(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_TrackRevisions(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_PunctuateRuleBefore(LPCWSTR v) override;
    HRESULT STDMETHODCALLTYPE put_PunctuateRuleAfter(LPCWSTR v) override;
    HRESULT STDMETHODCALLTYPE put_KerningByAlgorithm(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_JustificationMode(TxioJustificationMode v) override;
    HRESULT STDMETHODCALLTYPE put_OddAndEvenPagesHeaderFooter(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_SnapToGrid(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_SnapToShapes(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridDistanceHorizontal(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridDistanceVertical(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridOriginFromMargin(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridOriginHorizontal(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridOriginVertical(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridSpaceBetweenHorizontalLines(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GridSpaceBetweenVerticalLines(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_Compatibility(TxioCompatibility type, LONG v) override;
    HRESULT STDMETHODCALLTYPE put_GutterPos(TxioGutterStyle v) override;
    HRESULT STDMETHODCALLTYPE put_MirrorMargins(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_TwoPagesOnOne(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_EndNoteLocation(TxioEndnoteLocation v) override;
    HRESULT STDMETHODCALLTYPE put_BookFoldPrint(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_BookFoldRevPrint(LONG v) override;
    HRESULT STDMETHODCALLTYPE put_BookFoldPrintSheets(SHORT v) override;

private:
    HRESULT Put(const DopField& f, uint32_t v);
    DocumentProperties* dop_;
};

class CTxioDocSettingsRo : public ufx::KFakeUnknown<CTxioBase<TxioDocumentSettingsRo>> {
public:
    explicit CTxioDocSettingsRo(DocumentProperties* dop) : dop_(dop) {}

    HRESULT STDMETHODCALLTYPE get_ZoomPercentage(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_ZoomPageFit(TxioPageFitType* v) override;
    HRESULT STDMETHODCALLTYPE get_ViewType(TxioViewType* v) override;
    HRESULT STDMETHODCALLTYPE get_DefaultTabStop(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_TrackRevisions(LONG* v) override;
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
    HRESULT STDMETHODCALLTYPE get_Compatibility(TxioCompatibility type, LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_GutterPos(TxioGutterStyle* v) override;
    HRESULT STDMETHODCALLTYPE get_MirrorMargins(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_TwoPagesOnOne(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_EndNoteLocation(TxioEndnoteLocation* v) override;
    HRESULT STDMETHODCALLTYPE get_BookFoldPrint(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_BookFoldRevPrint(LONG* v) override;
    HRESULT STDMETHODCALLTYPE get_BookFoldPrintSheets(SHORT* v) override;

private:
    template <class T>
    HRESULT Get(const DopField& f, T* out) const;
    DocumentProperties* dop_;
};

}  // namespace txio

#endif
