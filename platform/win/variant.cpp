// VARIANT and PROPVARIANT: initialisation, clearing and copying of the types the library stores.
//
// Clearing frees what the variant owns: a BSTR, task memory behind LPSTR, LPWSTR, BLOB and CLSID (for a
// PROPVARIANT), and one reference of an interface pointer. Arrays, vectors and records are not handled:
// those answer DISP_E_BADVARTYPE (VARIANT) or STG_E_INVALIDPARAMETER (PROPVARIANT) and stay untouched.
#include "txioapi/win/oleauto.h"
#include "txioapi/win/storage.h"

#include <cstring>

namespace {

// The types whose value is held entirely in the union.
bool is_scalar(VARTYPE vt) {
    // The match is on the whole vt, so a type carrying a flag, such as VT_ARRAY | VT_I4, falls to
    // the default and is not taken for a plain VT_I4.
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_ERROR:
        case VT_BOOL:
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
        case VT_DECIMAL: return true;
        default: return false;
    }
}

// Equality rather than a mask keeps VT_BYREF | VT_UNKNOWN out, so a pointer to an interface
// pointer never has Release called on it.
bool is_interface(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

// A by-reference variant points at a value it does not own.
bool is_byref(VARTYPE vt) { return (vt & VT_BYREF) != 0 && (vt & VT_ARRAY) == 0; }

// Copies count elements bit by bit into a block the caller must free with CoTaskMemFree.
// CoTaskMemAlloc turns a zero size into one byte, so null means out of memory even when count is
// 0.
template <class T>
T* task_copy(const T* src, size_t count) {
    auto* p = static_cast<T*>(CoTaskMemAlloc(count * sizeof(T)));
    if (p != nullptr && count != 0) std::memcpy(p, src, count * sizeof(T));
    return p;
}

}  // namespace

// Frees nothing and leaves the union as it was, so it suits fresh storage; a variant that owns
// something goes through VariantClear.
void VariantInit(VARIANTARG* pvarg) {
    if (pvarg == nullptr) return;
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
    if (pvarg == nullptr) return E_INVALIDARG;
    VARTYPE vt = pvarg->vt;
    if (vt == VT_BSTR) {
        SysFreeString(pvarg->bstrVal);
    } else if (is_interface(vt)) {
        if (pvarg->punkVal != nullptr) pvarg->punkVal->Release();
    } else if (!is_scalar(vt) && !is_byref(vt)) {
        return DISP_E_BADVARTYPE;
    }
    // Zeroing sets vt to VT_EMPTY and drops the stale pointer, so a second clear finds nothing to
    // free.
    std::memset(pvarg, 0, sizeof *pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
    // Without this return, clearing the destination would free the very value being copied.
    if (pvargDest == pvargSrc) return S_OK;
    VARTYPE vt = pvargSrc->vt;
    if (!is_scalar(vt) && !is_byref(vt) && !is_interface(vt) && vt != VT_BSTR) return DISP_E_BADVARTYPE;
    VARIANT copy = *pvargSrc;
    if (vt == VT_BSTR && pvargSrc->bstrVal != nullptr) {
        // Copying by byte length keeps embedded nulls: a BSTR of 'a', null, 'b' is copied as 6
        // bytes rather than stopping after the first unit.
        copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                             SysStringByteLen(pvargSrc->bstrVal));
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    }
    // The old value goes only once the duplicate string exists, so running out of memory leaves
    // the destination as it was.
    HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        // The destination was refused and nothing else holds the duplicate yet. An interface needs
        // no such undoing, because its reference is added after this point.
        if (vt == VT_BSTR) SysFreeString(copy.bstrVal);
        return hr;
    }
    if (is_interface(vt) && copy.punkVal != nullptr) copy.punkVal->AddRef();
    *pvargDest = copy;
    return S_OK;
}

void PropVariantInit(PROPVARIANT* pvar) {
    if (pvar != nullptr) std::memset(pvar, 0, sizeof *pvar);
}

// Null counts as success here, whereas VariantClear answers E_INVALIDARG.
HRESULT PropVariantClear(PROPVARIANT* pvar) {
    if (pvar == nullptr) return S_OK;
    switch (pvar->vt) {
        case VT_BSTR: SysFreeString(pvar->bstrVal); break;
        case VT_LPSTR: CoTaskMemFree(pvar->pszVal); break;
        case VT_LPWSTR: CoTaskMemFree(pvar->pwszVal); break;
        case VT_BLOB: CoTaskMemFree(pvar->blob.pBlobData); break;
        case VT_CLSID: CoTaskMemFree(pvar->puuid); break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (pvar->punkVal != nullptr) pvar->punkVal->Release();
            break;
        // is_scalar does not list VT_FILETIME, so without this case the default would reject it,
        // though it owns nothing.
        case VT_FILETIME: break;
        default:
            if (!is_scalar(pvar->vt) && !is_byref(pvar->vt)) return STG_E_INVALIDPARAMETER;
    }
    std::memset(pvar, 0, sizeof *pvar);
    return S_OK;
}

// Like the system's, the copy overwrites pvarDest without clearing it first.
HRESULT PropVariantCopy(PROPVARIANT* pvarDest, const PROPVARIANT* pvarSrc) {
    if (pvarDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
    // The cases below replace the owned pointers in this local copy. pvarDest is written only at
    // the end, so every failure leaves it unchanged.
    PROPVARIANT copy = *pvarSrc;
    switch (pvarSrc->vt) {
        case VT_BSTR:
            if (pvarSrc->bstrVal != nullptr) {
                copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvarSrc->bstrVal),
                                                     SysStringByteLen(pvarSrc->bstrVal));
                if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
            }
            break;
        case VT_LPSTR:
            if (pvarSrc->pszVal != nullptr) {
                copy.pszVal = task_copy(pvarSrc->pszVal, std::strlen(pvarSrc->pszVal) + 1);
                if (copy.pszVal == nullptr) return E_OUTOFMEMORY;
            }
            break;
        case VT_LPWSTR:
            if (pvarSrc->pwszVal != nullptr) {
                // The count is in WCHAR units, not bytes: for u"abc" n ends at 3 and four units
                // are copied, terminator included.
                size_t n = 0;
                while (pvarSrc->pwszVal[n] != 0) ++n;
                copy.pwszVal = task_copy(pvarSrc->pwszVal, n + 1);
                if (copy.pwszVal == nullptr) return E_OUTOFMEMORY;
            }
            break;
        case VT_BLOB:
            if (pvarSrc->blob.pBlobData != nullptr) {
                // A non-null blob with cbSize 0 still gets its own block, which PropVariantClear
                // later frees.
                copy.blob.pBlobData = task_copy(pvarSrc->blob.pBlobData, pvarSrc->blob.cbSize);
                if (copy.blob.pBlobData == nullptr) return E_OUTOFMEMORY;
            }
            break;
        case VT_CLSID:
            if (pvarSrc->puuid != nullptr) {
                copy.puuid = task_copy(pvarSrc->puuid, 1);
                if (copy.puuid == nullptr) return E_OUTOFMEMORY;
            }
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (copy.punkVal != nullptr) copy.punkVal->AddRef();
            break;
        case VT_FILETIME: break;
        default:
            // A by-reference value keeps the source's pointer, so both variants refer to the same
            // storage and neither frees it.
            if (!is_scalar(pvarSrc->vt) && !is_byref(pvarSrc->vt)) return STG_E_INVALIDPARAMETER;
    }
    *pvarDest = copy;
    return S_OK;
}
