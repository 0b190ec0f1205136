// Encrypted saves in the independent readers: msoffcrypto-tool decrypts RC4-with-MD5 and CryptoAPI RC4
// (40 and 128 bits) saves with their password, also one whose properties went into the encrypted summary
// stream, refuses a wrong one, and antiword reads the text of what it decrypted; LibreOffice opens XOR, RC4-with-MD5
// and 128-bit saves with their password; a document that LibreOffice encrypted, and our XOR save, decrypt here to a
// document antiword reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/stream_bytes.h"
#include "crypt/word_crypter.h"
#include "facades/metas_facade.h"
#include "tests/interop/document_file.h"
#include "tests/interop/interop.h"
#include "txioapi/win/storage.h"

namespace txio {
namespace {

using namespace txio::interop;

// Long enough for WordDocument to span ten 64 KiB chunks of its stream, each enciphered block by block:
// "Omega" lies in one of the last.
const std::u16string kLong(320000, u'x');

// Builds "Alpha", 320 000 x "x", "Omega" and filler, saves it and releases the writer.
void SaveText(CTxioFileWriter* writer) {
    // This call uses up the caller's writer reference: the writer is released at the end, so no
    // caller may touch it after SaveText. The document pointer is a separate reference, fetched
    // and released here.
    TxioDocument* doc = nullptr;
    ASSERT_EQ(writer->get_data(&doc), S_OK);
    // With "Alpha\r" taking 6 characters and one "\r" after the run, "Omega" starts at character 6
    // + 320000 + 1 = 320007. At two bytes a character that is byte 640014, and 640014 / 65536 is
    // about 9.8, so it falls in the tenth chunk.
    std::u16string text = u"Alpha\r" + kLong + u"\rOmega\r" + Filler("Enc");
    EXPECT_EQ(doc->AddText(text.data(), UINT(text.size())), S_OK);
    EXPECT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();
}

// The text above, saved encrypted with the context.
void BuildEncrypted(const std::string& path, CryptContext* crypt) {
    // The context is only borrowed: it is not released here, so the caller can save with it again
    // and must release it afterwards.
    CTxioFileWriter* writer = new CTxioFileWriter;
    // Each char is widened by itself, which gives the right name only for ASCII paths.
    std::u16string wide(path.begin(), path.end());
    ASSERT_EQ(writer->NewWordDocfileEncrypted(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, crypt),
              S_OK);
    SaveText(writer);
}

// The caller owns the returned context and releases it with ReleaseCryptContext after the last
// save that uses it.
CryptContext* Standard(const OLECHAR* password) {
    CryptContext* c = AllocateCryptContext();
    InitStandardContext(c, kFileWord, password, nullptr);
    return c;
}

// The provider name decides the key length: the key length argument stays 0, and the 40-bit and
// 128-bit cases differ in provider and password alone. The caller owns the result.
CryptContext* CryptoApi(const OLECHAR* provider, const OLECHAR* password) {
    CryptContext* c = AllocateCryptContext();
    // EXPECT is used because gtest's ASSERT macros return without a value and so do not compile in
    // a function that returns one.
    EXPECT_EQ(InitCryptoApiContext(c, kFileWord, provider, PROV_RSA_FULL, password, CALG_SHA1, CALG_RC4, 0, nullptr, 0,
                                   kFlagsPropertiesClear),
              S_OK);
    return c;
}

// Returns the script's own exit code, or -1 when it did not start or ran past 120 seconds. A test
// that expects 2 for a refused password therefore cannot pass because Python was missing or hung.
// The script's error output goes to `err` in either case, for the failure message.
int Decrypt(const std::string& password, const std::string& in, const std::string& out, std::string* err) {
    ProcessResult r = run_process({"/usr/bin/python3", std::string(TXIO_INTEROP_DIR) + "/msoffcrypto_decrypt.py",
                                   password, in, out},
                                  Seconds(120));
    *err = r.err;
    return r.started && !r.timed_out ? r.exit_code : -1;
}

// The three strings sit before the long run, after it and in the filler, so a decryption that goes
// wrong part of the way through is noticed as well as one that fails at the start. ASSERT leaves
// this helper only; the calling test goes on.
void ExpectText(const TextResult& t) {
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_NE(t.text.find("Alpha"), std::string::npos) << t.text.substr(0, 200);
    EXPECT_NE(t.text.find("Omega"), std::string::npos);
    EXPECT_NE(t.text.find("Enc line 29"), std::string::npos);
}

TEST(EncryptionInterop, MsoffcryptoDecryptsRc4SavesWithThePassword) {
    struct Case {
        const char* name;
        CryptContext* crypt;
        // The password as the script gets it on its command line, in UTF-8, while the context
        // takes UTF-16. The two spellings must name the same characters: U+00E4 in the context is
        // the bytes C3 A4 here.
        std::string password;
    } cases[] = {
        {"rc4-md5", Standard(u"pw-md5"), "pw-md5"},
        {"cryptoapi-40", CryptoApi(kDefaultProvider, u"P\u00e4sswort"), "P\xc3\xa4sswort"},
        {"cryptoapi-128", CryptoApi(u"Microsoft Enhanced Cryptographic Provider v1.0", u"pw128"), "pw128"},
        // The empty password is a password.
        {"rc4-md5-empty", Standard(u""), ""},
        {"cryptoapi-empty", CryptoApi(kDefaultProvider, u""), ""},
    };
    TempDir dir("txio-crypt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.file(std::string(c.name) + ".doc");
        const std::string out = dir.file(std::string(c.name) + "-clear.doc");
        BuildEncrypted(in, c.crypt);
        std::string err;
        // The exit code is asserted before the output is read, since `out` is of use only after a
        // successful decryption.
        ASSERT_EQ(Decrypt(c.password, in, out, &err), 0) << err;
        ExpectText(antiword_text(out));
        // Exactly 2 is expected, not just any failure: -1 would mean that the script never
        // finished, and another code that it failed for a different reason.
        EXPECT_EQ(Decrypt("wrong", in, dir.file("wrong.doc"), &err), 2) << err;
        ReleaseCryptContext(c.crypt);
    }
}

// One context saved twice: each save has its own salt, and both files decrypt with the password.
TEST(EncryptionInterop, TwoSavesWithOneContextBothDecrypt) {
    // No password field is needed, as both contexts are set up with "twice".
    struct Case {
        const char* name;
        CryptContext* crypt;
    } cases[] = {
        {"rc4-md5", Standard(u"twice")},
        {"cryptoapi-128", CryptoApi(u"Microsoft Enhanced Cryptographic Provider v1.0", u"twice")},
    };
    TempDir dir("txio-crypt-twice");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds hand over the same context without initialising it again, so whatever the
        // first save leaves in it must not spoil the second. File names such as rc4-md5-first.doc
        // and rc4-md5-second.doc keep both saves side by side.
        for (const char* which : {"first", "second"}) {
            const std::string in = dir.file(std::string(c.name) + "-" + which + ".doc");
            const std::string out = dir.file(std::string(c.name) + "-" + which + "-clear.doc");
            BuildEncrypted(in, c.crypt);
            std::string err;
            ASSERT_EQ(Decrypt("twice", in, out, &err), 0) << err;
            ExpectText(antiword_text(out));
        }
        // The release has to wait until the inner loop is done, because the second save still uses
        // the context.
        ReleaseCryptContext(c.crypt);
    }
}

// Saves into a docfile that already holds a summary property set, with a context that asks for encrypted
// properties: the property set moves into the encrypted stream "encryption".
void BuildWithEncryptedProperties(const std::string& path, CryptContext* crypt, const std::vector<BYTE>& props) {
    std::u16string wide(path.begin(), path.end());
    IStorage* file = nullptr;
    ASSERT_EQ(StgCreateDocfile(wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &file), S_OK);
    // The property set goes in before the writer is attached, so the writer meets a storage that
    // already has one.
    PutStream(file, u"\x05SummaryInformation", props);
    CTxioFileWriter* writer = new CTxioFileWriter;
    ASSERT_EQ(writer->AttachStorageEncrypted(file, crypt), S_OK);
    SaveText(writer);
    // The storage was created here and not by the writer, so it is committed and released here,
    // after SaveText has let go of the writer. It was opened for exclusive use and has to be
    // closed before a reader gets the path.
    EXPECT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    file->Release();
}

// Decrypts the document at `in` here and writes the clear document to `out`; the decryption's result.
HRESULT DecryptHere(const std::string& in, const std::string& out, const OLECHAR* password) {
    // A failure to open the source is returned as it is, and so is a refused password, such as
    // kCryptWrongPassword; in both cases no output file is created.
    std::u16string from(in.begin(), in.end()), to(out.begin(), out.end());
    IStorage* source = nullptr;
    HRESULT hr = StgOpenStorage(from.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &source);
    if (FAILED(hr)) return hr;
    FixedSource passwords(password);
    IStorage* clear = nullptr;
    hr = DecryptWordDocument(source, &passwords, nullptr, &clear);
    // The test is for S_OK itself and not for SUCCEEDED, so another success code would also leave
    // the output unwritten and reach the caller unchanged.
    if (hr == S_OK) {
        IStorage* file = nullptr;
        EXPECT_EQ(StgCreateDocfile(to.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &file), S_OK);
        // With no exclusions given, CopyTo takes over the streams and the nested storages alike,
        // so the property sets reach the output together with the text.
        EXPECT_EQ(clear->CopyTo(0, nullptr, nullptr, file), S_OK);
        EXPECT_EQ(file->Commit(STGC_DEFAULT), S_OK);
        file->Release();
    }
    // `clear` starts as null and may still be null after a refusal, hence the check.
    if (clear != nullptr) clear->Release();
    source->Release();
    return hr;
}

// The first argument is the action: "open" takes a file and a password and prints the text to
// standard output, "save" takes input, output and password. A run may last 240 seconds, twice the
// limit given to msoffcrypto-tool.
ProcessResult LibreOffice(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(TXIO_INTEROP_DIR) + "/lo_password.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, Seconds(240));
}

CryptContext* Xor(const OLECHAR* password) {
    CryptContext* c = AllocateCryptContext();
    InitXorContext(c, kFileWord, password);
    return c;
}

TEST(EncryptionInterop, LibreOfficeOpensXorRc4And128BitSavesWithThePassword) {
    struct Case {
        const char* name;
        CryptContext* crypt;
        std::string password;
    } cases[] = {
        {"xor", Xor(u"secret"), "secret"},
        {"rc4-md5", Standard(u"pw-md5"), "pw-md5"},
        {"cryptoapi-128", CryptoApi(u"Microsoft Enhanced Cryptographic Provider v1.0", u"pw128"), "pw128"},
    };
    TempDir dir("txio-crypt-lo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.file(std::string(c.name) + ".doc");
        BuildEncrypted(in, c.crypt);
        ProcessResult r = LibreOffice({"open", in, c.password});
        ASSERT_TRUE(r.succeeded()) << r.describe("lo_password.py");
        EXPECT_NE(r.out.find("Alpha"), std::string::npos) << r.out.substr(0, 200);
        EXPECT_NE(r.out.find("Omega"), std::string::npos);
        EXPECT_NE(r.out.find("Enc line 29"), std::string::npos);
        ReleaseCryptContext(c.crypt);
    }
    // This uses the file that the loop left in the directory, so it has to stay after the loop and
    // depends on the "rc4-md5" case name.
    ProcessResult wrong = LibreOffice({"open", dir.file("rc4-md5.doc"), "wrong"});
    // Both ways of refusing are accepted, a failed run or a run that prints no "Alpha". What fails
    // the test is success together with the text.
    EXPECT_FALSE(wrong.succeeded() && wrong.out.find("Alpha") != std::string::npos);
}

TEST(EncryptionInterop, SavesWithEncryptedPropertiesDecryptInMsoffcryptoAndHere) {
    TempDir dir("txio-crypt-props");
    const std::string in = dir.file("props.doc");
    // 300 equal bytes, not a well-formed property set: the test compares bytes and never reads
    // property values from them.
    const std::vector<BYTE> props(300, 0x5A);
    CryptContext* crypt = CryptoApi(kDefaultProvider, u"props-pw");
    // The flag belongs to the context and must be set before the save that is to encrypt the
    // properties.
    SetDocumentPropertiesEncrypted(crypt, 1);
    BuildWithEncryptedProperties(in, crypt, props);
    ReleaseCryptContext(crypt);
    CfbListing listing = olefile_list(in);
    ASSERT_TRUE(listing.ok) << listing.error;
    // The move is checked from both sides: the encrypted stream has appeared, and the readable one
    // is gone from the directory.
    EXPECT_NE(listing.find("encryption"), nullptr);
    EXPECT_EQ(listing.find("\x05SummaryInformation"), nullptr);

    std::string err;
    const std::string theirs = dir.file("props-msoffcrypto.doc");
    ASSERT_EQ(Decrypt("props-pw", in, theirs, &err), 0) << err;
    ExpectText(antiword_text(theirs));
    EXPECT_EQ(Decrypt("wrong", in, dir.file("wrong.doc"), &err), 2) << err;

    // Decrypted here, the property set is back in the clear file, its bytes first.
    const std::string ours = dir.file("props-here.doc");
    ASSERT_EQ(DecryptHere(in, ours, u"props-pw"), S_OK);
    ExpectText(antiword_text(ours));
    BytesResult back = olefile_read(ours, "\x05SummaryInformation");
    ASSERT_TRUE(back.ok) << back.error;
    // The stream may come back longer than 300 bytes but not shorter. std::equal takes its length
    // from `props`, so without this check it could read past the end of `back.bytes`.
    ASSERT_GE(back.bytes.size(), props.size());
    EXPECT_TRUE(std::equal(props.begin(), props.end(), back.bytes.begin()));
}

// Summary and user-defined properties set through the metadata facade, saved with encrypted properties:
// msoffcrypto-tool decrypts the document, and our decryption gives olefile both sets with their values.
TEST(EncryptionInterop, PropertiesOfTheFacadeSavedEncryptedComeBackWithTheirValues) {
    TempDir dir("txio-crypt-metas");
    const std::string in = dir.file("metas.doc");
    CryptContext* crypt = CryptoApi(kDefaultProvider, u"metas-pw");
    SetDocumentPropertiesEncrypted(crypt, 1);
    {
        // The properties are set through a document pointer of this block's own, released before
        // SaveText fetches another from the same writer. They must be in place by then, since
        // SaveText does the saving and gives up the writer.
        CTxioFileWriter* writer = new CTxioFileWriter;
        std::u16string wide(in.begin(), in.end());
        ASSERT_EQ(writer->NewWordDocfileEncrypted(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                                  crypt),
                  S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(doc->get_Metas(&metas), S_OK);
        EXPECT_EQ(metas->put_Title(u"Hidden title"), S_OK);
        EXPECT_EQ(metas->put_Company(u"ACME"), S_OK);
        TxioCustomMetas* customs = nullptr;
        ASSERT_EQ(metas->get_Customs(&customs), S_OK);
        BSTR name = SysAllocString(u"Client"), value = SysAllocString(u"Wu");
        EXPECT_EQ(customs->Add(name, VT_BSTR, value), S_OK);
        SysFreeString(name);
        SysFreeString(value);
        doc->Release();
        SaveText(writer);
    }
    ReleaseCryptContext(crypt);
    CfbListing listing = olefile_list(in);
    ASSERT_TRUE(listing.ok) << listing.error;
    EXPECT_NE(listing.find("encryption"), nullptr);
    EXPECT_EQ(listing.find("\x05SummaryInformation"), nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "D" would join "\x05". "SummaryInformation" needs no split, as "S" is not a hex digit.
    EXPECT_EQ(listing.find("\x05"
                           "DocumentSummaryInformation"),
              nullptr);

    std::string err;
    const std::string theirs = dir.file("metas-msoffcrypto.doc");
    ASSERT_EQ(Decrypt("metas-pw", in, theirs, &err), 0) << err;
    ExpectText(antiword_text(theirs));

    const std::string ours = dir.file("metas-here.doc");
    ASSERT_EQ(DecryptHere(in, ours, u"metas-pw"), S_OK);
    // olefile may return a property as str or as bytes, so the lambda accepts both and strips
    // trailing zero characters before the two values are printed with "|" between them.
    ProcessResult ole = run_process({"/usr/bin/python3", "-c",
                                     "import olefile,sys\n"
                                     "o=olefile.OleFileIO(sys.argv[1])\n"
                                     "m=o.get_metadata()\n"
                                     "d=lambda b:(b if isinstance(b,str) else b.decode('utf-8')).rstrip(chr(0))\n"
                                     "print(d(m.title),d(m.company),sep='|')\n",
                                     ours},
                                    Seconds(60));
    ASSERT_TRUE(ole.succeeded()) << ole.describe("olefile");
    EXPECT_EQ(ole.out, "Hidden title|ACME\n");
    // The user-defined set, second section of the document-summary stream, with its name and value.
    BytesResult docSummary = olefile_read(ours,
                                          "\x05"
                                          "DocumentSummaryInformation");
    ASSERT_TRUE(docSummary.ok) << docSummary.error;
    const std::string bytes(docSummary.bytes.begin(), docSummary.bytes.end());
    // The name is looked for as UTF-16LE, 6 characters in 12 bytes. The length is spelled out
    // because a string built from the bare literal would end at the first zero byte, after "C".
    EXPECT_NE(bytes.find(std::string("C\0l\0i\0e\0n\0t\0", 12)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("W\0u\0", 4)), std::string::npos);
}

TEST(EncryptionInterop, DocumentsEncryptedElsewhereDecryptHere) {
    TempDir dir("txio-crypt-here");
    // A clear document of ours, encrypted by LibreOffice.
    const std::string clear = dir.file("clear.doc");
    CTxioFileWriter* writer = new CTxioFileWriter;
    std::u16string wide(clear.begin(), clear.end());
    ASSERT_EQ(writer->NewWordDocfile(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE), S_OK);
    SaveText(writer);
    const std::string theirs = dir.file("libreoffice.doc");
    ProcessResult r = LibreOffice({"save", clear, theirs, "lo-pw"});
    ASSERT_TRUE(r.succeeded()) << r.describe("lo_password.py");
    const std::string out = dir.file("libreoffice-clear.doc");
    // The wrong password comes first and must give its own result code, so a damaged file or a
    // failed open would not pass for a refusal.
    EXPECT_EQ(DecryptHere(theirs, dir.file("refused.doc"), u"wrong"), kCryptWrongPassword);
    ASSERT_EQ(DecryptHere(theirs, out, u"lo-pw"), S_OK);
    ExpectText(antiword_text(out));

    // Our XOR save, which msoffcrypto-tool cannot decrypt, decrypts here.
    CryptContext* x = Xor(u"secret");
    const std::string obfuscated = dir.file("xor.doc");
    BuildEncrypted(obfuscated, x);
    // The context is gone before decryption starts, so DecryptHere has just the file and the
    // password to work from.
    ReleaseCryptContext(x);
    ASSERT_EQ(DecryptHere(obfuscated, dir.file("xor-clear.doc"), u"secret"), S_OK);
    ExpectText(antiword_text(dir.file("xor-clear.doc")));
}

}  // namespace
}  // namespace txio
