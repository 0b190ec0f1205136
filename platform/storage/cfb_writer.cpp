// Compound-file writer.
//
// File layout: header, the sectors of stream chunks already in the file, FAT sectors, DIFAT sectors,
// directory, mini FAT, mini stream, then the rest of the large streams, each in consecutive sectors. A
// layout pass decides every sector before anything is written; the write pass then clears the header's
// place, sets the size of the backing, writes everything after the header front to back in one pass, and
// writes the header last: until the last write the backing holds no compound file, so that a write that
// fails leaves nothing a reader takes for a whole file.
//
// A file written in place over one that must stay readable (FilePlacement::kBeside, then kFront) has free
// sectors where the old file lies instead of the held chunks: its parts go after the sectors the old file
// uses, and the header, one write that a process kill cannot split, switches from the old file to the new
// one. The same file then moves to the front, where the old one was, and a second header switches to it.
// Where the old file uses no sector below the new one's end (it lies beside, where a second step that
// failed left it), the new file goes to the front at once.
#include "platform/storage/cfb_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_reader.h"
#include "platform/storage/file_lock_bytes.h"

namespace txio::storage {
namespace {

constexpr uint32_t kSector = cfb::kWriteSectorSize;
constexpr uint32_t kFatPerSector = kSector / 4;
constexpr uint32_t kDifatPerSector = kFatPerSector - 1;
// Pieces this large (whole stream chunks) go to the backing without passing through the buffer.
constexpr size_t kDirectWrite = 64 * 1024;

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

struct OutEntry {
    const Node* node;
    uint8_t type;
    uint32_t left = cfb::kNoStream;
    uint32_t right = cfb::kNoStream;
    uint32_t child = cfb::kNoStream;
    uint8_t color = cfb::kColorBlack;
    uint32_t start = cfb::kEndOfChain;
    uint64_t size = 0;
};

// Builds the balanced tree of positions [lo, hi) at depth `depth`; returns its top.
int BuildRange(int lo, int hi, int depth, int redDepth, SiblingTree* t) {
    if (lo >= hi) return -1;
    int mid = lo + (hi - lo) / 2;
    t->left[mid] = BuildRange(lo, mid, depth + 1, redDepth, t);
    t->right[mid] = BuildRange(mid + 1, hi, depth + 1, redDepth, t);
    t->color[mid] = depth == redDepth ? cfb::kColorRed : cfb::kColorBlack;
    return mid;
}

// Writes all n bytes at offset.
HRESULT WriteAllAt(ILockBytes* lb, uint64_t offset, const void* p, ULONG n) {
    ULARGE_INTEGER at;
    at.QuadPart = offset;
    ULONG written = 0;
    HRESULT hr = lb->WriteAt(at, p, n, &written);
    if (SUCCEEDED(hr) && written != n) hr = STG_E_MEDIUMFULL;
    return hr;
}

// Gathers the output bytes in a buffer and passes large blocks straight through, from position `start`.
// The buffer is at most 1 MiB and no larger than the `bytes` to be written, so that a small file does not
// pay for clearing a large buffer.
class Output {
public:
    Output(ILockBytes* lb, uint64_t start, uint64_t bytes)
        : lb_(lb), buf_(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(bytes, 1), 1u << 20))), pos_(start) {}
    HRESULT Append(const void* p, size_t n) {
        if (FAILED(hr_)) return hr_;
        if (n >= kDirectWrite) {
            Drain();
            Put(p, n);
            return hr_;
        }
        if (used_ + n > buf_.size()) Drain();
        std::memcpy(buf_.data() + used_, p, n);
        used_ += n;
        return hr_;
    }
    HRESULT Zeros(size_t n) {
        static const uint8_t zeros[4096] = {};
        while (n > 0 && SUCCEEDED(hr_)) {
            size_t k = std::min(n, sizeof(zeros));
            Append(zeros, k);
            n -= k;
        }
        return hr_;
    }
    HRESULT Finish() {
        Drain();
        return hr_;
    }
    uint64_t position() const { return pos_ + used_; }

private:
    void Drain() {
        if (used_ > 0) Put(buf_.data(), used_);
        used_ = 0;
    }
    void Put(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        while (n > 0 && SUCCEEDED(hr_)) {
            ULONG part = static_cast<ULONG>(std::min<size_t>(n, 1u << 30));
            hr_ = WriteAllAt(lb_, pos_, b, part);
            pos_ += part;
            b += part;
            n -= part;
        }
    }

