// The shared state of an open compound file and its commit.
#include "platform/storage/compound_file.h"

#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_reader.h"
#include "platform/storage/cfb_writer.h"
#include "platform/storage/file_lock_bytes.h"
#include "platform/storage/hglobal_block.h"
#include "platform/storage/memory_staging.h"

#include <new>
#include <vector>

namespace txio::storage {

// The staging file of the next commit, made when the first chunk comes: a file beside a file of its own
// lock bytes, a block of memory for a file over a global memory block. Other lock bytes, a file that is
// written in place and a staging file that refused a write keep chunks in memory.
class CompoundFile::Spill final : public ChunkSpill {
public:
    explicit Spill(ILockBytes* lb) : lb_(lb), inMemory_(HGlobalBlockOf(lb) != nullptr) { lb_->AddRef(); }
    ~Spill() override { lb_->Release(); }

    std::shared_ptr<ChunkFile> Current() override {
        if (stopped_) return nullptr;
        if (inMemory_) {
            if (!memory_ || memory_->sealed()) memory_ = MemoryStaging::Make(lb_, cfb::kHeaderSize);
            if (!memory_) stopped_ = true;
            return memory_;
        }
        if (!staging_ || staging_->sealed()) {
            staging_ = NewStagingFile(lb_, cfb::kHeaderSize);
            if (!staging_) stopped_ = true;
        }
        return staging_;
    }
    void Stop() override { stopped_ = true; }
    // The file chunks go to, as long as a commit may still write into it.
    StagingFile* staging() const { return staging_ && !staging_->sealed() ? staging_.get() : nullptr; }
    // The block the next commit of a file in memory writes into: the one chunks went to, or a new one (null
    // when none can be had).
    std::shared_ptr<MemoryStaging> memoryForCommit() {
        if (memory_ && !memory_->sealed()) return memory_;
        return MemoryStaging::Make(lb_, cfb::kHeaderSize);
    }
    // Everything written since the last commit was dropped: so is its staging file.
    void Drop() {
        staging_.reset();
        memory_.reset();
        stopped_ = false;
    }

private:
    ILockBytes* lb_;
    const bool inMemory_;
    std::shared_ptr<StagingFile> staging_;
    std::shared_ptr<MemoryStaging> memory_;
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
            // Chunks in a sealed staging file or block lie in the backing too.
            if (!n->data.DetachSource() || !n->data.RecallSealed()) return STG_E_READFAULT;
            continue;
        }
        for (const auto& kv : n->children) work.push_back(kv.second.get());
    }
    return S_OK;
}

HRESULT CompoundFile::WriteOutToMemory(bool sync, bool* done) {
    *done = false;
    std::shared_ptr<MemoryStaging> staging = spill_ ? spill_->memoryForCommit() : nullptr;
    if (!staging) return S_OK;
    *done = true;
    // The backing's bytes change at the commit's last step: what streams still read from them comes first.
    HRESULT hr = ReadAllFromBacking();
    if (FAILED(hr)) return hr;
    {
        // The block is written whole, front to back, after its size is set: zeroing what the size adds
        // first would only precede writes over the same bytes. The deferral ends before the block is handed
        // over.
        ZeroingDeferred deferred(staging->block());
        hr = WriteCompoundFile(*root_, staging->lockBytes(), false, staging.get(), FilePlacement::kWhole);
    }
    if (SUCCEEDED(hr)) hr = staging->Commit();
    if (SUCCEEDED(hr) && sync) hr = lb_->Flush();
    return hr;
}

HRESULT CompoundFile::WriteOut(DWORD flags) {
    const bool sync = (flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE) == 0;
    bool done = false;
    HRESULT hr = WriteOutToMemory(sync, &done);
    if (!done) {
        hr = ReplaceContent(
            lb_, sync,
            [this](ILockBytes* into, bool ordered, InPlaceStep step, const ChunkFile* holds) {
                // Written in place, the backing is about to lose what the streams still read from it.
                if (into == lb_) {
                    HRESULT read = ReadAllFromBacking();
                    if (FAILED(read)) return read;
                }
                const FilePlacement placement = step == InPlaceStep::kBeside      ? FilePlacement::kBeside
                                                : step == InPlaceStep::kBesideAll ? FilePlacement::kBesideAll
                                                : step == InPlaceStep::kFront     ? FilePlacement::kFront
                                                                                  : FilePlacement::kWhole;
                // A memory block is written whole, front to back, after its size is set (see WriteOutToMemory).
                ZeroingDeferred deferred(placement == FilePlacement::kWhole ? HGlobalBlockOf(into) : nullptr);
                return WriteCompoundFile(*root_, into, ordered, holds, placement);
            },
            spill_ ? spill_->staging() : nullptr);
    }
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
