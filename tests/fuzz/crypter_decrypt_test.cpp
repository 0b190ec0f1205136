// The decrypters' fuzz target in the ordinary builds: its seed corpus, and workbooks and packages
// encrypted with the password "pw", cut anywhere and with random bytes changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "crypt/crypter.h"
#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "crypt/workbook_crypter.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/ooxml_package_fixture.h"
#include "tests/fuzz/crypter_decrypt_check.h"
#include "tests/fuzz/seed_corpus.h"

namespace txio::cryptfuzz {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(CrypterDecrypters, TheSeedCorpusKeepsEveryPromise) {
    const auto seeds = fuzz::ReadSeedCorpus("crypter_corpus");
    EXPECT_GT(seeds.size(), 0u);
    for (const auto& seed : seeds) EXPECT_EQ(CheckDecrypters(seed.second.data(), seed.second.size()), "") << seed.first;
}

void AddRecord(Bytes& out, uint16_t type, const Bytes& data) {
    const size_t at = out.size();
    out.resize(at + 4);
    le::StoreU16(&out[at], type);
    le::StoreU16(&out[at + 2], static_cast<uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// A workbook encrypted in memory with the context, as the target's input (first byte 2: workbook, revision
// log and pivot cache alike).
Bytes EncryptedWorkbookInput(CryptContext* c) {
    IStream* header = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &header), S_OK);
    uint32_t size = 0;
    EXPECT_EQ(crypt::WriteEncryptionHeader(header, c, &size), S_OK);
    Bytes filePass(2 + size);
    le::StoreU16(filePass.data(), static_cast<uint16_t>(SpreadsheetKeyValue(c) >> 16));
    SeekTo(header, 0, STREAM_SEEK_SET);
    ReadAll(header, filePass.data() + 2, size);
    header->Release();
    Bytes book;
    AddRecord(book, biff::kBof, Bytes(16, 6));
    AddRecord(book, biff::kFilePass, filePass);
    AddRecord(book, biff::kBoundSheet8, Bytes(12, 0x33));
    AddRecord(book, 0x00FC, Bytes(1100, 0x44));
    AddRecord(book, 0x000A, {});
    IStorage* storage = nullptr;
    EXPECT_EQ(CreateMemoryStorage(&storage, nullptr), S_OK);
    IStream* s = nullptr;
    EXPECT_EQ(storage->CreateStream(u"Workbook", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    WriteAll(s, book.data(), static_cast<ULONG>(book.size()));
    s->Release();
    EXPECT_EQ(EncryptWorkbook(storage, c), S_OK);
    EXPECT_EQ(storage->OpenStream(u"Workbook", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    Bytes input(1 + book.size(), 2);
    ReadAll(s, input.data() + 1, static_cast<ULONG>(book.size()));
    s->Release();
    storage->Release();
    return input;
}

Bytes PackageInput() {
    const fixture::EncryptedPackage e = fixture::EncryptPackage(Bytes(300, 0x5A), u"pw");
    Bytes input(3 + e.info.size() + e.package.size(), 1);
    le::StoreU16(&input[1], static_cast<uint16_t>(e.info.size()));
    std::copy(e.info.begin(), e.info.end(), input.begin() + 3);
    std::copy(e.package.begin(), e.package.end(), input.begin() + 3 + static_cast<long>(e.info.size()));
    return input;
}

TEST(CrypterDecrypters, DamagedEncryptedFilesKeepEveryPromise) {
    CryptContext* xorContext = AllocateCryptContext();
    InitXorContext(xorContext, kFileWorkbook, u"pw");
    CryptContext* rc4 = AllocateCryptContext();
    InitStandardContext(rc4, kFileWorkbook, u"pw", nullptr);
    CryptContext* api = nullptr;
    ASSERT_EQ(CreateDefaultCryptoApiContext(&api), 1);
    api->fileKind = kFileWorkbook;
    SetContextPassword(api, u"pw");
    const Bytes inputs[] = {EncryptedWorkbookInput(xorContext), EncryptedWorkbookInput(rc4), EncryptedWorkbookInput(api),
                            PackageInput()};
    ReleaseCryptContext(xorContext);
    ReleaseCryptContext(rc4);
    ReleaseCryptContext(api);
    for (const Bytes& input : inputs) ASSERT_EQ(CheckDecrypters(input.data(), input.size()), "");
    std::mt19937 random(21);
    for (int round = 0; round < 400; ++round) {
        // The package costs a password stretch per run: one round in eight.
        Bytes b = inputs[round % 8 == 7 ? 3 : round % 3];
        const int changes = int(random() % 4);
        for (int i = 0; i < changes; ++i) b[1 + random() % (b.size() - 1)] = uint8_t(random() % 3 == 0 ? 0xFF : random());
        b.resize(1 + random() % b.size());
        ASSERT_EQ(CheckDecrypters(b.data(), b.size()), "") << "round " << round;
    }
}

}  // namespace
}  // namespace txio::cryptfuzz