    ILockBytes* lb_;
    std::vector<uint8_t> buf_;
    size_t used_ = 0;
    uint64_t pos_;
    HRESULT hr_ = S_OK;
};

constexpr uint32_t kChunkSectors = ByteStore::kChunk / kSector;
static_assert(ByteStore::kChunk % kSector == 0, "stream chunks are whole sectors");

// Sector of chunk i of a large stream when it already lies in the file being written; -1 otherwise.
int64_t HeldSector(const ByteStore& data, size_t i, const ChunkFile* holds) {
    uint64_t offset = 0;
    if (holds == nullptr || data.ChunkIn(i, &offset) != holds) return -1;
    return static_cast<int64_t>((offset - cfb::kHeaderSize) / kSector);
}

uint64_t ChunkBytes(const ByteStore& data, size_t i) {
    return std::min<uint64_t>(ByteStore::kChunk, data.size() - static_cast<uint64_t>(i) * ByteStore::kChunk);
}

// Sectors a large stream needs beyond its chunks already in the file.
uint64_t NewSectors(const ByteStore& data, const ChunkFile* holds) {
    uint64_t n = 0;
    for (size_t i = 0; i < data.chunkCount(); ++i)
        if (HeldSector(data, i, holds) < 0) n += CeilDiv(ChunkBytes(data, i), kSector);
    return n;
}

void AppendChain(std::vector<uint32_t>* table, uint32_t first, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i)
        (*table)[first + i] = i + 1 == count ? cfb::kEndOfChain : static_cast<uint32_t>(first + i + 1);
}

// Where everything goes, as the layout pass decides it before anything is written. Sectors are numbered
// from the one after the header.
struct Layout {
    // Directory entries in depth-first order, with their tree links, first sectors and sizes.
    std::vector<OutEntry> entries;
    // Sectors [0, held): where the chunks already in the file were allocated, or (with keep) where the
    // file written beside lies, free in the new FAT and left as they are.
    uint64_t held = 0;
    bool keep = false;
    uint64_t miniSectors = 0;  // mini sectors of the small streams
    uint64_t bigSectors = 0;   // sectors of the large streams beyond their chunks already in the file
    uint64_t fatSectors = 0, difatSectors = 0, dirSectors = 0, miniFatSectors = 0, miniStreamSectors = 0;
    uint64_t miniStreamBytes = 0;
    uint64_t total = 0;  // sectors after the header: the file is 1 + total sectors long
    uint32_t firstFat = 0, firstDifat = 0, firstDir = 0, firstMiniFat = 0, firstMiniStream = 0, firstBig = 0;
    // Every chain of the file: the FAT's over sectors, the mini FAT's over mini sectors.
    std::vector<uint32_t> fat, miniFat;
};

// A stream of the mini stream (below the cutoff and not empty), or one in sectors of its own.
bool IsMiniStream(const OutEntry& e) {
    return e.type == cfb::kEntryStream && e.size > 0 && e.size < cfb::kMiniStreamCutoff;
}
bool IsLargeStream(const OutEntry& e) { return e.type == cfb::kEntryStream && e.size >= cfb::kMiniStreamCutoff; }

