// Walking a compound file held in memory.
#include "tests/platform/storage/storage_walk.h"

#include <cstring>
#include <string>

#include "txioapi/win/kernel.h"

namespace txio::storage_test {
namespace {

// Opens every element below stg with mode (down to a bounded depth) and hands each stream, with what its
// storage reported of it, to onStream.
template <class F>
void Visit(IStorage* stg, DWORD mode, int depth, const F& onStream) {
    IEnumSTATSTG* e = nullptr;
    if (FAILED(stg->EnumElements(0, nullptr, 0, &e))) return;
    STATSTG st;
    ULONG n = 0;
    while (e->Next(1, &st, &n) == S_OK && n == 1) {
        std::u16string name = st.pwcsName != nullptr ? st.pwcsName : u"";
        CoTaskMemFree(st.pwcsName);
        if (st.type == STGTY_STORAGE && depth < 300) {
            IStorage* sub = nullptr;
            if (SUCCEEDED(stg->OpenStorage(name.c_str(), nullptr, mode, nullptr, 0, &sub))) {
                Visit(sub, mode, depth + 1, onStream);
                sub->Release();
            }
        } else if (st.type == STGTY_STREAM) {
            IStream* s = nullptr;
            if (SUCCEEDED(stg->OpenStream(name.c_str(), nullptr, mode, 0, &s))) {
                onStream(s, st);
                s->Release();
            }
        }
    }
    e->Release();
}

// Reads every stream below stg to its end.
void Walk(IStorage* stg) {
    Visit(stg, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, [](IStream* s, const STATSTG&) {
        uint8_t buf[4096];
        ULONG got = 0;
        while (SUCCEEDED(s->Read(buf, sizeof(buf), &got)) && got > 0) {
        }
    });
}

// Changes every stream a little (a byte in its middle written, then its last byte cut), so that a chunk
// not yet read is read as a change reads it.
void Change(IStorage* stg) {
    Visit(stg, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, [](IStream* s, const STATSTG& st) {
        LARGE_INTEGER middle;
        middle.QuadPart = static_cast<LONGLONG>(st.cbSize.QuadPart / 2);
        s->Seek(middle, STREAM_SEEK_SET, nullptr);
        s->Write("*", 1, nullptr);
        if (st.cbSize.QuadPart > 0) {
            ULARGE_INTEGER cut;
            cut.QuadPart = st.cbSize.QuadPart - 1;
            s->SetSize(cut);
        }
    });
}

ILockBytes* LockBytesOf(const uint8_t* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (h == nullptr) return nullptr;
    if (size > 0) {
        std::memcpy(GlobalLock(h), data, size);
        GlobalUnlock(h);
    }
    ILockBytes* lb = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(h, TRUE, &lb))) {
        GlobalFree(h);
        return nullptr;
    }
    return lb;
}

// The file opened for writing: every stream changed, the tree copied into a new file in memory, and the
// file committed in place over the bytes its unread chunks still lie in; then read again.
void ChangeCopyAndCommit(const uint8_t* data, size_t size) {
    ILockBytes* lb = LockBytesOf(data, size);
    if (lb == nullptr) return;
    IStorage* root = nullptr;
    if (SUCCEEDED(StgOpenStorageOnILockBytes(lb, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root))) {
        Change(root);
        ILockBytes* to = nullptr;
        IStorage* copy = nullptr;
        if (SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &to)) &&
            SUCCEEDED(
                StgCreateDocfileOnILockBytes(to, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &copy))) {
            root->CopyTo(0, nullptr, nullptr, copy);
            copy->Release();
        }
        if (to != nullptr) to->Release();
        root->Commit(STGC_DEFAULT);
        root->Release();
        root = nullptr;
        if (SUCCEEDED(StgOpenStorageOnILockBytes(lb, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root))) {
            Walk(root);
            root->Release();
        }
    }
    lb->Release();
}

}  // namespace

HRESULT WalkCompoundBytes(const uint8_t* data, size_t size) {
    ILockBytes* lb = LockBytesOf(data, size);
    if (lb == nullptr) return E_OUTOFMEMORY;
    StgIsStorageILockBytes(lb);
    IStorage* root = nullptr;
    HRESULT hr = StgOpenStorageOnILockBytes(lb, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
    if (SUCCEEDED(hr)) {
        Walk(root);
        root->Release();
    }
    lb->Release();
    if (SUCCEEDED(hr)) ChangeCopyAndCommit(data, size);
    return hr;
}

}  // namespace txio::storage_test
