// Damaged and hostile compound files give an error, never a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/binary/byte_order.h"
#include "tests/platform/storage/storage_test_util.h"
#include "tests/platform/storage/storage_walk.h"

namespace txio::storage_test {
namespace {

// A small valid file: directory entries 0 root, 1 "big" (5000 bytes), 2 "sub", 3 "small" (100 bytes),
// 4 "x" inside "sub"; FAT in sector 0, directory in sectors 1 and 2.
std::vector<uint8_t> SmallFile() {
    Ref<ILockBytes> lb;
    EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, lb.out()), S_OK);
    {
        Ref<IStorage> root;
        EXPECT_EQ(StgCreateDocfileOnILockBytes(lb.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               root.out()),
                  S_OK);
        WriteStream(root.get(), "big", Pattern(5000, 1));
        WriteStream(root.get(), "small", Pattern(100, 2));
        Ref<IStorage> sub;
        EXPECT_EQ(root->CreateStorage(u"sub", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, sub.out()), S_OK);
        WriteStream(sub.get(), "x", Pattern(10, 3));
    }
    HGLOBAL h = nullptr;
    EXPECT_EQ(GetHGlobalFromILockBytes(lb.get(), &h), S_OK);
    auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    std::vector<uint8_t> bytes(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return bytes;
}

void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) { txio::le::StoreU32(b->data() + at, v); }

size_t DirEntry(int i) { return 1024 + 128 * static_cast<size_t>(i); }

TEST(HostileInput, DamagedStructuresAreRefused) {
    const std::vector<uint8_t> good = SmallFile();
    ASSERT_EQ(WalkCompoundBytes(good.data(), good.size()), S_OK);
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>*);
        HRESULT expected;
    } cases[] = {
        {"not a compound file", [](std::vector<uint8_t>* b) { (*b)[0] = 'P'; }, STG_E_FILEALREADYEXISTS},
        {"header cut short", [](std::vector<uint8_t>* b) { b->resize(300); }, STG_E_INVALIDHEADER},
        {"byte order", [](std::vector<uint8_t>* b) { (*b)[0x1C] = 0xFF; }, STG_E_INVALIDHEADER},
        {"absurd sector shift", [](std::vector<uint8_t>* b) { (*b)[0x1E] = 30; }, STG_E_INVALIDHEADER},
        {"mini sector shift", [](std::vector<uint8_t>* b) { (*b)[0x20] = 9; }, STG_E_INVALIDHEADER},
        {"FAT count beyond the file", [](std::vector<uint8_t>* b) { Put32(b, 0x2C, 0x7FFFFFFF); },
         STG_E_DOCFILECORRUPT},
        {"FAT sector outside the file", [](std::vector<uint8_t>* b) { Put32(b, 0x4C, 5000000); }, STG_E_DOCFILECORRUPT},
        {"directory outside the file", [](std::vector<uint8_t>* b) { Put32(b, 0x30, 123456); }, STG_E_DOCFILECORRUPT},
        {"directory chain loops", [](std::vector<uint8_t>* b) { Put32(b, 512 + 4 * 2, 1); }, STG_E_DOCFILECORRUPT},
        {"directory chain into the FAT", [](std::vector<uint8_t>* b) { Put32(b, 0x30, 0); }, STG_E_DOCFILECORRUPT},
        {"sibling cycle",
         [](std::vector<uint8_t>* b) {
             Put32(b, DirEntry(1) + 0x48, 2);
             Put32(b, DirEntry(2) + 0x44, 1);
         },
         STG_E_DOCFILECORRUPT},
        {"child is the root", [](std::vector<uint8_t>* b) { Put32(b, DirEntry(2) + 0x4C, 0); }, STG_E_DOCFILECORRUPT},
        {"sibling beyond the directory", [](std::vector<uint8_t>* b) { Put32(b, DirEntry(3) + 0x44, 999); },
         STG_E_DOCFILECORRUPT},
        {"stream larger than the file", [](std::vector<uint8_t>* b) { Put32(b, DirEntry(1) + 0x78, 0x7FFFFFFF); },
         STG_E_DOCFILECORRUPT},
        {"stream chain shorter than its size", [](std::vector<uint8_t>* b) { Put32(b, DirEntry(1) + 0x78, 9000); },
         STG_E_DOCFILECORRUPT},
        {"two streams share sectors",
         [](std::vector<uint8_t>* b) {
             Put32(b, DirEntry(4) + 0x74, 0);  // "x" starts in the mini sectors of "small"
         },
         STG_E_DOCFILECORRUPT},
        {"mini stream larger than the file", [](std::vector<uint8_t>* b) { Put32(b, DirEntry(0) + 0x78, 0x7FFFFFF0); },
         STG_E_DOCFILECORRUPT},
        {"root entry of the wrong type", [](std::vector<uint8_t>* b) { (*b)[DirEntry(0) + 0x42] = 1; },
         STG_E_DOCFILECORRUPT},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(&bad);
        EXPECT_EQ(WalkCompoundBytes(bad.data(), bad.size()), c.expected) << c.what;
    }
}