// The directory: the tree's nodes in depth-first order, each storage's children in the compound-file order
// of its map and linked as a balanced tree.
HRESULT ListEntries(const Node& root, std::vector<OutEntry>* entries) {
    entries->push_back({&root, cfb::kEntryRoot});
    for (size_t i = 0; i < entries->size(); ++i) {
        const Node* n = (*entries)[i].node;
        if (!n->IsStorage() || n->children.empty()) continue;
        uint32_t base = static_cast<uint32_t>(entries->size());
        for (const auto& kv : n->children)
            entries->push_back({kv.second.get(), kv.second->IsStorage() ? cfb::kEntryStorage : cfb::kEntryStream});
        SiblingTree t = BuildSiblingTree(n->children.size());
        for (size_t k = 0; k < n->children.size(); ++k) {
            OutEntry& e = (*entries)[base + k];
            e.left = t.left[k] < 0 ? cfb::kNoStream : base + static_cast<uint32_t>(t.left[k]);
            e.right = t.right[k] < 0 ? cfb::kNoStream : base + static_cast<uint32_t>(t.right[k]);
            e.color = t.color[k];
        }
        (*entries)[i].child = base + static_cast<uint32_t>(t.top);
    }
    return entries->size() >= cfb::kMaxRegularSector ? STG_E_MEDIUMFULL : S_OK;
}

// The streams' sizes, the first mini sector of each small stream, and how many mini sectors and new
// sectors the streams take.
HRESULT CountStreamSectors(Layout* l, const ChunkFile* holds) {
    for (OutEntry& e : l->entries) {
        if (e.type != cfb::kEntryStream) continue;
        e.size = e.node->data.size();
        if (e.size > 0xFFFFFFFFu) return STG_E_MEDIUMFULL;
        if (e.size == 0) continue;
        if (e.size < cfb::kMiniStreamCutoff) {
            e.start = static_cast<uint32_t>(l->miniSectors);
            l->miniSectors += CeilDiv(e.size, cfb::kMiniSectorSize);
        } else {
            l->bigSectors += NewSectors(e.node->data, holds);
        }
    }
    return S_OK;
}

// The size and first sector of each part of the file (held chunks, FAT, DIFAT, directory, mini FAT, mini
// stream, the new sectors of large streams, in that order) and the file's size. The FAT covers itself and
// the DIFAT sectors too, so their counts are grown together until they cover everything.
HRESULT PlaceParts(Layout* l, const ChunkFile* holds) {
    const bool holdsSectors = holds != nullptr && holds->end() > cfb::kHeaderSize;
    if (!l->keep) l->held = holdsSectors ? CeilDiv(holds->end() - cfb::kHeaderSize, kSector) : 0;
    l->dirSectors = CeilDiv(l->entries.size(), kSector / cfb::kDirEntrySize);
    l->miniFatSectors = CeilDiv(l->miniSectors, kFatPerSector);
    l->miniStreamBytes = l->miniSectors * cfb::kMiniSectorSize;
    l->miniStreamSectors = CeilDiv(l->miniStreamBytes, kSector);
    const uint64_t data = l->held + l->dirSectors + l->miniFatSectors + l->miniStreamSectors + l->bigSectors;
    l->fatSectors = CeilDiv(data, kFatPerSector);
    for (;;) {
        l->difatSectors = l->fatSectors > cfb::kHeaderDifatCount
                              ? CeilDiv(l->fatSectors - cfb::kHeaderDifatCount, kDifatPerSector)
                              : 0;
        uint64_t need = CeilDiv(data + l->fatSectors + l->difatSectors, kFatPerSector);
        if (need <= l->fatSectors) break;
        l->fatSectors = need;
    }
    l->total = l->fatSectors + l->difatSectors + data;
    if (l->total >= cfb::kMaxRegularSector) return STG_E_MEDIUMFULL;
    l->firstFat = static_cast<uint32_t>(l->held);
    l->firstDifat = l->firstFat + static_cast<uint32_t>(l->fatSectors);
    l->firstDir = l->firstDifat + static_cast<uint32_t>(l->difatSectors);
    l->firstMiniFat = l->firstDir + static_cast<uint32_t>(l->dirSectors);
    l->firstMiniStream = l->firstMiniFat + static_cast<uint32_t>(l->miniFatSectors);
    l->firstBig = l->firstMiniStream + static_cast<uint32_t>(l->miniStreamSectors);
    return S_OK;
}

