#include "writer/text_ahead.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "writer/paragraph_marks.h"

namespace txio {

namespace {
constexpr uint32_t kNoMark = 0xFFFFFFFF;
constexpr uint32_t kPageBytes = StoryTextBuffer::kPageUnits * sizeof(WCHAR);
constexpr size_t kChunkBytes = TxioChunkPlacement::kChunkBytes;
}  // namespace

std::unique_ptr<TextAhead> TextAhead::Start(IStorage* storage, StoryTextBuffer& mainText, CryptContext* crypt,
                                            IStorage* propertySets) {
    if (storage == nullptr || std::thread::hardware_concurrency() < 2) return nullptr;
    void* placement = nullptr;
    if (FAILED(storage->QueryInterface(IID_TxioChunkPlacement, &placement)) || placement == nullptr) return nullptr;
    auto* p = static_cast<TxioChunkPlacement*>(placement);
    std::unique_ptr<TextAhead> ahead(new (std::nothrow) TextAhead(p, mainText, crypt, propertySets));
    if (ahead == nullptr) {
        p->Release();
        return nullptr;
    }
    // The first chunk goes as soon as it is whole, so that the disk starts early; then a few at a time.
    mainText.Listen(ahead.get(), ChunkStart(2) + kSettledUnits);
    return ahead;
}

TextAhead::TextAhead(TxioChunkPlacement* placement, StoryTextBuffer& text, CryptContext* crypt, IStorage* propertySets)
    : placement_(placement), text_(&text), crypt_(crypt), propertySets_(propertySets) {}

TextAhead::~TextAhead() {
    Abandon();
    placement_->Release();
}

uint32_t TextAhead::TextReached(StoryTextBuffer& text) {
    TakeWritten(false);
    if (!stopped_ && (begun_ || Begin())) HandOut(text);
    // Units of the chunks handed out must not change unseen.
    text.SetFence(ChunkStart(nextChunk_));
    return stopped_ ? kNoMark : ChunkStart(nextChunk_ + kChunksPerHandout) + kSettledUnits;
}

bool TextAhead::Begin() {
    begun_ = true;
    stopped_ = true;  // until everything is had
    if (FAILED(placement_->BeginPlacing())) return false;
    if (crypt_ != nullptr) {
        // The save's own encryption, keyed now: the chunks are enciphered as the save enciphers the rest.
        if (FAILED(crypt::WordSaveEncryption::Make(crypt_, propertySets_, &encryption_))) return false;
        cipher_ = encryption_->Cipher(SavedStream::kWordDocument);
        sealed_.reset(new (std::nothrow) BYTE[2 * kCipherBatch * kChunkBytes]);
        if (cipher_ == nullptr || sealed_ == nullptr) {
            encryption_.reset();  // the save keys its own
            return false;
        }
    }
    try {
        worker_ = std::thread([this] { Work(); });
    } catch (const std::exception&) {  // no thread: the save writes the text
        encryption_.reset();
        return false;
    }
    stopped_ = false;
    return true;
}

void TextAhead::HandOut(StoryTextBuffer& text) {
    const uint32_t count = text.count();
    // A chunk must also lie within what a stream of the format can address.
    const auto settled = [&](uint32_t c) {
        return ChunkStart(c + 1) + kSettledUnits <= count &&
               uint64_t{c + 1} * TxioChunkPlacement::kChunkBytes <= kMaxStreamOffset;
    };
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // A job of the chunk's pages; the marks of the text before chunk 1 (chunk 0) come first.
        const auto add = [&](uint32_t chunk) {
            try {
                jobs_.emplace_back();
            } catch (const std::bad_alloc&) {
                return false;
            }
            Job& job = jobs_.back();
            job.chunk = chunk;
            for (uint32_t i = 0; i < PagesOf(chunk); ++i)
                job.pages[i] = text.UnitAddress(FirstUnitOf(chunk) + i * StoryTextBuffer::kPageUnits);
            return true;
        };
        for (; settled(nextChunk_); ++nextChunk_)
            if ((nextChunk_ == 1 && !add(0)) || !add(nextChunk_)) {
                stopped_ = true;
                break;
            }
        wake = idle_ && written_ < jobs_.size();
    }
    // A worker at work goes on to the new jobs by itself.
    if (wake) changed_.notify_all();
}

