// The encryption of a save's streams as the streams see it. The encryption layer, which stands above the
// streams, implements it; the save makes one for each encrypted save and hands it to the output streams.
// The bytes of a stream are enciphered in the writer's buffer just before they leave memory, each by its
// position in the stream alone: bytes written again after a seek back encipher as the first ones did, and
// no clear byte of an encrypted document reaches the storage.
#ifndef TXIO_STREAMS_STREAM_ENCRYPTION_H
#define TXIO_STREAMS_STREAM_ENCRYPTION_H

#include <cstdint>

#include "txioapi/win/storage.h"

namespace txio {

// Enciphers the bytes of one stream.
class StreamCipher {
public:
    virtual ~StreamCipher() = default;
    // Enciphers in place the n bytes that go to `position` of the stream, leaving clear what the format
    // keeps clear; false when the cipher failed (the bytes must not be written then).
    virtual bool Encipher(uint64_t position, uint8_t* bytes, uint32_t n) = 0;
};

// The streams of a Word document that a save writes.
enum class SavedStream { kWordDocument, kTable, kData };

class StreamEncryption {
public:
    virtual ~StreamEncryption() = default;
    // Writes the clear encryption header at the start of the new table stream and gives its size (0 when
    // the method has none).
    virtual HRESULT WriteTableHeader(IStream* table, uint32_t* size) = 0;
    // The cipher of a stream; it belongs to the encryption and lives as long as it does.
    virtual StreamCipher* Cipher(SavedStream stream) = 0;
    // After the streams are flushed and released: adds to the storage what the encryption keeps beside
    // the streams (the document's property sets, encrypted or clear).
    virtual HRESULT Finish(IStorage* storage) = 0;
};

}  // namespace txio

#endif
