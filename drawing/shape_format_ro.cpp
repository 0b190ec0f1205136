#include "drawing/shape_format_ro.h"

#include <algorithm>

#include "drawing/picture_store.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

uint32_t IdOf(uint16_t opid) { return opid & kShapePropertyIdMask; }

}  // namespace

ParsedPropertyTable::ParsedPropertyTable(const uint8_t* table) : body(StoredPropertyTableBody(table)) {
    StoredPropertyTableReader reader(body);
    StoredPropertyEntry e;
    while (reader.Next(&e)) entries.push_back(e);
    std::stable_sort(entries.begin(), entries.end(), [](const StoredPropertyEntry& a, const StoredPropertyEntry& b) {
        return IdOf(a.opid) < IdOf(b.opid);
    });
}

HRESULT LookupShapeProperty(const ParsedPropertyTable& table, uint32_t pid, uintptr_t* value, uint32_t* op,
                            const StoredPropertyEntry** entry) {
    if ((pid & 63) >= 48 && pid <= kShapePropertyIdMask) {
        // A boolean with its own id: its group word, the first in table order.
        uint32_t group = (pid & ~63u) + 63;
        StoredPropertyTableReader reader(table.body);
        StoredPropertyEntry e;
        while (reader.Next(&e)) {
            if (IdOf(e.opid) != group) continue;
            uint32_t bit = 15 - (pid & 15);
            if ((e.op & (1u << (16 + bit))) == 0) return E_FAIL;
            *value = (e.op >> bit) & 1;
            return S_OK;
        }
        return E_FAIL;
    }
    auto it = std::lower_bound(table.entries.begin(), table.entries.end(), pid,
                               [](const StoredPropertyEntry& e, uint32_t id) { return IdOf(e.opid) < id; });
    if (it == table.entries.end() || IdOf(it->opid) != pid) return E_FAIL;
    if (entry != nullptr) *entry = &*it;
    *value = (it->opid & kShapePropertyComplex) != 0 ? reinterpret_cast<uintptr_t>(it->data) : it->op;
    if (op != nullptr) *op = it->op;
    return S_OK;
}

BlipRecord* FindBlipOfStoredProperty(const uint8_t* table, uint32_t pid, const BlipList& pictures) {
    StoredPropertyTableReader reader(StoredPropertyTableBody(table));
    StoredPropertyEntry e;
    while (reader.Next(&e)) {
        if (IdOf(e.opid) == pid) return GetBlipByIndex(pictures, e.op);
    }
    return nullptr;
}

CDgioShapeFormatRo::CDgioShapeFormatRo(const BlipList* pictures, const uint8_t* primaryTable,
                                       const uint8_t* tertiaryTable, LivenessGuard alive)
    : pictures_(pictures), primary_(primaryTable), tertiary_(tertiaryTable), alive_(std::move(alive)) {}

const ParsedPropertyTable& CDgioShapeFormatRo::Table(const ParsedPropertyTable& table) const {
    static const ParsedPropertyTable kNone(nullptr);
    return alive_.live() ? table : kNone;
}

HRESULT CDgioShapeFormatRo::GetValue(const ParsedPropertyTable& table, uint32_t pid, bool haveOut, uint32_t* v) {
    if (!haveOut) return E_FAIL;
    uintptr_t value = 0;
    HRESULT hr = LookupShapeProperty(table, pid, &value);
    if (SUCCEEDED(hr)) *v = static_cast<uint32_t>(value);
    return hr;
}

HRESULT CDgioShapeFormatRo::GetPicture(const ParsedPropertyTable& table, uint32_t pid, DgioBlip** out) {
    if (out == nullptr) return E_FAIL;
    uintptr_t id = 0;
    HRESULT hr = LookupShapeProperty(table, pid, &id);
    if (FAILED(hr)) return hr;
    BlipRecord* record = pictures_ != nullptr ? GetBlipByIndex(*pictures_, static_cast<uint32_t>(id)) : nullptr;
    *out = new CDgioBlip(record, alive_);
    return S_OK;
}

// The complex data of the id: null data for a complex entry of size 0; E_FAIL for a value entry.
HRESULT CDgioShapeFormatRo::GetComplexData(const ParsedPropertyTable& table, uint32_t pid, const uint8_t** data,
                                           uint32_t* size) {
    uintptr_t value = 0;
    const StoredPropertyEntry* entry = nullptr;
    HRESULT hr = LookupShapeProperty(table, pid, &value, size, &entry);
    if (FAILED(hr)) return hr;
    if ((entry->opid & kShapePropertyComplex) == 0) return E_FAIL;
    *data = entry->data;
    return S_OK;
}

HRESULT CDgioShapeFormatRo::GetString(const ParsedPropertyTable& table, uint32_t pid, BSTR* out) {
    if (out == nullptr) return E_FAIL;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    HRESULT hr = GetComplexData(table, pid, &data, &size);
    if (FAILED(hr)) return hr;
    // The units up to the first NUL, within the stored data.
    UINT length = 0;
    while (data != nullptr && 2 * (length + 1) <= size && le::LoadU16(data + 2 * length) != 0) ++length;
    std::vector<OLECHAR> units(length);
    for (UINT i = 0; i < length; ++i) units[i] = static_cast<OLECHAR>(le::LoadU16(data + 2 * i));
    BSTR s = SysAllocStringLen(units.data(), length);
    if (s == nullptr) return E_OUTOFMEMORY;
    *out = s;
    return S_OK;
}

HRESULT CDgioShapeFormatRo::GetTextFlow(const ParsedPropertyTable& table, uint32_t pid, LONG* out) {
    if (out == nullptr) return E_FAIL;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    HRESULT hr = GetComplexData(table, pid, &data, &size);
    if (FAILED(hr)) return hr;
    *out = size == 2 && data != nullptr && data[0] == 0x00 && data[1] == 0x06 ? 1 : 0;
    return S_OK;
}

template <class Array>
HRESULT CDgioShapeFormatRo::GetArray(const ParsedPropertyTable& table, uint32_t pid, uint32_t elementSize, Array* out) {
    if (out == nullptr) return E_FAIL;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    HRESULT hr = GetComplexData(table, pid, &data, &size);
    if (FAILED(hr)) return hr;
    if (data == nullptr) return E_FAIL;
    if (elementSize != 0 && le::LoadU16(data + 4) != elementSize) return E_FAIL;
    out->count = le::LoadU16(data);
    out->array = reinterpret_cast<decltype(out->array)>(const_cast<uint8_t*>(data + 6));
    return S_OK;
}

HRESULT CDgioShapeFormatRo::get_pVerticies(PointInt32Array* pVerticies) {
    return GetArray(Table(primary_), 0x145, 0, pVerticies);
}

HRESULT CDgioShapeFormatRo::get_pSegmentInfos(SegmentInfoArray* pSegmentInfo) {
    return GetArray(Table(primary_), 0x146, 0, pSegmentInfo);
}

// Connection sites are 8-byte points as the wrap polygon's.
HRESULT CDgioShapeFormatRo::get_pConnectionSites(DgioPointArray* pConnectionSites) {
    return GetArray(Table(primary_), 0x151, 8, pConnectionSites);
}

#ifndef TXIO_INPROC_SERVER
// Only an array of 8-byte points is a wrap polygon.
HRESULT CDgioShapeFormatRo::get_wrapPolygonVertices(PointInt32Array* wrapPolygonVertices) {
    return GetArray(Table(primary_), 0x383, 8, wrapPolygonVertices);
}
#endif

}  // namespace txio
