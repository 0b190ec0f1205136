#include "crypt/crypter.h"

#include "crypt/element_modes.h"
#include "platform/ufx/ufx12.h"

namespace txio {

using namespace element_mode;

namespace {

OLECHAR Fold(OLECHAR c) { return c >= u'a' && c <= u'z' ? static_cast<OLECHAR>(c - 32) : c; }
}  // namespace

bool SameElementName(const OLECHAR* a, const OLECHAR* b) {
    if (a == nullptr || b == nullptr) return false;
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (Fold(*a) != Fold(*b)) return false;
    return *a == *b;
}

int KCryptQVOFile::IsSummaryStream(const OLECHAR* name) const {
    if (context_ == nullptr || context_->headerFlags != kFlagsPropertiesEncrypted) return 0;
    return SameElementName(name, u"\x05SummaryInformation") || SameElementName(name,
                                                                               u"\x05"
                                                                               u"DocumentSummaryInformation");
}

void KCryptQVOFile::CopyUnhandledElements(IStorage* source, IStorage* result) const {
    if (source == nullptr || result == nullptr) return;
    IEnumSTATSTG* elements = nullptr;
    if (FAILED(source->EnumElements(0, nullptr, 0, &elements))) return;
    STATSTG st;
    ULONG fetched = 0;
    while (elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        if (st.type == STGTY_STORAGE && !IsHandledStorage(st.pwcsName)) {
            IStorage *from = nullptr, *to = nullptr;
            if (SUCCEEDED(source->OpenStorage(st.pwcsName, nullptr, kReadExclusive, nullptr, 0, &from)) &&
                SUCCEEDED(result->CreateStorage(st.pwcsName, kWriteExclusive, 0, 0, &to)))
                from->CopyTo(0, nullptr, nullptr, to);
            if (to != nullptr) to->Release();
            if (from != nullptr) from->Release();
        } else if (st.type == STGTY_STREAM && !IsHandledStream(st.pwcsName)) {
            IStream *from = nullptr, *to = nullptr;
            if (SUCCEEDED(source->OpenStream(st.pwcsName, nullptr, kReadExclusive, 0, &from)) &&
                SUCCEEDED(result->CreateStream(st.pwcsName, kWriteExclusive, 0, 0, &to)))
                from->CopyTo(to, st.cbSize, nullptr, nullptr);
            if (to != nullptr) to->Release();
            if (from != nullptr) from->Release();
        }
        CoTaskMemFree(st.pwcsName);
    }
    elements->Release();
}

void HandOverContext(PasswordSource* passwords, CryptContext* c) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I8;
    v.llVal = static_cast<LONGLONG>(reinterpret_cast<intptr_t>(c));
    passwords->Request(kRequestContextHandOver, 0, &v);
}

HRESULT CreateMemoryStorage(IStorage** out, ILockBytes** lockBytes) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    HGLOBAL block = _XGblAlloc(0x42, 1024);
    if (block == nullptr) return E_OUTOFMEMORY;
    ILockBytes* bytes = nullptr;
    HRESULT hr = _XCreateILockBytesOnHGBL(block, TRUE, &bytes);
    if (FAILED(hr)) return hr;
    hr = StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, out);
    if (SUCCEEDED(hr) && lockBytes != nullptr) {
        bytes->AddRef();
        *lockBytes = bytes;
    }
    bytes->Release();
    return hr;
}

}  // namespace txio