// The chain of a large stream: each chunk takes its sectors in the file or the next new ones (from
// *nextBig on), and the FAT links them; the entry gets the first.
void ChainLargeStream(OutEntry& e, std::vector<uint32_t>& fat, uint32_t* nextBig, const ChunkFile* holds) {
    const ByteStore& d = e.node->data;
    uint32_t last = cfb::kEndOfChain;
    auto link = [&](uint32_t s) {
        if (last == cfb::kEndOfChain) {
            e.start = s;
        } else {
            fat[last] = s;
        }
        last = s;
    };
    for (size_t i = 0; i < d.chunkCount(); ++i) {
        int64_t at = HeldSector(d, i, holds);
        if (at >= 0) {
            for (uint32_t k = 0; k < kChunkSectors; ++k) link(static_cast<uint32_t>(at) + k);
        } else {
            for (uint64_t k = CeilDiv(ChunkBytes(d, i), kSector); k > 0; --k) link((*nextBig)++);
        }
    }
    fat[last] = cfb::kEndOfChain;
}

// The FAT (its own and the DIFAT's sectors marked, the chains of the directory, the mini FAT, the mini
// stream and the large streams) and the mini FAT (the small streams' chains); the root entry gets the
// mini stream.
void ChainSectors(Layout* l, const ChunkFile* holds) {
    l->fat.assign(l->fatSectors * kFatPerSector, cfb::kFreeSector);
    for (uint32_t i = 0; i < l->fatSectors; ++i) l->fat[l->firstFat + i] = cfb::kFatSector;
    for (uint32_t i = 0; i < l->difatSectors; ++i) l->fat[l->firstDifat + i] = cfb::kDifatSector;
    AppendChain(&l->fat, l->firstDir, l->dirSectors);
    AppendChain(&l->fat, l->firstMiniFat, l->miniFatSectors);
    AppendChain(&l->fat, l->firstMiniStream, l->miniStreamSectors);
    l->miniFat.assign(l->miniFatSectors * kFatPerSector, cfb::kFreeSector);
    uint32_t nextBig = l->firstBig;
    for (OutEntry& e : l->entries) {
        if (IsMiniStream(e))
            AppendChain(&l->miniFat, e.start, CeilDiv(e.size, cfb::kMiniSectorSize));
        else if (IsLargeStream(e))
            ChainLargeStream(e, l->fat, &nextBig, holds);
    }
    l->entries[0].start = l->miniStreamSectors > 0 ? l->firstMiniStream : cfb::kEndOfChain;
    l->entries[0].size = l->miniStreamBytes;
}

// The layout pass: every sector of the file decided, nothing written. With keep, the parts begin at
// sector `kept`, the sectors before being free.
HRESULT LayOut(const Node& root, const ChunkFile* holds, Layout* l, uint64_t kept = 0, bool keep = false) {
    l->keep = keep;
    l->held = kept;
    HRESULT hr = ListEntries(root, &l->entries);
    if (SUCCEEDED(hr)) hr = CountStreamSectors(l, holds);
    if (SUCCEEDED(hr)) hr = PlaceParts(l, holds);
    if (SUCCEEDED(hr)) ChainSectors(l, holds);
    return hr;
}

// Clears the header's place (flushed when ordered), so that the backing holds no compound file until the
// header is written last, and gives the backing the file's size.
HRESULT ClearHeaderAndSize(ILockBytes* lb, bool ordered, const Layout& l) {
    static const uint8_t kClearedHeader[cfb::kHeaderSize] = {};
    HRESULT hr = WriteAllAt(lb, 0, kClearedHeader, sizeof(kClearedHeader));
    if (SUCCEEDED(hr) && ordered) hr = lb->Flush();
    if (FAILED(hr)) return hr;
    ULARGE_INTEGER fileSize;
    fileSize.QuadPart = (1 + l.total) * kSector;
    return lb->SetSize(fileSize);
}

