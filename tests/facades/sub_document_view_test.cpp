// The story view: its characters and run lookups against the saved file (read with the tests' own .doc
// reader) for a table of documents, the edges of the text and index lookups, the cache of views, and a
// view a host keeps across a save.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "facades/sub_document_view.h"
#include "model/sub_document_store.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

// Gives each test a file writer over in-memory storage, with the writer's document and factory
// ready to use. The helpers hand out views and formats that the calling test has to release, while
// TearDown releases the document, the writer and the storage.
struct StoryView : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    }
    // The null check covers a SetUp that stopped before get_data supplied a document. The first
    // test also calls this by hand between its documents.
    void TearDown() override {
        if (doc != nullptr) doc->Release();
        writer->Release();
        storage->Release();
    }
    // EXPECT is used because the fatal ASSERT macros work only in functions returning void; on
    // failure the caller gets the null set here.
    TxioSubDocument* View(TxioSubDocumentType type = txioSubdocMain) {
        TxioSubDocument* view = nullptr;
        EXPECT_EQ(doc->get_SubDocument(type, &view), S_OK);
        return view;
    }
    // A plain function pointer takes only lambdas without captures, so the values set have to be
    // written inside the lambda.
    TxioSpanFormat* Span(void (*set)(TxioSpanFormat*)) {
        TxioSpanFormat* f = nullptr;
        factory->get_SpanFormat(&f);
        set(f);
        return f;
    }
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    void AddText(const std::u16string& text) { ASSERT_EQ(doc->AddText(text.data(), UINT(text.size())), S_OK); }

    testing::MemoryStorage* storage = new testing::MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;
};

// The property bytes that apply at each character by the view's index lookup into the story's run table
// (none where the lookup finds no run), and by the saved file's formatted disk pages.
using Props = std::vector<std::vector<uint8_t>>;

// A negative index becomes an empty list, which keeps "no run" apart from a run whose block holds
// bytes.
Props ViewProps(const std::function<LONG(LONG)>& index, const RunTable& table, uint32_t length) {
    Props out;
    for (uint32_t cp = 0; cp < length; ++cp) {
        const LONG i = index(LONG(cp));
        const PropertyBlock* block = i < 0 ? nullptr : table.props().at(size_t(i));
        out.push_back(block == nullptr ? std::vector<uint8_t>{}
                                       : std::vector<uint8_t>(block->bytes(), block->bytes() + block->cb));
    }
    return out;
}

// Starts each character with none, then writes each run's bytes over its half-open range. Runs are
// stored by file offset, so both ends are converted to character positions, and a run reaching
// past length is cut there.
Props FileProps(const testing::ParsedDoc& d, const std::vector<testing::FkpRun>& runs, uint32_t length,
                const std::vector<uint8_t>& none) {
    Props out(length, none);
    for (const auto& r : runs)
        for (uint32_t cp = testing::CpOfFc(d, r.fcStart); cp < testing::CpOfFc(d, r.fcEnd) && cp < length; ++cp)
            out[cp] = r.props;
    return out;
}

// The letters repeat after 26, so Letters(28) ends in "AB" and text shifted by a few places
// compares unequal.
std::u16string Letters(size_t n) {
    std::u16string s;
    for (size_t i = 0; i < n; ++i) s.push_back(char16_t(u'A' + i % 26));
    return s;
}

