// ShapePropertySet: one OfficeArt property set as a shape format collects it, and MsoShapeFormat, the pair
// of the primary set (the shape's OPT record) and the tertiary set (its TertiaryOPT record).
//
// Puts only append: a property put twice has two entries, the earlier first. Booleans are bits of the 32
// boolean-group words (word k is the group property 64k + 63); a boolean with its own id p keeps its value
// in bit 15 - (p & 15) and its use flag in bit 31 - (p & 15) of word p >> 6. Complex data (strings, arrays)
// are copies owned by the set, each with exactly one fComplex entry whose value is the data's size.
#ifndef TXIO_DRAWING_SHAPE_PROPERTY_SET_H
#define TXIO_DRAWING_SHAPE_PROPERTY_SET_H

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/picture_record.h"
#include "txioapi/win/types.h"

namespace txio {

constexpr uint16_t kShapePropertyIdMask = 0x3FFF;
constexpr uint16_t kShapePropertyBid = 0x4000;
constexpr uint16_t kShapePropertyComplex = 0x8000;
// A serialized table counts its entries in 12 bits.
constexpr uint32_t kMaxShapePropertyEntries = 4095;
// An OfficeArt array counts its elements in 16 bits.
constexpr uint32_t kMaxShapeArrayCount = 0xFFFF;
constexpr int kBooleanGroupCount = 32;

struct ShapePropertyEntry {
    uint16_t opid;  // bits 0-13 the id, 0x4000 fBid, 0x8000 fComplex
    uint32_t op;
};

struct ShapeComplexRecord {
    uint32_t pid;  // the id as put, without flags
    std::unique_ptr<uint8_t[]> data;
    uint32_t size;
};

// The forms of a boolean put.
enum class BooleanForm {
    SetsOnly,    // a non-zero argument sets value and use bit; 0 changes nothing
    Unless,      // the not-stored argument changes nothing; any other sets the use bit and the value
    SetOrClear,  // every argument sets the use bit and sets or clears the value bit
};

class ShapePropertySet {
public:
    // Each put answers S_OK, or TXIO_E_LIMIT (storing nothing) when the set's table would pass its entry
    // limit. Allocation failures raise std::bad_alloc and leave the set as it was.
    HRESULT AddShapeProperty(uint32_t pid, uint32_t value);
    HRESULT AddShapePropertyUnlessDefault(uint32_t pid, uint32_t value, uint32_t notStored);
    // Raises the picture's reference count and stores its 1-based id with fBid.
    HRESULT AddBlipShapeProperty(uint32_t pid, BlipRecord* picture);
    HRESULT AddComplexShapeProperty(uint32_t pid, const void* data, uint32_t size, uint32_t bid = 0);
    // The OfficeArt array form {count, count, element size} and the elements; count at most 65535.
    HRESULT AddArrayShapeProperty(uint32_t pid, const void* elements, uint32_t count, uint32_t elementSize);
    // A NUL-terminated UTF-16 string with its terminator.
    HRESULT AddStringShapeProperty(uint32_t pid, const WCHAR* text);
    HRESULT PutBoolean(uint32_t pid, BooleanForm form, LONG argument, LONG notStored = 0);

    // Empties the set: no entries, no complex data, every group word 0.
    void Clear();

    const std::vector<ShapePropertyEntry>& entries() const { return entries_; }
    const std::vector<ShapeComplexRecord>& complex() const { return complex_; }
    uint32_t complexTotal() const { return complexTotal_; }
    const std::array<uint32_t, kBooleanGroupCount>& groups() const { return groups_; }
    // The entries a serialized table of the set holds: the puts and the non-zero group words.
    uint32_t TableEntryCount() const;
    // Whether every picture the set names is the one of the list with its id (a set naming none passes;
    // a null list holds no picture). The ids are all a table keeps: a picture of another store would
    // name the picture of this one that has its id. The records put are compared as addresses, and read
    // only through the list, so a record whose store has gone is never touched.
    bool NamesOnlyPicturesOf(const BlipList* list) const;

private:
    bool RoomForEntry() const { return TableEntryCount() < kMaxShapePropertyEntries; }

    std::vector<ShapePropertyEntry> entries_;
    std::vector<ShapeComplexRecord> complex_;
    // The pictures put, each with the GUID it had then: an address alone could be reused by another
    // record once the picture's store has gone.
    struct PictureUse {
        const BlipRecord* record;
        uint32_t id;
        GUID guid;
    };
    std::vector<PictureUse> pictures_;
    uint32_t complexTotal_ = 0;
    std::array<uint32_t, kBooleanGroupCount> groups_{};
};

struct MsoShapeFormat {
    ShapePropertySet primary;
    ShapePropertySet tertiary;
};

}  // namespace txio

#endif
