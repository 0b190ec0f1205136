// IPropertySetStorage and IPropertyStorage over a storage's streams. Each open set holds its stream open
// exclusively and writes the whole stream after every change, so what a caller writes is in the compound
// file at once, however long the set stays open. The document-summary set and the user-defined set share
// one stream (its first and second sections): each keeps the other's section as it found it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/binary/byte_order.h"
#include "platform/storage/com_object.h"
#include "platform/storage/element_objects.h"
#include "platform/storage/property_set_format.h"
#include "txioapi/win/kernel.h"
#include "txioapi/win/propset.h"

namespace txio::storage {
namespace {

// Serves property reads from a parsed copy of the set in memory and sends each change through to
// the stream. PropertySetStorage opens or creates the stream, parses it and hands both to a
// PropertyStorage, which owns the stream from then on. Changes to values and names are made on a
// copy of the current section; Store fits the copy to its code page, swaps it in and has Flush
// write the whole set, so a call that fails halfway changes nothing in memory. ToStored and
// FromStored translate between callers' PROPVARIANTs and stored values.
constexpr DWORD kAccessMask = 3u;

// Must name the same two sets that PropertySetStreamName maps to one stream name; Create relies on
// it to look for an existing stream first.
bool SharedStream(REFFMTID fmtid) {
    return IsEqualGUID(fmtid, FMTID_DocSummaryInformation) || IsEqualGUID(fmtid, FMTID_UserDefinedProperties);
}

// Names compare without regard to case of the ASCII letters.
bool SameName(const std::u16string& a, const OLECHAR* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        char16_t x = a[i], y = static_cast<char16_t>(b[i]);
        // Stops at the end of b before its next character is read, so a shorter b is never
        // overrun.
        if (y == 0) return false;
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
        if (x != y) return false;
    }
    // b must end here too, or "Title" would match "TitleTwo".
    return b[i] == 0;
}

std::u16string FromWide(const OLECHAR* s) {
    std::u16string out;
    if (s != nullptr)
        for (; *s != 0; ++s) out.push_back(static_cast<char16_t>(*s));
    return out;
}

template <class T>
T* TaskCopy(const T* p, size_t n) {
    // One byte is asked for when n is 0, so that null can only mean that memory ran out.
    T* out = static_cast<T*>(CoTaskMemAlloc(n * sizeof(T) + (n == 0 ? 1 : 0)));
    if (out != nullptr && n != 0) std::copy(p, p + n, out);
    return out;
}

LPOLESTR TaskString(const std::u16string& s) {
    auto out = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(OLECHAR)));
    if (out == nullptr) return nullptr;
    for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<OLECHAR>(s[i]);
    out[s.size()] = 0;
    return out;
}

// A string or name that the set's code page cannot convert.
const HRESULT kNoTranslation = HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);

// The code page of the 8-bit strings (VT_LPSTR) callers give and receive: the set's own in a set of an
// 8-bit code page, whose strings pass as the bytes they are; the default code page in a set of code page
// 1200, whose strings are UTF-16.
UINT CallerPage(const PropertySection& sec) { return EightBitSection(sec) ? sec.codePage : CP_ACP; }

