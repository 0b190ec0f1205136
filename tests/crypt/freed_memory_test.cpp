// Key material never goes back to the heap unwiped: the blocks the library frees through operator delete
// are searched, while a test watches, for bytes of a password, of a hashed password or of a block key. The
// replaced operators new and delete (over malloc, and posix_memalign for over-aligned types) serve this
// executable alone.

// The replaced operators pair malloc with free themselves; inlined into their callers, the standard library's
// included below among them, they look mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <malloc.h>

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "crypt/crypt_context.h"
#include "crypt/save_encryption.h"
#include "crypt/word_crypter.h"

namespace {

// What the watch looks for, and whether a freed block held it. Plain arrays: the watch must not allocate.
unsigned char g_needle[64];
size_t g_needleSize = 0;
bool g_watching = false;
int g_found = 0;

void Inspect(void* p, size_t size) {
    if (!g_watching || p == nullptr || size < g_needleSize) return;
    const unsigned char* bytes = static_cast<const unsigned char*>(p);
    if (std::search(bytes, bytes + size, g_needle, g_needle + g_needleSize) != bytes + size) {
        ++g_found;
    }
}

}  // namespace

void* operator new(size_t size) {
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept {
    if (p != nullptr) Inspect(p, malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p) noexcept {
    if (p != nullptr) Inspect(p, malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    if (p != nullptr) Inspect(p, malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    if (p != nullptr) Inspect(p, malloc_usable_size(p));
    std::free(p);
}

// The forms for over-aligned types, which the library's key holders may be.
namespace {
void* AlignedAllocate(size_t size, std::align_val_t align) noexcept {
    void* p = nullptr;
    const size_t alignment = std::max(static_cast<size_t>(align), sizeof(void*));
    return posix_memalign(&p, alignment, size != 0 ? size : 1) == 0 ? p : nullptr;
}
void AlignedFree(void* p) noexcept {
    if (p != nullptr) Inspect(p, malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(size_t size, std::align_val_t align) {
    if (void* p = AlignedAllocate(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t align) {
    if (void* p = AlignedAllocate(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AlignedAllocate(size, align);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AlignedAllocate(size, align);
}
void operator delete(void* p, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { AlignedFree(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { AlignedFree(p); }

namespace txio {
namespace {

void Watch(const std::vector<BYTE>& needle) {
    g_needleSize = std::min(needle.size(), sizeof g_needle);
    std::copy(needle.begin(), needle.begin() + static_cast<std::ptrdiff_t>(g_needleSize), g_needle);
    g_found = 0;
    g_watching = true;
}

int StopWatching() {
    g_watching = false;
    return g_found;
}

CryptContext* CryptoApiContext(const OLECHAR* password) {
    CryptContext* c = AllocateCryptContext();
    EXPECT_EQ(InitCryptoApiContext(c, kFileOoxml, kDefaultProvider, PROV_RSA_FULL, password, CALG_SHA1, CALG_RC4, 0,
                                   nullptr, 0, kFlagsPropertiesClear),
              S_OK);
    return c;
}

TEST(FreedMemory, HashedPasswordsAndPasswordBytesAreWipedBeforeTheyAreFreed) {
    // The password's UTF-16 bytes, gathered for hashing.
    CryptContext* c = CryptoApiContext(u"Zq#password");
    const std::vector<BYTE> passwordBytes = {'Z', 0, 'q', 0};
    Watch(passwordBytes);
    ASSERT_EQ(PrepareCryptoApiKey(c), 1);
    EXPECT_EQ(StopWatching(), 0);

    // Every step of the stretching replaces the hashed password; no earlier value stays in freed memory.
    const std::vector<BYTE> first = c->baseHash;
    Watch(first);
    StretchPasswordHash(c);
    EXPECT_EQ(StopWatching(), 0);

    // The keys of a save go with it.
    CryptContext* word = AllocateCryptContext();
    ASSERT_EQ(InitCryptoApiContext(word, kFileWord, kDefaultProvider, PROV_RSA_FULL, u"Zq#password", CALG_SHA1,
                                   CALG_RC4, 0, nullptr, 0, kFlagsPropertiesClear),
              S_OK);
    std::unique_ptr<crypt::WordSaveEncryption> e;
    ASSERT_EQ(crypt::WordSaveEncryption::Make(word, nullptr, &e), S_OK);
    BYTE block[512] = {};
    ASSERT_TRUE(e->Cipher(SavedStream::kData)->Encipher(0, block, sizeof block));
    const std::vector<BYTE> saveHash = e->context()->baseHash;
    Watch(saveHash);
    e.reset();
    EXPECT_EQ(StopWatching(), 0);
    ReleaseCryptContext(word);
    ReleaseCryptContext(c);
}

// The key of a block of a Word save under RC4 of the cryptographic services (SHA-1, 128 bits).
std::vector<BYTE> BlockKey(const std::vector<BYTE>& baseHash, uint32_t block) {
    std::vector<BYTE> input = baseHash;
    for (int i = 0; i < 4; ++i) input.push_back(static_cast<BYTE>(block >> (8 * i)));
    std::vector<BYTE> key(SHA_DIGEST_LENGTH);
    SHA1(input.data(), input.size(), key.data());
    key.resize(16);
    return key;
}

// A long call keys its blocks, several at a time, in memory of the cipher's own; the last block's key is
// there until the save's encryption goes, and wiped when it does.
TEST(FreedMemory, TheBlockKeysOfLongCallsAreWipedBeforeTheyAreFreed) {
    CryptContext* word = AllocateCryptContext();
    ASSERT_EQ(InitCryptoApiContext(word, kFileWord, u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_FULL,
                                   u"Zq#password", CALG_SHA1, CALG_RC4, 128, nullptr, 0, kFlagsPropertiesClear),
              S_OK);
    std::unique_ptr<crypt::WordSaveEncryption> e;
    ASSERT_EQ(crypt::WordSaveEncryption::Make(word, nullptr, &e), S_OK);
    constexpr uint32_t kFirst = 4, kBlocks = 512;
    std::vector<BYTE> bytes(kBlocks * kWordBlockSize);
    ASSERT_TRUE(e->Cipher(SavedStream::kWordDocument)
                    ->Encipher(kFirst * kWordBlockSize, bytes.data(), static_cast<uint32_t>(bytes.size())));
    const std::vector<BYTE> lastKey = BlockKey(e->context()->baseHash, kFirst + kBlocks - 1);
    Watch(lastKey);
    e.reset();
    EXPECT_EQ(StopWatching(), 0);
    ReleaseCryptContext(word);
}

}  // namespace
}  // namespace txio
