// Walking a compound file held in memory.
#include "tests/platform/storage/storage_walk.h"

#include <cstring>
#include <string>

#include "txioapi/win/kernel.h"

namespace txio::storage_test {
namespace {

void Walk(IStorage* stg, int depth) {
    IEnumSTATSTG* e = nullptr;
    if (FAILED(stg->EnumElements(0, nullptr, 0, &e))) return;
    STATSTG st;
    ULONG n = 0;
    while (e->Next(1, &st, &n) == S_OK && n == 1) {
        std::u16string name = st.pwcsName != nullptr ? st.pwcsName : u"";
        CoTaskMemFree(st.pwcsName);
        if (st.type == STGTY_STORAGE && depth < 300) {
            IStorage* sub = nullptr;
            if (SUCCEEDED(stg->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub))) {
                Walk(sub, depth + 1);
                sub->Release();
            }
        } else if (st.type == STGTY_STREAM) {
            IStream* s = nullptr;
            if (SUCCEEDED(stg->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
                uint8_t buf[4096];
                ULONG got = 0;
                while (SUCCEEDED(s->Read(buf, sizeof(buf), &got)) && got > 0) {
                }
                s->Release();
            }
        }
    }
    e->Release();
}

}  // namespace

HRESULT WalkCompoundBytes(const uint8_t* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (h == nullptr) return E_OUTOFMEMORY;
    if (size > 0) {
        std::memcpy(GlobalLock(h), data, size);
        GlobalUnlock(h);
    }
    ILockBytes* lb = nullptr;
    HRESULT hr = CreateILockBytesOnHGlobal(h, TRUE, &lb);
    if (FAILED(hr)) {
        GlobalFree(h);
        return hr;
    }
    StgIsStorageILockBytes(lb);
    IStorage* root = nullptr;
    hr = StgOpenStorageOnILockBytes(lb, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
    if (SUCCEEDED(hr)) {
        Walk(root, 0);
        root->Release();
    }
    lb->Release();
    return hr;
}

}  // namespace txio::storage_test
