#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "model/grpprl_writer.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using testing::DocStreams;
using testing::MemoryStorage;
using testing::MemoryStream;
using testing::ParsedDoc;
using testing::WriteFailure;

// A writer opened on a memory storage, its facade, and what the model's run tables held before the
// save freed them.
struct Saved {
    HRESULT hr;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> chpx, papx;  // (fc, props) of every story
};

struct WriterFixture : ::testing::Test {
    MemoryStorage* storage = new MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;

    void SetUp() override {
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        ASSERT_EQ(writer->get_data(&doc), S_OK);
    }
    void TearDown() override {
        doc->Release();
        writer->Release();
        EXPECT_EQ(storage->refs(), 1u);
        for (const char16_t* s : {u"WordDocument", u"0Table", u"Data"}) {
            if (storage->stream(s)) {
                EXPECT_EQ(storage->stream(s)->refs(), 1u);
            }
        }
        storage->Release();
        EXPECT_EQ(MemoryStream::live, 0);
        EXPECT_EQ(MemoryStorage::live, 0);
    }
    DocumentModel& model() { return writer->model(); }

    void SetRuns(const std::vector<uint8_t>& sprms) {
        GrpprlWriter w;
        if (!sprms.empty()) w.AppendBytes(sprms.data(), static_cast<uint32_t>(sprms.size()));
        model().ApplyRunProps(&w);
    }

    // Saves, after noting the runs the pages must hold (the stories' own; the save adds its marks' runs).
    Saved Save() {
        Saved s;
        DocumentModel& m = model();
        uint32_t fc = 0x800;
        for (uint32_t i = 0; i < kStoryCount; ++i) {
            SubDocumentStore* st = m.stories[i];
            if (st == nullptr) continue;
            st->TrimTrailingProps();
            for (auto [table, out] : {std::pair{&st->runs, &s.chpx}, std::pair{&st->paragraphs, &s.papx}})
                for (size_t r = 0; r < table->props().size(); ++r) {
                    const PropertyBlock* b = table->props()[r];
                    std::vector<uint8_t> props(b->bytes(), b->bytes() + b->cb);
                    uint32_t start = table->positions()[r];
                    out->push_back({fc + 2 * start, props});
                    if (out != &s.papx || (start != 0 && st->text.At(start - 1) != u'\r')) continue;
                    // A paragraph run has one entry for each paragraph it covers.
                    uint32_t limit = r + 1 < table->props().size() ? table->positions()[r + 1] : st->text.count();
                    for (uint32_t p = start; p + 1 < limit; ++p)
                        if (st->text.At(p) == u'\r') out->push_back({fc + 2 * (p + 1), props});
                }
            fc += 2 * st->text.count() + (i > 0 ? 2 : 0);
        }
        s.hr = writer->Save();
        return s;
    }
    ParsedDoc Parse() {
        return testing::ParseDoc(
            DocStreams{storage->bytes(u"WordDocument"), storage->bytes(u"0Table"), storage->bytes(u"Data")});
    }
};

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> RunsOf(const std::vector<testing::FkpRun>& runs) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> v;
    for (const auto& r : runs) v.push_back({r.fcStart, r.props});
    return v;
}

