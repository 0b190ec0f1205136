// The workbook crypter: decrypts an encrypted BIFF8 workbook (the Workbook stream, the pivot-cache streams
// of "_SX_DB_CUR" and the "Revision Log") into a memory compound file, and encrypts a workbook whose
// FILEPASS record the host has written, in place. Records are ciphered one by one at their stream offsets:
// record headers and a few records stay clear, yet they advance the key stream, so every byte keeps its
// offset and a decrypted workbook is laid out exactly as the encrypted one.
#ifndef TXIO_CRYPT_WORKBOOK_CRYPTER_H
#define TXIO_CRYPT_WORKBOOK_CRYPTER_H

#include <cstdint>
#include <vector>

#include "crypt/crypter.h"
#include "model/object_base.h"

namespace txio {

// The BIFF record types the crypter looks at.
namespace biff {
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kInterfaceHdr = 0x00E1;
constexpr uint16_t kWriteProt = 0x0086;
constexpr uint16_t kBoundSheet8 = 0x0085;
constexpr uint16_t kUsrExcl = 0x0194;
constexpr uint16_t kFileLock = 0x0195;
constexpr uint16_t kRrdInfo = 0x0196;
constexpr uint16_t kRrdHead = 0x0138;
// The type a decrypted FILEPASS record takes: same size, zero data, ignored by readers.
constexpr uint16_t kFilePassPlaceholder = 0x0FF8;
constexpr uint32_t kHeaderSize = 4;  // type and data size, 16 bits each
}  // namespace biff

// RC4 and the cryptographic services key each 1024 bytes of a stream separately.
constexpr uint32_t kWorkbookBlockSize = 1024;
// A block state that matches no block: the first record ciphered derives its key.
constexpr DWORD kNoBlock = 0xFFFFFFFFu;

// Which records keep their data clear.
enum class ClearRecords { kWorkbookDecrypting, kWorkbookEncrypting, kRevisionLog };
bool IsClearRecord(ClearRecords table, uint16_t type);

// Transforms one record's data in place. `block` is the block whose key the context holds; `gap` is the
// number of stream bytes since the last byte that went through the cipher. 1 on success.
int TransformRecordData(CryptContext* c, DWORD* block, uint64_t dataOffset, BYTE* data, uint32_t size, uint32_t gap,
                        bool encrypt);

class KCryptXLSFile : public KCryptQVOFile {
public:
    ~KCryptXLSFile() override;
    HRESULT Decrypt(IStorage* source, PasswordSource* passwords, IStorage** result) override;
    HRESULT Encrypt(IStorage* storage, CryptContext* context) override;
    int IsHandledStream(const OLECHAR* name) const override;
    int IsHandledStorage(const OLECHAR* name) const override;
    int IsEmbeddedStorage(const OLECHAR* name) const override;
    int usedDefaultPassword() const { return defaultPassword_; }

private:
    struct Record {
        uint16_t type = 0;
        uint16_t size = 0;
        uint64_t offset = 0;  // of the record header
        std::vector<BYTE> data;
        bool filePass = false;  // the FILEPASS that keyed the stream
    };
    // One stream's walk: the block whose key is held and the bytes passed since the last ciphered one.
    struct Walk {
        DWORD block = kNoBlock;
        uint32_t gap = 0;
        int bofs = 0;
    };

    bool ReadRecord(IStream* s, Record* r);
    bool ReadWorkbookRecord(IStream* s, Walk* w, Record* r, ClearRecords table);
    bool ReadFilePass(IStream* s, Walk* w, Record* r);
    bool TransformRecord(Walk* w, Record* r, ClearRecords table, bool encrypt);
    bool WriteRecord(IStream* out, const Record& r, uint16_t type);
    void DecryptWorkbookStream(IStream* source);
    void DecryptPivotCaches(IStorage* source);
    void DecryptRevisionLog(IStream* source);
    HRESULT EncryptRecords(IStream* s, ClearRecords table, bool findFilePass);

    PasswordSource* passwords_ = nullptr;
    HRESULT result_ = 0;
    InterfaceHolder<IStorage> output_;
    InterfaceHolder<IStream> outputWorkbook_;
    InterfaceHolder<IStream> outputRevisionLog_;
    int defaultPassword_ = 0;
};

}  // namespace txio

#endif
