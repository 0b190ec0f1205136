// The two base interfaces of TxioApiLib and the private implementation id, with the lock buffer of the
// platform headers (txioapi/win/lock_buffer.h).
#ifndef TXIOAPI_TXIO_BASE_H
#define TXIOAPI_TXIO_BASE_H

#include "txioapi/win/com.h"
#include "txioapi/win/lock_buffer.h"

// Asked of this library's own objects, QueryInterface with this id answers the object's internal record
// without taking a reference. No interface of the type library has it.
TXIO_DEFINE_GUID(PrivateImplIID, 0x3E39A866, 0x771B, 0x4E90, 0x8B, 0x58, 0xB8, 0x62, 0x77, 0x1E, 0x41, 0x1F);

TXIO_DEFINE_GUID(IID_TxioBase, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF);
TXIO_DEFINE_GUID(IID_DgioBase, 0xD0382388, 0xBF85, 0x0000, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF);

#ifdef __cplusplus
// The IID of an interface type, for templates: TxioInterfaceId<TxioDocument>::iid() is IID_TxioDocument.
template <class T>
struct TxioInterfaceId;
#define TXIO_INTERFACE_ID(T, IID_NAME)                         \
    template <>                                                \
    struct TxioInterfaceId<T> {                                \
        static constexpr const IID& iid() { return IID_NAME; } \
    }

struct TxioFactory;
struct DgioFactory;

struct DgioBase : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Factory(DgioFactory** prop) = 0;
};

struct TxioBase : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Factory(TxioFactory** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DgioFactory(DgioFactory** prop) = 0;
};

TXIO_INTERFACE_ID(IUnknown, IID_IUnknown);
TXIO_INTERFACE_ID(TxioBase, IID_TxioBase);
TXIO_INTERFACE_ID(DgioBase, IID_DgioBase);
TXIO_INTERFACE_ID(DgioLockBuffer, IID_DgioLockBuffer);
#endif

#endif
