// Encrypted workbooks and packages in the independent tools: a workbook LibreOffice Calc encrypted with a
// password decrypts here to a workbook LibreOffice reads with the same cells and every record at its
// offset; that workbook encrypted here with each method opens in LibreOffice with the new password (but for
// 40-bit CryptoAPI, which LibreOffice does not open), and msoffcrypto-tool decrypts the RC4 ones to a workbook with the
// same cells; a zip encrypted by the tests' own OOXML encryptor is decrypted by msoffcrypto-tool and here to the same
// bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypt/encryption_header.h"
#include "crypt/ooxml_crypter.h"
#include "crypt/workbook_crypter.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/method_context.h"
#include "tests/crypt/ooxml_package_fixture.h"
#include "tests/crypt/stream_bytes.h"
#include "tests/interop/interop.h"

namespace txio {
namespace {

using namespace txio::interop;
using Bytes = std::vector<BYTE>;

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

IStorage* OpenFile(const std::string& path) {
    IStorage* s = nullptr;
    EXPECT_EQ(StgOpenStorage(Wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &s), S_OK);
    return s;
}

void SaveFile(IStorage* storage, const std::string& path) {
    IStorage* file = nullptr;
    ASSERT_EQ(StgCreateDocfile(Wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &file),
              S_OK);
    EXPECT_EQ(storage->CopyTo(0, nullptr, nullptr, file), S_OK);
    EXPECT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    file->Release();
}

ProcessResult Python(const std::string& script, const std::vector<std::string>& args, int seconds) {
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(TXIO_INTEROP_DIR) + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, Seconds(seconds));
}

// LibreOffice's cells of each (file, password) in order: the lines it printed, or "#REFUSED".
std::vector<std::string> LibreOfficeCells(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> args = {"cells"};
    for (const auto& f : files) {
        args.push_back(f.first);
        args.push_back(f.second);
    }
    ProcessResult r = Python("lo_workbook.py", args, 400);
    EXPECT_TRUE(r.succeeded()) << r.describe("lo_workbook.py");
    std::vector<std::string> out;
    size_t at = 0;
    while (at < r.out.size()) {
        size_t end = r.out.find('\n', at);
        if (end == std::string::npos) end = r.out.size();
        std::string line = r.out.substr(at, end - at);
        at = end + 1;
        if (line.rfind("#FILE ", 0) == 0)
            out.emplace_back();
        else if (!out.empty())
            out.back() += line + "\n";
    }
    return out;
}

struct RecordAt {
    size_t offset;
    uint16_t type, size;
};

std::vector<RecordAt> Records(const Bytes& w) {
    std::vector<RecordAt> out;
    for (size_t at = 0; at + 4 <= w.size();) {
        RecordAt r{at, le::LoadU16(&w[at]), le::LoadU16(&w[at + 2])};
        out.push_back(r);
        at += 4 + r.size;
    }
    return out;
}

// The clear workbook with a FILEPASS of the context in place of the placeholder; the sheets' substream
// positions in BoundSheet8 move with a FILEPASS of another size.
Bytes WithFilePass(const Bytes& clear, CryptContext* c) {
    IStream* s = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    uint32_t size = 0;
    EXPECT_EQ(crypt::WriteEncryptionHeader(s, c, &size), S_OK);
    Bytes body(size);
    SeekTo(s, 0, STREAM_SEEK_SET);
    ReadAll(s, body.data(), size);
    s->Release();
    const DWORD value = SpreadsheetKeyValue(c);
    Bytes data(2);
    le::StoreU16(data.data(), static_cast<uint16_t>(value >> 16));
    data.insert(data.end(), body.begin(), body.end());
    EXPECT_EQ(data.size(), value & 0xFFFF);

    Bytes out;
    long delta = 0;
    std::vector<size_t> boundSheets;
    for (const RecordAt& r : Records(clear)) {
        if (r.type == biff::kFilePassPlaceholder) {
            delta = static_cast<long>(data.size()) - r.size;
            out.resize(out.size() + 4);
            le::StoreU16(&out[out.size() - 4], biff::kFilePass);
            le::StoreU16(&out[out.size() - 2], static_cast<uint16_t>(data.size()));
            out.insert(out.end(), data.begin(), data.end());
            continue;
        }
        if (r.type == biff::kBoundSheet8) boundSheets.push_back(out.size() + 4);
        out.insert(out.end(), clear.begin() + r.offset, clear.begin() + r.offset + 4 + r.size);
    }
    for (size_t at : boundSheets) le::StoreU32(&out[at], static_cast<uint32_t>(le::LoadU32(&out[at]) + delta));
    return out;
}

// The clear workbook of a decryption with the encrypted file's own FILEPASS record back in place of the
// placeholder (every record keeps its offset).
Bytes WithOriginalFilePass(const Bytes& clear, const Bytes& encrypted) {
    Bytes out = clear;
    for (const RecordAt& r : Records(clear))
        if (r.type == biff::kFilePassPlaceholder)
            std::copy(encrypted.begin() + r.offset, encrypted.begin() + r.offset + 4 + r.size, out.begin() + r.offset);
    return out;
}

// Decrypts the workbook file with the password and encrypts the clear copy again, its FILEPASS put back,
// with the context the decryption handed over (its password given again first, with passwordAgain):
// EncryptWorkbook's answer, and the storage in *out.
HRESULT EncryptAgainWithHandedOverContext(const std::string& file, const OLECHAR* password, IStorage** out,
                                          bool passwordAgain = false) {
    *out = nullptr;
    IStorage* source = OpenFile(file);
    if (source == nullptr) return E_FAIL;
    FixedSource passwords(password);
    IStorage* clear = nullptr;
    EXPECT_EQ(DecryptWorkbook(source, &passwords, &clear), S_OK) << file;
    EXPECT_EQ(passwords.handOvers, 1) << file;
    const Bytes encrypted = StreamBytes(source, u"Workbook");
    source->Release();
    if (clear == nullptr || passwords.kept == nullptr) return E_FAIL;
    PutStream(clear, u"Workbook", WithOriginalFilePass(StreamBytes(clear, u"Workbook"), encrypted));
    if (passwordAgain) {
        EXPECT_EQ(SetContextPassword(passwords.kept, password), 1);
    }
    const HRESULT hr = EncryptWorkbook(clear, passwords.kept);
    *out = clear;
    return hr;
}

TEST(WorkbookEncryptionInterop, LibreOfficeWorkbooksDecryptHereAndOursOpenThere) {
    TempDir dir("txio-xls");
    const std::string lo = dir.file("lo.xls"), clear = dir.file("clear.xls");
    ProcessResult made = Python("lo_workbook.py", {"make", lo, "lo-pass"}, 240);
    ASSERT_TRUE(made.succeeded()) << made.describe("lo_workbook.py");

    IStorage* source = OpenFile(lo);
    ASSERT_NE(source, nullptr);
    FixedSource passwords(u"lo-pass");
    IStorage* decrypted = nullptr;
    ASSERT_EQ(DecryptWorkbook(source, &passwords, &decrypted), S_OK);
    const Bytes encryptedBook = StreamBytes(source, u"Workbook");
    const Bytes clearBook = StreamBytes(decrypted, u"Workbook");
    source->Release();
    // Every record at its offset; FILEPASS became the zero-filled placeholder.
    const std::vector<RecordAt> before = Records(encryptedBook), after = Records(clearBook);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_GT(clearBook.size(), 3 * kWorkbookBlockSize);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].offset, after[i].offset);
        EXPECT_EQ(before[i].size, after[i].size);
        EXPECT_EQ(after[i].type, before[i].type == biff::kFilePass ? biff::kFilePassPlaceholder : before[i].type);
    }
    SaveFile(decrypted, clear);
    // LibreOffice encrypts with RC4 and MD5: the context handed over has no keys left, and the workbook
    // with its own FILEPASS back does not encrypt again with it.
    {
        IStorage* again = nullptr;
        EXPECT_EQ(EncryptAgainWithHandedOverContext(lo, u"lo-pass", &again), E_INVALIDARG);
        if (again != nullptr) again->Release();
    }

    struct Case {
        const char* name;
        int method;
        const OLECHAR* provider;
        bool msoffcrypto;  // it reads no XOR workbook
        bool libreOffice;  // it opens no 40-bit CryptoAPI file (Word documents neither); msoffcrypto-tool does
    } cases[] = {
        {"xor", kMethodXor, nullptr, false, true},
        {"rc4-md5", kMethodStandard, nullptr, true, true},
        {"cryptoapi-40", kMethodCryptoApi, kDefaultProvider, true, false},
        {"cryptoapi-128", kMethodCryptoApi, u"Microsoft Enhanced Cryptographic Provider v1.0", true, true},
    };
    std::vector<std::pair<std::string, std::string>> toOpen = {{lo, "lo-pass"}, {clear, ""}, {lo, "wrong"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = NewMethodContext(c.method, kFileWorkbook, u"our-pass");
        if (c.provider != nullptr && c.provider != kDefaultProvider) {
            ReleaseCryptContext(crypt);
            crypt = AllocateCryptContext();
            ASSERT_EQ(InitCryptoApiContext(crypt, kFileWorkbook, c.provider, PROV_RSA_FULL, u"our-pass", CALG_SHA1,
                                           CALG_RC4, 128, nullptr, 0, kFlagsPropertiesClear),
                      S_OK);
        }
        IStorage* storage = nullptr;
        ASSERT_EQ(CreateMemoryStorage(&storage, nullptr), S_OK);
        ASSERT_EQ(decrypted->CopyTo(0, nullptr, nullptr, storage), S_OK);
        PutStream(storage, u"Workbook", WithFilePass(clearBook, crypt));
        ASSERT_EQ(EncryptWorkbook(storage, crypt), S_OK);
        ReleaseCryptContext(crypt);
        const std::string ours = dir.file(std::string("ours-") + c.name + ".xls");
        SaveFile(storage, ours);
        storage->Release();
        if (c.libreOffice) toOpen.push_back({ours, "our-pass"});
        // The context its decryption hands over encrypts the workbook again only for CryptoAPI, whose
        // provider keys it keeps; an XOR or RC4-with-MD5 decryption frees its codec before the hand-over.
        IStorage* again = nullptr;
        const HRESULT encryptedAgain = EncryptAgainWithHandedOverContext(ours, u"our-pass", &again);
        EXPECT_EQ(encryptedAgain, c.method == kMethodCryptoApi ? S_OK : E_INVALIDARG);
        if (again != nullptr && encryptedAgain == S_OK) {
            const std::string twice = dir.file(std::string("again-") + c.name + ".xls");
            SaveFile(again, twice);
            if (c.libreOffice) toOpen.push_back({twice, "our-pass"});
        }
        if (again != nullptr) again->Release();
        // A password given to it again, even the same one, releases the provider's keys.
        EXPECT_EQ(EncryptAgainWithHandedOverContext(ours, u"our-pass", &again, true), E_INVALIDARG);
        if (again != nullptr) again->Release();
        if (c.msoffcrypto) {
            const std::string back = dir.file(std::string("back-") + c.name + ".xls");
            ProcessResult r = Python("msoffcrypto_decrypt.py", {"our-pass", ours, back}, 120);
            ASSERT_TRUE(r.succeeded()) << r.describe("msoffcrypto_decrypt.py");
            EXPECT_EQ(Python("msoffcrypto_decrypt.py", {"not-it", ours, back + ".x"}, 120).exit_code, 2);
            toOpen.push_back({back, ""});
        }
    }
    decrypted->Release();

    std::vector<std::string> cells = LibreOfficeCells(toOpen);
    ASSERT_EQ(cells.size(), toOpen.size());
    const std::string reference = cells[0];
    EXPECT_NE(reference.find("Sheet1!0,0=Alpha"), std::string::npos) << reference.substr(0, 300);
    EXPECT_NE(reference.find("Second!3,2=Omega"), std::string::npos);
    EXPECT_NE(reference.find("Row text number 119"), std::string::npos);
    for (size_t i = 1; i < toOpen.size(); ++i) {
        SCOPED_TRACE(toOpen[i].first + " / " + toOpen[i].second);
        EXPECT_EQ(cells[i], toOpen[i].second == "wrong" ? "#REFUSED\n" : reference);
    }
}

