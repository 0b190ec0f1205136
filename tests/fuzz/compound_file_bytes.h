// Compound files as bytes for the fuzz targets over whole files: a root storage opened over a copy of any
// bytes (null when they are no compound file), the bytes of a storage built in memory, and random damage
// to a stream's contents or to a file's structures.
#ifndef TXIO_TESTS_FUZZ_COMPOUND_FILE_BYTES_H
#define TXIO_TESTS_FUZZ_COMPOUND_FILE_BYTES_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "txioapi/win/kernel.h"
#include "txioapi/win/storage.h"

namespace txio::fuzz {

// The root storage of a compound file held in a memory copy of the bytes, opened with the mode; null when
// the bytes are refused.
inline IStorage* OpenStorageOnBytes(const uint8_t* bytes, size_t size, DWORD mode) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
    if (block == nullptr) return nullptr;
    if (size != 0) {
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
    }
    ILockBytes* lockBytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, &lockBytes))) {
        GlobalFree(block);
        return nullptr;
    }
    // An empty block stands for no bytes at all.
    if (size == 0) {
        ULARGE_INTEGER zero;
        zero.QuadPart = 0;
        lockBytes->SetSize(zero);
    }
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorageOnILockBytes(lockBytes, nullptr, mode, nullptr, 0, &storage))) storage = nullptr;
    lockBytes->Release();
    return storage;
}

// A new compound file in memory, filled by `build`, as the bytes it was committed to.
template <class Build>
std::vector<uint8_t> CompoundFileBytes(Build build) {
    std::vector<uint8_t> bytes;
    ILockBytes* lockBytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes))) return bytes;
    IStorage* root = nullptr;
    if (SUCCEEDED(
            StgCreateDocfileOnILockBytes(lockBytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root))) {
        build(root);
        root->Commit(STGC_DEFAULT);
        root->Release();
        HGLOBAL block = nullptr;
        STATSTG st = {};
        if (SUCCEEDED(GetHGlobalFromILockBytes(lockBytes, &block)) &&
            SUCCEEDED(lockBytes->Stat(&st, STATFLAG_NONAME))) {
            const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
            bytes.assign(p, p + st.cbSize.QuadPart);
            GlobalUnlock(block);
        }
    }
    lockBytes->Release();
    return bytes;
}

// Changes one to `most` random bytes of a stream's contents, often to 0xFF, and cuts it anywhere one time
// in three.
inline void DamageBytes(std::vector<uint8_t>& b, std::mt19937& random, int most) {
    const int changes = 1 + int(random() % static_cast<unsigned>(most));
    for (int i = 0; i < changes && !b.empty(); ++i)
        b[random() % b.size()] = uint8_t(random() % 3 == 0 ? 0xFF : random());
    if (random() % 3 == 0 && !b.empty()) b.resize(random() % b.size());
}

// Changes up to four random bytes of a compound file's own structures: its header, allocation table and
// directory, in the first sectors.
inline void DamageStructures(std::vector<uint8_t>& file, std::mt19937& random) {
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes && !file.empty(); ++i)
        file[random() % std::min<size_t>(file.size(), 2048)] = uint8_t(random());
}

}  // namespace txio::fuzz

#endif