TEST_F(StoryView, CharactersAndRunsAgreeWithTheSavedFile) {
    struct Document {
        const char* name;
        std::function<void(StoryView&)> build;
    } documents[] = {
        {"one run", [](StoryView& t) { t.AddText(u"abc\r"); }},
        {"runs across a page",
         [](StoryView& t) {
             t.doc->NewNormalSpan();
             t.AddText(u"plain");
             TxioSpanFormat* bold = t.Span([](TxioSpanFormat* f) { f->put_Bold(1); });
             t.doc->NewSpan(bold);
             // "plain" fills positions 0 to 4, so the bold run covers 5 to 300: 295 letters and
             // the paragraph mark, 301 units in all.
             t.AddText(Letters(295) + u"\r");
             bold->Release();
         }},
        {"paragraphs and runs",
         [](StoryView& t) {
             TxioParagraphFormat* p = nullptr;
             t.factory->get_ParagraphFormat(&p);
             p->put_LeftIndent(720);
             t.doc->NewParagraph(p);
             t.AddText(u"first\r");
             // No span is started before this one, so the six units of "first\r" test the lookup
             // that finds no character run.
             TxioSpanFormat* big = t.Span([](TxioSpanFormat* f) { f->put_FontSize(40); });
             t.doc->NewSpan(big);
             t.AddText(u"second");
             t.doc->NewNormalSpan();
             t.AddText(u" still\r");
             // The indented format covers positions 0 to 18, two paragraphs with a span change
             // inside the second; this paragraph begins at 19.
             t.doc->NewNormalParagraph();
             t.AddText(Letters(600) + u"\r");
             // The host's references go before Finalize and Save, so what the runs hold must
             // outlast them.
             big->Release();
             p->Release();
         }},
    };
    for (const Document& d : documents) {
        // Swaps in a fresh writer and storage for each document. Clearing doc matters: if SetUp
        // failed early, the next TearDown would otherwise release the old pointer again.
        TearDown();
        storage = new testing::MemoryStorage;
        writer = new CTxioFileWriter;
        doc = nullptr;
        SetUp();
        d.build(*this);
        ASSERT_EQ(doc->Finalize(), S_OK) << d.name;
        TxioSubDocument* view = View();
        UINT length = 0;
        ASSERT_EQ(view->get_count(&length), S_OK);
        std::u16string text(length, u'\0');
        // On success get_text returns the number of units copied instead of S_OK: 4 for "abc\r".
        EXPECT_EQ(view->get_text(0, LONG(length), text.data()), HRESULT(length)) << d.name;
        // Usable only until Save, after which the model holds no stories. The properties are
        // therefore copied into byte vectors first.
        const SubDocumentStore& story = *writer->model().stories[0];
        const Props spans = ViewProps([&](LONG cp) { return view->get_SpanIndex(cp); }, story.runs, length);
        const Props paras = ViewProps([&](LONG cp) { return view->get_ParaIndex(cp); }, story.paragraphs, length);
        std::u16string chars;
        for (UINT cp = 0; cp < length; ++cp) {
            WCHAR c = 0;
            EXPECT_EQ(view->get_Char(LONG(cp), &c), S_OK);
            chars.push_back(c);
        }
        view->Release();

        ASSERT_EQ(writer->Save(), S_OK) << d.name;
        const testing::ParsedDoc file = testing::ParseDoc(
            {storage->bytes(u"WordDocument"), storage->bytes(u"0Table"), storage->bytes(u"Data")});
        EXPECT_EQ(text, file.story[0]) << d.name;
        EXPECT_EQ(chars, file.story[0]) << d.name;
        // Text before any run has no properties: no character sprms, paragraph style 0.
        EXPECT_EQ(spans, FileProps(file, file.chpx, length, {})) << d.name;
        // A paragraph's list begins with a two-byte style index, so the default is style 0 with
        // nothing after it, where the character default is empty.
        Props saved = FileProps(file, file.papx, length, {0, 0});
        for (size_t cp = 0; cp < paras.size(); ++cp)
            if (paras[cp].empty()) saved[cp] = {};  // no paragraph run in the story: style 0 in the file
        EXPECT_EQ(paras, saved) << d.name;
    }
}

