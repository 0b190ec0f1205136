// Little-endian values in byte buffers: the byte order of every file structure this system writes and
// reads. Store and Load work on a buffer the caller has sized; Append grows a byte vector; LoadAt checks
// the bounds of outside bytes and answers false, reading nothing, when the value does not fit.
#ifndef TXIO_PLATFORM_BINARY_BYTE_ORDER_H
#define TXIO_PLATFORM_BINARY_BYTE_ORDER_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace txio::le {

namespace detail {
// One statement per byte, so that the compiler sees the whole value and makes one move of it where the
// host's order is the file's.
template <class U, size_t... I>
inline void StoreBytes(uint8_t* p, U v, std::index_sequence<I...>) {
    ((p[I] = static_cast<uint8_t>(v >> (8 * I))), ...);
}
template <class U, size_t... I>
inline U LoadBytes(const uint8_t* p, std::index_sequence<I...>) {
    return static_cast<U>(((static_cast<U>(p[I]) << (8 * I)) | ...));
}
}  // namespace detail

template <class T>
inline void Store(uint8_t* p, T value) {
    static_assert(std::is_integral_v<T>, "integral values only");
    using U = std::make_unsigned_t<T>;
    detail::StoreBytes(p, static_cast<U>(value), std::make_index_sequence<sizeof(T)>());
}

template <class T>
inline T Load(const uint8_t* p) {
    static_assert(std::is_integral_v<T>, "integral values only");
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(detail::LoadBytes<U>(p, std::make_index_sequence<sizeof(T)>()));
}

// The low n bytes (at most 4) of a value.
inline void StoreN(uint8_t* p, uint32_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void StoreU16(uint8_t* p, uint16_t v) { Store(p, v); }
inline void StoreU32(uint8_t* p, uint32_t v) { Store(p, v); }
inline void StoreU64(uint8_t* p, uint64_t v) { Store(p, v); }
inline uint16_t LoadU16(const uint8_t* p) { return Load<uint16_t>(p); }
inline uint32_t LoadU32(const uint8_t* p) { return Load<uint32_t>(p); }
inline uint64_t LoadU64(const uint8_t* p) { return Load<uint64_t>(p); }

// Byte by byte: GCC 12's optimiser misreads a ranged insert into a vector that may be empty as an overflow.
template <class T>
inline void Append(std::vector<uint8_t>& out, T value) {
    static_assert(std::is_integral_v<T>, "integral values only");
    using U = std::make_unsigned_t<T>;
    const U v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void AppendU16(std::vector<uint8_t>& out, uint16_t v) { Append(out, v); }
inline void AppendU32(std::vector<uint8_t>& out, uint32_t v) { Append(out, v); }
inline void AppendN(std::vector<uint8_t>& out, uint32_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void AppendBytes(std::vector<uint8_t>& out, const uint8_t* p, size_t n) {
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) out.push_back(p[i]);
}

// The value at byte `at` of a buffer of `size` bytes; false, leaving *out alone, when it passes the end.
template <class T>
inline bool LoadAt(const uint8_t* data, size_t size, size_t at, T* out) {
    if (at > size || size - at < sizeof(T)) return false;
    *out = Load<T>(data + at);
    return true;
}

}  // namespace txio::le

#endif
