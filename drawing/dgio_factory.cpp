#include "drawing/dgio_factory.h"

#include <mutex>
#include <new>

#include "drawing/dgio_shape.h"
#include "drawing/drawing_collections.h"
#include "drawing/drawing_group.h"
#include "drawing/inline_pictures.h"
#include "drawing/path_parser.h"
#include "drawing/picture_bullets.h"
#include "drawing/shape_format.h"
#include "drawing/text_boxes.h"
#include "model/object_base.h"
#include "platform/ufx/fake_unknown.h"
#include "platform/ufx/ufx12.h"

namespace txio {

namespace {

// A new object of T with count 1 through out; E_OUTOFMEMORY, with null stored, when there is no memory.
template <class T, class I>
HRESULT MakeObject(I** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = new (std::nothrow) T();
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

class CDgioFactory final : public ufx::KFakeUnknown<DgioFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateLBFromStream(DgioLockBuffer** ppLB, IStream* stream, ULARGE_INTEGER uliOffset,
                                                 UINT cbSize) override {
        return _XCreateLBFromStream(ppLB, stream, &uliOffset, cbSize);
    }
    HRESULT STDMETHODCALLTYPE CreateLBFromFile(DgioLockBuffer** ppLB, LPWSTR szFile) override {
        return _XCreateLBFromFile(ppLB, szFile);
    }
    HRESULT STDMETHODCALLTYPE CreateLBFromBuffer(DgioLockBuffer** ppLB, void* pData, UINT cbData) override {
        return _XCreateLBFromBuffer(ppLB, pData, cbData);
    }
    HRESULT STDMETHODCALLTYPE get_ShapeFormat(DgioShapeFormat** out) override {
        return MakeObject<CDgioShapeFormat>(out);
    }
    HRESULT STDMETHODCALLTYPE get_DgioPathUnParser(DgioPathUnParser** out) override {
        return MakeObject<CDgioPathUnParser>(out);
    }
    HRESULT STDMETHODCALLTYPE get_DgioPathParser(DgioPathParser** out) override {
        return MakeObject<CDgioPathParser>(out);
    }
};

CDgioFactory g_factory;

HRESULT GetBlipStore(DocumentModel& model, DgioBlipStore** out) {
    BlipStoreData* pictures = &EnsureDrawingGroup(model).pictures;
    *out = new CDgioBlipStore(pictures, LivenessGuard(model.StoriesToken()));
    return S_OK;
}

HRESULT AddShape(DocumentModel& model, bool group, DgioShape** out) {
    const ShapeRef shape = CreateFloatingShape(model, group);
    if (shape.status == kShapeRefusedNoRoom) return TXIO_E_LIMIT;
    if (shape.shape == nullptr) return E_ACCESSDENIED;
    *out = NewShapeHandle(shape);
    return S_OK;
}

HRESULT AddInlinePicture(DocumentModel& model, uint32_t width, uint32_t height, DgioShape** out) {
    const ShapeRef picture = AddInlinePictureRecord(model, width, height, kFullScale, kFullScale);
    if (picture.shape == nullptr) return TXIO_E_LIMIT;
    *out = NewShapeHandle(picture);
    return S_OK;
}

HRESULT AddInlineShape(DocumentModel& model, uint32_t width, uint32_t height, bool group, DgioShape** out) {
    const ShapeRef shape = AddInlineShapeRecords(model, width, height, group);
    *out = shape.shape != nullptr ? NewShapeHandle(shape) : nullptr;
    return shape.shape != nullptr ? S_OK : E_ACCESSDENIED;
}

constexpr DrawingServices kServices = {&GetBlipStore,           &AddShape,
                                       &AddInlinePicture,       &AddInlineShape,
                                       &EnterShapeTextBox,      &LeaveShapeTextBox,
                                       &NewPictureBullet,       &PictureBulletIndex,
                                       &NewBlipHandle,          &MakeDrawingsCollection,
                                       &MakeEmbShapesCollection};

std::once_flag g_registration;

// Registers the factory when the library loads.
[[maybe_unused]] const bool g_registered = (RegisterDrawingFactory(), true);

}  // namespace

DgioFactory* DrawingFactory() { return &g_factory; }

// Once per process: writers made on several threads at once call it together.
void RegisterDrawingFactory() {
    std::call_once(g_registration, [] {
        SetDgioFactory(&g_factory);
        SetDrawingServices(&kServices);
    });
}

}  // namespace txio
