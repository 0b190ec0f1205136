#include "tests/doc_reader/memory_storage.h"

#include <algorithm>
#include <cstring>

namespace txio::testing {

int MemoryStream::live = 0;
int MemoryStorage::live = 0;

MemoryStream::MemoryStream() { ++live; }
MemoryStream::~MemoryStream() { --live; }

HRESULT MemoryStream::QueryInterface(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream) || IsEqualIID(riid, IID_ISequentialStream)) {
        *ppv = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG MemoryStream::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT MemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    uint64_t n = pos_ < data_.size() ? std::min<uint64_t>(cb, data_.size() - pos_) : 0;
    if (n) std::memcpy(pv, data_.data() + pos_, n);
    pos_ += n;
    if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    return S_OK;
}

void MemoryStream::FailAfter(int64_t budget, WriteFailure how, HRESULT error) {
    budget_ = budget;
    how_ = how;
    error_ = error;
}

HRESULT MemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    writeSizes.push_back(cb);
    ULONG n = cb;
    bool fail = false;
    if (budget_ >= 0 && cb > budget_) {
        n = static_cast<ULONG>(budget_);
        fail = true;
    }
    if (fail && how_ == WriteFailure::kError) {
        if (pcbWritten) *pcbWritten = 0;
        return error_;
    }
    if (pos_ + n > data_.size()) data_.resize(pos_ + n);
    if (n) std::memcpy(data_.data() + pos_, pv, n);
    pos_ += n;
    if (budget_ >= 0) budget_ -= n;
    if (pcbWritten) *pcbWritten = n;
    return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) {
    if (FAILED(seekError_)) return seekError_;
    int64_t base = origin == STREAM_SEEK_SET   ? 0
                   : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(pos_)
                                               : static_cast<int64_t>(data_.size());
    int64_t to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    pos_ = static_cast<uint64_t>(to);
    if (newPos) newPos->QuadPart = pos_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER size) {
    data_.resize(size.QuadPart);
    return S_OK;
}

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD) {
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = data_.size();
    return S_OK;
}

MemoryStorage::MemoryStorage() { ++live; }

MemoryStorage::~MemoryStorage() {
    for (auto& s : streams_) s.second->Release();
    for (auto& s : storages_) s.second->Release();
    --live;
}

HRESULT MemoryStorage::QueryInterface(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStorage)) {
        *ppv = static_cast<IStorage*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG MemoryStorage::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT MemoryStorage::DestroyElement(const OLECHAR* name) {
    if (name == nullptr) return STG_E_INVALIDPOINTER;
    if (!has(name)) return STG_E_FILENOTFOUND;
    Remove(name);
    return S_OK;
}

void MemoryStorage::Remove(const std::u16string& name) {
    auto s = streams_.find(name);
    if (s != streams_.end()) {
        s->second->Release();
        streams_.erase(s);
    }
    auto g = storages_.find(name);
    if (g != storages_.end()) {
        g->second->Release();
        storages_.erase(g);
    }
}

HRESULT MemoryStorage::CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** out) {
    *out = nullptr;
    std::u16string key(name);
    auto e = createErrors_.find(key);
    if (e != createErrors_.end()) return e->second;
    if (!(mode & STGM_CREATE) && has(key)) return STG_E_FILEALREADYEXISTS;
    Remove(key);
    auto* s = new MemoryStream;
    auto b = streamBudgets_.find(key);
    if (b != streamBudgets_.end()) s->FailAfter(b->second.first, b->second.second);
    streams_[key] = s;  // the storage's own reference
    s->AddRef();
    *out = s;
    return S_OK;
}

HRESULT MemoryStorage::OpenStream(const OLECHAR* name, void*, DWORD, DWORD, IStream** out) {
    *out = nullptr;
    MemoryStream* s = stream(name);
    if (s == nullptr) return STG_E_FILENOTFOUND;
    s->AddRef();
    s->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    *out = s;
    return S_OK;
}

HRESULT MemoryStorage::CreateStorage(const OLECHAR* name, DWORD, DWORD, DWORD, IStorage** out) {
    *out = nullptr;
    std::u16string key(name);
    auto e = createErrors_.find(key);
    if (e != createErrors_.end()) return e->second;
    Remove(key);
    auto* s = new MemoryStorage;
    storages_[key] = s;
    s->AddRef();
    *out = s;
    return S_OK;
}

MemoryStream* MemoryStorage::stream(const std::u16string& name) const {
    auto s = streams_.find(name);
    return s == streams_.end() ? nullptr : s->second;
}

const MemoryStorage* MemoryStorage::storage(const std::u16string& name) const {
    auto s = storages_.find(name);
    return s == storages_.end() ? nullptr : s->second;
}

std::vector<uint8_t> MemoryStorage::bytes(const std::u16string& name) const {
    MemoryStream* s = stream(name);
    return s ? s->bytes() : std::vector<uint8_t>{};
}

}  // namespace txio::testing
