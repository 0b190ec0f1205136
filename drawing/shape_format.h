// CDgioShapeFormat: the writable shape format a host fills through its setters and applies to a shape. The
// setters come from drawing/shape_properties.def, one per row, each storing its value by the row's rule
// into the row's set; the array setters, which check their records, are written out in shape_format.cpp.
#ifndef TXIO_DRAWING_SHAPE_FORMAT_H
#define TXIO_DRAWING_SHAPE_FORMAT_H

#include <cstdint>

#include "drawing/shape_property_set.h"
#include "model/object_base.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {

class CDgioShapeFormat final : public CDgioBase<DgioShapeFormat>, public MsoShapeFormat {
public:
    // PrivateImplIID answers the MsoShapeFormat without a reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE Clear() override;

#define TXIO_SHAPE_SET_Primary primary
#define TXIO_SHAPE_SET_Tertiary tertiary
#define TXIO_SHAPE_PROPERTY(NAME, ID, TYPE, DEFAULT, RULE, SET) TXIO_SHAPE_SETTER_##RULE(NAME, ID, TYPE, DEFAULT, SET)
#define TXIO_SHAPE_SETTER_Value(NAME, ID, TYPE, DEFAULT, SET)                                      \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE v) override {                                        \
        return TXIO_SHAPE_SET_##SET.AddShapePropertyUnlessDefault(ID, static_cast<uint32_t>(v),    \
                                                                  static_cast<uint32_t>(DEFAULT)); \
    }
#define TXIO_SHAPE_SETTER_Always(NAME, ID, TYPE, DEFAULT, SET)                      \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE v) override {                         \
        return TXIO_SHAPE_SET_##SET.AddShapeProperty(ID, static_cast<uint32_t>(v)); \
    }
#define TXIO_SHAPE_SETTER_SetsOnly(NAME, ID, TYPE, DEFAULT, SET)              \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE v) override {                   \
        return TXIO_SHAPE_SET_##SET.PutBoolean(ID, BooleanForm::SetsOnly, v); \
    }
#define TXIO_SHAPE_SETTER_UnlessBool(NAME, ID, TYPE, DEFAULT, SET)                   \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE v) override {                          \
        return TXIO_SHAPE_SET_##SET.PutBoolean(ID, BooleanForm::Unless, v, DEFAULT); \
    }
#define TXIO_SHAPE_SETTER_SetOrClear(NAME, ID, TYPE, DEFAULT, SET)              \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE v) override {                     \
        return TXIO_SHAPE_SET_##SET.PutBoolean(ID, BooleanForm::SetOrClear, v); \
    }
#define TXIO_SHAPE_SETTER_Picture(NAME, ID, TYPE, DEFAULT, SET) \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE v) override { return PutPicture(TXIO_SHAPE_SET_##SET, ID, v); }
#define TXIO_SHAPE_SETTER_String(NAME, ID, TYPE, DEFAULT, SET)                                   \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE v) override {                                      \
        return v == nullptr ? E_INVALIDARG : TXIO_SHAPE_SET_##SET.AddStringShapeProperty(ID, v); \
    }
#define TXIO_SHAPE_SETTER_TextFlow(NAME, ID, TYPE, DEFAULT, SET) \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE v) override { return PutTextFlow(TXIO_SHAPE_SET_##SET, ID, v); }
#define TXIO_SHAPE_SETTER_Nothing(NAME, ID, TYPE, DEFAULT, SET) \
    HRESULT STDMETHODCALLTYPE put_##NAME(TYPE) override { return S_OK; }
#define TXIO_SHAPE_SETTER_Array(NAME, ID, TYPE, DEFAULT, SET)
#define TXIO_SHAPE_SETTER_ReadValue(NAME, ID, TYPE, DEFAULT, SET)
#define TXIO_SHAPE_SETTER_ReadBool(NAME, ID, TYPE, DEFAULT, SET)
#include "drawing/shape_properties.def"
#undef TXIO_SHAPE_SET_Primary
#undef TXIO_SHAPE_SET_Tertiary
#undef TXIO_SHAPE_SETTER_Value
#undef TXIO_SHAPE_SETTER_Always
#undef TXIO_SHAPE_SETTER_SetsOnly
#undef TXIO_SHAPE_SETTER_UnlessBool
#undef TXIO_SHAPE_SETTER_SetOrClear
#undef TXIO_SHAPE_SETTER_Picture
#undef TXIO_SHAPE_SETTER_String
#undef TXIO_SHAPE_SETTER_TextFlow
#undef TXIO_SHAPE_SETTER_Nothing
#undef TXIO_SHAPE_SETTER_Array
#undef TXIO_SHAPE_SETTER_ReadValue
#undef TXIO_SHAPE_SETTER_ReadBool

    HRESULT STDMETHODCALLTYPE put_pVerticies(PointInt32Array* pVerticies) override;
    HRESULT STDMETHODCALLTYPE put_pSegmentInfo(SegmentInfoArray* pSegmentInfo) override;
    HRESULT STDMETHODCALLTYPE put_pConnectionSites(POINT* pConnectionSites, UINT count) override;
#ifndef TXIO_INPROC_SERVER
    HRESULT STDMETHODCALLTYPE put_wrapPolygonVertices(PointInt32Array* wrapPolygonVertices) override;
#endif

private:
    static HRESULT PutPicture(ShapePropertySet& set, uint32_t pid, DgioBlip* blip);
    static HRESULT PutTextFlow(ShapePropertySet& set, uint32_t pid, LONG v);
    static HRESULT PutPoints(ShapePropertySet& set, uint32_t pid, const PointInt32* points, UINT count);
};

}  // namespace txio

#endif
