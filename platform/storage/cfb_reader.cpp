// Compound-file reader.
//
// Every sector and mini sector may belong to one chain only; a chain that reaches a sector already taken,
// a sector outside the file or a special value before it has delivered what its owner needs makes the
// file corrupt. Every chain is followed through the FAT at the open, so that a damaged file is refused
// there; the bytes of the streams are not read then. Each stream keeps where its chain lies (runs of
// consecutive sectors) and reads its sectors from the file when it is read. So opening costs the header,
// the FAT, the directory and the chains' runs, which the FAT bounds; the bookkeeping of taken sectors is
// sized by the sectors the FAT describes (the header's count of FAT sectors, each of which is read), never
// by the file's apparent size, which a sparse file makes as large as it likes without holding any data.
#include "platform/storage/cfb_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "platform/storage/cfb_format.h"
#include "platform/storage/file_lock_bytes.h"

namespace txio::storage {
namespace {

// Nesting deeper than this is refused; no real document comes near it.
constexpr size_t kMaxDepth = 256;

// The units (sectors or mini sectors) of a chain in order, as runs of consecutive units.
class ChainMap {
public:
    void Add(uint32_t unit) {
        if (runs_.empty() || uint64_t{runs_.back().second} + (count_ - runs_.back().first) != unit)
            runs_.emplace_back(count_, unit);
        ++count_;
    }
    uint32_t count() const { return count_; }
    // The unit at position i (below count()) of the chain, and how many units from there on are
    // consecutive.
    uint32_t Locate(uint32_t i, uint32_t* consecutive) const {
        auto it = std::upper_bound(runs_.begin(), runs_.end(), i,
                                   [](uint32_t v, const std::pair<uint32_t, uint32_t>& r) { return v < r.first; });
        --it;
        uint32_t end = it + 1 == runs_.end() ? count_ : (it + 1)->first;
        *consecutive = end - i;
        return it->second + (i - it->first);
    }
    void ShrinkToFit() { runs_.shrink_to_fit(); }

private:
    std::vector<std::pair<uint32_t, uint32_t>> runs_;  // (position in the chain, unit there)
    uint32_t count_ = 0;
};

// What the streams of one read file share: the file's bytes as they were read, its sector size and where
// the mini stream lies.
struct ReadFile {
    std::shared_ptr<BackingBytes> bytes;
    uint32_t shift = 9;
    ChainMap miniStream;  // sectors of the mini stream