TEST_F(StoryView, TextAndIndexEdges) {
    TxioSubDocument* view = View();
    // Starts at a nonzero value so that the 0 below proves the call wrote it.
    UINT n = 9;
    EXPECT_EQ(view->get_count(&n), S_OK);
    EXPECT_EQ(n, 0u);
    WCHAR c = u'?';
    EXPECT_EQ(view->get_Char(0, &c), E_ACCESSDENIED);
    WCHAR buffer[600] = {};
    EXPECT_EQ(view->get_text(0, 10, buffer), 0);
    EXPECT_EQ(view->get_SpanIndex(0), -1);

    doc->NewNormalSpan();
    AddText(u"abcde");
    TxioSpanFormat* bold = Span([](TxioSpanFormat* f) { f->put_Bold(1); });
    doc->NewSpan(bold);
    AddText(Letters(507));  // 512 units: the text ends at a page end
    bold->Release();
    // The lookup is not bounded by the text: 5000 lies past the 512 units yet gives the last run,
    // 1, while a negative position gives -1.
    const struct {
        LONG cp;
        LONG index;
    } spans[] = {{0, 0}, {4, 0}, {5, 1}, {511, 1}, {5000, 1}, {-1, -1}};
    for (const auto& s : spans) EXPECT_EQ(view->get_SpanIndex(s.cp), s.index) << s.cp;
    EXPECT_EQ(view->get_ParaIndex(0), -1);  // no paragraph run yet

    // A range is clipped at the end of the text: from 500, 20 units are asked for and 512 - 500 =
    // 12 copied. A start at the end or before 0 copies nothing and is no error.
    const struct {
        LONG cp, cch;
        HRESULT copied;
    } copies[] = {{250, 20, 20}, {500, 20, 12}, {0, 512, 512}, {512, 5, 0}, {-1, 5, 0}, {3, 0, 0}};
    const std::u16string all = u"abcde" + Letters(507);
    for (const auto& k : copies) {
        std::u16string out(600, u'\0');
        EXPECT_EQ(view->get_text(k.cp, k.cch, out.data()), k.copied) << k.cp;
        // Without this check the start of -1 would become a huge size_t and substr would throw.
        if (k.copied > 0) {
            EXPECT_EQ(out.substr(0, size_t(k.copied)), all.substr(size_t(k.cp), size_t(k.copied)));
        }
    }
    // Unlike a range outside the text, a null buffer or negative count is refused as a bad
    // argument.
    EXPECT_EQ(view->get_text(0, 5, nullptr), E_INVALIDARG);
    EXPECT_EQ(view->get_text(0, -1, buffer), E_INVALIDARG);
    EXPECT_EQ(view->get_Char(511, &c), S_OK);
    EXPECT_EQ(c, all[511]);
    EXPECT_EQ(view->get_Char(512, &c), E_ACCESSDENIED);
    EXPECT_EQ(view->get_Char(-1, &c), E_ACCESSDENIED);
    EXPECT_EQ(view->get_Char(0, nullptr), E_INVALIDARG);
    // Preset to another story's type, so the check fails unless the call writes the answer.
    TxioSubDocumentType type = txioSubdocFootnote;
    EXPECT_EQ(view->get_SubDocmentType(&type), S_OK);
    EXPECT_EQ(type, txioSubdocMain);
    view->Release();
}

TEST_F(StoryView, OneCachedViewPerExistingStory) {
    TxioSubDocument* a = View();
    TxioSubDocument* b = View();
    EXPECT_EQ(a, b);
    // Never dereferenced; it only shows that failed calls leave the caller's pointer as it was.
    TxioSubDocument* sentinel = reinterpret_cast<TxioSubDocument*>(0x10);
    TxioSubDocument* out = sentinel;
    EXPECT_EQ(doc->get_SubDocument(txioSubdocMacro, &out), E_FAIL);  // no macro story
    EXPECT_EQ(doc->get_SubDocument(static_cast<TxioSubDocumentType>(8), &out), E_FAIL);
    EXPECT_EQ(doc->get_SubDocument(static_cast<TxioSubDocumentType>(-1), &out), E_FAIL);
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(doc->get_SubDocument(txioSubdocMain, nullptr), E_INVALIDARG);
    // Collections of the main story only, refused elsewhere; null out pointers first.
    EXPECT_EQ(a->get_Sections(nullptr), E_INVALIDARG);
    EXPECT_EQ(a->get_count(nullptr), E_INVALIDARG);
    // Both calls returned the same view, but each gave a reference of its own, so it is released
    // twice.
    a->Release();
    b->Release();
}

// A view kept across a save reads the stories the model holds then: none, so an empty story.
TEST_F(StoryView, AViewKeptAcrossASaveReadsNoFreedStory) {
    AddText(u"abc\r");
    // Taken while the story holds four units, so the count of 0 after the save cannot come from
    // the view's first state.
    TxioSubDocument* view = View();
    ASSERT_EQ(writer->Save(), S_OK);
    UINT n = 9;
    EXPECT_EQ(view->get_count(&n), S_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(view->get_SpanIndex(0), -1);
    WCHAR c;
    EXPECT_EQ(view->get_Char(0, &c), E_ACCESSDENIED);
    view->Release();
}

}  // namespace
}  // namespace txio
