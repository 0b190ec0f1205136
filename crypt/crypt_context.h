// The encryption context: everything one encryption of one file needs (method, file kind, password, the
// codecs of the two older methods, and for the cryptographic services the provider, algorithms, key
// length, salt, hashed password and block key), counted by its users. Also the key of each block and
// the block ciphering that the crypters share.
#ifndef TXIO_CRYPT_CRYPT_CONTEXT_H
#define TXIO_CRYPT_CRYPT_CONTEXT_H

#include <vector>

#include "crypt/rc4_md5_codec.h"
#include "crypt/xor_codec.h"
#include "platform/crypto/cryptoapi.h"
#include "txioapi/txio_crypt.h"

namespace txio {

enum CryptMethod : int { kMethodXor = 0, kMethodStandard = 1, kMethodCryptoApi = 2 };
enum CryptFileKind : int { kFileWord = 0, kFileWorkbook = 1, kFilePresentation = 2, kFileOoxml = 3 };

// Result codes of the crypters and password checks.
constexpr HRESULT kCryptWrongPassword = static_cast<HRESULT>(0xFFF40006);
constexpr HRESULT kCryptNoPassword = static_cast<HRESULT>(0xFFF40009);
constexpr HRESULT kCryptUnsupportedVersion = static_cast<HRESULT>(0xFFF4000A);
constexpr HRESULT kCryptNoProvider = static_cast<HRESULT>(0xFFF4000B);
constexpr HRESULT kCryptNoAlgorithm = static_cast<HRESULT>(0xFFF4000C);

// Header flags: the document properties encrypted into the encrypted summary stream, or left clear.
constexpr DWORD kFlagsPropertiesEncrypted = 0x04;
constexpr DWORD kFlagsPropertiesClear = 0x0C;

// The default provider and the provider of the standard AES encryption, as files name them.
extern const OLECHAR kDefaultProvider[];
// The built-in password of write-protected workbooks (also tried first on OOXML packages).
extern const OLECHAR kWorkbookDefaultPassword[];
// The write-protection password of presentations: tried first when one is opened, so that a file a host
// only protected against changes opens without asking.
extern const OLECHAR kPresentationDefaultPassword[];

struct CryptContext {
    PROV_ENUMALGS_EX cipher = {};  // the provider's record of the cipher algorithm
    ULONG count = 0;
    int method = kMethodXor;
    int fileKind = kFileWord;
    BSTR password = nullptr;
    BSTR providerName = nullptr;
    BSTR methodName = nullptr;
    svx::MSCodec_Xor95* xorCodec = nullptr;
    svx::MSCodec_Rc4Md5* rc4Codec = nullptr;
    BYTE rc4Salt[16] = {};
    DWORD providerType = 0;
    DWORD headerFlags = 0;
    DWORD keyBits = 0;
    ALG_ID hashAlg = 0;
    ALG_ID cipherAlg = 0;
    std::vector<BYTE> salt;  // of the cryptographic-services method
    HCRYPTPROV provider = 0;
    std::vector<BYTE> baseHash;
    HCRYPTKEY blockKey = 0;
};

// A new, empty record (count 0) for one of the initialisers; ReleaseCryptContext frees it.
CryptContext* AllocateCryptContext();

HRESULT InitXorContext(CryptContext* c, int fileKind, const OLECHAR* password);
HRESULT InitStandardContext(CryptContext* c, int fileKind, const OLECHAR* password, const BYTE* salt);
HRESULT InitCryptoApiContext(CryptContext* c, int fileKind, const OLECHAR* providerName, DWORD providerType,
                             const OLECHAR* password, ALG_ID hashAlg, ALG_ID cipherAlg, DWORD keyBits, const BYTE* salt,
                             DWORD saltSize, DWORD headerFlags);

void FreeContextCodecs(CryptContext* c);
void ReleaseProviderHandles(CryptContext* c);

// Random bytes from the system source.
void FillRandom(BYTE* bytes, size_t count);

int PrepareCryptoApiKey(CryptContext* c);
void StretchPasswordHash(CryptContext* c);
int DeriveBlockKey(CryptContext* c, DWORD* block);
int DecryptBlock(CryptContext* c, BYTE* bytes, DWORD length);
int EncryptBlock(CryptContext* c, BYTE* bytes, DWORD length);
int DecryptNextBlock(CryptContext* c, DWORD* block, BYTE* bytes, DWORD length);
int EncryptNextBlock(CryptContext* c, DWORD* block, BYTE* bytes, DWORD length);
int EncryptWithBlockZero(BYTE* bytes, DWORD length, CryptContext* c);
int DecryptWithBlockZero(BYTE* bytes, DWORD length, CryptContext* c);

}  // namespace txio

#endif
