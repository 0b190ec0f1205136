#include "streams/buffered_stream_writer.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/binary/byte_order.h"
#include "streams/ufx_exception.h"

namespace txio {

namespace {

// The large buffers of an overlapped writer (UseBlockSize) are kept when it goes, a few of them, for the
// next writer: fresh, such a buffer costs a page fault for each of its pages at every save. Enough are
// kept for two writers at once; buffers below kKeepFrom come from the heap each time.
constexpr uint32_t kKeepFrom = 64 * 1024;
constexpr size_t kKeptBuffers = 4;

struct KeptBuffers {
    KeptBuffers() { kept.reserve(kKeptBuffers); }  // a buffer is kept without an allocation
    std::mutex lock;
    std::vector<std::pair<uint32_t, uint8_t*>> kept;  // size, buffer
};

KeptBuffers& Kept() {
    static KeptBuffers* kept = new KeptBuffers;  // never destroyed: writers may go at exit
    return *kept;
}

uint8_t* NewBuffer(uint32_t size) {
    if (size >= kKeepFrom) {
        KeptBuffers& k = Kept();
        std::lock_guard<std::mutex> hold(k.lock);
        for (auto it = k.kept.begin(); it != k.kept.end(); ++it) {
            if (it->first != size) continue;
            uint8_t* buffer = it->second;
            k.kept.erase(it);
            return buffer;
        }
    }
    return new (std::nothrow) uint8_t[size];
}

void FreeBuffer(uint8_t* buffer, uint32_t size) {
    if (buffer == nullptr) return;
    if (size >= kKeepFrom) {
        KeptBuffers& k = Kept();
        std::lock_guard<std::mutex> hold(k.lock);
        if (k.kept.size() < kKeptBuffers) {
            k.kept.emplace_back(size, buffer);
            return;
        }
    }
    delete[] buffer;
}

}  // namespace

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
        buffer_ = NewBuffer(blockSize);
        if (buffer_ == nullptr) throw std::bad_alloc();
    }
    stream_ = stream;
    if (stream_ != nullptr) stream_->AddRef();
    writePos_ = buffer_;
    bufferEnd_ = buffer_ + blockSize_;
}

BufferedStreamWriter::~BufferedStreamWriter() {
    if (stream_ != nullptr) {
        try {
            Flush();
        } catch (...) {
        }
        stream_->Release();
    }
    DropPending();
    if (ownsBuffer_) FreeBuffer(buffer_, blockSize_);
    FreeBuffer(spare_, blockSize_);
}

void BufferedStreamWriter::Emit(uint8_t* bytes, uint32_t n) {
    if (cipher_ != nullptr && !cipher_->Encipher(base_, bytes, n)) throw UfxException(E_FAIL);
    WriteAllOrRaise(stream_, bytes, n);
    base_ += n;
}

void BufferedStreamWriter::EmitBuffer(uint32_t n) {
    if (spare_ == nullptr || cipher_ == nullptr) {
        Emit(buffer_, n);
        return;
    }
    // The cipher works on one call at a time: the one before is finished first.
    const uint32_t ready = pending_;
    pending_ = 0;
    if (ready != 0 && !cipher_->FinishEncipher()) throw UfxException(E_FAIL);
    if (!cipher_->StartEncipher(base_, buffer_, n)) throw UfxException(E_FAIL);
    base_ += n;
    uint8_t* const started = buffer_;
    buffer_ = spare_;
    spare_ = started;
    pending_ = n;
    writePos_ = buffer_;
    bufferEnd_ = buffer_ + blockSize_;
    // The buffer before goes out while the cipher works; it is the one filled next. After a failed write
    // nothing more goes out.
    if (ready == 0) return;
    try {
        WriteAllOrRaise(stream_, buffer_, ready);
    } catch (...) {
        DropPending();
        throw;
    }
}

void BufferedStreamWriter::WritePending() {
    if (pending_ == 0) return;
    const uint32_t n = pending_;
    pending_ = 0;
    if (!cipher_->FinishEncipher()) throw UfxException(E_FAIL);
    WriteAllOrRaise(stream_, spare_, n);
}

void BufferedStreamWriter::DropPending() {
    if (pending_ == 0) return;
    pending_ = 0;
    cipher_->FinishEncipher();
}

uint32_t BufferedStreamWriter::Write(const void* bytes, uint32_t count) {
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    uint32_t room = static_cast<uint32_t>(bufferEnd_ - writePos_);
    if (count <= room) {
        if (count != 0) std::memcpy(writePos_, src, count);
        writePos_ += count;
        return count;
    }
    std::memcpy(writePos_, src, room);
    writePos_ = buffer_;  // the buffer counts as empty before the write, as in Flush
    EmitBuffer(blockSize_);
    src += room;
    uint32_t rest = count - room;
    uint32_t whole = rest - rest % blockSize_;
    if (whole != 0 && cipher_ == nullptr) {
        WriteAllOrRaise(stream_, src, whole);
        base_ += whole;
    } else {
        // The caller's bytes stay as they are: each block is enciphered in the buffer.
        for (uint32_t done = 0; done < whole; done += blockSize_) {
            std::memcpy(buffer_, src + done, blockSize_);
            EmitBuffer(blockSize_);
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
    WritePending();
    if (n != 0) Emit(buffer_, n);
}

uint64_t BufferedStreamWriter::GetPosition() {
    ULARGE_INTEGER pos{};
    if (stream_ != nullptr) {
        LARGE_INTEGER zero{};
        stream_->Seek(zero, STREAM_SEEK_CUR, &pos);
    }
    return pos.QuadPart + pending_ + buffered();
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
    base_ = pos.QuadPart;
    cipher_ = cipher;
}

void BufferedStreamWriter::UseBlockSize(uint32_t blockSize, bool overlap) {
    if (writePos_ != buffer_ || pending_ != 0 || blockSize < kMinBlockSize) return;
    if (ownsBuffer_ && blockSize == blockSize_ && overlap == (spare_ != nullptr)) return;
    uint8_t* buffer = NewBuffer(blockSize);
    uint8_t* spare = overlap ? NewBuffer(blockSize) : nullptr;
    if (buffer == nullptr || (overlap && spare == nullptr)) {  // the buffer held serves, in smaller blocks
        FreeBuffer(buffer, blockSize);
        FreeBuffer(spare, blockSize);
        return;
    }
    if (ownsBuffer_) FreeBuffer(buffer_, blockSize_);
    FreeBuffer(spare_, blockSize_);
    buffer_ = buffer;
    spare_ = spare;
    ownsBuffer_ = true;
    blockSize_ = blockSize;
    writePos_ = buffer_;
    bufferEnd_ = buffer_ + blockSize_;
}

void BufferedStreamWriter::ReleaseStream() {
    DropPending();
    writePos_ = buffer_;
    cipher_ = nullptr;
    if (stream_ != nullptr) {
        IStream* s = stream_;
        stream_ = nullptr;
        s->Release();
    }
}

void PatchStreamAt(BufferedStreamWriter& writer, uint32_t distance, const void* bytes, uint32_t count) {
    if (distance <= writer.buffered()) {
        std::memcpy(writer.writePos() - distance, bytes, count);
        return;
    }
    uint64_t p = writer.GetPosition();
    writer.SeekTo(p - static_cast<int64_t>(static_cast<int32_t>(distance)));
    writer.Write(bytes, count);
    writer.SeekTo(p);
}

}  // namespace txio