    // n bytes at a file offset; what lies past the file's end reads as zeros (a file may end inside its
    // last sector).
    bool Read(uint64_t offset, uint8_t* dst, size_t n) const {
        size_t got = 0;
        if (!bytes->ReadAt(offset, dst, n, &got)) return false;
        if (got < n) std::memset(dst + got, 0, n - got);
        return true;
    }
    // n bytes of the chain's units from byte `offset` of the chain on, the units being sectors of the file
    // (mini false) or mini sectors of the mini stream.
    bool ReadChain(const ChainMap& chain, bool mini, uint64_t offset, uint8_t* dst, size_t n) const {
        const uint32_t unitShift = mini ? cfb::kMiniSectorShift : shift;
        while (n > 0) {
            uint64_t index = offset >> unitShift;
            if (index >= chain.count()) return false;
            uint32_t consecutive = 0;
            uint32_t unit = chain.Locate(static_cast<uint32_t>(index), &consecutive);
            uint64_t within = offset - (index << unitShift);
            uint64_t span = (uint64_t{consecutive} << unitShift) - within;
            size_t len = static_cast<size_t>(std::min<uint64_t>(n, span));
            uint64_t at = (uint64_t{unit} << unitShift) + within;
            bool ok = mini ? ReadChain(miniStream, false, at, dst, len) : Read(at + (uint64_t{1} << shift), dst, len);
            if (!ok) return false;
            offset += len;
            dst += len;
            n -= len;
        }
        return true;
    }
};

// The bytes of one stream, read from the file when they are used.
class StreamSource final : public ChunkSource {
public:
    StreamSource(std::shared_ptr<const ReadFile> file, ChainMap chain, bool mini)
        : file_(std::move(file)), chain_(std::move(chain)), mini_(mini) {
        chain_.ShrinkToFit();
    }
    bool ReadAt(uint64_t offset, void* dst, size_t n) const override {
        return file_->ReadChain(chain_, mini_, offset, static_cast<uint8_t*>(dst), n);
    }

private:
    std::shared_ptr<const ReadFile> file_;
    ChainMap chain_;
    bool mini_;
};

struct DirEntry {
    std::u16string name;
    uint8_t type = 0;
    uint32_t left = cfb::kNoStream;
    uint32_t right = cfb::kNoStream;
    uint32_t child = cfb::kNoStream;
    CLSID clsid{};
    DWORD stateBits = 0;
    FILETIME ctime{};
    FILETIME mtime{};
    uint32_t start = 0;
    uint64_t size = 0;
};

class Reader {
public:
    explicit Reader(ILockBytes* lb) : lb_(lb) {}
    HRESULT Run(std::shared_ptr<Node>* root);
    // See FindUsedSpan: the header and the FAT alone are read.
    HRESULT UsedSpan(uint64_t* from, uint64_t* to);

private:
    HRESULT ReadAt(uint64_t offset, void* dst, size_t n);
    uint64_t SectorOffset(uint32_t sector) const { return (static_cast<uint64_t>(sector) + 1) << shift_; }
    HRESULT ReadSector(uint32_t sector, uint8_t* dst) { return ReadAt(SectorOffset(sector), dst, sectorSize_); }
    // Follows a chain of the FAT from start, taking each sector; stops after `limit` sectors (0: at the
    // end of the chain).
    HRESULT Chain(uint32_t start, uint64_t limit, ChainMap* out);
    // Takes a FAT or DIFAT sector; false when it lies outside the file or is taken already.
    bool TakeTableSector(uint32_t s);
    HRESULT MiniChain(uint32_t start, uint64_t limit, ChainMap* out);
    HRESULT ReadHeader();
    HRESULT ReadFat();
    HRESULT ReadDirectory();
    HRESULT ReadMiniStream();
    HRESULT LoadStream(const DirEntry& e, Node* node);
    HRESULT BuildTree(std::shared_ptr<Node>* root);

