// What the decryption entry points answer for every file kind and scheme that has an encryption header
// (Word documents, workbooks, presentations, OOXML packages; RC4 with MD5 and the cryptographic services):
// a file encrypted with the empty password opens with it and hands over a context that keeps it, and a
// header cut short or with a size that cannot be is a damaged file (E_ACCESSDENIED) found before any
// password is asked for, never a wrong password that would have a host ask its user again and again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypt/ooxml_crypter.h"
#include "crypt/word_crypter.h"
#include "tests/crypt/encrypted_samples.h"
#include "tests/crypt/fixed_password_source.h"

namespace txio {
namespace {

using namespace samples;

// The answer of the file kind's entry point with the source; no result may be handed out on a failure.
HRESULT Decrypt(const Sample& s, PasswordSource* source) {
    IStorage* storage = StorageOf(s);
    IStorage* clear = nullptr;
    IStream* package = nullptr;
    HRESULT hr = E_UNEXPECTED;
    switch (s.fileKind) {
        case kFileWord: hr = DecryptWordDocument(storage, source, nullptr, &clear); break;
        case kFileWorkbook: hr = DecryptWorkbook(storage, source, &clear); break;
        case kFilePresentation: hr = DecryptPresentation(storage, source, &clear); break;
        default: hr = DecryptOoxmlPackage(storage, source, &package); break;
    }
    EXPECT_EQ(clear != nullptr || package != nullptr, hr == S_OK) << std::hex << hr;
    if (clear != nullptr) clear->Release();
    if (package != nullptr) package->Release();
    storage->Release();
    return hr;
}

// Answers a VT_BSTR holding a null string, which is the empty password.
struct NullStringSource : PasswordSource {
    int requests = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Request(ULONG code, ULONG, VARIANT* value) override {
        if (code != kRequestPassword) return S_OK;
        ++requests;
        value->vt = VT_BSTR;
        value->bstrVal = nullptr;
        return S_OK;
    }
};

TEST(DecryptionAnswers, TheEmptyPasswordOpensEveryKindOfFile) {
    for (const Sample& s : EverySample(u"")) {
        SCOPED_TRACE(s.name);
        ASSERT_LT(s.stream, s.streams.size());
        FixedSource wrong(u"x");
        EXPECT_EQ(Decrypt(s, &wrong), kCryptWrongPassword);

        FixedSource empty(u"");
        ASSERT_EQ(Decrypt(s, &empty), S_OK);
        EXPECT_EQ(empty.requests, 1);
        // The context handed over keeps the password that opened the file, so that a save with it can
        // encrypt again; the package crypter hands over nothing.
        if (s.fileKind == kFileOoxml) {
            EXPECT_EQ(empty.handOvers, 0);
        } else {
            ASSERT_NE(empty.kept, nullptr);
            ASSERT_NE(GetContextPassword(empty.kept), nullptr);
            EXPECT_EQ(SysStringLen(GetContextPassword(empty.kept)), 0u);
        }

        NullStringSource null;
        EXPECT_EQ(Decrypt(s, &null), S_OK);
        EXPECT_EQ(null.requests, 1);
    }
}

// Where a header is cut: the unit that holds it ends `n` bytes into it. A Word table stream and a
// package's EncryptionInfo end there; a workbook's FILEPASS record and a presentation's
// CryptSession10Container are that much shorter, their stream going on behind.
void CutHeader(Sample& s, size_t n) {
    Bytes& b = *HeaderStream(s);
    switch (s.fileKind) {
        case kFileWorkbook: le::StoreU16(&b[s.headerAt - 4], static_cast<uint16_t>(2 + n)); break;
        case kFilePresentation: le::StoreU32(&b[s.headerAt - 4], static_cast<uint32_t>(n)); break;
        default: b.resize(s.headerAt + n);
    }
}

struct Damage {
    std::string what;
    size_t at;  // in the header; SIZE_MAX: cut the header to `value` bytes
    uint32_t value;
};

// The cuts and the sizes that cannot be of a header of the sample's scheme, from its own layout.
std::vector<Damage> DamagesOf(Sample& s) {
    const Bytes& b = *HeaderStream(s);
    const BYTE* h = &b[s.headerAt];
    const size_t size = s.headerSize;
    if (s.method == kMethodStandard) {
        return {{"cut in the version", SIZE_MAX, 2},
                {"cut in the salt", SIZE_MAX, 10},
                {"cut in the verifier", SIZE_MAX, 30},
                {"cut one byte into the verifier hash", SIZE_MAX, 37},
                {"cut one byte short", SIZE_MAX, static_cast<uint32_t>(size - 1)}};
    }
    const uint32_t headerSize = le::LoadU32(h + 8);
    const size_t saltSizeAt = 12 + headerSize;
    const uint32_t salt = le::LoadU32(h + saltSizeAt);
    const size_t hashSizeAt = saltSizeAt + 4 + 2 * salt;
    auto cut = [](const char* what, size_t n) { return Damage{what, SIZE_MAX, static_cast<uint32_t>(n)}; };
    std::vector<Damage> damages = {cut("cut in the version", 2),
                                   cut("cut in the header record", 30),
                                   cut("cut in the provider name", 50),
                                   cut("cut in the salt size", saltSizeAt + 2),
                                   cut("cut in the salt", saltSizeAt + 4 + 8),
                                   cut("cut in the verifier", saltSizeAt + 4 + salt + 8),
                                   cut("cut in the verifier hash size", hashSizeAt + 2),
                                   cut("cut before the verifier hash", hashSizeAt + 4),
                                   cut("cut in the verifier hash", size - 10),
                                   cut("cut one byte short", size - 1),
                                   {"header size 32", 8, 32},
                                   {"header size past the end", 8, 0xFFFFFFF0u},
                                   {"salt size 0", saltSizeAt, 0},
                                   {"salt size past the end", saltSizeAt, 0x7FFFFFFFu},
                                   {"salt size one more", saltSizeAt, salt + 1},
                                   {"verifier hash size 0", hashSizeAt, 0},
                                   {"verifier hash size of no hash of the header", hashSizeAt, 19},
                                   {"verifier hash size past the end", hashSizeAt, 0xFFFFFF00u}};
    // RC4 through the default provider takes 40 to 56 bits: 44 lies in that range but keys nothing. (An AES
    // header's key size outside the cipher's one length means that length.)
    if (s.fileKind != kFileOoxml) damages.push_back({"key size not in whole bytes", 28, 44});
    // Persist objects are keyed by the cryptographic services only.
    if (s.fileKind == kFilePresentation) damages.push_back({"an RC4-with-MD5 version", 0, 0x00010001u});
    return damages;
}

TEST(DecryptionAnswers, DamagedHeadersAreDamagedFilesAndAskForNoPassword) {
    for (Sample& s : EverySample(u"pw")) {
        SCOPED_TRACE(s.name);
        ASSERT_LT(s.stream, s.streams.size());
        {
            FixedSource right(u"pw");
            ASSERT_EQ(Decrypt(s, &right), S_OK);  // the undamaged file opens
        }
        for (const Damage& d : DamagesOf(s)) {
            SCOPED_TRACE(d.what);
            Sample damaged = s;
            if (d.at == SIZE_MAX)
                CutHeader(damaged, d.value);
            else
                le::StoreU32(&(*HeaderStream(damaged))[damaged.headerAt + d.at], d.value);
            FixedSource source(u"pw");
            EXPECT_EQ(Decrypt(damaged, &source), E_ACCESSDENIED);
            EXPECT_EQ(source.requests, 0);
            EXPECT_EQ(source.handOvers, 0);
        }
    }
}

}  // namespace
}  // namespace txio
