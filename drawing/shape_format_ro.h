// CDgioShapeFormatRo: the stored shape properties of one shape read back, a snapshot of its primary and
// tertiary tables. The getters come from drawing/shape_properties.def, reading each row's id from the
// table of the row's set; a property the table does not hold answers E_FAIL (no defaults are supplied).
// The tables and pictures belong to the document: once its records are gone (the end of the save, or
// the writer's end) the view holds no property.
#ifndef TXIO_DRAWING_SHAPE_FORMAT_RO_H
#define TXIO_DRAWING_SHAPE_FORMAT_RO_H

#include <cstdint>
#include <vector>

#include "drawing/picture_record.h"
#include "drawing/stored_property_table.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {

// The entries of one stored table sorted by id (equal ids in table order), for lookups by bisection.
struct ParsedPropertyTable {
    explicit ParsedPropertyTable(const uint8_t* table);
    const uint8_t* body;
    std::vector<StoredPropertyEntry> entries;
};

// S_OK with the value (the data address for complex data; 0 or 1 for a boolean with its own id), or E_FAIL
// when the table does not hold the property, or holds a boolean without its use bit. With equal ids the
// first entry in table order wins. op and entry, when given, are not written for booleans.
HRESULT LookupShapeProperty(const ParsedPropertyTable& table, uint32_t pid, uintptr_t* value, uint32_t* op = nullptr,
                            const StoredPropertyEntry** entry = nullptr);

// The picture that the first entry of the id in a stored table names, or null.
BlipRecord* FindBlipOfStoredProperty(const uint8_t* table, uint32_t pid, const BlipList& pictures);

class CDgioShapeFormatRo final : public CDgioBase<DgioShapeFormatRo> {
public:
    // Either table may be null. The tables and the picture list must outlive the view, or alive tell when
    // they are gone.
    CDgioShapeFormatRo(const BlipList* pictures, const uint8_t* primaryTable, const uint8_t* tertiaryTable,
                       LivenessGuard alive = LivenessGuard());

#define TXIO_SHAPE_TABLE_Primary Table(primary_)
#define TXIO_SHAPE_TABLE_Tertiary Table(tertiary_)
#define TXIO_SHAPE_PROPERTY(NAME, ID, TYPE, DEFAULT, RULE, SET) TXIO_SHAPE_GETTER_##RULE(NAME, ID, TYPE, SET)
#define TXIO_SHAPE_VALUE_GETTER(NAME, ID, TYPE, SET)                           \
    HRESULT STDMETHODCALLTYPE get_##NAME(TYPE* out) override {                 \
        uint32_t v = 0;                                                        \
        HRESULT hr = GetValue(TXIO_SHAPE_TABLE_##SET, ID, out != nullptr, &v); \
        if (SUCCEEDED(hr)) *out = static_cast<TYPE>(v);                        \
        return hr;                                                             \
    }
#define TXIO_SHAPE_GETTER_Value TXIO_SHAPE_VALUE_GETTER
#define TXIO_SHAPE_GETTER_Always TXIO_SHAPE_VALUE_GETTER
#define TXIO_SHAPE_GETTER_ReadValue TXIO_SHAPE_VALUE_GETTER
#define TXIO_SHAPE_GETTER_SetsOnly TXIO_SHAPE_VALUE_GETTER
#define TXIO_SHAPE_GETTER_UnlessBool TXIO_SHAPE_VALUE_GETTER
#define TXIO_SHAPE_GETTER_SetOrClear TXIO_SHAPE_VALUE_GETTER
#define TXIO_SHAPE_GETTER_ReadBool TXIO_SHAPE_VALUE_GETTER
#define TXIO_SHAPE_GETTER_Picture(NAME, ID, TYPE, SET)              \
    HRESULT STDMETHODCALLTYPE get_##NAME(DgioBlip** out) override { \
        return GetPicture(TXIO_SHAPE_TABLE_##SET, ID, out);         \
    }
#define TXIO_SHAPE_GETTER_String(NAME, ID, TYPE, SET) \
    HRESULT STDMETHODCALLTYPE get_##NAME(BSTR* out) override { return GetString(TXIO_SHAPE_TABLE_##SET, ID, out); }
#define TXIO_SHAPE_GETTER_TextFlow(NAME, ID, TYPE, SET) \
    HRESULT STDMETHODCALLTYPE get_##NAME(TYPE* out) override { return GetTextFlow(TXIO_SHAPE_TABLE_##SET, ID, out); }
// A property that is never stored is never held.
#define TXIO_SHAPE_GETTER_Nothing(NAME, ID, TYPE, SET) \
    HRESULT STDMETHODCALLTYPE get_##NAME(TYPE*) override { return E_FAIL; }
#define TXIO_SHAPE_GETTER_Array(NAME, ID, TYPE, SET)
#include "drawing/shape_properties.def"
#undef TXIO_SHAPE_TABLE_Primary
#undef TXIO_SHAPE_TABLE_Tertiary
#undef TXIO_SHAPE_VALUE_GETTER
#undef TXIO_SHAPE_GETTER_Value
#undef TXIO_SHAPE_GETTER_Always
#undef TXIO_SHAPE_GETTER_ReadValue
#undef TXIO_SHAPE_GETTER_SetsOnly
#undef TXIO_SHAPE_GETTER_UnlessBool
#undef TXIO_SHAPE_GETTER_SetOrClear
#undef TXIO_SHAPE_GETTER_ReadBool
#undef TXIO_SHAPE_GETTER_Picture
#undef TXIO_SHAPE_GETTER_String
#undef TXIO_SHAPE_GETTER_TextFlow
#undef TXIO_SHAPE_GETTER_Nothing
#undef TXIO_SHAPE_GETTER_Array

    // The arrays point into the table; their elements are not copied.
    HRESULT STDMETHODCALLTYPE get_pVerticies(PointInt32Array* pVerticies) override;
    HRESULT STDMETHODCALLTYPE get_pSegmentInfos(SegmentInfoArray* pSegmentInfo) override;
    HRESULT STDMETHODCALLTYPE get_pConnectionSites(DgioPointArray* pConnectionSites) override;
#ifndef TXIO_INPROC_SERVER
    HRESULT STDMETHODCALLTYPE get_wrapPolygonVertices(PointInt32Array* wrapPolygonVertices) override;
#endif

private:
    // The table, or an empty one once the document's records are gone.
    const ParsedPropertyTable& Table(const ParsedPropertyTable& table) const;
    // E_FAIL for a null out pointer as for a missing property.
    static HRESULT GetValue(const ParsedPropertyTable& table, uint32_t pid, bool haveOut, uint32_t* v);
    HRESULT GetPicture(const ParsedPropertyTable& table, uint32_t pid, DgioBlip** out);
    static HRESULT GetComplexData(const ParsedPropertyTable& table, uint32_t pid, const uint8_t** data, uint32_t* size);
    static HRESULT GetString(const ParsedPropertyTable& table, uint32_t pid, BSTR* out);
    static HRESULT GetTextFlow(const ParsedPropertyTable& table, uint32_t pid, LONG* out);
    // The count and first element of the array entry of the id (in the table; not copied), when its element
    // size is elementSize (any for 0).
    template <class Array>
    static HRESULT GetArray(const ParsedPropertyTable& table, uint32_t pid, uint32_t elementSize, Array* out);

    const BlipList* pictures_;
    ParsedPropertyTable primary_;
    ParsedPropertyTable tertiary_;
    LivenessGuard alive_;
};

}  // namespace txio

#endif
