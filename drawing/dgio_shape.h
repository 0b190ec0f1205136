// CDgioShape: the host's handle on one shape of the drawing model. Handles are counted objects over a
// ShapeRef and never own the shape; several may name one shape. A handle over no record (an empty
// navigation result) answers Good 0 and refuses the rest. The shape records end with the document's
// stories (the end of the save, or the writer's end): from then on a handle a host still holds is a
// handle over no record.
#ifndef TXIO_DRAWING_DGIO_SHAPE_H
#define TXIO_DRAWING_DGIO_SHAPE_H

#include <cstdint>

#include "drawing/drawing_model.h"
#include "drawing/stored_property_table.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/dgio_interfaces.h"

namespace txio {

class CDgioShape final : public CDgioBase<DgioShapeEx> {
public:
    static constexpr uint32_t kNoStory = 8;

    CDgioShape(const ShapeRef& ref, bool sizeKnown, LONG width, LONG height, bool cpKnown, LONG cp, uint32_t storyType);
    ~CDgioShape() override;

    // PrivateImplIID answers the address of the handle's ShapeRef, without a reference; DgioShape too.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE get_Id(UINT* spid) override;
    HRESULT STDMETHODCALLTYPE get_DrawingId(UINT* dgid) override;
    HRESULT STDMETHODCALLTYPE put_AsOle(LONG fOle) override { return PutFlag(shape_flags::kOleShape, fOle); }
    HRESULT STDMETHODCALLTYPE put_AsConnector(LONG f) override { return PutFlag(shape_flags::kConnector, f); }
    // Connector rules live in the shape's own drawing, whatever story is current; an inline picture,
    // which belongs to no drawing, has none (E_ACCESSDENIED).
    HRESULT STDMETHODCALLTYPE put_Rule(_TxipFConnectorRule* rule) override;
    HRESULT STDMETHODCALLTYPE get_Rule(_TxipFConnectorRule* rule) override;
    HRESULT STDMETHODCALLTYPE put_FlipHorizontal(LONG f) override { return PutFlag(shape_flags::kFlipH, f); }
    HRESULT STDMETHODCALLTYPE put_FlipVertical(LONG f) override { return PutFlag(shape_flags::kFlipV, f); }
    HRESULT STDMETHODCALLTYPE get_ShapeType(DgioShapeType* spt) override;
    HRESULT STDMETHODCALLTYPE put_ShapeType(DgioShapeType spt) override;
    HRESULT STDMETHODCALLTYPE put_ZOrder(LONG zOrder) override;
    void* STDMETHODCALLTYPE get_Document() override;
    LONG STDMETHODCALLTYPE IsBackgroundShape() override { return FlagBit(shape_flags::kBackground); }
    // TXIO_E_LIMIT, with nothing changed, for a primary set that leaves no room for the two entries the
    // save adds to a shape in a text-box chain; E_INVALIDARG, with nothing changed, for a format that
    // names a picture of another document's store.
    HRESULT STDMETHODCALLTYPE put_format(DgioShapeFormat* format) override;
    LONG STDMETHODCALLTYPE IsChildShape() override { return FlagBit(shape_flags::kChild); }
    LONG STDMETHODCALLTYPE Good() override { return Live().shape != nullptr ? 1 : 0; }
    // E_FAIL, with nothing changed, for a floating shape: its anchor is its entry in the story's anchors.
    HRESULT STDMETHODCALLTYPE put_ChildAnchor(RECT anchor) override;
    // E_FAIL unless the shape has a child anchor.
    HRESULT STDMETHODCALLTYPE get_ChildAnchor(RECT* anchor) override;
    // E_FAIL, with nothing changed, unless the shape is floating (a child of a group or an inline
    // picture has no FSPA to take the rectangle).
    HRESULT STDMETHODCALLTYPE put_TxClientAnchor(TxioShapeAnchor* anchor) override;
    LONG STDMETHODCALLTYPE HasTextBox() override;
    LONG STDMETHODCALLTYPE GetTextBoxTextStart() override;
    LONG STDMETHODCALLTYPE HasPrevShape() override;
    LONG STDMETHODCALLTYPE HasNextShape() override;
    // Links this shape to the next one both ways, unlinking the shape this one led to before and the
    // shape that led to the next one. E_INVALIDARG, with nothing changed, for a shape of another drawing
    // and for a link that would close a loop (the next shape comes before this one in its chain).
    HRESULT STDMETHODCALLTYPE put_NextShape(DgioShape* next) override;
    LONG STDMETHODCALLTYPE IsGroupShape() override { return FlagBit(shape_flags::kGroup); }
    HRESULT STDMETHODCALLTYPE get_ChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE NewShape(LONG fGroupShape, DgioShape** shape) override;
    HRESULT STDMETHODCALLTYPE put_CoordinateSystem(RECT rc) override;
    HRESULT STDMETHODCALLTYPE get_ChildShape(UINT spid, DgioShape** shape) override;
    HRESULT STDMETHODCALLTYPE get_AtChildShape(LONG Index, DgioShape** shape) override;
    HRESULT STDMETHODCALLTYPE get_AsOle(LONG* f) override { return GetFlag(shape_flags::kOleShape, f); }
    HRESULT STDMETHODCALLTYPE get_AsConnector(LONG* f) override { return GetFlag(shape_flags::kConnector, f); }
    HRESULT STDMETHODCALLTYPE get_FlipHorizontal(LONG* f) override { return GetFlag(shape_flags::kFlipH, f); }
    HRESULT STDMETHODCALLTYPE get_FlipVertical(LONG* f) override { return GetFlag(shape_flags::kFlipV, f); }
    HRESULT STDMETHODCALLTYPE get_ZOrder(LONG* zOrder) override;
    // A view of the shape's tables as they are now: the same object as the last call while the tables
    // did not change, a new one after a put_format (a view made before keeps showing the earlier tables).
    HRESULT STDMETHODCALLTYPE get_format(DgioShapeFormatRo** format) override;
    HRESULT STDMETHODCALLTYPE get_PrevShape(DgioShape** shape) override;
    HRESULT STDMETHODCALLTYPE get_NextShape(DgioShape** shape) override;
    HRESULT STDMETHODCALLTYPE get_TxClientAnchor(TxioShapeAnchor* anchor) override;
    HRESULT STDMETHODCALLTYPE get_CoordinateSystem(RECT* rc) override;
    HRESULT STDMETHODCALLTYPE get_Width(LONG* width) override;
    // The real and original sizes are read from the record at each call (scales, and the crops of the
    // primary table); E_FAIL with the handle's width or height where they are unknown.
    HRESULT STDMETHODCALLTYPE get_RealWidth(double* width) override;
    HRESULT STDMETHODCALLTYPE get_Height(LONG* height) override;
    HRESULT STDMETHODCALLTYPE get_RealHeight(double* height) override;
    HRESULT STDMETHODCALLTYPE get_ShapeSubDocType(TxioSubDocumentType* type) override;
    HRESULT STDMETHODCALLTYPE get_OriginalWidth(double* width) override;
    HRESULT STDMETHODCALLTYPE get_OriginalHeight(double* height) override;
    HRESULT STDMETHODCALLTYPE get_cp(LONG* cp) override;

