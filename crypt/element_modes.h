// The modes in which the crypters open and create the elements of a compound file: always exclusive, and
// created without STGM_CREATE so that an element a result already holds is never replaced.
#ifndef TXIO_CRYPT_ELEMENT_MODES_H
#define TXIO_CRYPT_ELEMENT_MODES_H

#include "txioapi/win/storage.h"

namespace txio::element_mode {
constexpr DWORD kReadExclusive = STGM_READ | STGM_SHARE_EXCLUSIVE;            // 0x10
constexpr DWORD kWriteExclusive = STGM_WRITE | STGM_SHARE_EXCLUSIVE;          // 0x11
constexpr DWORD kReadWriteExclusive = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 0x12
}  // namespace txio::element_mode

#endif
