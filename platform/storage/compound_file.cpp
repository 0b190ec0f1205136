// The shared state of an open compound file and its commit.
#include "platform/storage/compound_file.h"

#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_reader.h"
#include "platform/storage/cfb_writer.h"
#include "platform/storage/file_lock_bytes.h"

#include <algorithm>
#include <new>
#include <vector>

namespace txio::storage {

// The staging file of the next commit, made when the first chunk comes. Lock bytes that are not a file's
// own, a file that is written in place and a staging file that refused a write keep chunks in memory.
class CompoundFile::Spill final : public ChunkSpill {
public:
    explicit Spill(ILockBytes* lb) : lb_(lb) { lb_->AddRef(); }
    ~Spill() override { lb_->Release(); }

    std::shared_ptr<ChunkFile> Current() override { return CurrentStaging(false); }
    // With unnamedOnly, null (and nothing made) where the file would have a name of its own.
    std::shared_ptr<StagingFile> CurrentStaging(bool unnamedOnly) {
        if (stopped_) return nullptr;
        if (staging_ && staging_->failed()) {
            // A write behind failed: the disk is failing or full, and the chunks stay in memory.
            stopped_ = true;
            return nullptr;
        }
        if (!staging_ || staging_->sealed()) {
            staging_ = NewStagingFile(lb_, cfb::kHeaderSize, unnamedOnly);
            if (!staging_ && !unnamedOnly) stopped_ = true;
        }
        return unnamedOnly && staging_ && !staging_->unnamed() ? nullptr : staging_;
    }
    void Stop() override { stopped_ = true; }
    // The file chunks go to, as long as a commit may still write into it.
    StagingFile* staging() const { return staging_ && !staging_->sealed() ? staging_.get() : nullptr; }
    // Everything written since the last commit was dropped: so is its staging file.
    void Drop() {
        staging_.reset();
        stopped_ = false;
    }

private:
    ILockBytes* lb_;
    std::shared_ptr<StagingFile> staging_;
    bool stopped_ = false;
};

CompoundFile::CompoundFile(ILockBytes* lb, DWORD mode) : lb_(lb), mode_(mode) {
    lb_->AddRef();
    if (writable()) spill_ = std::make_shared<Spill>(lb_);
    STATSTG st{};
    if (SUCCEEDED(lb_->Stat(&st, STATFLAG_DEFAULT)) && st.pwcsName != nullptr) {
        for (size_t i = 0; st.pwcsName[i] != 0; ++i) name_.push_back(st.pwcsName[i]);
        CoTaskMemFree(st.pwcsName);
    }
}

CompoundFile::~CompoundFile() {
    if (!transacted() && writable() && dirty_) WriteOut(STGC_DEFAULT);
    if (discardCreated_) RemoveFileIfCreated(lb_);
    // The streams' hold on the backing goes before the backing itself.
    root_.reset();
    spill_.reset();
    lb_->Release();
}

std::shared_ptr<ChunkSpill> CompoundFile::spill() const { return spill_; }

HRESULT CompoundFile::BeginPlacing() {
    if (placeFile_ && !placeFile_->sealed()) return S_OK;
    // Chunks placed into a file no commit writes into any more are forgotten with it.
    if (placeFile_) DropPlaced();
    // Only into a file without a name: a process killed while the host builds leaves nothing of it.
    placeFile_ = spill_ ? spill_->CurrentStaging(true) : nullptr;
    if (!placeFile_) return E_FAIL;
    // The chunks of a large text go at offsets of whole chunks, which the file system writes faster; the
    // sectors passed over are cleared by the commit.
    placeFile_->AlignEnd(ByteStore::kChunk);
    return S_OK;
}

HRESULT CompoundFile::PlaceChunk(std::unique_ptr<uint8_t[]>& chunk, uint64_t* ticket) {
    if (!placeFile_) return E_FAIL;
    {
        // The entry's room first: a chunk the file took is then always kept.
        std::lock_guard<std::mutex> hold(placedLock_);
        if (placed_.size() >= 0xFFFFFFFFu) return E_FAIL;
        try {
            if (placed_.size() == placed_.capacity()) placed_.reserve(std::max<size_t>(64, 2 * placed_.size()));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    uint64_t at = 0;
    if (!placeFile_->Allocate(ByteStore::kChunk, &at) || !placeFile_->WriteChunk(at, chunk, ByteStore::kChunk))
        return E_FAIL;
    std::lock_guard<std::mutex> hold(placedLock_);
    *ticket = uint64_t{placedDrops_} << 32 | placed_.size();
    placed_.push_back(at);
    return S_OK;
}

bool CompoundFile::PlacedChunk(uint64_t ticket, std::shared_ptr<ChunkFile>* file, uint64_t* offset) const {
    std::lock_guard<std::mutex> hold(placedLock_);
    const uint64_t index = ticket & 0xFFFFFFFFu;
    if (ticket >> 32 != placedDrops_ || index >= placed_.size()) return false;
    *file = placeFile_;
    *offset = placed_[index];
    return true;
}

void CompoundFile::DropPlaced() {
    if (!placeFile_) return;
    {
        std::lock_guard<std::mutex> hold(placedLock_);
        placed_.clear();
        placed_.shrink_to_fit();
        ++placedDrops_;
    }
    placeFile_.reset();
    if (spill_) spill_->Drop();
}

void CompoundFile::NewEmptyTree() {
    root_ = std::make_shared<Node>();
    root_->type = STGTY_STORAGE;
    root_->name = u"Root Entry";
}

HRESULT CompoundFile::InitEmpty(bool backingHoldsContent) {
    NewEmptyTree();
    dirty_ = true;
    discardCreated_ = transacted() && CreatedFile(lb_);
    if (transacted() && backingHoldsContent) {
        emptyBase_ = true;
        return S_OK;
    }
    // Written but not synced: the file holds a valid empty compound file at once, and the commit that
    // brings content makes it reach the disk; a sync here would cost as much as a small save.
    return WriteOut(STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE);
}

HRESULT CompoundFile::Load() {
    std::shared_ptr<Node> tree;
    HRESULT hr = ReadCompoundFile(lb_, &tree);
    if (FAILED(hr)) return hr;
    root_ = std::move(tree);
    dirty_ = false;
    return S_OK;
}

HRESULT CompoundFile::ReadAllFromBacking() {
    std::vector<Node*> work{root_.get()};
    while (!work.empty()) {
        Node* n = work.back();
        work.pop_back();
        if (!n->IsStorage()) {
            if (!n->data.DetachSource()) return STG_E_READFAULT;
            continue;
        }
        for (const auto& kv : n->children) work.push_back(kv.second.get());
    }
    return S_OK;
}

HRESULT CompoundFile::WriteOut(DWORD flags) {
    const bool sync = (flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE) == 0;
    HRESULT hr = ReplaceContent(
        lb_, sync,
        [this](ILockBytes* into, bool ordered, const ChunkFile* holds) {
            // Written in place, the backing is about to lose what the streams still read from it.
            if (into == lb_) {
                HRESULT read = ReadAllFromBacking();
                if (FAILED(read)) return read;
            }
            return WriteCompoundFile(*root_, into, ordered, holds);
        },
        spill_ ? spill_->staging() : nullptr);
    if (FAILED(hr)) return hr;
    dirty_ = false;
    return S_OK;
}

HRESULT CompoundFile::Commit(DWORD flags) {
    if (flags > (STGC_OVERWRITE | STGC_ONLYIFCURRENT | STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE | STGC_CONSOLIDATE))
        return STG_E_INVALIDFLAG;
    if (!writable()) return S_OK;
    if (dirty_) {
        HRESULT hr = WriteOut(flags);
        if (FAILED(hr)) return hr;
    }
    emptyBase_ = false;
    discardCreated_ = false;
    return S_OK;
}

HRESULT CompoundFile::Revert() {
    if (!transacted()) return S_OK;
    if (emptyBase_) {
        try {
            NewEmptyTree();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        dirty_ = true;
    } else {
        HRESULT hr = Load();
        if (FAILED(hr)) return hr;
    }
    if (spill_) spill_->Drop();
    ++generation_;
    return S_OK;
}

void CompoundFile::RootReleased() {
    if (!transacted() && writable() && dirty_) WriteOut(STGC_DEFAULT);
}

}  // namespace txio::storage