void TextAhead::Work() {
    // An encrypted save's chunks go through its cipher several at a time (a long call, which the cipher
    // shares out to its helpers), and one batch is enciphered while the batch before is written.
    const size_t most = cipher_ != nullptr ? kCipherBatch : kChunksPerHandout;
    Batch ciphered;  // a batch whose cipher was started, not yet written
    Batch next;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        idle_ = true;
        const size_t taken = ciphered.n;
        changed_.wait(hold, [&] { return stop_ || failed_ || written_ + taken < jobs_.size() || taken != 0; });
        idle_ = false;
        if (stop_ || failed_) break;
        // The jobs stay where they are: only written jobs are taken from the front.
        next.n = std::min(jobs_.size() - written_ - taken, most);
        for (size_t i = 0; i < next.n; ++i) next.jobs[i] = &jobs_[written_ + taken + i];
        hold.unlock();
        bool done = true;
        if (next.n != 0) {
            if (cipher_ != nullptr)
                next.bytes = ciphered.bytes == sealed_.get() ? sealed_.get() + kCipherBatch * kChunkBytes
                                                             : sealed_.get();
            done = Prepare(next);
        }
        if (done && ciphered.n != 0) done = cipher_->FinishEncipher();
        const Batch written = ciphered;
        ciphered = Batch{};
        // The next batch's cipher starts before the batch before is written; a batch with nothing to
        // encipher is written behind it.
        const bool enciphered = done && next.n != 0 && cipher_ != nullptr && next.chunks != 0;
        if (enciphered) {
            done = cipher_->StartEncipher(uint64_t{next.jobs[next.n - next.chunks]->chunk} * kChunkBytes, next.bytes,
                                          static_cast<uint32_t>(next.chunks * kChunkBytes));
            if (done) ciphered = next;
        }
        size_t placed = 0;
        if (done && written.n != 0) {
            done = Place(written);
            placed += written.n;
        }
        if (done && !enciphered && next.n != 0) {
            done = Place(next);
            placed += next.n;
        }
        hold.lock();
        written_ += placed;
        if (!done) failed_ = true;
        changed_.notify_all();
    }
    hold.unlock();
    if (ciphered.n != 0) cipher_->FinishEncipher();  // nothing of it runs any more
}

void TextAhead::CopyAndFindMarks(const Job& job, BYTE* out) {
    const uint32_t pages = PagesOf(job.chunk);
    const uint32_t start = FirstUnitOf(job.chunk);
    constexpr uint32_t kAhead = 16;  // pages fetched before they are read: they were written on another core
    for (uint32_t i = 0; i < pages; ++i) {
        if (i + kAhead < pages)
            for (uint32_t line = 0; line < kPageBytes; line += 64)
                __builtin_prefetch(reinterpret_cast<const char*>(job.pages[i + kAhead]) + line);
        const WCHAR* page = job.pages[i];
        if (out != nullptr) {
            BYTE* to = out + i * kPageBytes;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            std::memcpy(to, page, kPageBytes);  // UTF-16 units are the stream's bytes already
#else
            for (uint32_t u = 0; u < StoryTextBuffer::kPageUnits; ++u) {
                to[2 * u] = static_cast<BYTE>(page[u]);
                to[2 * u + 1] = static_cast<BYTE>(page[u] >> 8);
            }
#endif
        }
        AppendParagraphMarks(page, StoryTextBuffer::kPageUnits, start + i * StoryTextBuffer::kPageUnits, marks_);
    }
}

