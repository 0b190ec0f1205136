// What libtxioplatform offers the layers above it beyond the Windows services of its public headers
// (txioapi/win/): the one header of the platform's own sources that those layers include
// (tests/layers/check_includes.py refuses any other of platform/win/ and platform/storage/ there).
//   - CountedObject, the reference counting of every object handed out over an interface;
//   - Utf8Of, UTF-8 text of UTF-16 units, and the civil-date arithmetic of the date conversions;
//   - the private interface ids (private_ids.def), and storage::PropertyText, which a property set of
//     the platform answers to kPropertyTextId.
#ifndef TXIO_PLATFORM_EXTENSIONS_EXTENSIONS_H
#define TXIO_PLATFORM_EXTENSIONS_EXTENSIONS_H

#include "platform/win/civil_date.h"
#include "platform/win/counted_object.h"
#include "platform/win/utf8.h"
#include "txioapi/win/propset.h"

namespace txio {

#define TXIO_PRIVATE_ID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};
#include "platform/extensions/private_ids.def"

namespace storage {

// What a property set of this platform answers beyond IPropertyStorage, to QueryInterface with
// kPropertyTextId. (IPropertyStorage hands a VT_LPSTR of a set of code page 1200 out in the default code
// page, which may not hold it.)
struct PropertyText : IUnknown {
    // S_OK and the text; S_FALSE, with null, when the set has no such property or it is no string;
    // HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION) when its page is not one the platform converts.
    virtual HRESULT STDMETHODCALLTYPE ReadText(PROPID id, BSTR* out) = 0;
    // Writes the text as a string property (a name given by spec takes the next free id from
    // PID_FIRST_USABLE) in the set's own form: in a set of an 8-bit code page a VT_LPSTR of that page
    // when the page holds the text exactly, else a VT_LPWSTR; in a set of code page 1200 a VT_LPWSTR. The
    // set keeps its code page (see WriteMultiple for a name the page cannot hold).
    virtual HRESULT STDMETHODCALLTYPE WriteText(const PROPSPEC& spec, LPCWSTR text) = 0;
};

}  // namespace storage
}  // namespace txio

#endif
