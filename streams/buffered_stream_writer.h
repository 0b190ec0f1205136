// A block buffer in front of an IStream. Bytes are gathered in blocks of blockSize; a large write sends
// all of its whole blocks straight from the caller's bytes, so the stream receives whole blocks or the
// final remainder. Every failed or short write raises UfxException. With a cipher, every byte is
// enciphered in the buffer just before it goes to the stream (a large write passes through the buffer
// then), so that the stream receives only ciphertext.
#ifndef TXIO_STREAMS_BUFFERED_STREAM_WRITER_H
#define TXIO_STREAMS_BUFFERED_STREAM_WRITER_H

#include <cstdint>

#include "platform/binary/byte_order.h"
#include "streams/stream_encryption.h"
#include "txioapi/win/storage.h"

namespace txio {

// IStream::Write of all count bytes: a failure raises UfxException with its result, a short write with
// STG_E_ACCESSDENIED, and a null stream with STG_E_INVALIDPOINTER.
void WriteAllOrRaise(IStream* stream, const void* bytes, uint32_t count);

class BufferedStreamWriter {
public:
    static constexpr uint32_t kMinBlockSize = 512;

    // A block size below 512 becomes 512 and the given buffer is then ignored; with a block size of 512
    // or more a given buffer is used (not owned), else one is allocated. A stream is held with AddRef.
    explicit BufferedStreamWriter(IStream* stream = nullptr, uint32_t blockSize = 4096, uint8_t* buffer = nullptr);
    // Writes out what is still buffered (failures are swallowed: a destructor never throws), releases
    // the stream and frees an owned buffer.
    ~BufferedStreamWriter();
    BufferedStreamWriter(const BufferedStreamWriter&) = delete;
    BufferedStreamWriter& operator=(const BufferedStreamWriter&) = delete;

    uint32_t Write(const void* bytes, uint32_t count);
    // A value little-endian; stored straight into the buffer while it has room, which is nearly always.
    void WriteByte(uint8_t value) {
        if (writePos_ < bufferEnd_)
            *writePos_++ = value;
        else
            Write(&value, 1);
    }
    void WriteU16(uint16_t value) { WriteValue(value); }
    void WriteU32(uint32_t value) { WriteValue(value); }
    // UTF-16 units, each little-endian: in one pass while the buffer has room for them all.
    void WriteUnits(const char16_t* units, uint32_t count) {
        if (static_cast<uint32_t>(bufferEnd_ - writePos_) / 2 >= count) {
            for (uint32_t i = 0; i < count; ++i) le::StoreU16(writePos_ + 2 * i, units[i]);
            writePos_ += 2 * count;
        } else {
            for (uint32_t i = 0; i < count; ++i) WriteU16(units[i]);
        }
    }
    // UTF-16 units given one byte each (units below 0x100), each written as its two bytes little-endian.
    void WriteWidened(const uint8_t* units, uint32_t count);
    void WriteZeros(uint32_t count);
    // Sends the buffered bytes to the stream. The buffer counts as empty before the write, so after a
    // raised flush the same bytes are not written again.
    void Flush();
    // The stream's position plus the bytes not yet written.
    uint64_t GetPosition();
    // Flush, then seek to the absolute position; a failed seek raises.
    void SeekTo(uint64_t position);
    // Flush, release the stream held so far, and hold the new one without AddRef (the caller's reference
    // passes to the writer), without a cipher. The new stream is held even when the flush raises.
    void Attach(IStream* stream);
    // Releases the stream and its cipher without writing anything (the buffered bytes are dropped).
    void ReleaseStream();
    // Enciphers everything written from now on to the stream held (the cipher is not owned). Given while
    // nothing is buffered; the stream's current position is where the cipher's positions start counting.
    void SetCipher(StreamCipher* cipher);
    // While nothing is buffered, an owned buffer of blockSize bytes (512 or more) replaces the one held, so
    // that the stream receives blocks of that size from then on. Does nothing while bytes are buffered,
    // and keeps the buffer held when there is no memory for the new one.
    void UseBlockSize(uint32_t blockSize);

    IStream* stream() const { return stream_; }
    uint32_t buffered() const { return static_cast<uint32_t>(writePos_ - buffer_); }
    uint32_t blockSize() const { return blockSize_; }
    uint8_t* writePos() const { return writePos_; }

private:
    template <class T>
    void WriteValue(T value) {
        if (static_cast<size_t>(bufferEnd_ - writePos_) >= sizeof(T)) {
            le::Store(writePos_, value);
            writePos_ += sizeof(T);
        } else {
            WriteAcrossBuffer(value, static_cast<uint32_t>(sizeof(T)));
        }
    }
    // Sends the full buffer to the stream; the buffer counts as empty before the write, as in Flush.
    void EmitFull() {
        writePos_ = buffer_;
        Emit(buffer_, blockSize_);
    }
    // The low n bytes of value, little-endian, through Write: the buffer fills up on the way.
    void WriteAcrossBuffer(uint32_t value, uint32_t n);
    // Sends n bytes of the buffer to the stream, enciphered first when there is a cipher.
    void Emit(uint8_t* bytes, uint32_t n);
    uint8_t* buffer_;
    uint32_t blockSize_;
    bool ownsBuffer_;
    IStream* stream_;
    uint8_t* writePos_;
    uint8_t* bufferEnd_;
    StreamCipher* cipher_ = nullptr;
    uint64_t base_ = 0;  // the stream position of the buffer's first byte (kept for the cipher)
};

// Overwrites count bytes that begin distance bytes before the current end of what was written (count
// must not exceed distance): in the buffer when they are still there, else by seeking back and forth.
void PatchStreamAt(BufferedStreamWriter& writer, uint32_t distance, const void* bytes, uint32_t count);

}  // namespace txio

#endif