bool TextAhead::Prepare(Batch& batch) {
    // Chunk 0 is only searched; the chunks follow it in order. A clear save's chunks are copied and
    // searched as they are written (Place).
    batch.chunks = batch.n - (batch.jobs[0]->chunk == 0 ? 1 : 0);
    try {
        if (batch.chunks != batch.n) CopyAndFindMarks(*batch.jobs[0], nullptr);
        if (cipher_ != nullptr)
            for (size_t k = 0; k < batch.chunks; ++k)
                CopyAndFindMarks(*batch.jobs[batch.n - batch.chunks + k], batch.bytes + k * kChunkBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool TextAhead::Place(const Batch& batch) {
    for (size_t k = 0; k < batch.chunks; ++k) {
        Job& job = *batch.jobs[batch.n - batch.chunks + k];
        BYTE* chunk = placement_->NewChunk();
        if (chunk == nullptr) return false;
        try {
            if (cipher_ != nullptr) {
                std::memcpy(chunk, batch.bytes + k * kChunkBytes, kChunkBytes);
            } else {
                CopyAndFindMarks(job, chunk);
            }
        } catch (const std::bad_alloc&) {
            placement_->FreeChunk(chunk);
            return false;
        }
        if (FAILED(placement_->PlaceChunk(chunk, &job.ticket))) {
            placement_->FreeChunk(chunk);
            return false;
        }
    }
    return true;
}

void TextAhead::TakeWritten(bool wait) {
    std::unique_lock<std::mutex> hold(lock_);
    if (wait) changed_.wait(hold, [this] { return failed_ || written_ == jobs_.size(); });
    for (; written_ > 0; --written_) {
        if (jobs_.front().chunk == 0) {
            jobs_.pop_front();
            continue;
        }
        if (!failed_ && !stopped_) {
            try {
                tickets_.push_back(jobs_.front().ticket);
            } catch (const std::bad_alloc&) {  // written, but not taken: the commit clears it
                stopped_ = true;
            }
        }
        jobs_.pop_front();
    }
    if (failed_) stopped_ = true;
}

void TextAhead::TextChanging(uint32_t position) {
    // The text let go of this listener: nothing more is taken from it, and what the worker still writes
    // is waited for before the units change.
    TakeWritten(true);
    StopWorker();
    text_ = nullptr;
    stopped_ = true;
    // The chunks before the change stay; a change before chunk 1 leaves none, for the marks found there
    // come with them.
    const uint32_t changed = ChunkOf(position);
    if (tickets_.size() + 1 > changed) tickets_.resize(changed == 0 ? 0 : changed - 1);
}

PlacedText TextAhead::Finish() {
    if (finished_) return {};
    finished_ = true;
    TakeWritten(true);
    StopWorker();
    // A write behind that failed already fails the commit into that file, and a host that changed its
    // context since the text went ahead wants the save keyed anew: the save writes the text itself.
    const bool rekeyed = encryption_ != nullptr && !encryption_->KeyedAs(crypt_);
    if (rekeyed) encryption_.reset();
    const bool failed = failed_ || rekeyed || (!tickets_.empty() && placement_->PlacedFailed());
    if (text_ != nullptr) {
        text_->Listen(nullptr, 0);
        text_ = nullptr;
    }
    PlacedText placed;
    if (failed) {
        // The disk refused a chunk: the save writes everything into a file of its own.
        placement_->DropPlaced();
        return placed;
    }
    // The marks found past the last chunk taken are found again by the save.
    const uint32_t end = ChunkStart(static_cast<uint32_t>(tickets_.size()) + 1);
    marks_.erase(std::lower_bound(marks_.begin(), marks_.end(), end), marks_.end());
    placed.tickets = std::move(tickets_);
    placed.marks = std::move(marks_);
    return placed;
}

void TextAhead::Abandon() {
    if (finished_) return;
    finished_ = true;
    StopWorker();
    if (text_ != nullptr) {
        text_->Listen(nullptr, 0);
        text_ = nullptr;
    }
    placement_->DropPlaced();
    tickets_.clear();
}

void TextAhead::StopWorker() {
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    jobs_.clear();
    written_ = 0;
}

}  // namespace txio
