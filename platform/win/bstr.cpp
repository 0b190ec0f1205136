// Automation strings. A BSTR points at its first UTF-16 unit; the 32-bit byte length (without the
// terminator) stands in the four bytes before it, and two zero bytes follow the last byte of the string.
#include "txioapi/win/oleauto.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);
constexpr size_t kTerminator = sizeof(OLECHAR);
// The byte length must fit the 32-bit prefix together with the terminator.
constexpr uint64_t kMaxBytes = 0xFFFFFFFFull - kPrefix - kTerminator;

// A string of byteLength bytes, copied from src when it is not null and zero-filled otherwise.
BSTR allocate(const void* src, uint64_t byteLength) {
    if (byteLength > kMaxBytes) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + byteLength + kTerminator));
    if (block == nullptr) return nullptr;
    uint32_t length = static_cast<uint32_t>(byteLength);
    std::memcpy(block, &length, kPrefix);
    unsigned char* text = block + kPrefix;
    if (src != nullptr)
        std::memcpy(text, src, byteLength);
    else
        std::memset(text, 0, byteLength);
    text[byteLength] = 0;
    text[byteLength + 1] = 0;
    return reinterpret_cast<BSTR>(text);
}

uint32_t byte_length(BSTR s) {
    uint32_t length;
    std::memcpy(&length, reinterpret_cast<const unsigned char*>(s) - kPrefix, kPrefix);
    return length;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
    if (psz == nullptr) return nullptr;
    size_t n = 0;
    while (psz[n] != 0) ++n;
    return allocate(psz, static_cast<uint64_t>(n) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
    return allocate(strIn, static_cast<uint64_t>(ui) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return allocate(psz, len); }

void SysFreeString(BSTR bstrString) {
    if (bstrString == nullptr) return;
    std::free(reinterpret_cast<unsigned char*>(bstrString) - kPrefix);
}

UINT SysStringLen(BSTR pbstr) { return pbstr == nullptr ? 0 : byte_length(pbstr) / sizeof(OLECHAR); }

UINT SysStringByteLen(BSTR bstr) { return bstr == nullptr ? 0 : byte_length(bstr); }
