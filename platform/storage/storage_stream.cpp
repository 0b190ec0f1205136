// IStream over a stream element of a compound file. Each object has its own seek pointer; clones share
// the element and do not count as opens.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/storage/com_object.h"
#include "platform/storage/element_objects.h"
#include "platform/storage/mode_flags.h"
#include "platform/storage/stream_common.h"

namespace txio::storage {
namespace {

// Version 3 files hold 32-bit stream sizes.
constexpr uint64_t kMaxStreamSize = 0xFFFFFFFFu;

// A seek pointer, an access mode and a small read cache over a node whose bytes are shared with
// its clones. Methods first compare the generation with the file's, so an object opened before a
// revert answers STG_E_REVERTED instead of touching the old node. Writes go straight to the node's
// data and mark the file with Touch.
class StreamObject final : public RefCounted<IStream> {
public:
    // The generation is passed in and not read from the file, so that a clone carries the one its
    // source was opened under.
    StreamObject(std::shared_ptr<CompoundFile> file, std::shared_ptr<Node> node, DWORD mode, uint64_t generation,
                 uint64_t pos, bool counted)
        : file_(std::move(file)),
          node_(std::move(node)),
          mode_(mode),
          generation_(generation),
          pos_(pos),
          counted_(counted) {
        if (counted_) ++node_->openCount;
    }
    ~StreamObject() override {
        if (counted_) --node_->openCount;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        return QueryAmong(riid, out, E_POINTER, IID_ISequentialStream, IID_IStream);
    }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead != nullptr) *pcbRead = 0;
        HRESULT hr = Usable();
        if (FAILED(hr)) return hr;
        if (!ModeReads(mode_)) return STG_E_ACCESSDENIED;
        if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
        bool failed = false;
        // Requests smaller than a chunk go through the window. Larger ones gain nothing from it
        // and read directly into the caller's buffer.
        size_t n = cb < ByteStore::kChunk ? ReadSmall(static_cast<uint8_t*>(pv), cb, &failed)
                                          : node_->data.Read(pos_, pv, cb, &failed);
        // The position moves by what was actually read, also when the read failed part way, and
        // that count is reported next to STG_E_READFAULT. Reading at the end gives S_OK with a
        // count of 0.
        pos_ += n;
        if (pcbRead != nullptr) *pcbRead = static_cast<ULONG>(n);
        return failed ? STG_E_READFAULT : S_OK;
    }

    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten != nullptr) *pcbWritten = 0;
        HRESULT hr = Writable();
        if (FAILED(hr)) return hr;
        if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
        if (cb == 0) return S_OK;
        // The room is found by subtraction so that no sum can overflow, and the first test keeps
        // the subtraction from wrapping. At position 0xFFFFFFF0 there is room for 15 bytes, so a
        // write of 16 is refused whole.
        if (pos_ > kMaxStreamSize || cb > kMaxStreamSize - pos_) return STG_E_MEDIUMFULL;
        // The position and the written count change only after the store has taken the data, so a
        // failed write can be repeated from the same place.
        if (!node_->data.Write(pos_, pv, cb)) return STG_E_INSUFFICIENTMEMORY;
        file_->Touch();
        pos_ += cb;
        if (pcbWritten != nullptr) *pcbWritten = cb;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
        HRESULT hr = Usable();
        if (FAILED(hr)) return hr;
        uint64_t target = 0;
        hr = SeekTarget(pos_, node_->data.size(), move, origin, &target);
        if (FAILED(hr)) return hr;
        // Reached only with a valid target; a failed seek leaves the position and newPos alone.
        pos_ = target;
        if (newPos != nullptr) newPos->QuadPart = pos_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        HRESULT hr = Writable();
        if (FAILED(hr)) return hr;
        if (size.QuadPart > kMaxStreamSize) return STG_E_MEDIUMFULL;
        // An unchanged size returns early, so the file is not marked as changed for nothing. The
        // seek pointer is not moved in either case, even when the stream shrinks below it.
        if (size.QuadPart == node_->data.size()) return S_OK;
        if (!node_->data.Resize(size.QuadPart)) return STG_E_INSUFFICIENTMEMORY;
        file_->Touch();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override {
        HRESULT hr = Usable();
        if (FAILED(hr)) return hr;
        if (!ModeReads(mode_)) return STG_E_ACCESSDENIED;
        return CopyStreamBytes(this, pstm, cb.QuadPart, pcbRead, pcbWritten);
    }

    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override {
        HRESULT hr = Usable();
        if (FAILED(hr)) return hr;
        return flags > 0xFu ? STG_E_INVALIDFLAG : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Revert() override { return Usable(); }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flag) override {
        HRESULT hr = Usable();
        if (FAILED(hr)) return hr;
        return FillStat(*node_, node_->name, mode_, flag, st);
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        HRESULT hr = Usable();
        if (FAILED(hr)) return hr;
        *out = new (std::nothrow) StreamObject(file_, node_, mode_, generation_, pos_, false);
        return *out == nullptr ? E_OUTOFMEMORY : S_OK;
    }