// Clears the sectors among the held ones that no stream uses (chunks of streams since shrunk or removed),
// so that nothing of them stays in the file; at most a chunk per write.
HRESULT ClearUnusedHeldSectors(ILockBytes* lb, const Layout& l) {
    static const uint8_t kZeros[ByteStore::kChunk] = {};
    HRESULT hr = S_OK;
    for (uint64_t s = 0; s < l.held && SUCCEEDED(hr);) {
        if (l.fat[s] != cfb::kFreeSector) {
            ++s;
            continue;
        }
        uint64_t run = 1;
        while (s + run < l.held && l.fat[s + run] == cfb::kFreeSector && run < kChunkSectors) ++run;
        hr = WriteAllAt(lb, (1 + s) * kSector, kZeros, static_cast<ULONG>(run * kSector));
        s += run;
    }
    return hr;
}

// The header: the format's constants, the parts' counts and first sectors, the first 109 FAT sectors.
void FillHeader(const Layout& l, uint8_t* header) {
    std::memcpy(header, cfb::kSignature, sizeof(cfb::kSignature));
    le::StoreU16(header + cfb::kHdrMinorVersion, 0x003E);
    le::StoreU16(header + cfb::kHdrMajorVersion, 3);
    le::StoreU16(header + cfb::kHdrByteOrder, 0xFFFE);
    le::StoreU16(header + cfb::kHdrSectorShift, cfb::kWriteSectorShift);
    le::StoreU16(header + cfb::kHdrMiniSectorShift, cfb::kMiniSectorShift);
    le::StoreU32(header + cfb::kHdrFatSectorCount, static_cast<uint32_t>(l.fatSectors));
    le::StoreU32(header + cfb::kHdrFirstDirSector, l.firstDir);
    le::StoreU32(header + cfb::kHdrMiniCutoff, cfb::kMiniStreamCutoff);
    le::StoreU32(header + cfb::kHdrFirstMiniFat, l.miniFatSectors > 0 ? l.firstMiniFat : cfb::kEndOfChain);
    le::StoreU32(header + cfb::kHdrMiniFatCount, static_cast<uint32_t>(l.miniFatSectors));
    le::StoreU32(header + cfb::kHdrFirstDifat, l.difatSectors > 0 ? l.firstDifat : cfb::kEndOfChain);
    le::StoreU32(header + cfb::kHdrDifatCount, static_cast<uint32_t>(l.difatSectors));
    for (uint32_t i = 0; i < cfb::kHeaderDifatCount; ++i)
        le::StoreU32(header + cfb::kHdrDifat + 4 * i, i < l.fatSectors ? l.firstFat + i : cfb::kFreeSector);
}

// A FAT or mini FAT, a sector at a time.
void PutTable(Output& out, const std::vector<uint32_t>& table) {
    uint8_t sector[kSector];
    for (size_t i = 0; i < table.size(); i += kFatPerSector) {
        for (uint32_t j = 0; j < kFatPerSector; ++j) le::StoreU32(sector + 4 * j, table[i + j]);
        out.Append(sector, kSector);
    }
}

// The DIFAT sectors: the FAT sector numbers beyond the 109 of the header, then the next DIFAT sector.
void PutDifat(Output& out, const Layout& l) {
    uint8_t sector[kSector];
    for (uint32_t d = 0; d < l.difatSectors; ++d) {
        for (uint32_t j = 0; j < kDifatPerSector; ++j) {
            uint64_t fatIndex = cfb::kHeaderDifatCount + static_cast<uint64_t>(d) * kDifatPerSector + j;
            le::StoreU32(sector + 4 * j,
                         fatIndex < l.fatSectors ? l.firstFat + static_cast<uint32_t>(fatIndex) : cfb::kFreeSector);
        }
        le::StoreU32(sector + 4 * kDifatPerSector, d + 1 < l.difatSectors ? l.firstDifat + d + 1 : cfb::kEndOfChain);
        out.Append(sector, kSector);
    }
}

