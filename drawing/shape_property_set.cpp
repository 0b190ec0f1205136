#include "drawing/shape_property_set.h"

#include <cstring>

#include "drawing/picture_record.h"
#include "platform/binary/byte_order.h"
#include "txioapi/txio_types.h"

namespace txio {

uint32_t ShapePropertySet::TableEntryCount() const {
    uint32_t n = static_cast<uint32_t>(entries_.size());
    for (uint32_t word : groups_) n += word != 0 ? 1 : 0;
    return n;
}

HRESULT ShapePropertySet::AddShapeProperty(uint32_t pid, uint32_t value) {
    if (!RoomForEntry()) return TXIO_E_LIMIT;
    entries_.push_back({static_cast<uint16_t>(pid & kShapePropertyIdMask), value});
    return S_OK;
}

HRESULT ShapePropertySet::AddShapePropertyUnlessDefault(uint32_t pid, uint32_t value, uint32_t notStored) {
    if (value == notStored) return S_OK;
    return AddShapeProperty(pid, value);
}

HRESULT ShapePropertySet::AddBlipShapeProperty(uint32_t pid, BlipRecord* picture) {
    if (!RoomForEntry()) return TXIO_E_LIMIT;
    pictures_.reserve(pictures_.size() + 1);
    entries_.push_back({static_cast<uint16_t>((pid & kShapePropertyIdMask) | kShapePropertyBid), picture->id});
    pictures_.push_back({picture, picture->id, picture->guid});
    ++picture->refCount;
    return S_OK;
}

HRESULT ShapePropertySet::AddComplexShapeProperty(uint32_t pid, const void* data, uint32_t size, uint32_t bid) {
    if (!RoomForEntry()) return TXIO_E_LIMIT;
    // Everything that can fail comes first, so that an entry is never left without its data.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    if (size != 0) std::memcpy(copy.get(), data, size);
    entries_.reserve(entries_.size() + 1);
    complex_.reserve(complex_.size() + 1);
    uint16_t opid = static_cast<uint16_t>((pid & kShapePropertyIdMask) | kShapePropertyComplex);
    if ((bid & 1) != 0) opid |= kShapePropertyBid;
    entries_.push_back({opid, size});
    complex_.push_back({pid, std::move(copy), size});
    complexTotal_ += size;
    return S_OK;
}

HRESULT ShapePropertySet::AddArrayShapeProperty(uint32_t pid, const void* elements, uint32_t count,
                                                uint32_t elementSize) {
    if (count > kMaxShapeArrayCount) return E_INVALIDARG;
    // At most 65535 elements of 8 bytes: the size stays far below 32 bits.
    uint32_t bytes = count * elementSize;
    std::vector<uint8_t> buffer(6 + static_cast<size_t>(bytes));
    le::StoreU16(buffer.data(), static_cast<uint16_t>(count));
    le::StoreU16(buffer.data() + 2, static_cast<uint16_t>(count));
    le::StoreU16(buffer.data() + 4, static_cast<uint16_t>(elementSize));
    if (bytes != 0) std::memcpy(buffer.data() + 6, elements, bytes);
    return AddComplexShapeProperty(pid, buffer.data(), static_cast<uint32_t>(buffer.size()));
}

HRESULT ShapePropertySet::AddStringShapeProperty(uint32_t pid, const WCHAR* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    // The units with the terminator, as little-endian bytes.
    size_t bytes = 2 * (length + 1);
    if (bytes > 0xFFFFFFFFu) return E_INVALIDARG;
    std::vector<uint8_t> buffer(bytes);
    for (size_t i = 0; i <= length; ++i) le::StoreU16(buffer.data() + 2 * i, static_cast<uint16_t>(text[i]));
    return AddComplexShapeProperty(pid, buffer.data(), static_cast<uint32_t>(bytes));
}

HRESULT ShapePropertySet::PutBoolean(uint32_t pid, BooleanForm form, LONG argument, LONG notStored) {
    if (form == BooleanForm::SetsOnly && argument == 0) return S_OK;
    if (form == BooleanForm::Unless && argument == notStored) return S_OK;
    uint32_t& word = groups_[(pid >> 6) & (kBooleanGroupCount - 1)];
    // A group that becomes non-zero adds an entry to the table.
    if (word == 0 && !RoomForEntry()) return TXIO_E_LIMIT;
    uint32_t bit = 15 - (pid & 15);
    word |= 1u << (16 + bit);
    if (argument != 0) {
        word |= 1u << bit;
    } else {
        word &= ~(1u << bit);
    }
    return S_OK;
}

bool ShapePropertySet::NamesOnlyPicturesOf(const BlipList* list) const {
    for (const PictureUse& use : pictures_) {
        const BlipRecord* own = list != nullptr ? GetBlipByIndex(*list, use.id) : nullptr;
        if (own == nullptr || own != use.record || !IsEqualGUID(own->guid, use.guid)) return false;
    }
    return true;
}

void ShapePropertySet::Clear() {
    entries_.clear();
    complex_.clear();
    pictures_.clear();
    complexTotal_ = 0;
    groups_.fill(0);
}

}  // namespace txio
