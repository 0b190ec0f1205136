// Small encrypted files of every kind for the decryption tests, as their streams: a Word document saved
// encrypted by the writer, a workbook of a few records and a presentation built record by record and
// encrypted by their crypters, and an OOXML package encrypted by the tests' own encryptor. Each notes where
// its encryption header lies.
#ifndef TXIO_TESTS_CRYPT_ENCRYPTED_SAMPLES_H
#define TXIO_TESTS_CRYPT_ENCRYPTED_SAMPLES_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "crypt/encryption_header.h"
#include "crypt/ppt_crypter.h"
#include "crypt/workbook_crypter.h"
#include "platform/binary/byte_order.h"
#include "tests/crypt/method_context.h"
#include "tests/crypt/ooxml_package_fixture.h"
#include "tests/crypt/presentation_fixture.h"
#include "tests/crypt/stream_bytes.h"
#include "writer/file_writer.h"

namespace txio::samples {

using Bytes = std::vector<BYTE>;

// An encrypted file as its streams, and where its encryption header lies.
struct Sample {
    std::string name;
    int fileKind = kFileWord;
    int method = kMethodCryptoApi;
    std::vector<std::pair<std::u16string, Bytes>> streams;
    size_t stream = 0;  // index of the stream that holds the header
    size_t headerAt = 0, headerSize = 0;
};

inline Bytes* HeaderStream(Sample& s) { return &s.streams[s.stream].second; }

// Without a password the document is saved clear.
inline Sample WordSample(int method, const OLECHAR* password) {
    Sample s;
    s.fileKind = kFileWord;
    s.method = method;
    CryptContext* crypt = password != nullptr ? NewMethodContext(method, kFileWord, password) : nullptr;
    IStorage* storage = NewMemoryStorage();
    CTxioFileWriter* writer = new CTxioFileWriter;
    EXPECT_EQ(writer->AttachStorageEncrypted(storage, crypt), S_OK);
    TxioDocument* doc = nullptr;
    writer->get_data(&doc);
    const std::u16string text = u"Alpha\r" + std::u16string(600, u'x') + u"\rOmega\r";
    doc->AddText(text.data(), UINT(text.size()));
    EXPECT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();
    ReleaseCryptContext(crypt);
    for (const OLECHAR* name : {u"WordDocument", u"0Table", u"Data"}) {
        Bytes bytes = StreamBytes(storage, name);
        if (!bytes.empty()) s.streams.emplace_back(name, bytes);
    }
    storage->Release();
    s.stream = 1;
    if (s.streams.size() < 2) return s;                      // no document was saved: the tests report it
    s.headerSize = le::LoadU32(&s.streams[0].second[0x0E]);  // lKey: the header's size
    return s;
}

inline Sample WorkbookSample(int method, const OLECHAR* password) {
    Sample s;
    s.fileKind = kFileWorkbook;
    s.method = method;
    CryptContext* c = NewMethodContext(method, kFileWorkbook, password);
    IStream* h = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &h), S_OK);
    uint32_t size = 0;
    EXPECT_EQ(crypt::WriteEncryptionHeader(h, c, &size), S_OK);
    Bytes filePass(2 + size);
    le::StoreU16(filePass.data(), static_cast<uint16_t>(SpreadsheetKeyValue(c) >> 16));
    SeekTo(h, 0, STREAM_SEEK_SET);
    ReadAll(h, filePass.data() + 2, size);
    h->Release();
    Bytes book;
    auto add = [&book](uint16_t type, const Bytes& data) {
        le::AppendU16(book, type);
        le::AppendU16(book, static_cast<uint16_t>(data.size()));
        book.insert(book.end(), data.begin(), data.end());
    };
    add(biff::kBof, Bytes(16, 6));
    s.headerAt = book.size() + 6;  // behind the record header and the encryption type
    add(biff::kFilePass, filePass);
    add(biff::kBoundSheet8, Bytes(12, 0x33));
    add(0x00FC, Bytes(1100, 0x44));
    add(0x000A, {});
    IStorage* storage = NewMemoryStorage();
    PutStream(storage, u"Workbook", book);
    EXPECT_EQ(EncryptWorkbook(storage, c), S_OK);
    s.streams.emplace_back(u"Workbook", StreamBytes(storage, u"Workbook"));
    storage->Release();
    ReleaseCryptContext(c);
    s.headerSize = size;
    return s;
}

inline Sample PresentationSample(const OLECHAR* password) {
    Sample s;
    s.fileKind = kFilePresentation;
    CryptContext* c = NewMethodContext(kMethodCryptoApi, kFilePresentation, password);
    const PresentationFixture p = BuildPresentation(c);
    IStorage* storage = NewMemoryStorage();
    PutPresentation(storage, p);
    EXPECT_EQ(EncryptPresentation(storage, c), S_OK);
    for (const OLECHAR* name : {u"Current User", u"PowerPoint Document", u"Pictures"})
        s.streams.emplace_back(name, StreamBytes(storage, name));
    storage->Release();
    ReleaseCryptContext(c);
    s.stream = 1;
    s.headerAt = p.sessionOffset + kPptRecordHeaderSize;  // the container's body
    s.headerSize = le::LoadU32(&p.document[p.sessionOffset + 4]);
    return s;
}

inline Sample PackageSample(const OLECHAR* password) {
    Sample s;
    s.fileKind = kFileOoxml;
    const fixture::EncryptedPackage e = fixture::EncryptPackage(Bytes(700, 0x5A), password);
    s.streams = {{u"EncryptionInfo", e.info}, {u"EncryptedPackage", e.package}};
    s.headerSize = e.info.size();
    return s;
}

// One file of every kind and scheme with a header, encrypted with the password.
inline std::vector<Sample> EverySample(const OLECHAR* password) {
    std::vector<Sample> samples = {WordSample(kMethodStandard, password),
                                   WordSample(kMethodCryptoApi, password),
                                   WorkbookSample(kMethodStandard, password),
                                   WorkbookSample(kMethodCryptoApi, password),
                                   PresentationSample(password),
                                   PackageSample(password)};
    const char* names[] = {"Word, RC4 with MD5",  "Word, CryptoAPI",         "workbook, RC4 with MD5",
                           "workbook, CryptoAPI", "presentation, CryptoAPI", "OOXML package, AES"};
    for (size_t i = 0; i < samples.size(); ++i) samples[i].name = names[i];
    return samples;
}

// The sample's streams in a new memory storage.
inline IStorage* StorageOf(const Sample& s) {
    IStorage* storage = NewMemoryStorage();
    for (const auto& stream : s.streams) PutStream(storage, stream.first.c_str(), stream.second);
    return storage;
}

}  // namespace txio::samples

#endif