TEST(WorkbookEncryptionInterop, StandardEncryptedPackagesDecryptThereAndHere) {
    TempDir dir("txio-ooxml");
    const std::string zipPath = dir.file("package.zip"), encrypted = dir.file("package.docx");
    ProcessResult z = run_process({"/usr/bin/python3", "-c",
                                   "import sys, zipfile\n"
                                   "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as f:\n"
                                   "    f.writestr('[Content_Types].xml', '<Types/>' * 40)\n"
                                   "    f.writestr('word/document.xml', 'Alpha ' * 300)\n",
                                   zipPath},
                                  Seconds(60));
    ASSERT_TRUE(z.succeeded()) << z.describe("python3 zipfile");
    BytesResult zip = read_file(zipPath);
    ASSERT_TRUE(zip.ok) << zip.error;
    fixture::EncryptedPackage e = fixture::EncryptPackage(zip.bytes, u"Password1234_", 4);
    {
        IStorage* file = nullptr;
        ASSERT_EQ(StgCreateDocfile(Wide(encrypted).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   &file),
                  S_OK);
        PutStream(file, u"EncryptionInfo", e.info);
        PutStream(file, u"EncryptedPackage", e.package);
        EXPECT_EQ(file->Commit(STGC_DEFAULT), S_OK);
        file->Release();
    }
    const std::string there = dir.file("there.zip");
    ProcessResult r = Python("msoffcrypto_decrypt.py", {"Password1234_", encrypted, there}, 120);
    ASSERT_TRUE(r.succeeded()) << r.describe("msoffcrypto_decrypt.py");
    BytesResult theirs = read_file(there);
    ASSERT_TRUE(theirs.ok) << theirs.error;
    EXPECT_EQ(theirs.bytes, zip.bytes);

    IStorage* storage = OpenFile(encrypted);
    FixedSource source(u"Password1234_");
    IStream* package = nullptr;
    ASSERT_EQ(DecryptOoxmlPackage(storage, &source, &package), S_OK);
    uint64_t size = 0;
    StreamSize(package, &size);
    SeekTo(package, 0, STREAM_SEEK_SET);
    Bytes ours(size);
    ReadAll(package, ours.data(), static_cast<ULONG>(size));
    EXPECT_EQ(ours, zip.bytes);
    package->Release();
    storage->Release();
}

}  // namespace
}  // namespace txio
