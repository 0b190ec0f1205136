// Writing the in-memory tree as a version 3 compound file.
#ifndef TXIO_PLATFORM_STORAGE_CFB_WRITER_H
#define TXIO_PLATFORM_STORAGE_CFB_WRITER_H

#include <cstdint>
#include <vector>

#include "platform/storage/storage_tree.h"

namespace txio::storage {

// Where WriteCompoundFile puts the file in lb.
enum class FilePlacement {
    // The whole of lb is replaced; until the header is written last, lb holds no compound file.
    kWhole,
    // lb holds a file that stays readable, under its header, until the write's last step. The new file's
    // sectors all lie after the sectors the old file uses (per its FAT; all of lb where lb holds no
    // compound file this reader takes) and after the room the same file takes at the front (the sectors
    // before are free in its FAT and keep what they hold), and its header, written last (512 bytes at
    // offset 0, which no process kill splits), makes it the readable one. The room of this step and of
    // kFront is reserved on the disk first (where the file system can), so that a disk without it fails
    // this step. A failure before the header cuts lb back to its old size. Where the old file uses nothing
    // below the end of the new one at the front (an earlier kFront that failed left it beside), the new
    // file goes straight to the front, its header written last and lb then cut to its size: S_FALSE, and
    // no kFront step follows.
    kBeside,
    // Right after kBeside of the same tree: the file goes to the front, into the sectors below the ones
    // kBeside wrote, its header is written last, and lb is then cut to the file's size.
    kFront,
    // As kBeside, but after everything lb holds, which another process may still read where it is (not only
    // the sectors the old file uses), and never at the front: nothing below the end of lb is written but the
    // header, and lb is not cut. No kFront step follows.
    kBesideAll,
};

// Replaces the content of lb with the tree under root: 512-byte sectors, streams below 4096 bytes in the
// mini stream, DIFAT sectors once the FAT needs more than 109 sectors. The size of lb becomes exactly the
// size of the file (for kBeside, its size there). For kWhole the header's place is cleared first and the
// header written last; with `ordered`, lb is flushed after the clearing, and for every placement before
// the header and after it, so that a header never reaches the backing ahead of what it describes. Where
// `holds` is not null (kWhole only), lb is that file: the stream chunks allocated in it (whole sectors from
// the header's end on) stay where they are and become the first sectors of the file, its sectors that no
// stream uses are cleared, and the rest follows them.
HRESULT WriteCompoundFile(const Node& root, ILockBytes* lb, bool ordered, const ChunkFile* holds = nullptr,
                          FilePlacement placement = FilePlacement::kWhole);

// The sibling tree of one storage's children, given in the compound-file order: for each position its
// left and right neighbours in the tree (positions, or -1) and its colour, and the position at the top.
struct SiblingTree {
    std::vector<int> left, right;
    std::vector<uint8_t> color;
    int top = -1;
};
SiblingTree BuildSiblingTree(size_t count);

}  // namespace txio::storage

#endif