// Every cut and a spread of byte changes of a valid file: any result, but no fault (the sanitizer build
// turns a bad access into a failure).
TEST(HostileInput, TruncationsAndFlippedBytesNeverFault) {
    const std::vector<uint8_t> good = SmallFile();
    for (size_t cut = 0; cut < good.size(); cut += 97) WalkCompoundBytes(good.data(), cut);
    uint32_t x = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 4; ++k) {
            x = x * 1103515245u + 12345u;
            size_t at = (x >> 8) % std::min<size_t>(bad.size(), 3072);  // header, FAT and directory
            x = x * 1103515245u + 12345u;
            bad[at] = static_cast<uint8_t>(x >> 16);
        }
        WalkCompoundBytes(bad.data(), bad.size());
    }
}

// The most memory this process has held since the last call, in KiB (0 where the system does not say).
long PeakResidentSinceLastCall() {
    std::ifstream status("/proc/self/status");
    std::string line;
    long peak = 0;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
    std::ofstream("/proc/self/clear_refs") << "5";  // starts the peak again from what is held now
    return peak;
}

// A file of a few KiB of structures and data whose apparent size is 1 TiB (sparse) opens at the cost of
// what its structures reference, not of its size, and so does a damaged one whose header or directory
// claims what the file's size would allow.
TEST(HostileInput, SparseFileCostsWhatItsStructuresReference) {
    ScratchDir dir;
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>*);
        HRESULT expected;
    } cases[] = {
        {"as written", [](std::vector<uint8_t>*) {}, S_OK},
        {"2^31 FAT sectors", [](std::vector<uint8_t>* b) { Put32(b, 0x2C, 0x80000000u); }, STG_E_DOCFILECORRUPT},
        {"a stream of 4 GiB", [](std::vector<uint8_t>* b) { Put32(b, DirEntry(1) + 0x78, 0xFFFFFFF0u); },
         STG_E_DOCFILECORRUPT},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = SmallFile();
        c.damage(&bytes);
        WriteFileBytes(dir.Path("sparse.cfb"), bytes);
        if (truncate(dir.Path("sparse.cfb").c_str(), off_t{1} << 40) != 0) {
            GTEST_SKIP() << "no sparse file of 1 TiB here";
        }
        RunInChild([&] {
            PeakResidentSinceLastCall();
            long start = PeakResidentSinceLastCall();
            if (start == 0) GTEST_SKIP() << "the peak memory of a process cannot be read here";
            Ref<IStorage> root;
            ASSERT_EQ(StgOpenStorage(dir.WPath("sparse.cfb").c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                     nullptr, 0, root.out()),
                      c.expected)
                << c.what;
            if (root.get() != nullptr) {
                EXPECT_EQ(ListTree(root.get()).size(), 4u);
            }
            EXPECT_LT(PeakResidentSinceLastCall() - start, 64 * 1024) << c.what;
        });
    }
}