// One directory entry: name, type, colour, tree links, a storage's class id and times, state bits, first
// sector and size.
void StoreEntry(const OutEntry& e, uint8_t* p) {
    const Node& n = *e.node;
    size_t units = std::min(n.name.size(), cfb::kMaxNameUnits);
    for (size_t k = 0; k < units; ++k) le::StoreU16(p + cfb::kDirName + 2 * k, n.name[k]);
    le::StoreU16(p + cfb::kDirNameLength, static_cast<uint16_t>((units + 1) * 2));
    p[cfb::kDirType] = e.type;
    p[cfb::kDirColor] = e.color;
    le::StoreU32(p + cfb::kDirLeft, e.left);
    le::StoreU32(p + cfb::kDirRight, e.right);
    le::StoreU32(p + cfb::kDirChild, e.child);
    if (e.type != cfb::kEntryStream) {
        le::StoreU32(p + cfb::kDirClsid, n.clsid.Data1);
        le::StoreU16(p + cfb::kDirClsid + 4, n.clsid.Data2);
        le::StoreU16(p + cfb::kDirClsid + 6, n.clsid.Data3);
        std::memcpy(p + cfb::kDirClsid + 8, n.clsid.Data4, 8);
        le::StoreU32(p + cfb::kDirCreationTime, n.ctime.dwLowDateTime);
        le::StoreU32(p + cfb::kDirCreationTime + 4, n.ctime.dwHighDateTime);
        le::StoreU32(p + cfb::kDirModifiedTime, n.mtime.dwLowDateTime);
        le::StoreU32(p + cfb::kDirModifiedTime + 4, n.mtime.dwHighDateTime);
    }
    le::StoreU32(p + cfb::kDirStateBits, n.stateBits);
    le::StoreU32(p + cfb::kDirStartSector, e.type == cfb::kEntryStorage ? 0 : e.start);
    le::StoreU64(p + cfb::kDirSize, e.size);
}

// The directory sectors: the entries, then unused entries (no links) to the sector's end.
void PutDirectory(Output& out, const Layout& l) {
    for (uint64_t i = 0; i < l.dirSectors * (kSector / cfb::kDirEntrySize); ++i) {
        uint8_t p[cfb::kDirEntrySize] = {};
        if (i < l.entries.size()) {
            StoreEntry(l.entries[i], p);
        } else {
            le::StoreU32(p + cfb::kDirLeft, cfb::kNoStream);
            le::StoreU32(p + cfb::kDirRight, cfb::kNoStream);
            le::StoreU32(p + cfb::kDirChild, cfb::kNoStream);
        }
        out.Append(p, sizeof(p));
    }
}

// The chunks of a stream that are not in the file yet, each padded to whole units (mini sectors or
// sectors); STG_E_READFAULT when a chunk cannot be read. scratch takes a chunk that is not in memory.
HRESULT PutStream(Output& out, const ByteStore& d, uint32_t unit, const ChunkFile* holds,
                  std::unique_ptr<uint8_t[]>* scratch) {
    for (size_t i = 0; i < d.chunkCount(); ++i) {
        if (unit == kSector && HeldSector(d, i, holds) >= 0) continue;
        if (!d.Resident(i) && !*scratch) scratch->reset(new uint8_t[ByteStore::kChunk]);
        const uint8_t* piece = nullptr;
        size_t len = 0;
        if (!d.Piece(i, scratch->get(), &piece, &len)) return STG_E_READFAULT;
        if (piece != nullptr) {
            out.Append(piece, len);
        } else {
            out.Zeros(len);
        }
        if (len % unit != 0) out.Zeros(unit - len % unit);
    }
    return S_OK;
}

// The mini stream (the small streams, padded to a whole sector), then the large streams. After a read
// fault no stream is written, but the mini stream's padding still is.
HRESULT PutStreams(Output& out, const Layout& l, const ChunkFile* holds) {
    HRESULT hr = S_OK;
    std::unique_ptr<uint8_t[]> scratch;
    for (const OutEntry& e : l.entries)
        if (IsMiniStream(e) && SUCCEEDED(hr)) hr = PutStream(out, e.node->data, cfb::kMiniSectorSize, holds, &scratch);
    if (l.miniStreamBytes % kSector != 0) out.Zeros(kSector - l.miniStreamBytes % kSector);
    for (const OutEntry& e : l.entries)
        if (IsLargeStream(e) && SUCCEEDED(hr)) hr = PutStream(out, e.node->data, kSector, holds, &scratch);
    return hr;
}