    const ShapeRef& ref() const { return Live(); }

private:
    // The shape the handle names, or none once the document's records are gone.
    const ShapeRef& Live() const;
    HRESULT PutFlag(uint32_t bit, LONG value);
    HRESULT GetFlag(uint32_t bit, LONG* out);
    LONG FlagBit(uint32_t bit) const;
    GroupShapeRecord* Group() const;
    // The 16.16 sizes of the record now, 0 where unknown (no record, no size).
    FixedSize RealSize() const;
    FixedSize OriginalSize() const;
    // The drawing that holds the shape's connector rules: its own, none for an inline picture.
    DrawingRecord* RuleDrawing() const;

    // The view get_format made last, and the tables it was made over.
    DgioShapeFormatRo* formatRo_ = nullptr;
    const uint8_t* formatPrimary_ = nullptr;
    const uint8_t* formatTertiary_ = nullptr;
    bool relationsSet_ = false;
    uint32_t posrelh_ = 2;
    uint32_t posrelv_ = 2;
    bool cpKnown_;
    LONG cp_;
    LONG width_;
    LONG height_;
    bool sizeKnown_;
    uint32_t storyType_;
    mutable ShapeRef ref_;
    LivenessGuard alive_;
};

// A new handle (count 1) with size and position unknown and no story.
CDgioShape* NewShapeHandle(const ShapeRef& ref);
// Stores a new handle over ref in out; E_INVALIDARG for a null out.
HRESULT HandOutShape(const ShapeRef& ref, DgioShape** out);

}  // namespace txio

#endif
