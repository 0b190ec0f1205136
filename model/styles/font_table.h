// The font table: the fonts that character properties name by index, each kept as a font record (FFN)
// in the exact Word binary form, so that the save writes the records as they are.
//
// FFN: byte 0 cbFfnM1 (length - 1); byte 1 prq (bits 0-1), fTrueType (bit 2), ff (bits 4-6); 2-3
// wWeight; 4 chs; 5 ixchSzAlt; 6-15 PANOSE; 16-39 font signature; from 40 the name, a 0 unit and, when
// ixchSzAlt is not 0, the alternate name and a 0 unit. A record is at most 256 bytes.
//
// Every new table holds font 0 "Times New Roman" and font 1 SongTi (alternate name "SimSun"); these two
// records are constants of the library. Added records live in the arena; when it is reset the table goes
// back to the two seeded fonts, so that later calls never reach freed memory.
#ifndef TXIO_MODEL_STYLES_FONT_TABLE_H
#define TXIO_MODEL_STYLES_FONT_TABLE_H

#include <cstdint>
#include <vector>

#include "platform/binary/record.h"
#include "txioapi/win/types.h"

namespace txio {

class DocumentModel;

namespace ffn {
constexpr RecordField kCbFfnM1{"cbFfnM1", 0, 1};
constexpr RecordField kPrq{"prq", 1, 1, 0, 2};
constexpr RecordField kFTrueType{"fTrueType", 1, 1, 2, 1};
constexpr RecordField kFf{"ff", 1, 1, 4, 3};
constexpr RecordField kWWeight{"wWeight", 2, 2};
constexpr RecordField kChs{"chs", 4, 1};
constexpr RecordField kIxchSzAlt{"ixchSzAlt", 5, 1};
constexpr RecordBytes kPanose{"panose", 6, 10};
constexpr RecordBytes kFs{"fs", 16, 24};
constexpr RecordField kFields[] = {kCbFfnM1, kPrq, kFTrueType, kFf, kWWeight, kChs, kIxchSzAlt};
constexpr unsigned kMaxRecord = 256;
// From here the name, a 0 unit and, when ixchSzAlt is not 0, the alternate name and a 0 unit.
constexpr RecordBytes kXszFfn{"xszFfn", 40, kMaxRecord - 40};
static_assert(FieldsFit(kFields, kPanose.offset) && kPanose.end() == kFs.offset && kFs.end() == kXszFfn.offset,
              "the fixed part of the FFN is 40 bytes");
constexpr unsigned kNameOffset = kXszFfn.offset;
// Units of the names with their terminators that a record can hold.
constexpr unsigned kMaxNameUnits = kXszFfn.size / 2;  // 108
constexpr unsigned kPanoseSize = kPanose.size;
constexpr unsigned kSignatureSize = kFs.size;
// Fonts a table holds at most: the count of SttbfFfn may not pass 0x7FF0.
constexpr unsigned kMaxFonts = 0x7FF0;
}  // namespace ffn

// The unpacked form of a record.
struct FontSummary {
    const WCHAR* name = nullptr;           // zero-terminated
    const WCHAR* alternateName = nullptr;  // zero-terminated, or null
    uint8_t family = 0;                    // ff
    uint8_t charset = 0;                   // chs
    uint8_t trueType = 0;                  // 0 or 1
    uint8_t reserved = 0;
    uint8_t panose[ffn::kPanoseSize] = {};
    uint8_t signature[ffn::kSignatureSize] = {};
};

// The record's length: cbFfnM1 + 1.
inline uint32_t FfnSize(const uint8_t* record) { return ReadField(record, ffn::kCbFfnM1) + 1; }

class FontTable {
public:
    explicit FontTable(DocumentModel& model);
    ~FontTable();
    FontTable(const FontTable&) = delete;
    FontTable& operator=(const FontTable&) = delete;

    // "Times New Roman" answers 0 (the record replaces font 0 only with a non-zero charset), the SongTi
    // name answers 1 (always replacing font 1), every other name is appended. Names longer than a record
    // holds are cut, an alternate name that does not fit is dropped. TXIO_E_LIMIT, adding nothing, when
    // the table holds ffn::kMaxFonts fonts already and the name would be appended.
    HRESULT AddFont(const FontSummary& summary, int32_t* index);
    // chs of the record, or -1 for an index that is negative or not below the count.
    int32_t Charset(int32_t index) const;
    // S_OK with the unpacked record (its names point into the record); E_FAIL for an unknown index.
    HRESULT GetSummary(int32_t index, FontSummary* out) const;

    uint32_t count() const { return static_cast<uint32_t>(fonts.size()); }

    std::vector<const uint8_t*> fonts;  // FFN records, by font index
    DocumentModel* model;

private:
    struct ResetGuard;
    static void OnArenaReset(void* guard);
    void WatchArena();
    const uint8_t* BuildRecord(const FontSummary& summary);

    ResetGuard* guard_ = nullptr;
};

}  // namespace txio

#endif
