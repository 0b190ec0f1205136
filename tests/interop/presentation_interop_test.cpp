// Encrypted presentations between this library and independent code: msoffcrypto-tool decrypts what
// this library encrypted, and presentations encrypted by the tests' own encryptor (written from the
// published formats, and itself proven by msoffcrypto-tool) decrypt here to the original streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypt/ppt_crypter.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/presentation_fixture.h"
#include "tests/interop/interop.h"

namespace txio {
namespace {

using namespace txio::interop;
using Bytes = std::vector<BYTE>;

CryptContext* PresentationContext(const OLECHAR* password) {
    CryptContext* c = AllocateCryptContext();
    EXPECT_EQ(InitCryptoApiContext(c, kFilePresentation, kDefaultProvider, PROV_RSA_FULL, password, CALG_SHA1, CALG_RC4,
                                   0, nullptr, 0, kFlagsPropertiesClear),
              S_OK);
    return c;
}

std::u16string Wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

// Writes the presentation to a compound file, encrypted here with the context when one is given.
void WriteFile(const std::string& path, const PresentationFixture& p, CryptContext* encryptWith) {
    IStorage* file = nullptr;
    ASSERT_EQ(StgCreateDocfile(Wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &file),
              S_OK);
    PutPresentation(file, p);
    if (encryptWith != nullptr) {
        EXPECT_EQ(EncryptPresentation(file, encryptWith), S_OK);
    }
    EXPECT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    file->Release();
}

IStorage* OpenFile(const std::string& path) {
    IStorage* file = nullptr;
    EXPECT_EQ(StgOpenStorage(Wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &file), S_OK);
    return file;
}

int Python(const std::string& script, const std::vector<std::string>& args, std::string* err) {
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(TXIO_INTEROP_DIR) + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult r = run_process(argv, Seconds(120));
    *err = r.err;
    return r.started && !r.timed_out ? r.exit_code : -1;
}

// msoffcrypto-tool's clear "PowerPoint Document" holds the persist objects before the container as they
// were before encryption.
void ExpectObjectsRestoredBy(const std::string& clearFile, const PresentationFixture& p) {
    IStorage* clear = OpenFile(clearFile);
    ASSERT_NE(clear, nullptr);
    Bytes doc = StreamBytes(clear, u"PowerPoint Document");
    clear->Release();
    ASSERT_EQ(doc.size(), p.document.size());
    EXPECT_EQ(Bytes(doc.begin(), doc.begin() + p.sessionOffset),
              Bytes(p.document.begin(), p.document.begin() + p.sessionOffset));
}

TEST(PresentationInterop, MsoffcryptoDecryptsPresentationsEncryptedHere) {
    TempDir dir("txio-ppt");
    CryptContext* c = PresentationContext(u"P\u00e4ss-pp");
    const PresentationFixture p = BuildPresentation(c);
    const std::string in = dir.file("here.ppt"), out = dir.file("here-clear.ppt");
    WriteFile(in, p, c);
    ReleaseCryptContext(c);
    std::string err;
    ASSERT_EQ(Python("msoffcrypto_decrypt.py", {"P\xc3\xa4ss-pp", in, out}, &err), 0) << err;
    ExpectObjectsRestoredBy(out, p);
    EXPECT_EQ(Python("msoffcrypto_decrypt.py", {"wrong", in, dir.file("wrong.ppt")}, &err), 2) << err;
}

TEST(PresentationInterop, PresentationsEncryptedElsewhereDecryptHere) {
    TempDir dir("txio-ppt");
    CryptContext* c = PresentationContext(u"unused");
    const PresentationFixture p = BuildPresentation(c);
    ReleaseCryptContext(c);
    const std::string plain = dir.file("plain.ppt"), theirs = dir.file("theirs.ppt");
    WriteFile(plain, p, nullptr);
    std::string err;
    ASSERT_EQ(Python("ppt_encrypt.py", {"py-pass", plain, theirs}, &err), 0) << err;
    // The encryptor is right where msoffcrypto-tool agrees with it.
    ASSERT_EQ(Python("msoffcrypto_decrypt.py", {"py-pass", theirs, dir.file("theirs-clear.ppt")}, &err), 0) << err;
    ExpectObjectsRestoredBy(dir.file("theirs-clear.ppt"), p);

    IStorage* file = OpenFile(theirs);
    ASSERT_NE(file, nullptr);
    Bytes encrypted = StreamBytes(file, u"PowerPoint Document");
    EXPECT_NE(StreamBytes(file, u"Pictures"), p.pictures);
    FixedSource source(u"py-pass");
    IStorage* clear = nullptr;
    ASSERT_EQ(DecryptPresentation(file, &source, &clear), S_OK);
    // The original, with the encryptor's header in the container and the user edit without the id.
    Bytes expected = p.document;
    std::copy(encrypted.begin() + p.sessionOffset, encrypted.begin() + p.directoryOffset,
              expected.begin() + p.sessionOffset);
    le::StoreU32(&expected[p.userEditOffset + 4], 28);
    expected.resize(expected.size() - 4);
    EXPECT_EQ(StreamBytes(clear, u"PowerPoint Document"), expected);
    EXPECT_EQ(StreamBytes(clear, u"Pictures"), p.pictures);
    EXPECT_EQ(StreamBytes(clear, u"Current User"), p.currentUser);
    clear->Release();
    file->Release();
}

}  // namespace
}  // namespace txio
