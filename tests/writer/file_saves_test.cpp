// Saves into a file at a path. The streams a file holds are those of the same document saved into memory,
// whatever the document holds; an encrypted save's file decrypts to them; the file holds its streams and
// what the compound file needs around them, no more; and a writer released without a save leaves only the
// empty document.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crypt/crypt_context.h"
#include "model/object_base.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/platform/storage/storage_test_util.h"
#include "tests/writer/opened_document.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using storage_test::Ref;
using storage_test::ScratchDir;
using testing::MemoryStorage;

constexpr UINT kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
const char* const kStreams[] = {"WordDocument", "0Table", "Data"};

using Build = std::function<void(CTxioFileWriter& writer, TxioDocument* doc)>;

void Add(TxioDocument* doc, const std::u16string& text) {
    ASSERT_EQ(doc->AddText(text.data(), UINT(text.size())), S_OK);
}

// Paragraphs of varied length in runs plain and bold in turn, up to `units` units of text.
void Paragraphs(TxioDocument* doc, uint32_t units) {
    TxioSpanFormat* bold = nullptr;
    ASSERT_EQ(TheTxioFactory()->get_SpanFormat(&bold), S_OK);
    bold->put_Bold(1);
    LONG at = 0;
    for (int i = 0; at < LONG(units); ++i) {
        if (i % 2) {
            doc->NewSpan(bold);
        } else {
            doc->NewNormalSpan();
        }
        Add(doc, std::u16string(size_t(7 + i % 50), char16_t(u'a' + i % 26)) + (i % 3 == 2 ? u"\r" : u" "));
        doc->get_CharacterPosition(&at);
    }
    bold->Release();
}

// Builds the document into the writer's target, saves it and releases the writer.
void BuildAndSave(CTxioFileWriter* writer, const Build& build) {
    TxioDocument* doc = nullptr;
    EXPECT_EQ(writer->get_data(&doc), S_OK);
    build(*writer, doc);
    EXPECT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();
}

// The streams of the document that build makes, saved into a new file (with crypt, encrypted) or, with
// inMemory, into a storage in memory.
std::vector<std::vector<uint8_t>> Save(const Build& build, bool inMemory, const ScratchDir& dir,
                                       CryptContext* crypt = nullptr, const OLECHAR* password = nullptr) {
    auto* writer = new CTxioFileWriter;
    MemoryStorage* memory = inMemory ? new MemoryStorage : nullptr;
    const std::u16string path = dir.WPath("saved.doc");
    EXPECT_EQ(inMemory           ? writer->NewWordDocument(memory)
              : crypt != nullptr ? writer->NewWordDocfileEncrypted(path.c_str(), kCreate, crypt)
                                 : writer->NewWordDocfile(path.c_str(), kCreate),
              S_OK);
    BuildAndSave(writer, build);
    std::vector<std::vector<uint8_t>> streams;
    if (inMemory) {
        for (const char* name : kStreams) streams.push_back(memory->bytes(storage_test::U16(name).c_str()));
        memory->Release();
        return streams;
    }
    const testing::OpenedDocument opened(path, crypt != nullptr ? password : nullptr);
    IStorage* document = opened.document;
    for (const char* name : kStreams) {
        // A stream the document does not need (Data) is absent, as it is empty in memory.
        Ref<IStream> stream;
        const bool there = document != nullptr &&
                           document->OpenStream(storage_test::U16(name).c_str(), nullptr,
                                                STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.out()) == S_OK;
        streams.push_back(there ? storage_test::ReadAll(stream.get()) : std::vector<uint8_t>{});
    }
    return streams;
}

// The bytes of the compound file that holds the document build makes: saved into a new file at a path, or
// into a compound file in memory of the platform's.
uint64_t CompoundFileBytes(const Build& build, bool atPath, const ScratchDir& dir) {
    auto* writer = new CTxioFileWriter;
    const std::u16string path = dir.WPath("sized.doc");
    Ref<ILockBytes> bytes;
    Ref<IStorage> memory;
    if (atPath) {
        EXPECT_EQ(writer->NewWordDocfile(path.c_str(), kCreate), S_OK);
    } else {
        EXPECT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.out()), S_OK);
        EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, memory.out()), S_OK);
        EXPECT_EQ(writer->NewWordDocument(memory.get()), S_OK);
    }
    BuildAndSave(writer, build);
    if (atPath) return storage_test::ReadFileBytes(dir.Path("sized.doc")).size();
    memory.reset();
    STATSTG st{};
    EXPECT_EQ(bytes->Stat(&st, STATFLAG_NONAME), S_OK);
    return st.cbSize.QuadPart;
}

// Where two byte strings first differ (their common length when one is the other's start).
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

void ExpectSameStreams(const std::vector<std::vector<uint8_t>>& file, const std::vector<std::vector<uint8_t>>& memory,
                       size_t from = 0) {
    ASSERT_EQ(file.size(), memory.size());
    // Of an encrypted save, WordDocument behind the FIB compares.
    for (size_t s = 0; s < (from > 0 ? 1 : file.size()); ++s) {
        SCOPED_TRACE(kStreams[s]);
        EXPECT_EQ(file[s].size(), memory[s].size());
        if (file[s].size() >= from && memory[s].size() >= from) {
            const std::vector<uint8_t> a(file[s].begin() + std::ptrdiff_t(from), file[s].end());
            const std::vector<uint8_t> b(memory[s].begin() + std::ptrdiff_t(from), memory[s].end());
            EXPECT_TRUE(a == b) << "first difference at " << from + FirstDifference(a, b);
        }
    }
}

