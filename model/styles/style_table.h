// The style sheet: the document's styles indexed by their style index (istd).
//
// Each style is a StyleRecord in the document's arena. Its first eighteen bytes are the style's Stdf in the
// Word binary form, little-endian, exactly as the save writes them; the three property blocks are the
// style's paragraph (istd first), character and table lists. The table starts with the fifteen fixed
// slots of the format (0 Normal, 1-9 the headings, 10 Default Paragraph Font, 11 Normal Table, 12 No
// List, 13 and 14 never filled); user styles are appended behind them.
//
// The records live in the arena: when the arena is reset (the close at the end of a save) the table goes
// back to fifteen empty slots, so that later calls find no style instead of freed memory, and the style
// objects handed out before learn through their liveness token that their record is gone.
//
// The table never grows past what the style sheet can hold: fewer than 0x0FFE slots (istd and cstd), and
// no style whose saved entry (cbStd, a signed 16-bit size) passes 0x7FFF bytes.
#ifndef TXIO_MODEL_STYLES_STYLE_TABLE_H
#define TXIO_MODEL_STYLES_STYLE_TABLE_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/liveness.h"
#include "model/property_block.h"
#include "platform/binary/record.h"
#include "txioapi/txio_types.h"
#include "txioapi/win/types.h"

namespace txio {

class DocumentModel;
class DocumentArena;

// The 18-byte Stdf: StdfBase (10 bytes) and StdfPost2000.
namespace stdf {
constexpr unsigned kSize = 18;
constexpr RecordField kSti{"sti", 0, 2, 0, 12};
constexpr RecordField kFScratch{"fScratch", 0, 2, 12, 1};
constexpr RecordField kFInvalHeight{"fInvalHeight", 0, 2, 13, 1};
constexpr RecordField kFHasUpe{"fHasUpe", 0, 2, 14, 1};
constexpr RecordField kFMassCopy{"fMassCopy", 0, 2, 15, 1};
constexpr RecordField kStk{"stk", 2, 2, 0, 4};
constexpr RecordField kIstdBase{"istdBase", 2, 2, 4, 12};
constexpr RecordField kCupx{"cupx", 4, 2, 0, 4};
constexpr RecordField kIstdNext{"istdNext", 4, 2, 4, 12};
constexpr RecordField kBchUpe{"bchUpe", 6, 2};
constexpr RecordField kFAutoRedefine{"fAutoRedefine", 8, 2, 0, 1};
constexpr RecordField kFHidden{"fHidden", 8, 2, 1, 1};
constexpr RecordField kFSemiHidden{"fSemiHidden", 8, 2, 8, 1};
constexpr RecordField kIstdLink{"istdLink", 10, 2, 0, 12};
constexpr RecordField kFHasOriginalStyle{"fHasOriginalStyle", 10, 2, 12, 1};
constexpr RecordField kRsid{"rsid", 12, 4};
constexpr RecordField kFields[] = {kSti,         kFScratch, kFInvalHeight,      kFHasUpe, kFMassCopy,     kStk,
                                   kIstdBase,    kCupx,     kIstdNext,          kBchUpe,  kFAutoRedefine, kFHidden,
                                   kFSemiHidden, kIstdLink, kFHasOriginalStyle, kRsid};
static_assert(FieldsFit(kFields, kSize), "the fields lie in the Stdf");
}  // namespace stdf

constexpr uint16_t kIstdNil = 0xFFF;  // no style
constexpr uint16_t kStiUser = 4094;   // sti of a user-defined style

// Style types (stk).
constexpr uint16_t kStkParagraph = 1;
constexpr uint16_t kStkCharacter = 2;
constexpr uint16_t kStkTable = 3;
constexpr uint16_t kStkList = 4;

struct StyleRecord {
    uint8_t stdf[stdf::kSize];
    const ArenaString* name;
    const PropertyBlock* papx;  // {16-bit istd; sprms}
    const PropertyBlock* chpx;
    const PropertyBlock* tapx;           // {32-bit count; table sprms}
    const StyleRecord* priorDefinition;  // never set by the model

    uint32_t Get(const RecordField& f) const { return ReadField(stdf, f); }
    void Set(const RecordField& f, uint32_t v) { WriteField(stdf, f, v); }