// The stored form of a caller's value; STG_E_INVALIDPARAMETER for a type a simple set cannot hold.
HRESULT ToStored(const PROPVARIANT& pv, const PropertySection& sec, PropertyValue* out) {
    const UINT page = CallerPage(sec);
    PropertyValue v;
    v.vt = pv.vt;
    switch (pv.vt) {
        // A null string pointer is stored as an empty string, here and for the two other string
        // types.
        case VT_LPWSTR: v.text = FromWide(pv.pwszVal); break;
        case VT_BSTR:
            // The length comes from the BSTR itself, so nulls inside the string are kept.
            if (pv.bstrVal != nullptr)
                v.text = std::u16string(reinterpret_cast<const char16_t*>(pv.bstrVal), SysStringLen(pv.bstrVal));
            break;
        case VT_LPSTR:
            if (EightBitSection(sec)) {
                // The caller's bytes are of the set's page: kept as they are.
                const char* text = pv.pszVal != nullptr ? pv.pszVal : "";
                v.raw = true;
                // The terminator counts as part of the stored bytes: "abc" becomes four.
                v.bytes.assign(text, text + std::strlen(text) + 1);
                // The text may stay empty when the page does not convert; the bytes alone are
                // enough to store and return the value.
                DecodeCodePageBytes(v.bytes.data(), v.bytes.size(), sec.codePage, &v.text);
            } else if (pv.pszVal != nullptr && pv.pszVal[0] != 0) {
                // Length -1 converts the terminator too: "abc" gives 4, and the resize below drops
                // the last unit again.
                int n = MultiByteToWideChar(page, 0, pv.pszVal, -1, nullptr, 0);
                if (n <= 0) return STG_E_INVALIDPARAMETER;
                std::u16string s(static_cast<size_t>(n), u'\0');
                MultiByteToWideChar(page, 0, pv.pszVal, -1, reinterpret_cast<LPWSTR>(&s[0]), n);
                s.resize(static_cast<size_t>(n - 1));
                v.text = std::move(s);
            }
            break;
        case VT_BLOB:
            if (pv.blob.cbSize != 0 && pv.blob.pBlobData == nullptr) return STG_E_INVALIDPARAMETER;
            v.bytes.assign(pv.blob.pBlobData, pv.blob.pBlobData + pv.blob.cbSize);
            break;
        case VT_CLSID: {
            if (pv.puuid == nullptr) return STG_E_INVALIDPARAMETER;
            const GUID& g = *pv.puuid;
            le::AppendU32(v.bytes, g.Data1);
            le::AppendU16(v.bytes, g.Data2);
            le::AppendU16(v.bytes, g.Data3);
            le::AppendBytes(v.bytes, g.Data4, 8);
            break;
        }
        default: {
            // VT_EMPTY and VT_NULL have size 0 and copy nothing. The string and blob types, for
            // which FixedSize also says 0, were handled above.
            int n = FixedSize(pv.vt);
            if (n < 0) return STG_E_INVALIDPARAMETER;
            // The scalar members of the union start at its first byte, in the machine's (little-endian) order.
            auto p = reinterpret_cast<const uint8_t*>(&pv.cVal);
            v.bytes.assign(p, p + n);
        }
    }
    *out = std::move(v);
    return S_OK;
}

// A caller's copy of a stored value; VT_EMPTY for an opaque one.
HRESULT FromStored(const PropertyValue& v, const PropertySection& sec, PROPVARIANT* out) {
    const UINT page = CallerPage(sec);
    PropVariantInit(out);
    if (v.opaque) return S_OK;
    // Needs no conversion, so even a page the platform cannot convert gives its strings back.
    if (v.raw && v.vt == VT_LPSTR) {
        // The stored bytes up to their terminator, in the set's page.
        size_t n = 0;
        while (n < v.bytes.size() && v.bytes[n] != 0) ++n;
        LPSTR bytes = static_cast<LPSTR>(CoTaskMemAlloc(n + 1));
        if (bytes == nullptr) return E_OUTOFMEMORY;
        std::copy(v.bytes.begin(), v.bytes.begin() + static_cast<ptrdiff_t>(n), bytes);
        bytes[n] = 0;
        out->vt = VT_LPSTR;
        out->pszVal = bytes;
        return S_OK;
    }
    // A BSTR is UTF-16 and needs the decoded text, which such a page does not have.
    if (v.raw && v.vt == VT_BSTR && !CodePageConverts(sec.codePage)) return kNoTranslation;
    // Built aside and copied to out only when complete, so that out is still VT_EMPTY when an
    // allocation fails.
    PROPVARIANT pv;
    PropVariantInit(&pv);
    pv.vt = v.vt;
    switch (v.vt) {
        case VT_LPWSTR:
            pv.pwszVal = TaskString(v.text);
            if (pv.pwszVal == nullptr) return E_OUTOFMEMORY;
            break;
        case VT_BSTR:
            pv.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(v.text.data()),
                                           static_cast<UINT>(v.text.size()));
            if (pv.bstrVal == nullptr) return E_OUTOFMEMORY;
            break;
        case VT_LPSTR: {
            auto wide = reinterpret_cast<LPCWSTR>(v.text.c_str());
            int n = WideCharToMultiByte(page, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            // A conversion that fails still gives an empty string: one byte, set to null before
            // the second call.
            if (n <= 0) n = 1;
            pv.pszVal = static_cast<LPSTR>(CoTaskMemAlloc(static_cast<size_t>(n)));
            if (pv.pszVal == nullptr) return E_OUTOFMEMORY;
            pv.pszVal[0] = 0;
            WideCharToMultiByte(page, 0, wide, -1, pv.pszVal, n, nullptr, nullptr);
            break;
        }
        case VT_BLOB:
            pv.blob.cbSize = static_cast<ULONG>(v.bytes.size());
            pv.blob.pBlobData = TaskCopy(v.bytes.data(), v.bytes.size());
            if (pv.blob.pBlobData == nullptr) return E_OUTOFMEMORY;
            break;
        case VT_CLSID: {
            pv.puuid = static_cast<CLSID*>(CoTaskMemAlloc(sizeof(CLSID)));
            if (pv.puuid == nullptr) return E_OUTOFMEMORY;
            // Both ways in give a VT_CLSID exactly 16 bytes: ParseSection by FixedSize, ToStored
            // field by field.
            const uint8_t* p = v.bytes.data();
            pv.puuid->Data1 = le::LoadU32(p);
            pv.puuid->Data2 = le::LoadU16(p + 4);
            pv.puuid->Data3 = le::LoadU16(p + 6);
            std::copy(p + 8, p + 16, pv.puuid->Data4);
            break;
        }
        // The reverse of ToStored's default case: the little-endian bytes go to the start of the
        // union, and the rest stays as PropVariantInit left it.
        default: std::copy(v.bytes.begin(), v.bytes.end(), reinterpret_cast<uint8_t*>(&pv.cVal));
    }
    *out = pv;
    return S_OK;
}

