// The encrypted summary stream: with the cryptographic-services method the document properties (and a
// workbook's embedded storages) leave the file's storage and are kept, each encrypted with the key of its
// own block, in one stream. Its head {array offset, array size} and its descriptor array {count, then one
// descriptor per element} are each encrypted from the start of block 0's key stream.
#ifndef TXIO_CRYPT_ENCRYPTED_SUMMARY_H
#define TXIO_CRYPT_ENCRYPTED_SUMMARY_H

#include <cstdint>
#include <string>

#include "crypt/crypt_context.h"
#include "platform/binary/record.h"

namespace txio {

// The fixed part of a descriptor; the element's name follows as n UTF-16 units and a 0 unit.
namespace summary_descriptor {
constexpr RecordField kDataOffset{"dataOffset", 0, 4};
constexpr RecordField kDataSize{"dataSize", 4, 4};
constexpr RecordField kBlock{"block", 8, 2};
constexpr RecordField kNameLength{"nameLength", 10, 1};
constexpr RecordField kIsStream{"isStream", 11, 1};
constexpr RecordField kReserved{"reserved", 12, 4};
constexpr size_t kSize = 16;
constexpr RecordField kFields[] = {kDataOffset, kDataSize, kBlock, kNameLength, kIsStream, kReserved};
static_assert(FieldsFit(kFields, kSize), "summary descriptor");
}  // namespace summary_descriptor

// The head of the stream: where the descriptor array starts and how many bytes it has (count included).
constexpr uint32_t kSummaryHeadSize = 8;

struct SummaryDescriptor {
    uint8_t fixed[summary_descriptor::kSize] = {};
    std::u16string name;
};

// Appends the element's (a stream's or a storage's) encrypted bytes at the summary stream's position and
// describes them; the descriptor is filled only on success.
HRESULT AppendSummaryElement(DWORD block, IStream* summary, CryptContext* c, IUnknown* element,
                             SummaryDescriptor* descriptor);

// Decrypts the summary stream and recreates its elements in the output storage (none when it is null).
// A stream whose head, array or descriptors do not fit its real size fails with E_FAIL before any
// element of the bad part is touched; elements that cannot be recreated are passed over.
HRESULT ReadEncryptedSummary(IStream* summary, CryptContext* c, IStorage* output);

}  // namespace txio

#endif
