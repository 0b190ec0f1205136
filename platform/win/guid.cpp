// GUID creation and formatting.
//
// CoCreateGuid makes random (version 4, RFC 4122 variant) GUIDs from the kernel's random source. For
// reproducible tests, TxioPlatformSeedGuids switches it to a splitmix64 sequence from a given seed.
#include "txioapi/win/com.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/binary/byte_order.h"

namespace {

// Guards seeded and seed_state together, so a seed change never falls between the two halves of
// one GUID.
std::mutex seed_mutex;
bool seeded = false;
uint64_t seed_state = 0;

// Steps the caller's state by a fixed odd constant, wrapping modulo 2^64, and returns a mixed
// copy; the state itself stays unmixed for the next call.
uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Reads may come back short or be interrupted, so it loops until n bytes are in; end of file or
// another error leaves got below n and yields false.
bool read_urandom(unsigned char* out, size_t n) {
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    close(fd);
    return got == n;
}

bool system_random(unsigned char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = getrandom(out + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        // The fallback refills the whole buffer from its start, overwriting any bytes already
        // received.
        if (r <= 0) return read_urandom(out, n);
        got += static_cast<size_t>(r);
    }
    return true;
}

bool random_bytes(unsigned char (&out)[16]) {
    {
        // The lock ends with this block, so unseeded callers do not hold it during the kernel
        // call.
        std::lock_guard<std::mutex> g(seed_mutex);
        if (seeded) {
            uint64_t a = splitmix64(seed_state), b = splitmix64(seed_state);
            std::memcpy(out, &a, 8);
            std::memcpy(out + 8, &b, 8);
            return true;
        }
    }
    return system_random(out, sizeof out);
}

// Writes the highest digit first and advances the caller's pointer: 0x1A2B with 4 digits shifts by
// 12, 8, 4, 0 and gives 1A2B.
void put_hex(WCHAR*& p, uint32_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) *p++ = static_cast<WCHAR>(hex[(value >> (4 * i)) & 0xF]);
}

}  // namespace

HRESULT CoCreateGuid(GUID* pguid) {
    if (pguid == nullptr) return E_INVALIDARG;
    unsigned char b[16];
    if (!random_bytes(b)) return E_FAIL;
    GUID g;
    g.Data1 = txio::le::LoadU32(b);
    g.Data2 = txio::le::LoadU16(b + 4);
    // Only the top four bits are replaced: 0xABCD becomes 0x4BCD.
    g.Data3 = static_cast<uint16_t>((txio::le::LoadU16(b + 6) & 0x0FFF) | 0x4000);  // version 4
    std::memcpy(g.Data4, b + 8, 8);
    // Keeps the low six bits: 0xFF becomes 0xBF.
    g.Data4[0] = static_cast<uint8_t>((g.Data4[0] & 0x3F) | 0x80);  // variant 10xx
    *pguid = g;
    return S_OK;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    // 32 hex digits, 4 hyphens, 2 braces and the terminator, which the returned count includes.
    constexpr int kUnits = 39;
    if (lpsz == nullptr || cchMax < kUnits) return 0;
    WCHAR* p = lpsz;
    *p++ = u'{';
    put_hex(p, rguid.Data1, 8);
    *p++ = u'-';
    put_hex(p, rguid.Data2, 4);
    *p++ = u'-';
    put_hex(p, rguid.Data3, 4);
    *p++ = u'-';
    put_hex(p, rguid.Data4[0], 2);
    put_hex(p, rguid.Data4[1], 2);
    *p++ = u'-';
    for (int i = 2; i < 8; ++i) put_hex(p, rguid.Data4[i], 2);
    *p++ = u'}';
    *p = 0;
    return kUnits;
}

// Seed 0 switches back to the kernel's source; repeating a nonzero seed restarts its sequence.
void TxioPlatformSeedGuids(uint64_t seed) {
    std::lock_guard<std::mutex> g(seed_mutex);
    seeded = seed != 0;
    seed_state = seed;
}