TEST_F(WriterFixture, EmptyDocumentIsOneSectionMarkWithDefaultProperties) {
    ASSERT_EQ(writer->Save(), S_OK);
    EXPECT_EQ(storage->commits, 1);
    ParsedDoc d = Parse();
    EXPECT_EQ(d.text, u"\x0C");
    EXPECT_EQ(d.fib.ccp[0], 1u);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(d.fib.ccp[i], 0u);
    EXPECT_EQ(d.fib.fcMac, 0x802u);
    EXPECT_EQ(d.fib.byte13, 0x10);
    EXPECT_EQ(d.pieces[0].cpEnd, 1u);
    auto word = storage->bytes(u"WordDocument");
    EXPECT_TRUE(std::all_of(word.begin() + 0x802, word.begin() + 0xA00, [](uint8_t b) { return b == 0; }));
    // The default properties start before the mark, so the pages describe it.
    ASSERT_EQ(d.chpx.size(), 1u);
    EXPECT_TRUE(d.chpx[0].props.empty());
    ASSERT_EQ(d.papx.size(), 1u);
    EXPECT_EQ(d.papx[0].props, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(d.chpxPages[0], 5u);
    EXPECT_EQ(writer->Save(), E_ACCESSDENIED);  // the storage went with the first save
}

// Readers drop a last paragraph that no mark ends: the save ends the main text with one, in the
// properties of the text before it, and FIB byte 0x13 still records that the text had none.
TEST_F(WriterFixture, TextWithoutFinalParagraphMark) {
    const std::vector<uint8_t> bold = {0x35, 0x08, 0x01};
    ASSERT_EQ(doc->AddText(u"a", 1), S_OK);
    SetRuns(bold);
    ASSERT_EQ(doc->AddText(u"b", 1), S_OK);
    SetRuns({});  // properties set after the last text are dropped, not given to the mark
    ASSERT_EQ(writer->Save(), S_OK);
    ParsedDoc d = Parse();
    EXPECT_EQ(d.text, u"ab\r");
    EXPECT_EQ(d.fib.ccp[0], 3u);
    EXPECT_EQ(d.fib.byte13, 0x30);
    EXPECT_EQ(d.fib.fcMac, 0x806u);
    ASSERT_EQ(d.chpx.size(), 2u);
    EXPECT_EQ(d.chpx[1].props, bold);
    EXPECT_EQ(d.chpx[1].fcEnd, 0x806u);
}

TEST_F(WriterFixture, RunsAndStoriesReadBack) {
    const std::vector<uint8_t> bold = {0x35, 0x08, 0x01}, italic = {0x36, 0x08, 0x01};
    doc->NewNormalParagraph();
    std::u16string expected;
    for (int p = 0; p < 80; ++p) {
        for (int k = 0; k < 6; ++k) {
            SetRuns(k % 3 == 0 ? bold : k % 3 == 1 ? italic : std::vector<uint8_t>{});
            std::u16string chunk(10, static_cast<char16_t>(u'a' + (p + k) % 26));
            if (k == 5) chunk.back() = u'\r';
            doc->AddText(chunk.data(), 10);
            expected += chunk;
        }
    }
    model().SwitchStory(kFootnoteStory);
    SetRuns(bold);
    doc->AddText(u"note", 4);
    model().SwitchStory(kMainStory);
    Saved s = Save();
    ASSERT_EQ(s.hr, S_OK);
    ParsedDoc d = Parse();
    EXPECT_EQ(d.story[0], expected);
    EXPECT_EQ(d.story[1], u"note\r");
    EXPECT_EQ(d.fib.ccp[1], 5u);
    EXPECT_EQ(d.fib.fcMac, 0x800u + 2 * (expected.size() + 5 + 1));
    EXPECT_GE(d.chpxPages.size(), 2u);
    // The stories' own runs, then the runs the save adds for its paragraph marks.
    auto chpx = s.chpx;
    chpx.push_back({d.fib.fcMac - 2, {}});  // the final mark takes the main text's last properties
    EXPECT_EQ(RunsOf(d.chpx), chpx);
    auto papx = s.papx;
    // The footnote set no paragraph properties: its text gets the Normal paragraph from its start.
    papx.push_back({static_cast<uint32_t>(0x800 + 2 * expected.size()), {0, 0}});
    papx.push_back({d.fib.fcMac - 4, {0, 0}});  // the footnote's added mark
    papx.push_back({d.fib.fcMac - 2, {0, 0}});
    EXPECT_EQ(RunsOf(d.papx), papx);
}

// Some readers apply a character run only up to its first paragraph mark: a run over several
// paragraphs gets an entry behind each mark, the mark the save adds behind a sub-story included.
TEST_F(WriterFixture, CharacterRunsGetAnEntryBehindEveryParagraphMark) {
    const std::vector<uint8_t> bold = {0x35, 0x08, 0x01};
    SetRuns(bold);
    doc->AddText(u"one\rtwo\rthree", 13);
    model().SwitchStory(kFootnoteStory);
    SetRuns(bold);
    doc->AddText(u"n\r", 2);
    model().SwitchStory(kMainStory);
    ASSERT_EQ(writer->Save(), S_OK);
    ParsedDoc d = Parse();
    EXPECT_EQ(d.text, u"one\rtwo\rthree\rn\r\r\r");
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> expected;
    for (uint32_t cp : {0, 4, 8, 14, 16, 17}) expected.push_back({0x800 + 2 * cp, bold});
    EXPECT_EQ(RunsOf(d.chpx), expected);
    EXPECT_EQ(d.chpx.back().fcEnd, d.fib.fcMac);
}

TEST_F(WriterFixture, TextBeforeTheFirstRunIsDescribedFromItsStart) {
    // No NewParagraph or NewSpan before the first text; a bold run only later.
    doc->AddText(u"plain start ", 12);
    SetRuns({0x35, 0x08, 0x01});
    doc->AddText(u"bold\r", 5);
    ASSERT_EQ(writer->Save(), S_OK);
    ParsedDoc d = Parse();
    ASSERT_FALSE(d.chpx.empty());
    EXPECT_EQ(d.chpx[0].fcStart, 0x800u);
    EXPECT_TRUE(d.chpx[0].props.empty());
    EXPECT_EQ(testing::CpOfFc(d, d.chpx[1].fcStart), 12u);
    ASSERT_FALSE(d.papx.empty());
    EXPECT_EQ(d.papx[0].fcStart, 0x800u);
    EXPECT_EQ(d.papx[0].props, (std::vector<uint8_t>{0, 0}));
}

// A section mark ends its paragraph; a page break, the same character inside a paragraph, does not.
TEST_F(WriterFixture, SectionMarksEndParagraphEntriesAndPageBreaksDoNot) {
    doc->NewNormalParagraph();
    doc->AddText(u"ab\r", 3);
    doc->InsertBreak(txioPageBreak);
    doc->AddText(u"cd\r", 3);
    ASSERT_EQ(doc->NewNormalSection(), S_OK);
    doc->AddText(u"ef\r", 3);
    ASSERT_EQ(Save().hr, S_OK);
    ParsedDoc d = Parse();
    EXPECT_EQ(d.text,
              u"ab\r\x0C"
              u"cd\x0C"
              u"ef\r");
    std::vector<uint32_t> starts;
    for (const auto& r : d.papx) starts.push_back(r.fcStart);
    EXPECT_EQ(starts, (std::vector<uint32_t>{0x800, 0x800 + 2 * 3, 0x800 + 2 * 7}));
}

// The marks are found wherever they lie among other units: at every place of a group the scan tests at
// once, beside units just above them (0x0E) or with the top bit set, and across the text's pages.
TEST_F(WriterFixture, ParagraphEntriesFollowEveryMarkAmongAnyUnits) {
    const char16_t kinds[] = {u'a', u'\r', 0x000E, 0x0007, 0x8000, 0x800D, 0xFFFF, 0x000B, 0x7FFF, 0x0001};
    std::u16string text;
    uint32_t seed = 1;
    for (int i = 0; i < 700; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += kinds[(seed >> 16) % (sizeof kinds / sizeof kinds[0])];
    }
    text += u'\r';
    doc->NewNormalParagraph();
    doc->AddText(reinterpret_cast<const WCHAR*>(text.data()), UINT(text.size()));
    ASSERT_EQ(Save().hr, S_OK);
    ParsedDoc d = Parse();
    ASSERT_EQ(d.text, text);
    std::vector<uint32_t> expected = {0};
    for (uint32_t p = 0; p + 1 < text.size(); ++p)
        if (text[p] == u'\r' || text[p] == 0x0007) expected.push_back(p + 1);
    std::vector<uint32_t> starts;
    for (const auto& r : d.papx) starts.push_back(testing::CpOfFc(d, r.fcStart));
    EXPECT_EQ(starts, expected);
}

// The text is kept one byte a unit in pages whose units all lie below 0x100 and two bytes in the others:
// the saved text and the paragraph entries are the same whichever kind each page is, a page that turned
// wide after it began narrow included, and marks at every place of the groups the scans test at once.
TEST(SaveDocument, NarrowAndWidePagesSaveTheSameTextAndMarks) {
    const char16_t narrow[] = {u'a', u'\r', 0x000E, 0x0007, 0x000C, 0x00FF, 0x008D, 0x000B, 0x0001};
    struct Case {
        const char* name;
        uint32_t wideEvery;  // a unit of two bytes at every such position (0: none)
    } const cases[] = {{"narrow pages", 0}, {"some pages turn wide", 600}, {"every page wide", 7}};
    for (const Case& c : cases) {
        std::u16string text;
        uint32_t seed = 1;
        for (uint32_t i = 0; i < 2000; ++i) {
            seed = seed * 1103515245u + 12345u;
            const bool wide = c.wideEvery != 0 && i % c.wideEvery == c.wideEvery - 1;
            text += wide ? static_cast<char16_t>(0x0100 + (seed >> 16) % 0x7F00) : narrow[(seed >> 16) % 9];
        }
        text += u'\r';
        auto* storage = new MemoryStorage;
        auto* writer = new CTxioFileWriter;
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        TxioDocument* doc = nullptr;
        writer->get_data(&doc);
        doc->NewNormalParagraph();
        // In pieces of every length up to 37, so that the pieces end anywhere on a page.
        for (size_t at = 0, n = 1; at < text.size(); at += n, n = n % 37 + 1)
            doc->AddText(reinterpret_cast<const WCHAR*>(text.data() + at), UINT(std::min(n, text.size() - at)));
        ASSERT_EQ(writer->Save(), S_OK) << c.name;
        ParsedDoc d = testing::ParseDoc(
            DocStreams{storage->bytes(u"WordDocument"), storage->bytes(u"0Table"), storage->bytes(u"Data")});
        doc->Release();
        writer->Release();
        storage->Release();
        EXPECT_EQ(d.text, text) << c.name;
        std::vector<uint32_t> expected = {0};
        for (uint32_t p = 0; p + 1 < text.size(); ++p)
            if (text[p] == u'\r' || text[p] == 0x0007) expected.push_back(p + 1);
        std::vector<uint32_t> starts;
        for (const auto& r : d.papx) starts.push_back(testing::CpOfFc(d, r.fcStart));
        EXPECT_EQ(starts, expected) << c.name;
    }
}

TEST_F(WriterFixture, StreamsThatCannotBeCreatedFailTheSave) {
    storage->FailCreate(u"0Table", STG_E_ACCESSDENIED);
    doc->AddText(u"abc", 3);
    EXPECT_EQ(writer->Save(), STG_E_ACCESSDENIED);
    EXPECT_EQ(storage->commits, 0);
}

// A stream that fails after N bytes, for several N, gives E_UNEXPECTED, commits nothing and leaks
// nothing (the fixture's teardown checks the counts).
TEST(SaveDocument, FailingStreamGivesUnexpected) {
    // 0Table holds only the 21 bytes of the piece table here (the text has no runs).
    const std::pair<const char16_t*, std::vector<int64_t>> cases[] = {{u"WordDocument",
                                                                       {0, 100, 2047, 4096, 4097, 6000}},
                                                                      {u"0Table", {0, 8, 20}}};
    for (const auto& [name, budgets] : cases) {
        for (int64_t n : budgets) {
            for (WriteFailure how : {WriteFailure::kError, WriteFailure::kShortWrite}) {
                auto* storage = new MemoryStorage;
                storage->FailStreamAfter(name, n, how);
                auto* writer = new CTxioFileWriter;
                ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
                TxioDocument* doc = nullptr;
                writer->get_data(&doc);
                std::u16string text(3000, u'x');
                doc->AddText(text.data(), static_cast<UINT>(text.size()));
                EXPECT_EQ(writer->Save(), E_UNEXPECTED) << n;
                EXPECT_EQ(storage->commits, 0);
                doc->Release();
                writer->Release();
                EXPECT_EQ(storage->refs(), 1u);
                storage->Release();
                EXPECT_EQ(MemoryStream::live, 0);
            }
        }
    }
}

}  // namespace
}  // namespace txio

