// The bytes of a stream of a storage, for the encryption tests: read (empty when the stream is not there)
// and written (replacing a stream of that name).
#ifndef TXIO_TESTS_CRYPT_STREAM_BYTES_H
#define TXIO_TESTS_CRYPT_STREAM_BYTES_H

#include <gtest/gtest.h>

#include <vector>

#include "crypt/stream_io.h"

namespace txio {

inline std::vector<BYTE> StreamBytes(IStorage* storage, const OLECHAR* name) {
    IStream* s = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return {};
    uint64_t size = 0;
    StreamSize(s, &size);
    std::vector<BYTE> out(size);
    ReadAll(s, out.data(), static_cast<ULONG>(size));
    s->Release();
    return out;
}

inline void PutStream(IStorage* storage, const OLECHAR* name, const std::vector<BYTE>& bytes) {
    IStream* s = nullptr;
    ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    EXPECT_TRUE(WriteAll(s, bytes.data(), static_cast<ULONG>(bytes.size())));
    s->Release();
}

}  // namespace txio

#endif