    ILockBytes* lb_;
    uint64_t fileSize_ = 0;
    uint8_t header_[cfb::kHeaderSize] = {};
    uint32_t shift_ = 9;
    uint32_t sectorSize_ = 512;
    uint32_t sectorCount_ = 0;  // sectors that begin inside the file
    bool version3_ = true;
    std::vector<uint32_t> fat_;
    std::vector<uint8_t> taken_;         // per sector that the FAT describes
    std::set<uint32_t> takenBeyondFat_;  // FAT and DIFAT sectors beyond those (a FAT that misses them)
    std::vector<DirEntry> dir_;
    std::shared_ptr<ReadFile> file_;
    std::vector<uint32_t> miniFat_;
    std::vector<uint8_t> miniTaken_;
};

HRESULT Reader::ReadAt(uint64_t offset, void* dst, size_t n) {
    ULONG got = 0;
    ULARGE_INTEGER at;
    at.QuadPart = offset;
    HRESULT hr = lb_->ReadAt(at, dst, static_cast<ULONG>(n), &got);
    if (FAILED(hr)) return hr;
    // A file may end inside its last sector; what is missing reads as zeros.
    if (got < n) std::memset(static_cast<uint8_t*>(dst) + got, 0, n - got);
    return S_OK;
}

HRESULT Reader::ReadHeader() {
    STATSTG st{};
    HRESULT hr = lb_->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    fileSize_ = st.cbSize.QuadPart;
    ULONG got = 0;
    ULARGE_INTEGER zero;
    zero.QuadPart = 0;
    hr = lb_->ReadAt(zero, header_, cfb::kHeaderSize, &got);
    if (FAILED(hr)) return hr;
    if (got < sizeof(cfb::kSignature) || std::memcmp(header_, cfb::kSignature, sizeof(cfb::kSignature)) != 0)
        return STG_E_FILEALREADYEXISTS;
    if (got < cfb::kHeaderSize) return STG_E_INVALIDHEADER;
    uint16_t major = le::LoadU16(header_ + cfb::kHdrMajorVersion);
    shift_ = le::LoadU16(header_ + cfb::kHdrSectorShift);
    if (le::LoadU16(header_ + cfb::kHdrByteOrder) != 0xFFFE) return STG_E_INVALIDHEADER;
    if (!((major == 3 && shift_ == 9) || (major == 4 && shift_ == 12))) return STG_E_INVALIDHEADER;
    if (le::LoadU16(header_ + cfb::kHdrMiniSectorShift) != cfb::kMiniSectorShift) return STG_E_INVALIDHEADER;
    if (le::LoadU32(header_ + cfb::kHdrMiniCutoff) != cfb::kMiniStreamCutoff) return STG_E_INVALIDHEADER;
    version3_ = major == 3;
    sectorSize_ = 1u << shift_;
    uint64_t body = fileSize_ > sectorSize_ ? fileSize_ - sectorSize_ : 0;
    uint64_t count = (body + sectorSize_ - 1) / sectorSize_;
    sectorCount_ = static_cast<uint32_t>(std::min<uint64_t>(count, cfb::kMaxRegularSector));
    return S_OK;
}

bool Reader::TakeTableSector(uint32_t s) {
    if (s >= sectorCount_) return false;
    if (s < taken_.size()) {
        if (taken_[s]) return false;
        taken_[s] = 1;
        return true;
    }
    return takenBeyondFat_.insert(s).second;
}

HRESULT Reader::ReadFat() {
    const uint32_t fatCount = le::LoadU32(header_ + cfb::kHdrFatSectorCount);
    if (fatCount > sectorCount_) return STG_E_DOCFILECORRUPT;
    const uint32_t entriesPerSector = sectorSize_ / 4;
    // The numbers of the FAT's sectors: the header's 109, then the chain of DIFAT sectors, each ending with
    // the next one's number. Nothing is sized by the count the header claims until they are read.
    std::vector<uint32_t> fatSectors, difatSectors;
    std::set<uint32_t> difatSeen;
    for (uint32_t i = 0; i < cfb::kHeaderDifatCount && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(le::LoadU32(header_ + cfb::kHdrDifat + 4 * i));
    uint32_t difat = le::LoadU32(header_ + cfb::kHdrFirstDifat);
    std::vector<uint8_t> buf(sectorSize_);
    const uint32_t perSector = entriesPerSector - 1;
    while (fatSectors.size() < fatCount) {
        if (difat >= sectorCount_ || !difatSeen.insert(difat).second) return STG_E_DOCFILECORRUPT;
        difatSectors.push_back(difat);
        HRESULT hr = ReadSector(difat, buf.data());
        if (FAILED(hr)) return hr;
        for (uint32_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(le::LoadU32(buf.data() + 4 * i));
        difat = le::LoadU32(buf.data() + 4 * perSector);
    }
    // Chains reach only sectors that both the FAT describes and the file holds.
    taken_.assign(static_cast<size_t>(std::min<uint64_t>(sectorCount_, uint64_t{fatCount} * entriesPerSector)), 0);
    for (uint32_t d : difatSectors)
        if (!TakeTableSector(d)) return STG_E_DOCFILECORRUPT;
    fat_.resize(static_cast<size_t>(fatCount) * entriesPerSector);
    for (uint32_t i = 0; i < fatCount; ++i) {
        uint32_t f = fatSectors[i];
        if (!TakeTableSector(f)) return STG_E_DOCFILECORRUPT;
        HRESULT hr = ReadSector(f, buf.data());
        if (FAILED(hr)) return hr;
        for (uint32_t j = 0; j < entriesPerSector; ++j)
            fat_[static_cast<size_t>(i) * entriesPerSector + j] = le::LoadU32(buf.data() + 4 * j);
    }
    return S_OK;
}

HRESULT Reader::Chain(uint32_t start, uint64_t limit, ChainMap* out) {
    uint32_t s = start;
    while (limit == 0 || out->count() < limit) {
        if (s == cfb::kEndOfChain) return limit == 0 ? S_OK : STG_E_DOCFILECORRUPT;
        if (s >= taken_.size() || taken_[s]) return STG_E_DOCFILECORRUPT;
        taken_[s] = 1;
        out->Add(s);
        s = fat_[s];
    }
    return S_OK;
}

HRESULT Reader::MiniChain(uint32_t start, uint64_t limit, ChainMap* out) {
    uint32_t s = start;
    while (out->count() < limit) {
        if (s >= miniTaken_.size() || s >= miniFat_.size() || miniTaken_[s]) return STG_E_DOCFILECORRUPT;
        miniTaken_[s] = 1;
        out->Add(s);
        s = miniFat_[s];
    }
    return S_OK;
}

HRESULT Reader::ReadDirectory() {
    ChainMap sectors;
    HRESULT hr = Chain(le::LoadU32(header_ + cfb::kHdrFirstDirSector), 0, &sectors);
    if (FAILED(hr)) return hr;
    if (sectors.count() == 0) return STG_E_DOCFILECORRUPT;
    std::vector<uint8_t> buf(sectorSize_);
    uint32_t perSector = sectorSize_ / cfb::kDirEntrySize;
    dir_.reserve(static_cast<size_t>(sectors.count()) * perSector);
    for (uint32_t i = 0; i < sectors.count(); ++i) {
        uint32_t consecutive = 0;
        hr = ReadSector(sectors.Locate(i, &consecutive), buf.data());
        if (FAILED(hr)) return hr;
        for (uint32_t k = 0; k < perSector; ++k) {
            const uint8_t* p = buf.data() + k * cfb::kDirEntrySize;
            DirEntry e;
            e.type = p[cfb::kDirType];
            if (e.type == cfb::kEntryStorage || e.type == cfb::kEntryStream || e.type == cfb::kEntryRoot) {
                size_t units = std::min<size_t>(le::LoadU16(p + cfb::kDirNameLength) / 2, 32);
                for (size_t i = 0; i < units; ++i) {
                    char16_t c = static_cast<char16_t>(le::LoadU16(p + cfb::kDirName + 2 * i));
                    if (c == 0) break;
                    e.name.push_back(c);
                }
                if (e.name.size() > cfb::kMaxNameUnits) e.name.resize(cfb::kMaxNameUnits);
                e.left = le::LoadU32(p + cfb::kDirLeft);
                e.right = le::LoadU32(p + cfb::kDirRight);
                e.child = le::LoadU32(p + cfb::kDirChild);
                e.clsid.Data1 = le::LoadU32(p + cfb::kDirClsid);
                e.clsid.Data2 = le::LoadU16(p + cfb::kDirClsid + 4);
                e.clsid.Data3 = le::LoadU16(p + cfb::kDirClsid + 6);
                std::memcpy(e.clsid.Data4, p + cfb::kDirClsid + 8, 8);
                e.stateBits = le::LoadU32(p + cfb::kDirStateBits);
                e.ctime.dwLowDateTime = le::LoadU32(p + cfb::kDirCreationTime);
                e.ctime.dwHighDateTime = le::LoadU32(p + cfb::kDirCreationTime + 4);
                e.mtime.dwLowDateTime = le::LoadU32(p + cfb::kDirModifiedTime);
                e.mtime.dwHighDateTime = le::LoadU32(p + cfb::kDirModifiedTime + 4);
                e.start = le::LoadU32(p + cfb::kDirStartSector);
                // Version 3 files hold a 32-bit size; the high half may be left over from older writers.
                e.size = version3_ ? le::LoadU32(p + cfb::kDirSize) : le::LoadU64(p + cfb::kDirSize);
            } else {
                e.type = cfb::kEntryEmpty;
            }
            dir_.push_back(std::move(e));
        }
    }
    if (dir_[0].type != cfb::kEntryRoot) return STG_E_DOCFILECORRUPT;
    return S_OK;
}

HRESULT Reader::ReadMiniStream() {
    file_ = std::make_shared<ReadFile>();
    file_->shift = shift_;
    HRESULT hr = S_OK;
    file_->bytes = BackingOf(lb_, &hr);
    if (!file_->bytes) return hr;
    const DirEntry& root = dir_[0];
    if (root.size == 0) return S_OK;
    if (root.size > fileSize_) return STG_E_DOCFILECORRUPT;
    hr = Chain(root.start, (root.size + sectorSize_ - 1) / sectorSize_, &file_->miniStream);
    if (FAILED(hr)) return hr;

    uint32_t miniFatCount = le::LoadU32(header_ + cfb::kHdrMiniFatCount);
    if (miniFatCount > sectorCount_) return STG_E_DOCFILECORRUPT;
    ChainMap fatSectors;
    uint32_t first = le::LoadU32(header_ + cfb::kHdrFirstMiniFat);
    if (first != cfb::kEndOfChain) {
        hr = Chain(first, miniFatCount, &fatSectors);
        if (FAILED(hr)) return hr;
    }
    std::vector<uint8_t> buf(sectorSize_);
    uint32_t perSector = sectorSize_ / 4;
    miniFat_.reserve(static_cast<size_t>(fatSectors.count()) * perSector);
    for (uint32_t i = 0; i < fatSectors.count(); ++i) {
        uint32_t consecutive = 0;
        hr = ReadSector(fatSectors.Locate(i, &consecutive), buf.data());
        if (FAILED(hr)) return hr;
        for (uint32_t j = 0; j < perSector; ++j) miniFat_.push_back(le::LoadU32(buf.data() + 4 * j));
    }
    // Mini sectors that both the mini FAT describes and the mini stream holds whole.
    miniTaken_.assign(static_cast<size_t>(std::min<uint64_t>(root.size / cfb::kMiniSectorSize, miniFat_.size())), 0);
    return S_OK;
}

HRESULT Reader::LoadStream(const DirEntry& e, Node* node) {
    if (e.size == 0) return S_OK;
    if (e.size > fileSize_) return STG_E_DOCFILECORRUPT;
    // Nothing is sized by the stream's claimed size before its chain is known to hold it.
    const bool mini = e.size < cfb::kMiniStreamCutoff;
    ChainMap chain;
    HRESULT hr;
    if (mini) {
        uint64_t needed = (e.size + cfb::kMiniSectorSize - 1) / cfb::kMiniSectorSize;
        // Every mini sector it takes lies wholly inside the mini stream (see miniTaken_).
        hr = MiniChain(e.start, needed, &chain);
        if (FAILED(hr)) return hr;
    } else {
        hr = Chain(e.start, (e.size + sectorSize_ - 1) / sectorSize_, &chain);
        if (FAILED(hr)) return hr;
    }
    node->data.LoadFrom(std::make_shared<StreamSource>(file_, std::move(chain), mini), e.size);
    return S_OK;
}

HRESULT Reader::BuildTree(std::shared_ptr<Node>* rootOut) {
    std::vector<uint8_t> seen(dir_.size(), 0);
    auto root = std::make_shared<Node>();
    root->type = STGTY_STORAGE;
    root->name = dir_[0].name;
    root->clsid = dir_[0].clsid;
    root->stateBits = dir_[0].stateBits;
    root->ctime = dir_[0].ctime;
    root->mtime = dir_[0].mtime;
    seen[0] = 1;
    struct Pending {
        Node* storage;
        uint32_t child;
        size_t depth;
    };
    std::vector<Pending> storages{{root.get(), dir_[0].child, 0}};
    std::vector<uint32_t> siblings;
    while (!storages.empty()) {
        Pending p = storages.back();
        storages.pop_back();
        siblings.clear();
        if (p.child != cfb::kNoStream) siblings.push_back(p.child);
        while (!siblings.empty()) {
            uint32_t id = siblings.back();
            siblings.pop_back();
            if (id >= dir_.size() || seen[id]) return STG_E_DOCFILECORRUPT;
            seen[id] = 1;
            const DirEntry& e = dir_[id];
            if (e.type != cfb::kEntryStorage && e.type != cfb::kEntryStream) return STG_E_DOCFILECORRUPT;
            if (e.left != cfb::kNoStream) siblings.push_back(e.left);
            if (e.right != cfb::kNoStream) siblings.push_back(e.right);
            if (e.name.empty() || p.storage->children.count(e.name) != 0) continue;  // unusable: skipped
            auto node = std::make_shared<Node>();
            node->name = e.name;
            node->parent = p.storage;
            node->clsid = e.clsid;
            node->stateBits = e.stateBits;
            node->ctime = e.ctime;
            node->mtime = e.mtime;
            if (e.type == cfb::kEntryStorage) {
                node->type = STGTY_STORAGE;
                if (p.depth + 1 > kMaxDepth) return STG_E_DOCFILECORRUPT;
                storages.push_back({node.get(), e.child, p.depth + 1});
            } else {
                node->type = STGTY_STREAM;
                HRESULT hr = LoadStream(e, node.get());
                if (FAILED(hr)) return hr;
            }
            p.storage->children.emplace(node->name, std::move(node));
        }
    }
    *rootOut = std::move(root);
    return S_OK;
}

HRESULT Reader::Run(std::shared_ptr<Node>* root) {
    HRESULT hr = ReadHeader();
    if (SUCCEEDED(hr)) hr = ReadFat();
    if (SUCCEEDED(hr)) hr = ReadDirectory();
    if (SUCCEEDED(hr)) hr = ReadMiniStream();
    if (SUCCEEDED(hr)) hr = BuildTree(root);
    return hr;
}

HRESULT Reader::UsedSpan(uint64_t* from, uint64_t* to) {
    HRESULT hr = ReadHeader();
    if (SUCCEEDED(hr)) hr = ReadFat();
    if (FAILED(hr)) return hr;
    // ReadFat has taken the FAT and DIFAT sectors: those the FAT describes in taken_, the others beside it.
    uint64_t lowest = UINT64_MAX, end = 0;
    auto use = [&](uint64_t s) {
        lowest = std::min(lowest, s);
        end = std::max(end, s + 1);
    };
    const size_t described = std::min<size_t>(fat_.size(), sectorCount_);
    for (size_t s = 0; s < described; ++s)
        if (fat_[s] != cfb::kFreeSector || (s < taken_.size() && taken_[s] != 0)) use(s);
    for (uint32_t s : takenBeyondFat_) use(s);
    if (end == 0) return STG_E_DOCFILECORRUPT;  // not even a directory
    *from = sectorSize_ > cfb::kHeaderSize ? cfb::kHeaderSize : (lowest + 1) << shift_;
    *to = std::min<uint64_t>((end + 1) << shift_, fileSize_);
    return S_OK;
}

}  // namespace

HRESULT ReadCompoundFile(ILockBytes* lb, std::shared_ptr<Node>* root) {
    if (lb == nullptr || root == nullptr) return STG_E_INVALIDPOINTER;
    try {
        Reader reader(lb);
        return reader.Run(root);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT FindUsedSpan(ILockBytes* lb, uint64_t* from, uint64_t* to) {
    if (lb == nullptr || from == nullptr || to == nullptr) return STG_E_INVALIDPOINTER;
    try {
        Reader reader(lb);
        return reader.UsedSpan(from, to);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT CheckSignature(ILockBytes* lb) {
    if (lb == nullptr) return STG_E_INVALIDPOINTER;
    uint8_t sig[sizeof(cfb::kSignature)] = {};
    ULONG got = 0;
    ULARGE_INTEGER zero;
    zero.QuadPart = 0;
    HRESULT hr = lb->ReadAt(zero, sig, sizeof(sig), &got);
    if (FAILED(hr)) return hr;
    return got == sizeof(sig) && std::memcmp(sig, cfb::kSignature, sizeof(sig)) == 0 ? S_OK : S_FALSE;
}

}  // namespace txio::storage
