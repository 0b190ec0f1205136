// The base templates of every object the library hands to a host.
//
// CTxioBase<T> implements a document interface T (derived from TxioBase), CDgioBase<T> a drawing
// interface (derived from DgioBase), and CUnknownBase<T> an interface derived from IUnknown alone. Each
// is a CountedObject (platform/extensions/extensions.h) used on one thread at a time: it counts references
// from 1, answers QueryInterface for T, its base interface and IUnknown, and deletes itself when the
// count reaches 0.
//
// ufx::KFakeUnknown<I> makes uncounted objects: the static factories (over their interface) and the
// facades embedded in the document (over CTxioBase<T>, so they keep the factory getters).
#ifndef TXIO_MODEL_OBJECT_BASE_H
#define TXIO_MODEL_OBJECT_BASE_H

#include <cstdint>
#include <type_traits>

#include "platform/ufx/fake_unknown.h"
#include "platform/extensions/extensions.h"
#include "txioapi/txio_base.h"

// The static factories. get_Factory and get_DgioFactory hand out these addresses. The drawing factory
// belongs to the drawing layer, which registers it with SetDgioFactory before the first document is
// made; until one is registered the getters hand out null.
TxioFactory* TheTxioFactory();
DgioFactory* TheDgioFactory();
void SetDgioFactory(DgioFactory* factory);

namespace txio {
class DocumentModel;
struct BlipRecord;
}  // namespace txio
struct DgioBlip;
struct DgioBlipStore;
struct DgioShape;
struct TxioPictureBullet;
struct TxioDrawings;
struct TxioEmbShapes;

// What the drawing layer does for the document facade, registered with its factory; null until then.
struct DrawingServices {
    // A new handle (count 1) on the document's picture store, made on first use.
    HRESULT (*getBlipStore)(txio::DocumentModel& model, DgioBlipStore** out);
    // A floating shape or group at the current position, with a new handle; E_ACCESSDENIED in a story
    // that takes no floating shapes.
    HRESULT (*addShape)(txio::DocumentModel& model, bool group, DgioShape** out);
    // An inline picture character at the current position, with a new handle; TXIO_E_LIMIT at the text
    // limit.
    HRESULT (*addInlinePicture)(txio::DocumentModel& model, uint32_t width, uint32_t height, DgioShape** out);
    // The floating shape and inline picture inside an inline shape's field, with a handle on the floating
    // shape; E_ACCESSDENIED, with only the picture written, in a story that takes no floating shapes.
    HRESULT (*addInlineShape)(txio::DocumentModel& model, uint32_t width, uint32_t height, bool group, DgioShape** out);
    // Text boxes: the shape's box opened in its text-box story, and the open one ended.
    HRESULT (*enterTextBox)(txio::DocumentModel& model, DgioShape* shape);
    HRESULT (*leaveTextBox)(txio::DocumentModel& model);
    // Picture bullets: a picture of the document's store registered as one, with a new bullet handle
    // (E_INVALIDARG for a picture handle over no picture or over one of another document); the 1-based
    // bullet index of a picture (0 when it is none; E_INVALIDARG as before); a new picture handle
    // (count 1) over a picture record of the model's store.
    HRESULT (*newPictureBullet)(txio::DocumentModel& model, DgioBlip* blip, TxioPictureBullet** out);
    HRESULT (*pictureBulletIndex)(txio::DocumentModel& model, DgioBlip* blip, uint32_t* index);
    HRESULT (*newBlipHandle)(txio::DocumentModel& model, txio::BlipRecord* record, DgioBlip** out);
    // A story view's collections of floating shapes (main or header/footer story) and inline shapes, new
    // with one reference; E_FAIL when the story has no drawing or the document no inline shape.
    HRESULT (*getDrawings)(txio::DocumentModel& model, uint32_t storyType, TxioDrawings** out);
    HRESULT (*getEmbShapes)(txio::DocumentModel& model, uint32_t storyType, TxioEmbShapes** out);
};
const DrawingServices* TheDrawingServices();
void SetDrawingServices(const DrawingServices* services);

namespace txio {

// An interface derived from IUnknown alone (TxioFileWriter, DgioLockBuffer).
template <class T>
using CUnknownBase = CountedObject<T, ULONG, &TxioInterfaceId<T>::iid()>;

template <class T>
class CTxioBase : public CountedObject<T, ULONG, &TxioInterfaceId<T>::iid(), &IID_TxioBase> {
    static_assert(std::is_base_of_v<TxioBase, T>, "CTxioBase implements a TxioBase interface");

public:
    HRESULT STDMETHODCALLTYPE get_Factory(TxioFactory** prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = TheTxioFactory();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DgioFactory(DgioFactory** prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = TheDgioFactory();
        return S_OK;
    }
};

template <class T>
class CDgioBase : public CountedObject<T, ULONG, &TxioInterfaceId<T>::iid(), &IID_DgioBase> {
    static_assert(std::is_base_of_v<DgioBase, T>, "CDgioBase implements a DgioBase interface");

public:
    HRESULT STDMETHODCALLTYPE get_Factory(DgioFactory** prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = TheDgioFactory();
        return S_OK;
    }
};

// Queries p for PrivateImplIID and returns the internal record it answers, or null for an object of
// another implementation. No reference is taken. p must not be null.
void* GetPrivateImpl(IUnknown* p);

template <class Record>
Record* GetPrivateRecord(IUnknown* p) {
    return static_cast<Record*>(GetPrivateImpl(p));
}

struct BlipRecord;

// The picture record behind a picture handle of this library: the handle answers PrivateImplIID with the
// address of its record slot. Stores null in out for a foreign handle or a handle without a record.
void GetBlipRecord(BlipRecord** out, IUnknown* blip);

// One counted reference on an interface pointer, or null.
template <class I>
class InterfaceHolder {
public:
    InterfaceHolder() = default;
    InterfaceHolder(const InterfaceHolder&) = delete;
    InterfaceHolder& operator=(const InterfaceHolder&) = delete;
    ~InterfaceHolder() {
        if (p_ != nullptr) p_->Release();
    }
    I* get() const { return p_; }
    // Detaches the held pointer without releasing it.
    I* detach() {
        I* p = p_;
        p_ = nullptr;
        return p;
    }
    // The slot an operation that hands out a reference fills; it must be empty.
    I** put() { return &p_; }
    // Takes over a reference the caller already owns.
    void attach(I* p) {
        I* old = p_;
        p_ = p;
        if (old != nullptr) old->Release();
    }

    template <class J>
    friend J* AssignInterface(InterfaceHolder<J>& slot, J* p);

private:
    I* p_ = nullptr;
};

// Holds p with a new reference (taken before the old one is released, so assigning the held pointer
// leaves its count unchanged) and returns p.
template <class I>
I* AssignInterface(InterfaceHolder<I>& slot, I* p) {
    if (p != nullptr) p->AddRef();
    if (slot.p_ != nullptr) slot.p_->Release();
    slot.p_ = p;
    return p;
}

}  // namespace txio

#endif