    uint16_t sti() const { return static_cast<uint16_t>(Get(stdf::kSti)); }
    uint16_t stk() const { return static_cast<uint16_t>(Get(stdf::kStk)); }
    uint16_t istdBase() const { return static_cast<uint16_t>(Get(stdf::kIstdBase)); }
    uint16_t cupx() const { return static_cast<uint16_t>(Get(stdf::kCupx)); }
    uint16_t istdNext() const { return static_cast<uint16_t>(Get(stdf::kIstdNext)); }
    uint16_t istdLink() const { return static_cast<uint16_t>(Get(stdf::kIstdLink)); }
    void SetIstdBase(uint16_t v) { Set(stdf::kIstdBase, v); }
    void SetIstdNext(uint16_t v) { Set(stdf::kIstdNext, v); }
    void SetIstdLink(uint16_t v) { Set(stdf::kIstdLink, v); }
};

// A value handle on one style.
struct StyleRef {
    StyleRecord* record = nullptr;
    DocumentModel* model = nullptr;
    int32_t istd = 0;
};

// The number of property lists a style of type stk carries in the file.
uint16_t CupxOfStyleType(uint16_t stk);
// A new style's record: sti and type, not semi-hidden, no base, the list count of its type, and no
// properties. Its next style (0 here) is the caller's to set.
void InitStyleRecord(StyleRecord& r, uint16_t sti, const ArenaString* name, uint16_t stk);

// The slots a style sheet holds at most: every istd, and cstd, is below 0x0FFE.
constexpr uint32_t kMaxStyleSlots = 0x0FFD;
// The largest saved style entry: cbStd is a signed 16-bit size.
constexpr uint32_t kMaxStyleEntrySize = 0x7FFF;

// The property lists a style writes, in file order: paragraph style papx, chpx; character style chpx;
// table style tapx, papx, chpx; list style papx; other types none.
struct StyleUpxLists {
    const PropertyBlock* lists[3];
    unsigned count;
};
StyleUpxLists UpxListsOf(const StyleRecord& style);
// One saved property list: its 16-bit length, the bytes and a pad byte to an even count.
inline uint32_t UpxSize(const PropertyBlock* block) { return 2 + block->cb + (block->cb & 1); }
// The revision part of a style with a prior definition: its size word, the revision-mark count and
// 6-byte mark, then the prior lists (paragraph styles: paragraph and character; character styles:
// character).
uint32_t StyleRevisionSize(const StyleRecord& style);
// cbStd of a style's saved entry: the Stdf, the name with its count and terminator, each property list
// the style type carries, and the revision part of a prior definition.
uint32_t StyleEntrySize(const StyleRecord& style);
// The property-list slots of a record.
enum class StyleListKind { kParagraph, kCharacter, kTable };
// Whether the style's entry stays within kMaxStyleEntrySize with a list of cb bytes in the given slot.
bool StyleEntryFitsWith(const StyleRecord& style, StyleListKind kind, uint32_t cb);

class StyleTable {
public:
    static constexpr uint32_t kFixedSlots = 15;

    // The fifteen fixed slots with the Normal style in slot 0.
    explicit StyleTable(DocumentModel& model);
    ~StyleTable();
    StyleTable(const StyleTable&) = delete;
    StyleTable& operator=(const StyleTable&) = delete;

    // Places a new record: a fixed sti (0-9, 65, 105, 107) replaces its slot, any other is appended.
    // TXIO_E_LIMIT, placing nothing, when an appended style would pass kMaxStyleSlots or the name makes
    // the style's entry pass kMaxStyleEntrySize. E_INVALIDARG, placing nothing, for a name the style
    // sheet cannot hold: every style has a name and no two styles share one, counting the primary name
    // (the units before the first comma; aliases follow it). The style a fixed sti replaces does not
    // count.
    HRESULT AddStyle(uint16_t sti, const ArenaString* name, uint16_t stk, StyleRef* out = nullptr);
    // The zero-terminated name is copied into the arena (only when the style is placed); a null name
    // counts as empty.
    HRESULT AddStyleByName(uint16_t sti, const WCHAR* name, uint16_t stk, StyleRef* out = nullptr);
    // S_OK with the first style in istd order whose name is exactly the given one, else S_FALSE.
    HRESULT FindStyleByName(const WCHAR* name, StyleRef* out = nullptr) const;
    // S_OK; TXIO_E_LIMIT when istd is not below the slot count (unsigned); E_ACCESSDENIED for an empty slot.
    HRESULT GetStyle(int32_t istd, StyleRef* out) const;
    const PropertyBlock* StyleChpx(int32_t istd) const;
    const PropertyBlock* StylePapx(int32_t istd) const;

    uint32_t count() const { return static_cast<uint32_t>(styles.size()); }
    // The token of the records that exist now; it stops being alive when they are freed.
    LivenessToken RecordsToken() { return records_.Current(); }

    std::vector<StyleRecord*> styles;
    DocumentModel* model;
    // Default fonts of the style sheet: ASCII, East Asian, other.
    uint16_t rgftcStandardChpStsh[3] = {0, 1, 0};

private:
    struct ResetGuard;
    static void OnArenaReset(void* guard);
    void WatchArena();

    // Where a new record of sti goes: its fixed slot, or -1 to be appended; TXIO_E_LIMIT when neither
    // fits, or the name does not; E_INVALIDARG for an empty or taken name.
    HRESULT PlaceFor(uint16_t sti, const WCHAR* name, uint32_t units, uint16_t stk, int32_t* slot) const;

    static std::u16string PrimaryName(const StyleRecord& style);

    ResetGuard* guard_ = nullptr;
    LivenessSource records_;
    // The slot of each style by its primary name, so that a new name is checked in constant time.
    std::unordered_map<std::u16string, int32_t> primaryNames_;
};

}  // namespace txio

#endif
