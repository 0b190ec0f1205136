// An encryptor of OOXML packages for the tests, written straight from the published standard encryption
// over libcrypto (not over the library's cryptographic services): SHA-1 of salt and UTF-16 password,
// 50,000 rounds, the block-0 hash, the 0x36/0x5C key derivation, AES-128 in ECB mode. It gives the
// "EncryptionInfo" and "EncryptedPackage" streams; msoffcrypto-tool's decryption proves them in the
// reader tests.
#ifndef TXIO_TESTS_CRYPT_OOXML_PACKAGE_FIXTURE_H
#define TXIO_TESTS_CRYPT_OOXML_PACKAGE_FIXTURE_H

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdint>
#include <string>
#include <vector>

namespace txio::fixture {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline Bytes Sha1(const Bytes& a, const Bytes& b = {}) {
    Bytes in = a;
    in.insert(in.end(), b.begin(), b.end());
    Bytes out(SHA_DIGEST_LENGTH);
    SHA1(in.data(), in.size(), out.data());
    return out;
}

inline Bytes Le32(uint32_t v) {
    Bytes b;
    PutU32(b, v);
    return b;
}

// The AES-128 key of a password and salt.
inline Bytes PackageKey(const std::u16string& password, const Bytes& salt) {
    Bytes utf16;
    for (char16_t u : password) PutU16(utf16, static_cast<uint16_t>(u));
    Bytes h = Sha1(salt, utf16);
    for (uint32_t i = 0; i < 50000; ++i) h = Sha1(Le32(i), h);
    h = Sha1(h, Le32(0));
    Bytes b1(64, 0x36), b2(64, 0x5C);
    for (size_t i = 0; i < h.size(); ++i) {
        b1[i] ^= h[i];
        b2[i] ^= h[i];
    }
    Bytes x = Sha1(b1);
    Bytes x2 = Sha1(b2);
    x.insert(x.end(), x2.begin(), x2.end());
    return Bytes(x.begin(), x.begin() + 16);
}

inline Bytes AesEcb(const Bytes& key, Bytes data) {
    data.resize((data.size() + 15) / 16 * 16, 0);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    Bytes out(data.size());
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    if (!data.empty()) EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

struct EncryptedPackage {
    Bytes info;     // EncryptionInfo
    Bytes package;  // EncryptedPackage
};

// Standard encryption of the zip, header version major.2 (3.2 or 4.2; another minor gives that header).
inline EncryptedPackage EncryptPackage(const Bytes& zip, const std::u16string& password, uint16_t major = 3,
                                       uint16_t minor = 2) {
    const Bytes salt = {0xe8, 0x82, 0x66, 0x49, 0x0c, 0x5b, 0xd1, 0xee, 0xbd, 0x2b, 0x43, 0x94, 0xe3, 0xf8, 0x30, 0xef};
    const Bytes key = PackageKey(password, salt);
    const std::u16string provider = u"Microsoft Enhanced RSA and AES Cryptographic Provider";
    EncryptedPackage out;
    Bytes& i = out.info;
    PutU16(i, major);
    PutU16(i, minor);
    PutU32(i, 0x24);                                                   // fCryptoAPI | fAES
    PutU32(i, static_cast<uint32_t>(32 + 2 * (provider.size() + 1)));  // header size
    PutU32(i, 0x24);
    PutU32(i, 0);       // size extra
    PutU32(i, 0x660E);  // AES-128
    PutU32(i, 0x8004);  // SHA-1
    PutU32(i, 128);
    PutU32(i, 0x18);  // PROV_RSA_AES
    PutU32(i, 0);
    PutU32(i, 0);
    for (char16_t u : provider) PutU16(i, static_cast<uint16_t>(u));
    PutU16(i, 0);
    PutU32(i, 16);
    i.insert(i.end(), salt.begin(), salt.end());
    Bytes verifier(16);
    for (size_t k = 0; k < 16; ++k) verifier[k] = static_cast<uint8_t>(0x5A ^ (k * 13));
    Bytes encrypted = AesEcb(key, verifier);
    i.insert(i.end(), encrypted.begin(), encrypted.end());
    PutU32(i, 20);
    Bytes hash = AesEcb(key, Sha1(verifier));  // 20 bytes padded to 32
    i.insert(i.end(), hash.begin(), hash.end());

    Bytes& p = out.package;
    PutU32(p, static_cast<uint32_t>(zip.size()));
    PutU32(p, static_cast<uint32_t>(static_cast<uint64_t>(zip.size()) >> 32));
    Bytes body = AesEcb(key, zip);
    p.insert(p.end(), body.begin(), body.end());
    return out;
}

}  // namespace txio::fixture

#endif