namespace txio {
namespace {

std::vector<uint8_t> ReadStream(IStorage* storage, const char16_t* name) {
    IStream* s = nullptr;
    std::vector<uint8_t> out;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return out;
    uint8_t buf[4096];
    ULONG n = 0;
    while (SUCCEEDED(s->Read(buf, sizeof buf, &n)) && n > 0) out.insert(out.end(), buf, buf + n);
    s->Release();
    return out;
}

// A document saved into a compound file at a path reads back through the platform's storage.
TEST(SaveDocument, CompoundFileAtAPathReadsBack) {
    std::string path = ::testing::TempDir() + "txio_save_document.doc";
    std::u16string wide(path.begin(), path.end());
    auto* writer = new CTxioFileWriter;
    ASSERT_EQ(writer->NewWordDocfile(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE), S_OK);
    TxioDocument* doc = nullptr;
    writer->get_data(&doc);
    doc->NewNormalParagraph();
    doc->NewNormalSpan();
    doc->AddText(u"Hello world\r", 12);
    ASSERT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();

    IStorage* storage = nullptr;
    ASSERT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage), S_OK);
    DocStreams streams{ReadStream(storage, u"WordDocument"), ReadStream(storage, u"0Table"),
                       ReadStream(storage, u"Data")};
    storage->Release();
    EXPECT_TRUE(streams.data.empty());
    ParsedDoc d = testing::ParseDoc(streams);
    EXPECT_EQ(d.text, u"Hello world\r");
    ASSERT_EQ(d.chpx.size(), 1u);
    ASSERT_EQ(d.papx.size(), 1u);
    EXPECT_EQ(d.papx[0].props, (std::vector<uint8_t>{0, 0}));
    std::remove(path.c_str());
}

