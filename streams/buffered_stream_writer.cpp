/*
 * Gathers written bytes in one block buffer and hands them to an IStream when the buffer has to
 * make room, on Flush, or before a seek. Write is the general path; the other writers store into
 * the buffer directly or fall back to it, and buffered bytes reach the stream through Emit.
 * Everything relies on writePos_ lying between buffer_ and bufferEnd_, and on base_ matching the
 * stream position whenever a cipher is set. Attach clears the cipher, so SetCipher has to follow
 * it.
 */
#include "streams/buffered_stream_writer.h"

#include <cstring>
#include <new>

#include "platform/binary/byte_order.h"
#include "platform/binary/unit_codec.h"
#include "streams/ufx_exception.h"

namespace txio {

void WriteAllOrRaise(IStream* stream, const void* bytes, uint32_t count) {
    if (stream == nullptr) throw UfxException(STG_E_INVALIDPOINTER);
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes, count, &written);
    if (FAILED(hr)) throw UfxException(hr);
    if (written < count) throw UfxException(STG_E_ACCESSDENIED);
}

BufferedStreamWriter::BufferedStreamWriter(IStream* stream, uint32_t blockSize, uint8_t* buffer) {
    if (blockSize < kMinBlockSize) {
        blockSize = kMinBlockSize;
        buffer = nullptr;
    }
    blockSize_ = blockSize;
    ownsBuffer_ = buffer == nullptr;
    buffer_ = buffer;
    if (ownsBuffer_) {
        buffer_ = new (std::nothrow) uint8_t[blockSize];
        if (buffer_ == nullptr) throw std::bad_alloc();
    }
    stream_ = stream;
    if (stream_ != nullptr) stream_->AddRef();
    writePos_ = buffer_;
    bufferEnd_ = buffer_ + blockSize_;
}

// Flush needs both the stream and the buffer, so it runs before either is given up. Without a
// stream, buffered bytes are simply dropped.
BufferedStreamWriter::~BufferedStreamWriter() {
    if (stream_ != nullptr) {
        try {
            Flush();
        } catch (...) {
        }
        stream_->Release();
    }
    if (ownsBuffer_) delete[] buffer_;
}

// Enciphers in place, so bytes must point into the writer's buffer and not at caller data. base_
// advances only after a complete write.
void BufferedStreamWriter::Emit(uint8_t* bytes, uint32_t n) {
    if (cipher_ != nullptr && !cipher_->Encipher(base_, bytes, n)) throw UfxException(E_FAIL);
    WriteAllOrRaise(stream_, bytes, n);
    base_ += n;
}

uint32_t BufferedStreamWriter::Write(const void* bytes, uint32_t count) {
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    uint32_t room = static_cast<uint32_t>(bufferEnd_ - writePos_);
    // An exact fit leaves the buffer full but unsent; the next write or a Flush sends it.
    if (count <= room) {
        if (count != 0) std::memcpy(writePos_, src, count);
        writePos_ += count;
        return count;
    }
    std::memcpy(writePos_, src, room);
    EmitFull();
    src += room;
    uint32_t rest = count - room;
    // With blocks of 4096 and 4000 bytes buffered, a write of 9000 fills the 96 free bytes, sends
    // that block, then sends 8192 as whole blocks and keeps 712 as the tail.
    uint32_t whole = rest - rest % blockSize_;
    if (whole != 0 && cipher_ == nullptr) {
        WriteAllOrRaise(stream_, src, whole);
        base_ += whole;
    } else {
        // The caller's bytes stay as they are: each block is enciphered in the buffer.
        for (uint32_t done = 0; done < whole; done += blockSize_) {
            std::memcpy(buffer_, src + done, blockSize_);
            Emit(buffer_, blockSize_);
        }
    }
    uint32_t tail = rest - whole;
    if (tail != 0) std::memcpy(buffer_, src + whole, tail);
    writePos_ = buffer_ + tail;
    return count;
}

void BufferedStreamWriter::WriteAcrossBuffer(uint32_t value, uint32_t n) {
    uint8_t b[4];
    le::StoreN(b, value, n);
    Write(b, n);
}

