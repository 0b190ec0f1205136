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
    // The first chunks go together, then a few at a time.
    mainText.Listen(ahead.get(), ChunkStart(1 + kFirstChunks) + kSettledUnits);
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
    StreamCipher* shared = nullptr;
    unsigned workers = 1;
    if (crypt_ != nullptr) {
        // The save's own encryption, keyed now: the chunks are enciphered as the save enciphers the rest,
        // each worker with a cipher of its own where the method has one, else with the encryption's.
        if (FAILED(crypt::WordSaveEncryption::Make(crypt_, propertySets_, &encryption_))) return false;
        const unsigned cpus = std::thread::hardware_concurrency();
        workers = cpus > 3 ? std::min(kMostCipherWorkers, cpus - 3) : 1;
        try {
            for (unsigned i = 0; i < workers; ++i) {
                std::unique_ptr<StreamCipher> own = encryption_->NewCipher(SavedStream::kWordDocument);
                if (own == nullptr) break;
                ciphers_.push_back(std::move(own));
            }
        } catch (const std::bad_alloc&) {
        }
        if (ciphers_.empty()) {
            shared = encryption_->Cipher(SavedStream::kWordDocument);
            workers = 1;
        } else {
            workers = static_cast<unsigned>(ciphers_.size());
        }
        if (shared == nullptr && ciphers_.empty()) {
            encryption_.reset();  // the save keys its own
            return false;
        }
    }
    try {
        for (unsigned i = 0; i < workers; ++i) {
            StreamCipher* cipher = crypt_ == nullptr ? nullptr : shared != nullptr ? shared : ciphers_[i].get();
            workers_.emplace_back([this, cipher] { Work(cipher); });
        }
    } catch (const std::exception&) {  // no thread: the ones there are do the work, or the save does it
        if (workers_.empty()) {
            encryption_.reset();
            return false;
        }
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
        wake = idle_ != 0 && claimed_ < taken_ + jobs_.size();
    }
    // Workers at work go on to the new jobs by themselves.
    if (wake) changed_.notify_all();
}

void TextAhead::Work(StreamCipher* cipher) {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        ++idle_;
        changed_.wait(hold, [this] { return stop_ || failed_ || claimed_ < taken_ + jobs_.size(); });
        --idle_;
        if (stop_ || failed_) return;
        // The job stays where it is: only the first jobs, once done, are taken from the front.
        Job& job = jobs_[static_cast<size_t>(claimed_++ - taken_)];
        hold.unlock();
        const bool done = Do(job, cipher);
        hold.lock();
        job.done = done;
        if (!done) failed_ = true;
        // The marks of the jobs done in order join the text's, here: beside the building, not on its thread.
        for (; done_ < jobs_.size() && jobs_[done_].done; ++done_) {
            std::vector<uint32_t>& marks = jobs_[done_].marks;
            try {
                marks_.insert(marks_.end(), marks.begin(), marks.end());
            } catch (const std::bad_alloc&) {
                failed_ = true;
            }
            std::vector<uint32_t>().swap(marks);
        }
        changed_.notify_all();
    }
}

void TextAhead::CopyAndFindMarks(const Job& job, BYTE* out, std::vector<uint32_t>& marks) {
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
        AppendParagraphMarks(page, StoryTextBuffer::kPageUnits, start + i * StoryTextBuffer::kPageUnits, marks);
    }
}

bool TextAhead::Do(Job& job, StreamCipher* cipher) {
    BYTE* chunk = job.chunk == 0 ? nullptr : placement_->NewChunk();
    if (job.chunk != 0 && chunk == nullptr) return false;
    try {
        job.marks.reserve(kChunkUnits / 32);
        CopyAndFindMarks(job, chunk, job.marks);
    } catch (const std::bad_alloc&) {
        if (chunk != nullptr) placement_->FreeChunk(chunk);
        return false;
    }
    if (chunk == nullptr) return true;
    bool placed = cipher == nullptr || cipher->Encipher(uint64_t{job.chunk} * kChunkBytes, chunk, kChunkBytes);
    if (placed) {
        std::lock_guard<std::mutex> one(placing_);
        placed = SUCCEEDED(placement_->PlaceChunk(chunk, &job.ticket));
    }
    if (!placed) placement_->FreeChunk(chunk);
    return placed;
}

void TextAhead::TakeWritten(bool wait) {
    std::unique_lock<std::mutex> hold(lock_);
    if (wait) changed_.wait(hold, [this] { return failed_ || done_ == jobs_.size(); });
    for (; done_ > 0; --done_) {
        Job& job = jobs_.front();
        if (!failed_ && !stopped_ && job.chunk != 0) {
            try {
                tickets_.push_back(job.ticket);
            } catch (const std::bad_alloc&) {  // written, but not taken: the commit clears it
                stopped_ = true;
            }
        }
        jobs_.pop_front();
        ++taken_;
    }
    if (failed_) stopped_ = true;
}

void TextAhead::TextChanging(uint32_t position) {
    // The text let go of this listener: nothing more is taken from it, and what the worker still writes
    // is waited for before the units change.
    TakeWritten(true);
    StopWorkers();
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
    StopWorkers();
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
    StopWorkers();
    if (text_ != nullptr) {
        text_->Listen(nullptr, 0);
        text_ = nullptr;
    }
    placement_->DropPlaced();
    tickets_.clear();
}

void TextAhead::StopWorkers() {
    if (!workers_.empty()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }
    jobs_.clear();
    done_ = 0;
}

}  // namespace txio