// A version 4 file (4096-byte sectors) at path whose one stream "big" claims 2 GiB through a valid chain
// of consecutive sectors. Only the header, the FAT, the DIFAT, the directory and three sectors of the
// stream (its first, middle and last, each filled with the pattern of its number) hold data: the file is
// sparse, about 2 MiB on the disk. Returns the stream's size.
uint64_t WriteSparseTwoGiBFile(const std::string& path) {
    constexpr uint32_t kSector = 4096, kPerSector = kSector / 4;
    constexpr uint32_t kStreamSectors = (1u << 31) / kSector;
    constexpr uint32_t kFatSectors = 513, kDifat = kFatSectors, kDir = kDifat + 1, kFirst = kDir + 1;
    constexpr uint32_t kTotal = kFirst + kStreamSectors;
    static_assert(uint64_t{kFatSectors} * kPerSector >= kTotal, "the FAT describes every sector");
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    auto put = [&](uint64_t sector, const std::vector<uint8_t>& bytes) {  // sector 0 is the header's place
        EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(sector * kSector)),
                  static_cast<ssize_t>(bytes.size()));
    };
    std::vector<uint8_t> header(kSector, 0);
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), header.begin());
    txio::le::StoreU16(&header[0x18], 0x3E);
    txio::le::StoreU16(&header[0x1A], 4);
    txio::le::StoreU16(&header[0x1C], 0xFFFE);
    txio::le::StoreU16(&header[0x1E], 12);
    txio::le::StoreU16(&header[0x20], 6);
    Put32(&header, 0x28, 1);
    Put32(&header, 0x2C, kFatSectors);
    Put32(&header, 0x30, kDir);
    Put32(&header, 0x38, 4096);
    Put32(&header, 0x3C, 0xFFFFFFFEu);
    Put32(&header, 0x44, kDifat);
    Put32(&header, 0x48, 1);
    for (uint32_t i = 0; i < 109; ++i) Put32(&header, 0x4C + 4 * i, i);
    put(0, header);
    std::vector<uint8_t> fat(size_t{kFatSectors} * kSector, 0xFF);
    for (uint32_t s = 0; s < kFatSectors; ++s) Put32(&fat, 4 * s, 0xFFFFFFFDu);
    Put32(&fat, 4 * kDifat, 0xFFFFFFFCu);
    Put32(&fat, 4 * kDir, 0xFFFFFFFEu);
    for (uint32_t s = kFirst; s < kTotal; ++s) Put32(&fat, 4 * size_t{s}, s + 1 < kTotal ? s + 1 : 0xFFFFFFFEu);
    put(1, fat);
    std::vector<uint8_t> difat(kSector, 0xFF);
    for (uint32_t i = 109; i < kFatSectors; ++i) Put32(&difat, 4 * (i - 109), i);
    Put32(&difat, kSector - 4, 0xFFFFFFFEu);
    put(1 + kDifat, difat);
    std::vector<uint8_t> dir(kSector, 0);
    auto entry = [&](int i, const std::u16string& name, uint8_t type, uint32_t child, uint32_t start, uint64_t size) {
        uint8_t* e = &dir[128 * static_cast<size_t>(i)];
        for (size_t k = 0; k < name.size(); ++k) txio::le::StoreU16(e + 2 * k, name[k]);
        txio::le::StoreU16(e + 0x40, static_cast<uint16_t>(2 * (name.size() + 1)));
        e[0x42] = type;
        e[0x43] = 1;
        txio::le::StoreU32(e + 0x44, 0xFFFFFFFFu);
        txio::le::StoreU32(e + 0x48, 0xFFFFFFFFu);
        txio::le::StoreU32(e + 0x4C, child);
        txio::le::StoreU32(e + 0x74, start);
        txio::le::StoreU64(e + 0x78, size);
    };
    entry(0, u"Root Entry", 5, 1, 0xFFFFFFFEu, 0);
    entry(1, u"big", 2, 0xFFFFFFFFu, kFirst, uint64_t{kStreamSectors} * kSector);
    for (int i = 2; i < 32; ++i) entry(i, u"", 0, 0xFFFFFFFFu, 0, 0);
    put(1 + kDir, dir);
    for (uint32_t k : {0u, kStreamSectors / 2, kStreamSectors - 1}) put(1 + kFirst + k, Pattern(kSector, k));
    EXPECT_EQ(ftruncate(fd, static_cast<off_t>(uint64_t{1 + kTotal} * kSector)), 0);
    close(fd);
    return uint64_t{kStreamSectors} * kSector;
}