// One property as Enum saw it. named is kept apart from name because a dictionary entry may hold
// an empty name, which is not the same as none.
struct PropEntry {
    std::u16string name;
    bool named;
    PROPID id;
    VARTYPE vt;
};

// Walks a list made once by Enum, so later changes to the set do not show and the enumerator may
// outlive the PropertyStorage. Clones share the list but each moves its own position.
class PropertyEnum final : public RefCounted<IEnumSTATPROPSTG> {
public:
    PropertyEnum(std::shared_ptr<const std::vector<PropEntry>> entries, size_t position)
        : entries_(std::move(entries)), position_(position) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        return QueryAmong(riid, out, E_POINTER, IID_IEnumSTATPROPSTG);
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, STATPROPSTG* rgelt, ULONG* fetched) override {
        if (rgelt == nullptr || (celt > 1 && fetched == nullptr)) return STG_E_INVALIDPARAMETER;
        ULONG n = 0;
        for (; n < celt && position_ < entries_->size(); ++n, ++position_) {
            const PropEntry& e = (*entries_)[position_];
            rgelt[n].lpwstrName = nullptr;
            if (e.named) {
                rgelt[n].lpwstrName = TaskString(e.name);
                if (rgelt[n].lpwstrName == nullptr) {
                    // Gives back the strings made so far and moves back to where the call began,
                    // so a later Next starts with the same entry.
                    for (ULONG k = 0; k < n; ++k) CoTaskMemFree(rgelt[k].lpwstrName);
                    position_ -= n;
                    return E_OUTOFMEMORY;
                }
            }
            rgelt[n].propid = e.id;
            rgelt[n].vt = e.vt;
        }
        if (fetched != nullptr) *fetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
        size_t left = entries_->size() - position_;
        // Clamped to what is left: Skip(5) with three entries left stops at the end and returns
        // S_FALSE.
        position_ += std::min<size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumSTATPROPSTG** out) override {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = new (std::nothrow) PropertyEnum(entries_, position_);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const std::vector<PropEntry>> entries_;
    size_t position_;
};

// An open set. set_ holds every section of the stream, not just the one at section_, because Flush
// writes them all back.
class PropertyStorage final : public RefCounted<IPropertyStorage>, public PropertyText {
public:
    // Takes over the caller's reference to the stream without adding one; the destructor releases
    // it.
    PropertyStorage(IStream* stream, PropertySetStream set, size_t section, DWORD mode)
        : stream_(stream), set_(std::move(set)), section_(section), mode_(mode) {}
    ~PropertyStorage() override { stream_->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        // PropertyText is a second base with an address of its own, so the pointer is cast to it
        // before it is handed out.
        if (out != nullptr && IsEqualIID(riid, kPropertyTextId)) {
            *out = static_cast<PropertyText*>(this);
            AddRef();
            return S_OK;
        }
        return QueryAmong(riid, out, E_POINTER, IID_IPropertyStorage);
    }
    // Both interfaces share the one count of RefCounted, so the object lives while either is held.
    ULONG STDMETHODCALLTYPE AddRef() override { return RefCounted<IPropertyStorage>::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return RefCounted<IPropertyStorage>::Release(); }

