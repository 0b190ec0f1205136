// The main text of a document built for a file goes into the file while the host builds it. What the save
// writes is the same as when every byte is written at the save (into memory, where nothing goes ahead),
// whatever the document holds and however its text changed after it went; an encrypted save's file
// decrypts to the same text; a disk that refused the text while it was built leaves the save to write it;
// and a writer released without a save leaves only the empty document.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include "crypt/crypt_context.h"
#include "model/object_base.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/platform/storage/storage_test_util.h"
#include "txioapi/txio_crypt.h"
#include "writer/file_writer.h"
#include "writer/text_ahead.h"

namespace txio {
namespace {

using storage_test::Ref;
using storage_test::RunInChild;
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

// The streams of the document that build makes, saved into a new file (with crypt, encrypted) or, with
// inMemory, into a storage in memory.
std::vector<std::vector<uint8_t>> Save(const Build& build, bool inMemory, const ScratchDir& dir,
                                       CryptContext* crypt = nullptr, const OLECHAR* password = nullptr) {
    auto* writer = new CTxioFileWriter;
    MemoryStorage* memory = inMemory ? new MemoryStorage : nullptr;
    const std::u16string path = dir.WPath("saved.doc");
    HRESULT opened = inMemory           ? writer->NewWordDocument(memory)
                     : crypt != nullptr ? writer->NewWordDocfileEncrypted(path.c_str(), kCreate, crypt)
                                        : writer->NewWordDocfile(path.c_str(), kCreate);
    EXPECT_EQ(opened, S_OK);
    TxioDocument* doc = nullptr;
    EXPECT_EQ(writer->get_data(&doc), S_OK);
    build(*writer, doc);
    EXPECT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();
    std::vector<std::vector<uint8_t>> streams;
    if (inMemory) {
        for (const char* name : kStreams) streams.push_back(memory->bytes(storage_test::U16(name).c_str()));
        memory->Release();
        return streams;
    }
    Ref<IStorage> file;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, file.out()), S_OK);
    IStorage* document = file.get();
    Ref<IStorage> clear;
    if (crypt != nullptr && document != nullptr) {
        FixedSource source(password);
        int cryptoApi = 0;
        EXPECT_EQ(DecryptWordDocument(document, &source, &cryptoApi, clear.out()), S_OK);
        document = clear.get();
    }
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

// The unit at position p of the main text becomes unit, straight in the text (as the builder's own calls
// change a unit it wrote before: a paragraph mark that becomes a cell or section mark).
void SetUnit(CTxioFileWriter& writer, uint32_t p, WCHAR unit) { writer.model().main()->text.Set(p, unit); }

TEST(TextAhead, FileSavesHoldTheStreamsOfMemorySaves) {
    const uint32_t chunk5 = TextAhead::ChunkStart(5);
    const uint32_t firstGo = TextAhead::ChunkStart(1 + TextAhead::kFirstChunks);  // the end of the first chunks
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
        {"too short to go ahead",
         [](CTxioFileWriter&, TxioDocument* doc) {
             Paragraphs(doc, TextAhead::ChunkStart(1 + TextAhead::kFirstChunks));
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
        // Units changed after the chunks that hold them went: those chunks are written by the save, and
        // the marks found in them are found again.
        {"a letter changed in a chunk that went",
         [=](CTxioFileWriter& writer, TxioDocument* doc) {
             Paragraphs(doc, 400000);
             SetUnit(writer, chunk5 + 100, u'Y');
             Paragraphs(doc, 500000);
         }},
        {"a mark made before the first chunk",
         [](CTxioFileWriter& writer, TxioDocument* doc) {
             Paragraphs(doc, 400000);
             SetUnit(writer, 100, u'\r');
         }},
        {"a mark changed at the end of the last chunk that went",
         [=](CTxioFileWriter& writer, TxioDocument* doc) {
             Paragraphs(doc, firstGo + TextAhead::kSettledUnits + 1);
             SetUnit(writer, firstGo - 1, 0x07);
             Paragraphs(doc, 600000);
         }},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameStreams(Save(c.build, false, dir), Save(c.build, true, dir));
    }
}

// Every method of the Word document's encryption: the file's streams decrypt to those of the clear save
// (the FIB and the table stream differ by the encryption's own fields; the text and the pages behind the
// FIB do not), also when the host changed the password after the text went into the file.
TEST(TextAhead, EncryptedFileSavesDecryptToTheirText) {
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
        // The host gives its context another password once the text went: the save is keyed with it.
        const Build changed = [&](CTxioFileWriter& writer, TxioDocument* doc) {
            build(writer, doc);
            ASSERT_EQ(SetContextPassword(crypt, u"changed"), 1);
        };
        ExpectSameStreams(Save(changed, false, dir, crypt, u"changed"), clear, 0x800);
        ReleaseCryptContext(crypt);
    }
}

// The process's file-size limit refuses the text going into the file while the document is built; the
// limit is lifted before the save, which then writes the whole document itself.
TEST(TextAhead, TextTheDiskRefusedWhileBuildingIsWrittenByTheSave) {
    ScratchDir dir;
    const auto memory = Save([](CTxioFileWriter&, TxioDocument* doc) { Paragraphs(doc, 1500000); }, true, dir);
    RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlim_t lifted = limit.rlim_cur;
        const Build refused = [&](CTxioFileWriter&, TxioDocument* doc) {
            limit.rlim_cur = 1 << 20;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            Paragraphs(doc, 1500000);
            limit.rlim_cur = lifted;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        };
        ExpectSameStreams(Save(refused, false, dir), memory);
    });
}

// A writer released without a save commits the empty document, here with the properties the host gave it:
// nothing of the text that went ahead stays in the file, which is as small as that document.
TEST(TextAhead, AWriterReleasedUnsavedLeavesOnlyTheEmptyDocument) {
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
