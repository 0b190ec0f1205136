// Damaged and hostile compound files give an error, never a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <unistd.h>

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
        {"FAT count beyond the file", [](std::vector<uint8_t>* b) { Put32(b, 0x2C, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
        {"FAT sector outside the file", [](std::vector<uint8_t>* b) { Put32(b, 0x4C, 5000000); }, STG_E_DOCFILECORRUPT},
        {"directory outside the file", [](std::vector<uint8_t>* b) { Put32(b, 0x30, 123456); }, STG_E_DOCFILECORRUPT},
        {"directory chain loops", [](std::vector<uint8_t>* b) { Put32(b, 512 + 4 * 2, 1); }, STG_E_DOCFILECORRUPT},
        {"directory chain into the FAT", [](std::vector<uint8_t>* b) { Put32(b, 0x30, 0); }, STG_E_DOCFILECORRUPT},
        {"sibling cycle", [](std::vector<uint8_t>* b) { Put32(b, DirEntry(1) + 0x48, 2); Put32(b, DirEntry(2) + 0x44, 1); },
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
        {"root entry of the wrong type", [](std::vector<uint8_t>* b) { (*b)[DirEntry(0) + 0x42] = 1; }, STG_E_DOCFILECORRUPT},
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