// Three paragraphs under one NewParagraph with a left indent, then one normal paragraph: LibreOffice
// shows the indent on each of the three, which it does only when every paragraph has its own entry.
TEST(SaveDocument, ParagraphPropertiesReachEveryParagraphOfTheirRun) {
    interop::TempDir dir("txio-paragraph-run");
    const std::string path = dir.file("indented.doc");
    const std::u16string wide(path.begin(), path.end());
    auto* writer = new CTxioFileWriter;
    ASSERT_EQ(writer->NewWordDocfile(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(writer->get_data(&doc), S_OK);
    TxioFactory* factory = nullptr;
    ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    TxioParagraphFormat* indented = nullptr;
    ASSERT_EQ(factory->get_ParagraphFormat(&indented), S_OK);
    ASSERT_EQ(indented->put_LeftIndent(720), S_OK);  // half an inch
    ASSERT_EQ(doc->NewParagraph(indented), S_OK);
    indented->Release();
    doc->NewNormalSpan();
    const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta"};
    std::vector<std::string> texts;
    for (int p = 0; p < 4; ++p) {
        if (p == 3) doc->NewNormalParagraph();
        std::string t = std::string(names[p]) + " paragraph.";
        for (int k = 0; t.size() < 1000; ++k) t += " Sentence " + std::to_string(k) + " of " + names[p] + ".";
        texts.push_back(t);
        std::u16string u(t.begin(), t.end());
        u += u'\r';
        ASSERT_EQ(doc->AddText(u.data(), static_cast<UINT>(u.size())), S_OK);
    }
    ASSERT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();

    // Each paragraph has its own entry, ending after its mark; the three indented ones share one list.
    IStorage* storage = nullptr;
    ASSERT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage), S_OK);
    DocStreams streams{ReadStream(storage, u"WordDocument"), ReadStream(storage, u"0Table"),
                       ReadStream(storage, u"Data")};
    storage->Release();
    ParsedDoc d = testing::ParseDoc(streams);
    ASSERT_EQ(d.papx.size(), 4u);
    uint32_t fc = 0x800;
    for (int p = 0; p < 4; ++p) {
        fc += 2 * static_cast<uint32_t>(texts[p].size() + 1);
        EXPECT_EQ(d.papx[p].fcEnd, fc);
        EXPECT_EQ(d.papx[p].props, p < 3 ? d.papx[0].props : (std::vector<uint8_t>{0, 0}));
    }

    interop::ConvertResult c = interop::libreoffice_fodt({path}, dir.path());
    ASSERT_TRUE(c.ok) << c.error;
    interop::FlatOdt odt;
    ASSERT_TRUE(odt.load_file(c.files[0].output)) << odt.error();
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(names[p]);
        const interop::FlatOdt::Paragraph* para = odt.find_paragraph(texts[p]);
        ASSERT_NE(para, nullptr);
        const std::string margin = odt.paragraph_property(*para, "fo:margin-left");
        if (p < 3) {
            EXPECT_EQ(margin, "0.5in");
        } else {
            EXPECT_TRUE(margin.empty() || margin == "0in") << margin;
        }
    }
}

}  // namespace
}  // namespace txio