void BufferedStreamWriter::WriteWidened(const uint8_t* units, uint32_t count) {
    while (count != 0) {
        // Room is counted in units of two bytes. With one byte free it is 0, and WriteU16 then
        // puts the low byte at the end of this block and the high byte at the start of the next.
        const uint32_t room = static_cast<uint32_t>(bufferEnd_ - writePos_) / 2;
        if (room == 0) {
            // A byte or none left: the unit goes across the buffer's end.
            WriteU16(*units++);
            --count;
            continue;
        }
        const uint32_t n = count < room ? count : room;
        WidenUnitsLittleEndian(writePos_, units, n);
        writePos_ += 2 * n;
        units += n;
        count -= n;
        if (writePos_ == bufferEnd_) EmitFull();
    }
}

void BufferedStreamWriter::WriteZeros(uint32_t count) {
    static const uint8_t zeros[512] = {};
    while (count > 0) {
        uint32_t n = count < sizeof zeros ? count : static_cast<uint32_t>(sizeof zeros);
        Write(zeros, n);
        count -= n;
    }
}

void BufferedStreamWriter::Flush() {
    const uint32_t n = buffered();
    writePos_ = buffer_;
    if (n != 0) Emit(buffer_, n);
}

uint64_t BufferedStreamWriter::GetPosition() {
    ULARGE_INTEGER pos{};
    if (stream_ != nullptr) {
        LARGE_INTEGER zero{};
        stream_->Seek(zero, STREAM_SEEK_CUR, &pos);
    }
    // A stream at 8192 with 100 bytes buffered gives 8292.
    return pos.QuadPart + buffered();
}

void BufferedStreamWriter::SeekTo(uint64_t position) {
    Flush();
    if (stream_ == nullptr) throw UfxException(STG_E_INVALIDPOINTER);
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(position);
    HRESULT hr = stream_->Seek(to, STREAM_SEEK_SET, nullptr);
    writePos_ = buffer_;
    base_ = position;
    if (FAILED(hr)) throw UfxException(hr);
}

void BufferedStreamWriter::Attach(IStream* stream) {
    IStream* old = stream_;
    try {
        Flush();
    } catch (...) {
        stream_ = stream;
        cipher_ = nullptr;
        if (old != nullptr) old->Release();
        throw;
    }
    stream_ = stream;
    cipher_ = nullptr;
    if (old != nullptr) old->Release();
}

void BufferedStreamWriter::SetCipher(StreamCipher* cipher) {
    ULARGE_INTEGER pos{};
    if (stream_ != nullptr) {
        LARGE_INTEGER zero{};
        stream_->Seek(zero, STREAM_SEEK_CUR, &pos);
    }
    // Buffered bytes are not counted here, which is why the buffer has to be empty when a cipher
    // is set.
    base_ = pos.QuadPart;
    cipher_ = cipher;
}

void BufferedStreamWriter::UseBlockSize(uint32_t blockSize) {
    // A borrowed buffer is replaced even when the size stays the same, since the caller asks for
    // an owned one.
    if (writePos_ != buffer_ || blockSize < kMinBlockSize || (ownsBuffer_ && blockSize == blockSize_)) return;
    uint8_t* buffer = new (std::nothrow) uint8_t[blockSize];
    if (buffer == nullptr) return;  // the buffer held serves, in smaller blocks
    if (ownsBuffer_) delete[] buffer_;
    buffer_ = buffer;
    ownsBuffer_ = true;
    blockSize_ = blockSize;
    writePos_ = buffer_;
    bufferEnd_ = buffer_ + blockSize_;
}

void BufferedStreamWriter::ReleaseStream() {
    // Emptying the buffer and clearing stream_ also keeps the destructor from writing later.
    writePos_ = buffer_;
    cipher_ = nullptr;
    if (stream_ != nullptr) {
        IStream* s = stream_;
        stream_ = nullptr;
        s->Release();
    }
}

void PatchStreamAt(BufferedStreamWriter& writer, uint32_t distance, const void* bytes, uint32_t count) {
    // Buffered bytes are not enciphered yet, so plain bytes can be copied over them.
    if (distance <= writer.buffered()) {
        std::memcpy(writer.writePos() - distance, bytes, count);
        return;
    }
    uint64_t p = writer.GetPosition();
    // SeekTo flushes first, so a patch that begins in the stream and ends in the buffer finds all
    // its bytes in the stream. The second SeekTo sends the patch and returns to the end.
    writer.SeekTo(p - static_cast<int64_t>(static_cast<int32_t>(distance)));
    writer.Write(bytes, count);
    writer.SeekTo(p);
}

}  // namespace txio
