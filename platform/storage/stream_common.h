// Pieces shared by the stream and lock-bytes objects.
#ifndef TXIO_PLATFORM_STORAGE_STREAM_COMMON_H
#define TXIO_PLATFORM_STORAGE_STREAM_COMMON_H

#include <cstdint>
#include <string>

#include "txioapi/win/storage.h"

namespace txio::storage {

// The position that a Seek reaches; STG_E_INVALIDFUNCTION for an unknown origin or a position below 0
// (or beyond what 63 bits hold).
HRESULT SeekTarget(uint64_t current, uint64_t size, LARGE_INTEGER move, DWORD origin, uint64_t* target);

// IStream::CopyTo through Read and Write of the two streams: up to cb bytes from the source's position.
HRESULT CopyStreamBytes(IStream* source, IStream* dest, uint64_t cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten);

// A copy of name in task memory for STATSTG, or null for an empty name.
HRESULT TaskMemName(const std::u16string& name, LPOLESTR* out);

}  // namespace txio::storage

#endif