    HRESULT STDMETHODCALLTYPE ReadText(PROPID id, BSTR* out) override {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        auto it = section().values.find(id);
        if (it == section().values.end() || it->second.opaque) return S_FALSE;
        const PropertyValue& v = it->second;
        if (v.vt != VT_LPSTR && v.vt != VT_BSTR && v.vt != VT_LPWSTR) return S_FALSE;
        // A VT_LPWSTR is never raw, so it can be read whatever the page.
        if (v.raw && !CodePageConverts(section().codePage)) return kNoTranslation;
        *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(v.text.data()), static_cast<UINT>(v.text.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE WriteText(const PROPSPEC& spec, LPCWSTR text) override {
        static const WCHAR kEmpty[] = {0};
        PROPVARIANT v;
        PropVariantInit(&v);
        v.vt = VT_LPWSTR;
        v.pwszVal = const_cast<LPWSTR>(text != nullptr ? text : kEmpty);
        std::vector<uint8_t> bytes;
        // Text that the section's page can hold goes in as that page's bytes. Other text goes in
        // as VT_LPWSTR, which is stored as UTF-16 under any page, so the section need not change
        // to code page 1200.
        if (EightBitSection(section()) && EncodeCodePageText(FromWide(v.pwszVal), section().codePage, &bytes)) {
            v.vt = VT_LPSTR;
            // Points into bytes, which must live until WriteMultiple returns; v is therefore never
            // cleared with PropVariantClear.
            v.pszVal = reinterpret_cast<LPSTR>(bytes.data());
        }
        return WriteMultiple(1, &spec, &v, PID_FIRST_USABLE);
    }

    HRESULT STDMETHODCALLTYPE ReadMultiple(ULONG cpspec, const PROPSPEC* rgpspec, PROPVARIANT* rgpropvar) override {
        if (cpspec == 0) return S_FALSE;
        if (rgpspec == nullptr || rgpropvar == nullptr) return STG_E_INVALIDPARAMETER;
        bool any = false;
        for (ULONG i = 0; i < cpspec; ++i) {
            PropVariantInit(&rgpropvar[i]);
            PROPID id = 0;
            // A property that cannot be found leaves VT_EMPTY in its place and does not fail the
            // call.
            if (!Resolve(rgpspec[i], &id)) continue;
            if (id == PID_CODEPAGE) {
                // The code page a reader decodes the set's 8-bit strings with.
                rgpropvar[i].vt = VT_I2;
                // The cast keeps the 16 bits: 65001 arrives as -535, and a reader has to take it
                // back to unsigned.
                rgpropvar[i].iVal = static_cast<SHORT>(section().codePage);
                any = true;
                continue;
            }
            auto it = section().values.find(id);
            if (it == section().values.end() || it->second.opaque) continue;
            HRESULT hr = FromStored(it->second, section(), &rgpropvar[i]);
            if (FAILED(hr)) {
                // Frees the values already handed out, so that a failed call leaves nothing for
                // the caller to free; entry i is still VT_EMPTY.
                for (ULONG k = 0; k < i; ++k) PropVariantClear(&rgpropvar[k]);
                return hr;
            }
            any = true;
        }
        return any ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE WriteMultiple(ULONG cpspec, const PROPSPEC* rgpspec, const PROPVARIANT* rgpropvar,
                                            PROPID propidNameFirst) override {
        if (cpspec == 0) return S_OK;
        if (rgpspec == nullptr || rgpropvar == nullptr) return STG_E_INVALIDPARAMETER;
        if (!writable()) return STG_E_ACCESSDENIED;
        // Everything is checked and converted on this copy, so a bad entry leaves all the earlier
        // ones unwritten too.
        PropertySection next = section();
        for (ULONG i = 0; i < cpspec; ++i) {
            const PROPSPEC& spec = rgpspec[i];
            PROPID id = 0;
            if (spec.ulKind == PRSPEC_PROPID) {
                id = spec.propid;
                // The dictionary and the code page live in fields of the section, not in values;
                // an entry there would stand beside the one SerializeSection writes from those
                // fields.
                if (id == PID_DICTIONARY || id == PID_CODEPAGE || id == 0xFFFFFFFFu) return STG_E_INVALIDPARAMETER;
            } else if (spec.ulKind == PRSPEC_LPWSTR) {
                if (spec.lpwstr == nullptr || spec.lpwstr[0] == 0) return STG_E_INVALIDPARAMETER;
                if (!NamesReadable(next)) return kNoTranslation;
                // Searched in next, so a new name that appears twice in one call gets one id, and
                // the later value wins.
                if (!FindName(next, spec.lpwstr, &id)) {
                    if (propidNameFirst < PID_FIRST_USABLE || propidNameFirst >= PID_LOCALE)
                        return STG_E_INVALIDPARAMETER;
                    // Takes the first id free in both maps, since a name can exist without a
                    // value. Starting from 2 with 2 and 3 taken, the new property gets 4.
                    id = propidNameFirst;
                    while (next.values.count(id) != 0 || next.names.count(id) != 0) ++id;
                    // The search may have climbed past the range that was checked before it.
                    if (id >= PID_LOCALE) return STG_E_INVALIDPARAMETER;
                    next.names[id] = FromWide(spec.lpwstr);
                }
            } else {
                return STG_E_INVALIDPARAMETER;
            }
            PropertyValue v;
            HRESULT hr = ToStored(rgpropvar[i], next, &v);
            if (FAILED(hr)) return hr;
            next.values[id] = std::move(v);
        }
        return Store(std::move(next));
    }

    HRESULT STDMETHODCALLTYPE DeleteMultiple(ULONG cpspec, const PROPSPEC* rgpspec) override {
        if (cpspec == 0) return S_OK;
        if (rgpspec == nullptr) return STG_E_INVALIDPARAMETER;
        if (!writable()) return STG_E_ACCESSDENIED;
        PropertySection next = section();
        for (ULONG i = 0; i < cpspec; ++i) {
            PROPID id = 0;
            if (rgpspec[i].ulKind == PRSPEC_PROPID) {
                id = rgpspec[i].propid;
            } else if (rgpspec[i].ulKind != PRSPEC_LPWSTR || rgpspec[i].lpwstr == nullptr) {
                return STG_E_INVALIDPARAMETER;
            } else if (!NamesReadable(next)) {
                return kNoTranslation;
            } else if (!FindName(next, rgpspec[i].lpwstr, &id)) {
                continue;
            }
            next.values.erase(id);
            // The name goes with the value, or the dictionary would keep an entry for a property
            // that is gone.
            next.names.erase(id);
        }
        return Store(std::move(next));
    }

    HRESULT STDMETHODCALLTYPE ReadPropertyNames(ULONG cpropid, const PROPID* rgpropid, LPOLESTR* names) override {
        if (cpropid == 0) return S_FALSE;
        if (rgpropid == nullptr || names == nullptr) return STG_E_INVALIDPARAMETER;
        if (!NamesReadable(section())) return kNoTranslation;
        bool any = false;
        for (ULONG i = 0; i < cpropid; ++i) {
            names[i] = nullptr;
            auto it = section().names.find(rgpropid[i]);
            if (it == section().names.end()) continue;
            names[i] = TaskString(it->second);
            if (names[i] == nullptr) {
                // Frees and nulls the earlier names, so the caller has nothing to release after a
                // failure.
                for (ULONG k = 0; k < i; ++k) CoTaskMemFree(names[k]), names[k] = nullptr;
                return E_OUTOFMEMORY;
            }
            any = true;
        }
        return any ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE WritePropertyNames(ULONG cpropid, const PROPID* rgpropid,
                                                 const LPOLESTR* names) override {
        if (cpropid == 0) return S_OK;
        if (rgpropid == nullptr || names == nullptr) return STG_E_INVALIDPARAMETER;
        if (!writable()) return STG_E_ACCESSDENIED;
        PropertySection next = section();
        if (!NamesReadable(next)) return kNoTranslation;
        for (ULONG i = 0; i < cpropid; ++i) {
            PROPID other = 0;
            if (rgpropid[i] < PID_FIRST_USABLE || names[i] == nullptr || names[i][0] == 0)
                return STG_E_INVALIDPARAMETER;
            // Names must stay unique apart from case, because FindName settles for the first
            // match. Renaming an id to its own name in other letters is allowed.
            if (FindName(next, names[i], &other) && other != rgpropid[i]) return STG_E_INVALIDPARAMETER;
            next.names[rgpropid[i]] = FromWide(names[i]);
        }
        return Store(std::move(next));
    }

    HRESULT STDMETHODCALLTYPE DeletePropertyNames(ULONG cpropid, const PROPID* rgpropid) override {
        if (cpropid == 0) return S_OK;
        if (rgpropid == nullptr) return STG_E_INVALIDPARAMETER;
        if (!writable()) return STG_E_ACCESSDENIED;
        PropertySection next = section();
        // Works by id and needs no decoding, so unlike its neighbours it does not ask
        // NamesReadable. The values stay.
        for (ULONG i = 0; i < cpropid; ++i) next.names.erase(rgpropid[i]);
        return Store(std::move(next));
    }

    // Every change is already in the stream.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return writable() ? stream_->Commit(STGC_DEFAULT) : S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }

    HRESULT STDMETHODCALLTYPE Enum(IEnumSTATPROPSTG** out) override {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (!NamesReadable(section())) return kNoTranslation;
        auto entries = std::make_shared<std::vector<PropEntry>>();
        for (const auto& kv : section().values) {
            // Ids from PID_LOCALE up are left out; WriteMultiple does not give them to new names
            // either.
            if (kv.first >= PID_LOCALE) continue;
            auto name = section().names.find(kv.first);
            bool named = name != section().names.end();
            entries->push_back({named ? name->second : std::u16string(), named, kv.first, kv.second.vt});
        }
        *out = new (std::nothrow) PropertyEnum(std::move(entries), 0);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // A simple property set keeps no times.
    HRESULT STDMETHODCALLTYPE SetTimes(const FILETIME*, const FILETIME*, const FILETIME*) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override {
        if (!writable()) return STG_E_ACCESSDENIED;
        // The class id belongs to the whole stream, so the other section sharing it sees the
        // change too. It is put back when the write fails.
        CLSID old = set_.clsid;
        set_.clsid = clsid;
        HRESULT hr = Flush();
        if (FAILED(hr)) set_.clsid = old;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATPROPSETSTG* st) override {
        if (st == nullptr) return STG_E_INVALIDPOINTER;
        *st = STATPROPSETSTG{};
        st->fmtid = section().fmtid;
        st->clsid = set_.clsid;
        st->grfFlags = PROPSETFLAG_DEFAULT;
        st->dwOSVersion = set_.osVersion;
        return S_OK;
    }

    // Removes this set's section from its stream; the object is of no further use.
    HRESULT DropSection() {
        // Delete uses this on the user-defined section; the other sections stay and are written
        // back. section_ falls back to 0, as its old index may now lie past the end.
        set_.sections.erase(set_.sections.begin() + static_cast<ptrdiff_t>(section_));
        section_ = 0;
        return Flush();
    }

    // Writes the whole stream as the set now stands.
    HRESULT Flush() {
        std::vector<uint8_t> bytes = SerializePropertySet(set_);
        LARGE_INTEGER zero{};
        HRESULT hr = stream_->Seek(zero, STREAM_SEEK_SET, nullptr);
        ULARGE_INTEGER size;
        size.QuadPart = bytes.size();
        // Cuts off the old tail when the set has shrunk: going from 400 to 300 bytes would
        // otherwise leave 100 stale bytes behind.
        if (SUCCEEDED(hr)) hr = stream_->SetSize(size);
        ULONG written = 0;
        if (SUCCEEDED(hr)) hr = stream_->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        if (SUCCEEDED(hr) && written != bytes.size()) hr = STG_E_MEDIUMFULL;
        return hr;
    }

private:
    PropertySection& section() { return set_.sections[section_]; }
    bool writable() const { return (mode_ & kAccessMask) != STGM_READ; }

    static bool FindName(const PropertySection& sec, const OLECHAR* name, PROPID* id) {
        for (const auto& kv : sec.names) {
            if (SameName(kv.second, name)) {
                *id = kv.first;
                return true;
            }
        }
        return false;
    }
    // Whether the set's names can be read: a set of a page that this platform does not convert has
    // names that only the page could tell.
    static bool NamesReadable(const PropertySection& sec) {
        return sec.names.empty() || !EightBitSection(sec) || CodePageConverts(sec.codePage);
    }
    bool Resolve(const PROPSPEC& spec, PROPID* id) {
        if (spec.ulKind == PRSPEC_PROPID) {
            *id = spec.propid;
            return true;
        }
        // Names that cannot be read count as not found here, so ReadMultiple leaves VT_EMPTY where
        // WriteMultiple returns kNoTranslation.
        return spec.ulKind == PRSPEC_LPWSTR && spec.lpwstr != nullptr && NamesReadable(section()) &&
               FindName(section(), spec.lpwstr, id);
    }
    // The section becomes next once the stream holds it; a failed write leaves the set as it was. A set
    // keeps its code page; a string or name that the page cannot hold turns it into a set of code page
    // 1200, where every string and name keeps its text (kNoTranslation when the old page is not one the
    // platform converts).
    HRESULT Store(PropertySection next) {
        // HoldInCodePage leaves next untouched when it fails, so ToUnicodeSection starts from the
        // same texts. Both must come before Flush, which has no way to report text the page lacks.
        if (!HoldInCodePage(next) && !ToUnicodeSection(next)) return kNoTranslation;
        // After the swap next holds the old section, ready to be swapped back if the write fails.
        std::swap(section(), next);
        HRESULT hr = Flush();
        if (FAILED(hr)) std::swap(section(), next);
        return hr;
    }

    IStream* stream_;
    PropertySetStream set_;
    size_t section_;
    DWORD mode_;
};

// The bytes of a whole stream.
HRESULT ReadWhole(IStream* stream, std::vector<uint8_t>* out) {
    STATSTG st{};
    HRESULT hr = stream->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    // Checked before the resize, and it keeps the size within the ULONG that Read takes.
    if (st.cbSize.QuadPart > 0x7FFFFFFFu) return STG_E_INVALIDHEADER;
    out->resize(static_cast<size_t>(st.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    hr = stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    // An empty stream skips the read and passes with read at 0; ParsePropertySet then turns it
    // down.
    if (SUCCEEDED(hr) && !out->empty()) hr = stream->Read(out->data(), static_cast<ULONG>(out->size()), &read);
    if (SUCCEEDED(hr) && read != out->size()) hr = STG_E_READFAULT;
    return hr;
}

// The number of sections stands for not found, so callers compare with set.sections.size() before
// they use the index.
size_t FindSection(const PropertySetStream& set, REFFMTID fmtid) {
    for (size_t i = 0; i < set.sections.size(); ++i)
        if (IsEqualGUID(set.sections[i].fmtid, fmtid)) return i;
    return set.sections.size();
}

// Opens, creates and deletes the sets of one storage. It holds a reference to the storage but
// keeps no list of open sets, so each open parses the stream anew.
class PropertySetStorage final : public RefCounted<IPropertySetStorage> {
public:
    explicit PropertySetStorage(IStorage* storage) : storage_(storage) { storage_->AddRef(); }
    ~PropertySetStorage() override { storage_->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out != nullptr && IsEqualIID(riid, IID_IStorage)) return storage_->QueryInterface(riid, out);
        return QueryAmong(riid, out, E_POINTER, IID_IPropertySetStorage);
    }

    HRESULT STDMETHODCALLTYPE Create(REFFMTID fmtid, const CLSID* pclsid, DWORD grfFlags, DWORD grfMode,
                                     IPropertyStorage** out) override {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (grfFlags != PROPSETFLAG_DEFAULT) return STG_E_INVALIDFLAG;
        if ((grfMode & STGM_SHARE_EXCLUSIVE) != STGM_SHARE_EXCLUSIVE || (grfMode & kAccessMask) == STGM_READ)
            return STG_E_INVALIDFLAG;
        std::u16string name = PropertySetStreamName(fmtid);
        PropertySection fresh;
        fresh.fmtid = fmtid;
        IStream* stream = nullptr;
        PropertySetStream set;
        size_t index = 0;
        // Only a shared stream may already hold the other set, so only it is opened first, and
        // without STGM_CREATE, which is no flag for opening. For the rest STG_E_FILENOTFOUND leads
        // straight to CreateStream.
        HRESULT hr = SharedStream(fmtid) ? storage_->OpenStream(W(name), nullptr, grfMode & ~STGM_CREATE, 0, &stream)
                                         : STG_E_FILENOTFOUND;
        if (SUCCEEDED(hr)) {
            // The other set of the shared stream stays; this one is made anew.
            std::vector<uint8_t> bytes;
            hr = ReadWhole(stream, &bytes);
            if (SUCCEEDED(hr) && !ParsePropertySet(bytes.data(), bytes.size(), &set)) set = PropertySetStream{};
            if (SUCCEEDED(hr)) {
                // Making the set again over an existing section takes STGM_CREATE; without it the
                // call fails and the stream stays as it is.
                index = FindSection(set, fmtid);
                if (index < set.sections.size() && (grfMode & STGM_CREATE) == 0) hr = STG_E_FILEALREADYEXISTS;
            }
            if (FAILED(hr)) {
                stream->Release();
                return hr;
            }
        } else if (hr == STG_E_FILENOTFOUND) {
            hr = storage_->CreateStream(W(name), grfMode, 0, 0, &stream);
            if (FAILED(hr)) return hr;
        } else {
            return hr;
        }
        if (pclsid != nullptr) set.clsid = *pclsid;
        if (IsEqualGUID(fmtid, FMTID_UserDefinedProperties) &&
            (set.sections.empty() || !IsEqualGUID(set.sections[0].fmtid, FMTID_DocSummaryInformation))) {
            // The user-defined section is only ever the second, after a document-summary section.
            PropertySection first;
            first.fmtid = FMTID_DocSummaryInformation;
            set.sections.insert(set.sections.begin(), std::move(first));
        }
        // Looked up again, as inserting the first section shifts the others. When the set is new,
        // index equals the number of sections, which is where push_back puts it.
        index = FindSection(set, fmtid);
        if (index < set.sections.size()) {
            set.sections[index] = std::move(fresh);
        } else {
            set.sections.push_back(std::move(fresh));
        }
        auto ps = new (std::nothrow) PropertyStorage(stream, std::move(set), index, grfMode);
        if (ps == nullptr) {
            // Ownership of the stream passes only with a finished object: here it is released by
            // hand, while below ps->Release() does it.
            stream->Release();
            return E_OUTOFMEMORY;
        }
        // Writes at once, so that the stream holds a complete set even if the caller never writes
        // a property.
        hr = ps->Flush();
        if (FAILED(hr)) {
            ps->Release();
            return hr;
        }
        *out = ps;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Open(REFFMTID fmtid, DWORD grfMode, IPropertyStorage** out) override {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if ((grfMode & STGM_SHARE_EXCLUSIVE) != STGM_SHARE_EXCLUSIVE || (grfMode & STGM_CREATE) != 0)
            return STG_E_INVALIDFLAG;
        PropertyStorage* ps = nullptr;
        HRESULT hr = OpenExisting(fmtid, grfMode, &ps);
        if (SUCCEEDED(hr)) *out = ps;
        return hr;
    }

    // The summary and other sets are their own streams; the document-summary set takes the user-defined
    // set, stored inside its stream, with it.
    HRESULT STDMETHODCALLTYPE Delete(REFFMTID fmtid) override {
        if (!IsEqualGUID(fmtid, FMTID_UserDefinedProperties))
            return storage_->DestroyElement(W(PropertySetStreamName(fmtid)));
        PropertyStorage* ps = nullptr;
        // The stream also holds the document-summary section, so it is opened and rewritten
        // without this one instead of destroyed.
        HRESULT hr = OpenExisting(fmtid, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &ps);
        if (FAILED(hr)) return hr;
        hr = ps->DropSection();
        ps->Release();
        return hr;
    }

    // Nothing in this system lists the sets of a storage.
    HRESULT STDMETHODCALLTYPE Enum(IEnumSTATPROPSETSTG** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOTIMPL;
    }

private:
    // The pointer is good only while s lives; a temporary passed here lasts until the call it is
    // written in ends.
    static const OLECHAR* W(const std::u16string& s) { return reinterpret_cast<const OLECHAR*>(s.c_str()); }

    // The set of fmtid as its stream now holds it; STG_E_FILENOTFOUND when the stream has no such section.
    HRESULT OpenExisting(REFFMTID fmtid, DWORD mode, PropertyStorage** out) {
        IStream* stream = nullptr;
        HRESULT hr = storage_->OpenStream(W(PropertySetStreamName(fmtid)), nullptr, mode, 0, &stream);
        if (FAILED(hr)) return hr;
        std::vector<uint8_t> bytes;
        PropertySetStream set;
        hr = ReadWhole(stream, &bytes);
        if (SUCCEEDED(hr) && !ParsePropertySet(bytes.data(), bytes.size(), &set)) hr = STG_E_INVALIDHEADER;
        size_t index = FindSection(set, fmtid);
        // An earlier failure is kept: with nothing parsed the index is 0 and equals the empty
        // count, which would otherwise turn it into not found.
        if (SUCCEEDED(hr) && index == set.sections.size()) hr = STG_E_FILENOTFOUND;
        if (FAILED(hr)) {
            // No object owns the stream yet, so each way out must release it.
            stream->Release();
            return hr;
        }
        *out = new (std::nothrow) PropertyStorage(stream, std::move(set), index, mode);
        if (*out == nullptr) {
            stream->Release();
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    IStorage* storage_;
};

}  // namespace

// The new object's first reference goes to the caller. storage must not be null, as the
// constructor adds a reference to it at once.
HRESULT MakePropertySetStorage(IStorage* storage, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    auto p = new (std::nothrow) PropertySetStorage(storage);
    if (p == nullptr) return E_OUTOFMEMORY;
    *out = static_cast<IPropertySetStorage*>(p);
    return S_OK;
}

}  // namespace txio::storage
