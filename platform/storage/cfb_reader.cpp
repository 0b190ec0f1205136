// Compound-file reader.
//
// Every sector and mini sector may belong to one chain only; a chain that reaches a sector already taken,
// a sector outside the file or a special value before it has delivered what its owner needs makes the
// file corrupt. This is what bounds the work and the memory: each byte of the file is copied into the tree
// at most once. The bookkeeping of taken sectors is sized by the sectors the FAT describes (the header's
// count of FAT sectors, each of which is read), never by the file's apparent size, which a sparse file
// makes as large as it likes without holding any data.
#include "platform/storage/cfb_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "platform/storage/cfb_format.h"

namespace txio::storage {
namespace {

// Nesting deeper than this is refused; no real document comes near it.
constexpr size_t kMaxDepth = 256;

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

private:
    HRESULT ReadAt(uint64_t offset, void* dst, size_t n);
    uint64_t SectorOffset(uint32_t sector) const { return (static_cast<uint64_t>(sector) + 1) << shift_; }
    HRESULT ReadSector(uint32_t sector, uint8_t* dst) { return ReadAt(SectorOffset(sector), dst, sectorSize_); }
    // Follows a chain of the FAT from start, taking each sector; stops after `limit` sectors (0: at the
    // end of the chain).
    HRESULT Chain(uint32_t start, uint64_t limit, std::vector<uint32_t>* out);
    // Takes a FAT or DIFAT sector; false when it lies outside the file or is taken already.
    bool TakeTableSector(uint32_t s);
    HRESULT MiniChain(uint32_t start, uint64_t limit, std::vector<uint32_t>* out);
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
    std::vector<uint8_t> taken_;             // per sector that the FAT describes
    std::set<uint32_t> takenBeyondFat_;      // FAT and DIFAT sectors beyond those (a FAT that misses them)
    std::vector<DirEntry> dir_;
    std::vector<uint8_t> miniStream_;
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

HRESULT Reader::Chain(uint32_t start, uint64_t limit, std::vector<uint32_t>* out) {
    uint32_t s = start;
    while (limit == 0 || out->size() < limit) {
        if (s == cfb::kEndOfChain) return limit == 0 ? S_OK : STG_E_DOCFILECORRUPT;
        if (s >= taken_.size() || taken_[s]) return STG_E_DOCFILECORRUPT;
        taken_[s] = 1;
        out->push_back(s);
        s = fat_[s];
    }
    return S_OK;
}

HRESULT Reader::MiniChain(uint32_t start, uint64_t limit, std::vector<uint32_t>* out) {
    uint32_t s = start;
    while (out->size() < limit) {
        if (s >= miniTaken_.size() || s >= miniFat_.size() || miniTaken_[s]) return STG_E_DOCFILECORRUPT;
        miniTaken_[s] = 1;
        out->push_back(s);
        s = miniFat_[s];
    }
    return S_OK;
}

HRESULT Reader::ReadDirectory() {
    std::vector<uint32_t> sectors;
    HRESULT hr = Chain(le::LoadU32(header_ + cfb::kHdrFirstDirSector), 0, &sectors);
    if (FAILED(hr)) return hr;
    if (sectors.empty()) return STG_E_DOCFILECORRUPT;
    std::vector<uint8_t> buf(sectorSize_);
    uint32_t perSector = sectorSize_ / cfb::kDirEntrySize;
    dir_.reserve(sectors.size() * perSector);
    for (uint32_t s : sectors) {
        hr = ReadSector(s, buf.data());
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
    const DirEntry& root = dir_[0];
    if (root.size == 0) return S_OK;
    if (root.size > fileSize_) return STG_E_DOCFILECORRUPT;
    uint64_t needed = (root.size + sectorSize_ - 1) / sectorSize_;
    std::vector<uint32_t> sectors;
    HRESULT hr = Chain(root.start, needed, &sectors);
    if (FAILED(hr)) return hr;
    try {
        miniStream_.resize(static_cast<size_t>(needed) * sectorSize_);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    for (size_t i = 0; i < sectors.size(); ++i) {
        hr = ReadSector(sectors[i], miniStream_.data() + i * sectorSize_);
        if (FAILED(hr)) return hr;
    }
    miniStream_.resize(static_cast<size_t>(root.size));
    uint64_t miniSectors = root.size / cfb::kMiniSectorSize;
    miniTaken_.assign(static_cast<size_t>(miniSectors), 0);

    uint32_t miniFatCount = le::LoadU32(header_ + cfb::kHdrMiniFatCount);
    if (miniFatCount > sectorCount_) return STG_E_DOCFILECORRUPT;
    std::vector<uint32_t> fatSectors;
    uint32_t first = le::LoadU32(header_ + cfb::kHdrFirstMiniFat);
    if (first != cfb::kEndOfChain) {
        hr = Chain(first, miniFatCount, &fatSectors);
        if (FAILED(hr)) return hr;
    }
    std::vector<uint8_t> buf(sectorSize_);
    uint32_t perSector = sectorSize_ / 4;
    miniFat_.reserve(fatSectors.size() * perSector);
    for (uint32_t s : fatSectors) {
        hr = ReadSector(s, buf.data());
        if (FAILED(hr)) return hr;
        for (uint32_t j = 0; j < perSector; ++j) miniFat_.push_back(le::LoadU32(buf.data() + 4 * j));
    }
    return S_OK;
}

HRESULT Reader::LoadStream(const DirEntry& e, Node* node) {
    if (e.size == 0) return S_OK;
    if (e.size > fileSize_) return STG_E_DOCFILECORRUPT;
    // Nothing is sized by the stream's claimed size before its chain is known to hold it.
    if (e.size < cfb::kMiniStreamCutoff) {
        uint64_t needed = (e.size + cfb::kMiniSectorSize - 1) / cfb::kMiniSectorSize;
        std::vector<uint32_t> sectors;
        HRESULT hr = MiniChain(e.start, needed, &sectors);
        if (FAILED(hr)) return hr;
        for (size_t i = 0; i < sectors.size(); ++i) {
            uint64_t from = static_cast<uint64_t>(sectors[i]) * cfb::kMiniSectorSize;
            size_t n = static_cast<size_t>(std::min<uint64_t>(cfb::kMiniSectorSize, e.size - i * cfb::kMiniSectorSize));
            if (from + n > miniStream_.size()) return STG_E_DOCFILECORRUPT;
            if (!node->data.Write(i * cfb::kMiniSectorSize, miniStream_.data() + from, n))
                return STG_E_INSUFFICIENTMEMORY;
        }
        return S_OK;
    }
    uint64_t needed = (e.size + sectorSize_ - 1) / sectorSize_;
    std::vector<uint32_t> sectors;
    HRESULT hr = Chain(e.start, needed, &sectors);
    if (FAILED(hr)) return hr;
    if (!node->data.Resize(e.size)) return STG_E_INSUFFICIENTMEMORY;
    // Runs of consecutive sectors are read straight into the stream's chunks.
    uint64_t pos = 0;
    size_t i = 0;
    while (pos < e.size) {
        size_t span = 0;
        uint8_t* dst = node->data.Span(pos, &span);
        if (dst == nullptr) return STG_E_INSUFFICIENTMEMORY;
        size_t filled = 0;
        while (filled < span) {
            // pos + filled is a multiple of the sector size here, since chunks are whole sectors.
            uint32_t first = sectors[i];
            size_t run = 1;
            size_t room = (span - filled + sectorSize_ - 1) / sectorSize_;
            while (run < room && i + run < sectors.size() && sectors[i + run] == first + run) ++run;
            size_t bytes = std::min(span - filled, run * static_cast<size_t>(sectorSize_));
            hr = ReadAt(SectorOffset(first), dst + filled, bytes);
            if (FAILED(hr)) return hr;
            filled += bytes;
            i += run;
        }
        pos += span;
    }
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
