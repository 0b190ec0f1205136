// The lists of a document: list definitions with their levels, and the list format overrides that
// paragraphs refer to by their 1-based index. Every record lives in the model's arena; nothing is ever
// removed, except that the table forgets its records when the arena is reset (the end of Save), so that
// no dangling record is reached afterwards, and ends the liveness token that the list, level and override
// objects handed out over those records check.
#ifndef TXIO_MODEL_LISTS_LIST_TABLE_H
#define TXIO_MODEL_LISTS_LIST_TABLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "model/liveness.h"
#include "model/property_block.h"
#include "platform/binary/record.h"

namespace txio {

class DocumentModel;

// The LVLF: the first 28 bytes of a level, in the Word format.
namespace lvlf {
constexpr uint32_t kSize = 28;
constexpr RecordField kIStartAt{"iStartAt", 0, 4, 0, 32, true};
constexpr RecordField kNfc{"nfc", 4, 1};
constexpr RecordField kJc{"jc", 5, 1, 0, 2};
constexpr RecordField kFLegal{"fLegal", 5, 1, 2, 1};
constexpr RecordField kFNoRestart{"fNoRestart", 5, 1, 3, 1};
constexpr RecordBytes kRgbxchNums{"rgbxchNums", 6, 9};
constexpr RecordField kIxchFollow{"ixchFollow", 15, 1};
constexpr RecordField kDxaIndentSav{"dxaIndentSav", 16, 4, 0, 32, true};
constexpr RecordField kCbGrpprlChpx{"cbGrpprlChpx", 24, 1};
constexpr RecordField kCbGrpprlPapx{"cbGrpprlPapx", 25, 1};
constexpr RecordField kRestartLimit{"ilvlRestartLim and grfhic", 26, 2, 0, 16, true};
constexpr RecordField kFields[] = {kIStartAt,   kNfc,          kJc,           kFLegal,       kFNoRestart,
                                   kIxchFollow, kDxaIndentSav, kCbGrpprlChpx, kCbGrpprlPapx, kRestartLimit};
static_assert(FieldsFit(kFields, kSize) && kRgbxchNums.end() <= kIxchFollow.offset, "the fields lie in the LVLF");
// Number placeholders a level's text holds: one offset each in rgbxchNums.
constexpr uint32_t kPlaceholders = kRgbxchNums.size;
}  // namespace lvlf

constexpr uint16_t kNoLinkedStyle = 0x0FFF;
constexpr uint32_t kMaxListLevels = 9;
constexpr uint8_t kPictureBulletBytes = 10;  // sprmCPbiIBullet (6 bytes) and sprmCPbiGrf (4 bytes)

// Limits of the saved list tables.
// Overrides a document holds: a paragraph names one by its 1-based index in sprmPIlfo, whose operand
// takes 1 to 0x07FE for an override (the other values mean "no list"); the lists in use (one override at
// least each) stay below the signed 16-bit count of PlfLst with them.
constexpr uint32_t kMaxListOverrides = 0x07FE;
// Units of a list name (a string of SttbListNames).
constexpr uint32_t kMaxListNameUnits = 255;
// Units of a level's number text (the 16-bit count of its xst).
constexpr uint32_t kMaxNumberTextUnits = 0xFFFF;

struct LevelRecord {
    uint8_t lvlf[lvlf::kSize];
    int32_t pictureBullet;       // index in the picture-bullet store
    uint16_t linkedStyle;        // istd of the linked paragraph style, kNoLinkedStyle for none
    uint8_t startSet;            // 1 once the start number was set
    uint8_t pictureBulletBytes;  // 0, or kPictureBulletBytes once the level has a picture bullet
    const uint8_t* papx;         // cbGrpprlPapx bytes of paragraph sprms (no style index), or null
    const uint8_t* chpx;         // cbGrpprlChpx bytes of character sprms, or null
    const uint16_t* numberText;  // {unit count; units}, placeholders are the units 0-8; or null

    uint32_t Get(const RecordField& f) const { return ReadField(lvlf, f); }
    void Set(const RecordField& f, uint32_t v) { WriteField(lvlf, f, v); }
    int32_t StartAt() const { return static_cast<int32_t>(Get(lvlf::kIStartAt)); }
    void SetStartAt(int32_t v) { Set(lvlf::kIStartAt, static_cast<uint32_t>(v)); }
    uint8_t cbChpx() const { return static_cast<uint8_t>(Get(lvlf::kCbGrpprlChpx)); }
    uint8_t cbPapx() const { return static_cast<uint8_t>(Get(lvlf::kCbGrpprlPapx)); }
    // A cleared level: start at 1, arabic, no linked style.
    void InitDefault();
};

struct ListRecord {
    uint32_t index;  // position in the table; the list's lsid in the file
    uint16_t levelCount;
    uint16_t hasOverride;  // 1 once an override refers to the list: only such lists are saved
    const ArenaString* name;
    DocumentModel* model;
    uint32_t allocatedLevels;  // levels that follow the header (ShrinkLevels keeps them)

    LevelRecord* levels() { return reinterpret_cast<LevelRecord*>(this + 1); }
    const LevelRecord* levels() const { return reinterpret_cast<const LevelRecord*>(this + 1); }
};
static_assert(sizeof(ListRecord) % alignof(LevelRecord) == 0, "levels follow the header aligned");

struct OverrideRecord {
    ListRecord* origin;
    ListRecord* overrideList;  // the copy made by MakeOverrideList, or null
};

struct ListTable {
    DocumentModel* model = nullptr;
    std::vector<ListRecord*> lists;          // position = list index
    std::vector<OverrideRecord*> overrides;  // position + 1 = override index

    // A new list of nLevels cleared levels (0 to kMaxListLevels; the caller checks the range).
    ListRecord* NewList(uint32_t nLevels);
    // A new override of list; returns its 1-based index.
    uint32_t NewOverride(ListRecord* list, OverrideRecord** record);
    // The override's own copy of its origin (made on the first call, with no start number set).
    ListRecord* MakeOverrideList(OverrideRecord* record);

    // The token of the records that exist now; it stops being alive when they are freed.
    LivenessToken RecordsToken() { return records_.Current(); }

private:
    DocumentArena& arena();
    // Registers (once per arena generation) the cleanup that empties the table when the arena resets.
    void WatchArena();
    bool watching_ = false;
    LivenessSource records_;
};

// The number text of a level from a pattern: "%1" to "%9" name the levels whose numbers they show, "%%"
// (or "%" before any other unit) gives the unit itself, a final "%" is dropped. Placeholders beyond the
// ninth are dropped too (the level records nine positions). TXIO_E_LIMIT, the level unchanged, for a text
// longer than kMaxNumberTextUnits.
HRESULT ParseNumberText(DocumentArena& arena, LevelRecord& level, const WCHAR* pattern);
// The pattern of a level's number text (placeholders as "%n"); empty without number text.
std::u16string FormatNumberText(const LevelRecord& level);

}  // namespace txio

#endif