// The write pass: the header's place cleared and the size set, the unused held sectors cleared, every part
// after the header front to back in one pass (flushed when ordered), and the header last.
// Every part after the sectors the layout holds or keeps, front to back in one pass, flushed when ordered.
HRESULT WriteParts(const Layout& l, ILockBytes* lb, bool ordered, const ChunkFile* holds) {
    Output out(lb, (1 + l.held) * kSector, (l.total - l.held) * kSector);
    PutTable(out, l.fat);
    PutDifat(out, l);
    PutDirectory(out, l);
    PutTable(out, l.miniFat);
    HRESULT hr = PutStreams(out, l, holds);
    if (FAILED(hr)) return hr;
    hr = out.Finish();
    return SUCCEEDED(hr) && ordered ? lb->Flush() : hr;
}

HRESULT WriteHeader(const Layout& l, ILockBytes* lb) {
    uint8_t header[cfb::kHeaderSize] = {};
    FillHeader(l, header);
    return WriteAllAt(lb, 0, header, sizeof(header));
}

HRESULT WriteLayout(const Layout& l, ILockBytes* lb, bool ordered, const ChunkFile* holds) {
    HRESULT hr = ClearHeaderAndSize(lb, ordered, l);
    if (SUCCEEDED(hr)) hr = ClearUnusedHeldSectors(lb, l);
    if (SUCCEEDED(hr)) hr = WriteParts(l, lb, ordered, holds);
    return SUCCEEDED(hr) ? WriteHeader(l, lb) : hr;
}

HRESULT Write(const Node& root, ILockBytes* lb, bool ordered, const ChunkFile* holds) {
    Layout layout;
    HRESULT hr = LayOut(root, holds, &layout);
    return SUCCEEDED(hr) ? WriteLayout(layout, lb, ordered, holds) : hr;
}

// The parts after the sectors a layout keeps (or holds), flushed when ordered, then the header, flushed
// too: the one write that makes the file the backing's readable one.
HRESULT WritePartsThenHeader(const Layout& l, ILockBytes* lb, bool ordered, bool* headerWritten) {
    *headerWritten = false;
    HRESULT hr = WriteParts(l, lb, ordered, nullptr);
    if (SUCCEEDED(hr)) hr = WriteHeader(l, lb);
    if (FAILED(hr)) return hr;
    *headerWritten = true;
    return ordered ? lb->Flush() : S_OK;
}

uint64_t FileBytes(const Layout& l) { return (1 + l.total) * kSector; }

// lb cut to the size of the file of layout l, flushed when ordered.
HRESULT CutTo(const Layout& l, ILockBytes* lb, bool ordered) {
    ULARGE_INTEGER size;
    size.QuadPart = FileBytes(l);
    HRESULT hr = lb->SetSize(size);
    return SUCCEEDED(hr) && ordered ? lb->Flush() : hr;
}

// The file at the front of lb in one step, where the readable file of lb uses nothing below the new file's
// end: its header, written last, makes it the readable one, and lb is then cut to its size (a cut that
// fails leaves room that the next commit uses again). S_FALSE once it is the readable one.
HRESULT WriteAtFrontAtOnce(const Layout& front, ILockBytes* lb, bool ordered) {
    bool switched = false;
    HRESULT hr = ReserveRoom(lb, FileBytes(front));
    if (SUCCEEDED(hr)) hr = WritePartsThenHeader(front, lb, ordered, &switched);
    if (FAILED(hr)) return hr;
    CutTo(front, lb, ordered);
    return S_FALSE;
}