private:
    // A read of fewer bytes than a chunk from the position on. Bytes in memory are copied; a chunk that
    // lies in a file (the one the stream was read from, or the one of the next commit) is read whole into
    // the window and served from there, so that a reader going through a stream in small pieces reads the
    // file in large ones.
    size_t ReadSmall(uint8_t* out, size_t cb, bool* failed) {
        const ByteStore& data = node_->data;
        size_t done = 0;
        // As cb is smaller than a chunk, the range touches at most two chunks and so takes at most
        // two rounds. It also ends at the end of the data, and a position beyond that reads
        // nothing.
        while (done < cb && pos_ + done < data.size()) {
            const uint64_t pos = pos_ + done;
            const size_t chunk = static_cast<size_t>(pos / ByteStore::kChunk);
            // Cuts the request at the chunk border. If a chunk were 4096 bytes, a read of 100 at
            // position 4050 would take 46 bytes first and 54 from the next chunk.
            const size_t inChunk = static_cast<size_t>(
                std::min<uint64_t>(cb - done, (chunk + 1) * ByteStore::kChunk - pos));
            size_t got = 0;
            if (data.Resident(chunk) || !FillWindow(chunk)) {
                got = data.Read(pos, out + done, inChunk, failed);
            } else {
                const size_t within = static_cast<size_t>(pos - static_cast<uint64_t>(chunk) * ByteStore::kChunk);
                // The window of the last chunk may be shorter than a chunk. The comparison keeps
                // the unsigned subtraction from wrapping when the offset lies beyond its end.
                got = std::min(inChunk, windowLength_ > within ? windowLength_ - within : 0);
                std::memcpy(out + done, window_.get() + within, got);
            }
            done += got;
            // A short piece ends the read, which also keeps the loop from spinning when no bytes
            // arrive.
            if (*failed || got < inChunk) break;
        }
        return done;
    }
    // Makes the window hold chunk; false where it cannot (no memory, a failed read: the read goes on
    // without it and meets the failure itself).
    bool FillWindow(size_t chunk) {
        const ByteStore& data = node_->data;
        // The version is part of the test because other objects on the same node can change the
        // data. A window filled under another version is read again.
        if (window_ && windowChunk_ == chunk && windowVersion_ == data.version()) return true;
        if (!window_) window_.reset(new (std::nothrow) uint8_t[ByteStore::kChunk]);
        if (!window_) return false;
        const uint64_t start = static_cast<uint64_t>(chunk) * ByteStore::kChunk;
        // The last chunk can be short. ReadSmall calls this for positions below the size, so start
        // is below it too and the subtraction does not wrap.
        const size_t length = static_cast<size_t>(std::min<uint64_t>(ByteStore::kChunk, data.size() - start));
        bool failed = false;
        // The complement of a number differs from the number itself, so this cannot match the
        // current version. A failed read may have overwritten part of the buffer, and the old
        // contents must not be served afterwards.
        windowVersion_ = ~data.version();  // not valid until the read below succeeds
        if (data.Read(start, window_.get(), length, &failed) != length || failed) return false;
        windowChunk_ = chunk;
        windowLength_ = length;
        windowVersion_ = data.version();
        return true;
    }

    HRESULT Usable() const { return generation_ == file_->generation() ? S_OK : STG_E_REVERTED; }
    // Only the object's own mode is tested here; PrepareCreate and PrepareOpen compare that mode
    // with the storage and the file before the stream object is made.
    HRESULT Writable() const {
        HRESULT hr = Usable();
        if (FAILED(hr)) return hr;
        return ModeWrites(mode_) ? S_OK : STG_E_ACCESSDENIED;
    }

    std::shared_ptr<CompoundFile> file_;
    std::shared_ptr<Node> node_;
    DWORD mode_;
    uint64_t generation_;
    // Can lie beyond the end of the data, for instance after SetSize has shortened the stream.
    uint64_t pos_;
    bool counted_;
    std::unique_ptr<uint8_t[]> window_;  // a copy of chunk windowChunk_ as it was at windowVersion_
    size_t windowChunk_ = 0;
    size_t windowLength_ = 0;
    uint64_t windowVersion_ = 0;
};

}  // namespace

HRESULT MakeStreamObject(std::shared_ptr<CompoundFile> file, std::shared_ptr<Node> node, DWORD mode, IStream** out) {
    // Read before file is moved into the object. A stream made here starts at position 0 and
    // counts as an open, unlike a clone.
    uint64_t generation = file->generation();
    *out = new (std::nothrow) StreamObject(std::move(file), std::move(node), mode, generation, 0, true);
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace txio::storage
