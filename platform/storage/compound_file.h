// One open compound file: its backing lock bytes, its mode and the tree of its elements, shared by the
// root storage and every element object opened from it.
#ifndef TXIO_PLATFORM_STORAGE_COMPOUND_FILE_H
#define TXIO_PLATFORM_STORAGE_COMPOUND_FILE_H

#include <memory>
#include <string>

#include "platform/storage/storage_tree.h"

namespace txio::storage {

class CompoundFile {
public:
    // Holds its own reference on lb.
    CompoundFile(ILockBytes* lb, DWORD mode);
    // In direct mode a writable file that changed since its last commit is written out here, when the
    // last object that uses it goes. A transacted file that its create made and that was never committed
    // is removed here: a release without a commit leaves nothing of it.
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // A new empty tree. Written to the backing at once (without a sync), so that it holds a valid empty
    // compound file, unless the file is transacted and its backing holds content already (an existing file
    // that a create replaces): that content then stays until a commit.
    HRESULT InitEmpty(bool backingHoldsContent);
    // The tree read from the backing; streams read their bytes from the backing when they are used.
    HRESULT Load();

    // Writes the tree when it changed since the last commit (or the load) and makes it reach the disk
    // unless STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE is given. A file is replaced whole, so that a commit
    // that fails leaves it as the last commit did (ReplaceContent); the tree stays changed and a later
    // commit tries again. A commit that writes its backing in place first reads into memory every byte
    // that the streams still take from the backing: it costs as much memory as the whole content.
    HRESULT Commit(DWORD flags);
    // Transacted mode: drops every change since the last commit and goes back to the tree it made (read
    // again from the backing, or the empty tree of a create not committed yet); element objects opened
    // before answer STG_E_REVERTED from then on. Direct mode: nothing to do.
    HRESULT Revert();
    // The root storage object is gone: a direct-mode file is committed now.
    void RootReleased();

    void Touch() { dirty_ = true; }
    // The root was never handed out: nothing is written when the file goes.
    void Abandon() { dirty_ = false; }
    bool writable() const { return (mode_ & 3u) != STGM_READ; }
    bool transacted() const { return (mode_ & STGM_TRANSACTED) != 0; }
    DWORD mode() const { return mode_; }
    uint64_t generation() const { return generation_; }
    const std::shared_ptr<Node>& root() const { return root_; }
    const std::u16string& name() const { return name_; }
    // Where the streams created in this file put their full chunks: the staging file of the next commit
    // of a writable file over its own file lock bytes or over a global memory block; null for every other
    // file.
    std::shared_ptr<ChunkSpill> spill() const;

private:
    class Spill;

    // Writes the tree into the backing; see Commit.
    HRESULT WriteOut(DWORD flags);
    // A file over a global memory block: the tree is written into a staging block (the one its streams'
    // chunks went to), which then becomes the backing's content. *done is false, with nothing done, when
    // the backing is no such block or no staging block can be had.
    HRESULT WriteOutToMemory(bool sync, bool* done);
    // Reads every chunk that streams still take from the backing, before the backing is written over: a
    // commit in place (a file written in place, a global memory block) so holds the whole content in memory.
    HRESULT ReadAllFromBacking();
    void NewEmptyTree();

    ILockBytes* lb_;
    std::shared_ptr<Spill> spill_;
    DWORD mode_;
    std::shared_ptr<Node> root_;
    std::u16string name_;
    uint64_t generation_ = 0;
    bool dirty_ = false;
    // The last committed state is the empty tree of a create, which the backing does not hold yet.
    bool emptyBase_ = false;
    // The file was made by the create of this transacted root and no commit has kept it yet.
    bool discardCreated_ = false;
};

// Interface objects over a compound file's elements.
HRESULT MakeRootStorage(std::shared_ptr<CompoundFile> file, IStorage** out);

}  // namespace txio::storage

#endif