// The file holds the streams of the document saved into a storage in memory, and is as long as the
// document's compound file in memory: its streams, their allocation tables and directory, no sector more.
TEST(FileSaves, HoldTheStreamsOfMemorySavesAndNoSectorMore) {
    struct Case {
        const char* name;
        Build build;
    };
    const Case cases[] = {
        {"paragraphs in runs", [](CTxioFileWriter&, TxioDocument* doc) { Paragraphs(doc, 400000); }},
        {"one long call",
         [](CTxioFileWriter&, TxioDocument* doc) {
             std::u16string text;
             for (int i = 0; text.size() < 300000; ++i) text += u"line " + std::u16string(size_t(i % 40), u'q') + u"\r";
             doc->NewNormalParagraph();
             Add(doc, text);
         }},
        {"stories, tables and sections",
         [](CTxioFileWriter&, TxioDocument* doc) {
             TxioRowFormat* row = nullptr;
             TxioCellFormat* cell = nullptr;
             TheTxioFactory()->get_RowFormat(&row);
             TheTxioFactory()->get_CellFormat(&cell);
             doc->NewNormalSection();
             ASSERT_EQ(doc->EnterHeaderFooter(txioOddHeader), S_OK);
             Add(doc, u"Header\r");
             ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
             for (int part = 0; part < 6; ++part) {
                 Paragraphs(doc, uint32_t(60000 * (part + 1)));
                 ASSERT_EQ(doc->EnterFootnote(), S_OK);
                 Add(doc, u"A note\r");
                 ASSERT_EQ(doc->LeaveFootnote(), S_OK);
                 ASSERT_EQ(doc->EnterAnnotation(0, 0, 5), S_OK);
                 Add(doc, u"A comment\r");
                 ASSERT_EQ(doc->LeaveAnnotation(), S_OK);
                 ASSERT_EQ(doc->StartTable(nullptr, 0), S_OK);
                 for (int r = 0; r < 40; ++r) {
                     ASSERT_EQ(doc->NewRow(row), S_OK);
                     for (int c = 0; c < 3; ++c) {
                         ASSERT_EQ(doc->NewCell(cell), S_OK);
                         doc->NewNormalParagraph();
                         Add(doc, u"cell text\r");
                     }
                 }
                 ASSERT_EQ(doc->EndTable(), S_OK);
                 doc->NewNormalParagraph();
                 doc->NewNormalSection();
             }
             row->Release();
             cell->Release();
         }},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameStreams(Save(c.build, false, dir), Save(c.build, true, dir));
        EXPECT_EQ(CompoundFileBytes(c.build, true, dir), CompoundFileBytes(c.build, false, dir));
    }
}

// Every method of the Word document's encryption: the file's streams decrypt to those of the clear save
// (the FIB and the table stream differ by the encryption's own fields; the text and the pages behind the
// FIB do not), also when the host changed the password while it built the document.
TEST(FileSaves, EncryptedOnesDecryptToTheirText) {
    const Build build = [](CTxioFileWriter&, TxioDocument* doc) { Paragraphs(doc, 700000); };
    ScratchDir dir;
    const auto clear = Save(build, true, dir);
    struct Case {
        const char* name;
        std::function<HRESULT(CryptContext*)> init;
    } cases[] = {
        {"xor", [](CryptContext* c) { return InitXorContext(c, kFileWord, u"secret"); }},
        {"rc4-md5", [](CryptContext* c) { return InitStandardContext(c, kFileWord, u"secret", nullptr); }},
        {"cryptoapi-128",
         [](CryptContext* c) {
             return InitCryptoApiContext(c, kFileWord, u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_FULL,
                                         u"secret", CALG_SHA1, CALG_RC4, 128, nullptr, 0, kFlagsPropertiesClear);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = AllocateCryptContext();
        ASSERT_EQ(c.init(crypt), S_OK);
        ExpectSameStreams(Save(build, false, dir, crypt, u"secret"), clear, 0x800);
        // The host gives its context another password once the document is built: the save is keyed with it.
        const Build changed = [&](CTxioFileWriter& writer, TxioDocument* doc) {
            build(writer, doc);
            ASSERT_EQ(SetContextPassword(crypt, u"changed"), 1);
        };
        ExpectSameStreams(Save(changed, false, dir, crypt, u"changed"), clear, 0x800);
        ReleaseCryptContext(crypt);
    }
}

// A writer released without a save commits the empty document, here with the properties the host gave it:
// nothing of the text it built stays in the file, which is as small as that document.
TEST(FileSaves, AWriterReleasedUnsavedLeavesOnlyTheEmptyDocument) {
    ScratchDir dir;
    const std::u16string path = dir.WPath("unsaved.doc");
    auto* writer = new CTxioFileWriter;
    ASSERT_EQ(writer->NewWordDocfile(path.c_str(), kCreate), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(writer->get_data(&doc), S_OK);
    TxioMetas* metas = nullptr;
    ASSERT_EQ(doc->get_Metas(&metas), S_OK);
    ASSERT_EQ(metas->put_Title(u"Never saved"), S_OK);
    Paragraphs(doc, 600000);
    doc->Release();
    writer->Release();
    EXPECT_LE(storage_test::ReadFileBytes(dir.Path("unsaved.doc")).size(), 8192u);
    Ref<IStorage> file;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, file.out()), S_OK);
    const std::vector<std::string> tree = storage_test::ListTree(file.get());
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_NE(tree[0].find("SummaryInformation"), std::string::npos) << tree[0];
}

}  // namespace
}  // namespace txio