// FilePlacement::kBeside: the file after the sectors that the readable file of lb uses and after the room
// it takes at the front; or, where that file uses nothing below the new file's end at the front, there at
// once. What lb holds beyond the sectors its readable file uses (the room that an earlier commit's second
// step did not give back) is reused, so that commits whose second step fails do not grow the file. With
// keepAll (FilePlacement::kBesideAll) everything lb holds stays where it is.
HRESULT WriteBeside(const Node& root, ILockBytes* lb, bool ordered, bool keepAll) {
    STATSTG st{};
    HRESULT hr = lb->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    const uint64_t oldSize = st.cbSize.QuadPart;
    Layout front;
    hr = LayOut(root, nullptr, &front);
    if (FAILED(hr)) return hr;
    // A backing whose file this reader cannot take is kept whole, and so is one that others may still read.
    uint64_t usedFrom = 0, usedTo = 0;
    if (keepAll || FAILED(FindUsedSpan(lb, &usedFrom, &usedTo))) {
        usedFrom = cfb::kHeaderSize;
        usedTo = oldSize;
    }
    if (!keepAll && FileBytes(front) <= usedFrom) return WriteAtFrontAtOnce(front, lb, ordered);
    const uint64_t usedSectors = usedTo > cfb::kHeaderSize ? CeilDiv(usedTo - cfb::kHeaderSize, kSector) : 0;
    Layout beside;
    hr = LayOut(root, nullptr, &beside, std::max(usedSectors, front.total), true);
    if (FAILED(hr)) return hr;
    // The room of both steps is taken before anything is written: a disk without it fails this step, which
    // keeps the old file, rather than the next one.
    bool switched = false;
    hr = ReserveRoom(lb, FileBytes(beside));
    if (SUCCEEDED(hr)) hr = WritePartsThenHeader(beside, lb, ordered, &switched);
    if (FAILED(hr) && !switched) {
        // The old file is still the readable one: it gets its size back.
        ULARGE_INTEGER size;
        size.QuadPart = oldSize;
        lb->SetSize(size);
    } else if (SUCCEEDED(hr) && FileBytes(beside) < oldSize) {
        CutTo(beside, lb, false);  // what lay after the old file's sectors serves no one now
    }
    return hr;
}

// FilePlacement::kFront: the file in the sectors below the ones WriteBeside used, then lb cut to its size.
HRESULT WriteFront(const Node& root, ILockBytes* lb, bool ordered) {
    Layout front;
    HRESULT hr = LayOut(root, nullptr, &front);
    if (FAILED(hr)) return hr;
    bool switched = false;
    hr = WritePartsThenHeader(front, lb, ordered, &switched);
    return SUCCEEDED(hr) ? CutTo(front, lb, ordered) : hr;
}

}  // namespace

SiblingTree BuildSiblingTree(size_t count) {
    SiblingTree t;
    t.left.assign(count, -1);
    t.right.assign(count, -1);
    t.color.assign(count, cfb::kColorBlack);
    // Every path from the top to a leaf of the balanced tree has the same number of nodes above the
    // deepest level; colouring that level red, when it is not full, keeps the black heights equal.
    int levels = 0;
    while ((size_t{1} << levels) - 1 < count) ++levels;  // depth of the balanced tree
    bool full = count == (size_t{1} << levels) - 1;
    t.top = BuildRange(0, static_cast<int>(count), 0, full ? -1 : levels - 1, &t);
    return t;
}

HRESULT WriteCompoundFile(const Node& root, ILockBytes* lb, bool ordered, const ChunkFile* holds,
                          FilePlacement placement) {
    if (lb == nullptr) return STG_E_INVALIDPOINTER;
    try {
        switch (placement) {
            case FilePlacement::kBeside: return WriteBeside(root, lb, ordered, false);
            case FilePlacement::kBesideAll: return WriteBeside(root, lb, ordered, true);
            case FilePlacement::kFront: return WriteFront(root, lb, ordered);
            case FilePlacement::kWhole: break;
        }
        return Write(root, lb, ordered, holds);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

}  // namespace txio::storage
