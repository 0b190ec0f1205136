#include "drawing/stored_property_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/document_arena.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

constexpr size_t kEntrySize = 6;

// The header of the table without entries, followed by its (empty) body.
constexpr uint8_t kEmptyTable[kStoredTableHeaderSize] = {};

uint16_t IdOf(uint16_t opid) { return static_cast<uint16_t>(opid & kShapePropertyIdMask); }

}  // namespace

namespace {
constexpr bool SameName(const char* a, const char* b) { return *a == *b && (*a == 0 || SameName(a + 1, b + 1)); }
}  // namespace

// The catalogue's Array rows: the only complex properties a table holds in the array form.
bool IsArrayShapeProperty(uint32_t pid) {
#define TXIO_SHAPE_PROPERTY(NAME, ID, TYPE, DEFAULT, RULE, SET) \
    if constexpr (SameName(#RULE, "Array")) {                   \
        if (pid == (ID)) return true;                           \
    }
#include "drawing/shape_properties.def"
    return false;
}

const uint8_t* SerializeShapeProperties(ShapePropertySet& set, DocumentArena& arena, bool emptyAfterwards) {
    std::vector<ShapePropertyEntry> entries = set.entries();
    for (int k = 0; k < kBooleanGroupCount; ++k) {
        uint32_t word = set.groups()[k];
        if (word != 0) entries.push_back({static_cast<uint16_t>((64 * k + 63) & kShapePropertyIdMask), word});
    }
    const uint8_t* result = nullptr;
    if (!entries.empty()) {
        std::stable_sort(entries.begin(), entries.end(), [](const ShapePropertyEntry& a, const ShapePropertyEntry& b) {
            return IdOf(a.opid) < IdOf(b.opid);
        });
        std::vector<const ShapeComplexRecord*> complex;
        complex.reserve(set.complex().size());
        for (const ShapeComplexRecord& record : set.complex()) complex.push_back(&record);
        std::stable_sort(complex.begin(), complex.end(), [](const ShapeComplexRecord* a, const ShapeComplexRecord* b) {
            return (a->pid & kShapePropertyIdMask) < (b->pid & kShapePropertyIdMask);
        });

        // The puts keep the count within 12 bits.
        uint32_t n = static_cast<uint32_t>(entries.size());
        uint32_t body = static_cast<uint32_t>(kEntrySize * n) + set.complexTotal();
        auto* table = static_cast<uint8_t*>(arena.Allocate(kStoredTableHeaderSize + body));
        le::StoreU32(table, (n & 0xFFF) << 4);
        le::StoreU32(table + 4, body);
        uint8_t* p = table + kStoredTableHeaderSize;
        for (const ShapePropertyEntry& e : entries) {
            le::StoreU16(p, e.opid);
            le::StoreU32(p + 2, e.op);
            p += kEntrySize;
        }
        for (const ShapeComplexRecord* record : complex) {
            if (record->size != 0) std::memcpy(p, record->data.get(), record->size);
            p += record->size;
        }
        result = table;
    }
    if (emptyAfterwards) set.Clear();
    return result;
}

const uint8_t* StoredPropertyTableBody(const uint8_t* table) {
    return (table != nullptr ? table : kEmptyTable) + kStoredTableHeaderSize;
}

uint32_t StoredPropertyEntryCount(const uint8_t* body) {
    return (le::LoadU32(body - kStoredTableHeaderSize) >> 4) & 0xFFF;
}

StoredPropertyTableReader::StoredPropertyTableReader(const uint8_t* body)
    : cursor_(body), end_(body + kEntrySize * StoredPropertyEntryCount(body)), complex_(end_) {}

bool StoredPropertyTableReader::Next(StoredPropertyEntry* out) {
    if (cursor_ >= end_) return false;
    out->opid = le::LoadU16(cursor_);
    out->op = le::LoadU32(cursor_ + 2);
    out->data = nullptr;
    cursor_ += kEntrySize;
    if ((out->opid & kShapePropertyComplex) != 0 && out->op != 0) {
        if (IsArrayShapeProperty(IdOf(out->opid))) {
            out->op = static_cast<uint32_t>(le::LoadU16(complex_)) * le::LoadU16(complex_ + 4) + 6;
        }
        out->data = complex_;
        complex_ += out->op;
    }
    return true;
}

void CollectStoredProperties(const uint8_t* table, WantedStoredProperty* wanted, size_t count) {
    size_t left = count;
    StoredPropertyTableReader reader(StoredPropertyTableBody(table));
    StoredPropertyEntry entry;
    while (left > 0 && reader.Next(&entry)) {
        for (size_t i = 0; i < count; ++i) {
            WantedStoredProperty& w = wanted[i];
            if (w.found || IdOf(w.entry.opid) != IdOf(entry.opid)) continue;
            w.entry = entry;
            w.found = true;
            --left;
            break;
        }
    }
}

int32_t RoundToFixed16(double x) {
    double v = std::floor(x * 65536.0 + 0.5);
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

FixedSize ScaledPictureSize(uint32_t width, uint32_t height, uint32_t scaleX, uint32_t scaleY) {
    double sx = scaleX == 0 ? 1000000.0 : scaleX;
    double sy = scaleY == 0 ? 1000000.0 : scaleY;
    return {RoundToFixed16(width * (sx * 0.000001)), RoundToFixed16(height * (sy * 0.000001))};
}

FixedSize CroppedPictureSize(uint32_t width, uint32_t height, const uint8_t* primaryTable) {
    WantedStoredProperty crops[4] = {};  // top, bottom, left, right
    for (uint16_t i = 0; i < 4; ++i) crops[i].entry.opid = static_cast<uint16_t>(0x100 + i);
    CollectStoredProperties(primaryTable, crops, 4);
    double fraction[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        fraction[i] = crops[i].found ? static_cast<int32_t>(crops[i].entry.op) / 65536.0 : 0.0;
        any = any || fraction[i] != 0.0;
    }
    double w = width;
    double h = height;
    if (any) {
        double keptX = 1.0 - fraction[2] - fraction[3];
        double keptY = 1.0 - fraction[0] - fraction[1];
        if (keptX > 0.0) w /= keptX;
        if (keptY > 0.0) h /= keptY;
    }
    return {RoundToFixed16(w), RoundToFixed16(h)};
}

}  // namespace txio