// The file above opens at the cost of its FAT, not of the 2 GiB its stream claims, and the stream reads
// what its sectors hold wherever it is read.
TEST(HostileInput, SparseStreamOfTwoGiBCostsItsFatNotItsSize) {
    ScratchDir dir;
    const uint64_t size = WriteSparseTwoGiBFile(dir.Path("sparse.cfb"));
    ASSERT_FALSE(HasFailure());
    RunInChild([&] {
        PeakResidentSinceLastCall();
        long start = PeakResidentSinceLastCall();
        if (start == 0) GTEST_SKIP() << "the peak memory of a process cannot be read here";
        Ref<IStorage> root;
        ASSERT_EQ(StgOpenStorage(dir.WPath("sparse.cfb").c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 root.out()),
                  S_OK);
        EXPECT_LT(PeakResidentSinceLastCall() - start, 16 * 1024);
        Ref<IStream> big;
        ASSERT_EQ(root->OpenStream(u"big", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, big.out()), S_OK);
        STATSTG st;
        ASSERT_EQ(big->Stat(&st, STATFLAG_NONAME), S_OK);
        EXPECT_EQ(st.cbSize.QuadPart, size);
        const uint32_t last = static_cast<uint32_t>(size / 4096 - 1);
        for (uint32_t k : {0u, last / 2 + 1, last, 12345u}) {
            LARGE_INTEGER at;
            at.QuadPart = static_cast<int64_t>(k) * 4096;
            ASSERT_EQ(big->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
            std::vector<uint8_t> got(4096);
            ULONG n = 0;
            ASSERT_EQ(big->Read(got.data(), 4096, &n), S_OK);
            ASSERT_EQ(n, 4096u);
            EXPECT_EQ(got, k == 12345u ? std::vector<uint8_t>(4096, 0) : Pattern(4096, k)) << k;
        }
        EXPECT_LT(PeakResidentSinceLastCall() - start, 16 * 1024);
    });
}

// The regression inputs: those that make_corpus.py writes (named *.cfb: the valid ones open, the damaged
// ones are refused) and any the fuzz target found (any result, but no fault).
TEST(HostileInput, RegressionCorpus) {
    std::string dir = std::string(TXIO_SOURCE_DIR) + "/tests/platform/storage/corpus";
    std::vector<std::string> names = DirectoryNames(dir);
    EXPECT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        auto bytes = ReadFileBytes(dir + "/" + name);
        HRESULT hr = WalkCompoundBytes(bytes.data(), bytes.size());
        bool generated = name.size() > 4 && name.compare(name.size() - 4, 4, ".cfb") == 0;
        if (name.rfind("valid", 0) == 0) {
            EXPECT_EQ(hr, S_OK) << name;
        } else if (generated) {
            EXPECT_TRUE(FAILED(hr)) << name;
        }
    }
}

// A FAT sector that lies beyond the sectors the FAT describes is read and kept apart, once.
TEST(HostileInput, FatSectorBeyondWhatTheFatDescribes) {
    std::vector<uint8_t> good = SmallFile();
    // Move the FAT (sector 0) to sector 129, past the 128 sectors one FAT sector describes.
    std::vector<uint8_t> moved = good;
    moved.resize(512 + 130 * 512, 0);
    std::copy(good.begin() + 512, good.begin() + 1024, moved.begin() + 512 + 129 * 512);
    Put32(&moved, 0x4C, 129);
    Put32(&moved, 512 + 129 * 512, 0xFFFFFFFFu);  // sector 0 is free now
    EXPECT_EQ(WalkCompoundBytes(moved.data(), moved.size()), S_OK);
    std::vector<uint8_t> twice = moved;
    Put32(&twice, 0x2C, 2);
    Put32(&twice, 0x50, 129);
    EXPECT_EQ(WalkCompoundBytes(twice.data(), twice.size()), STG_E_DOCFILECORRUPT);
}

}  // namespace
}  // namespace txio::storage_test
