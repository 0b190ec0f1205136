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

#include "txioapi/win/types.h"

namespace txio {

class DocumentModel;

namespace ffn {
constexpr unsigned kNameOffset = 40;
constexpr unsigned kMaxRecord = 256;
// Units of the names with their terminators that a record can hold.
constexpr unsigned kMaxNameUnits = (kMaxRecord - kNameOffset) / 2;  // 108
constexpr unsigned kPanoseOffset = 6;
constexpr unsigned kPanoseSize = 10;
constexpr unsigned kSignatureOffset = 16;
constexpr unsigned kSignatureSize = 24;
// Fonts a table holds at most: the count of SttbfFfn may not pass 0x7FF0.
constexpr unsigned kMaxFonts = 0x7FF0;
}  // namespace ffn

// The unpacked form of a record.
struct FontSummary {
    const WCHAR* name = nullptr;         // zero-terminated
    const WCHAR* alternateName = nullptr;  // zero-terminated, or null
    uint8_t family = 0;                  // ff
    uint8_t charset = 0;                 // chs
    uint8_t trueType = 0;                // 0 or 1
    uint8_t reserved = 0;
    uint8_t panose[ffn::kPanoseSize] = {};
    uint8_t signature[ffn::kSignatureSize] = {};
};

// The record's length: cbFfnM1 + 1.
inline uint32_t FfnSize(const uint8_t* record) { return static_cast<uint32_t>(record[0]) + 1; }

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
