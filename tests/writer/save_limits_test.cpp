// The save refuses a document past what the format's 32-bit signed offsets address, instead of writing
// wrapped offsets. Stories here claim more units than they write, so that the edge is reached without
// gigabytes of text; the checks compute from the claimed counts as they would from real ones. A document
// past a count that one of its saved structures can hold, or whose closing characters do not fit in the
// text, fails the save with the limit as well.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/lists/list_table.h"
#include "model/styles/font_table.h"
#include "streams/output_streams.h"
#include "streams/sttb_writer.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/doc_reader/plain_document.h"
#include "tests/platform/storage/storage_test_util.h"
#include "txioapi/dgio_interfaces.h"
#include "writer/file_information_block.h"
#include "writer/file_writer.h"
#include "writer/save_sequence.h"

namespace txio {
namespace {

using testing::MemoryStorage;
using testing::PlainDocument;
using testing::PlainStory;

class ClaimedText : public PlainDocument {
public:
    uint32_t claimed[kStoryCount] = {};  // units a story reports beyond those it writes
    uint32_t WriteStoryText(uint32_t story, BufferedStreamWriter& w) override {
        return PlainDocument::WriteStoryText(story, w) + claimed[story];
    }
};

TEST(SaveLimits, OffsetsPastTheSignedRangeFailTheSave) {
    const std::vector<uint8_t> normal = {0x00, 0x00};
    struct Case {
        const char* name;
        uint32_t mainUnits;
        uint32_t footnoteUnits;  // 0: no footnote story
        HRESULT expected;
    };
    const Case cases[] = {
        // fcMac 0x7FFFFA00: the character and the paragraph page end at 0x7FFFFE00.
        {"text and pages in reach", 0x3FFFF900, 0, S_OK},
        // fcMac 0x7FFFFA02: the pages start at 0x7FFFFC00 and the second ends at 0x80000000.
        {"pages past the range", 0x3FFFF901, 0, TXIO_E_LIMIT},
        {"text ends past the range", 0x3FFFFC00, 0, TXIO_E_LIMIT},
        // Two stories within reach each, past it together with the marks the save adds.
        {"sum of the stories", 0x20000000, 0x1FFFFC00, TXIO_E_LIMIT},
        // 0x800 + 2 x 0xFFFFFC00 is 0x800 in 32 bits.
        {"count that wraps the offset", 0xFFFFFC00, 0, TXIO_E_LIMIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClaimedText doc;
        doc.main() = PlainStory{u"", {{0, {}}}, {{0, normal}}};
        doc.claimed[kMainStory] = c.mainUnits;
        if (c.footnoteUnits != 0) {
            doc.stories[kFootnoteStory] = PlainStory{};
            doc.claimed[kFootnoteStory] = c.footnoteUnits;
        }
        auto* storage = new MemoryStorage;
        HRESULT hr;
        {
            SaveContext save;
            save.streams.AttachStorage(storage);
            hr = RunSaveSequence(doc, save, kDocumentKindNormal);
            save.streams.Close();
        }
        EXPECT_EQ(hr, c.expected);
        // A refused save writes no FIB: nothing in the stream claims to be a document.
        const auto word = storage->bytes(u"WordDocument");
        ASSERT_GE(word.size(), 2u);
        EXPECT_EQ(word[0] == 0xEC && word[1] == 0xA5, c.expected == S_OK);
        storage->Release();
    }
}

// Counts past what a structure's fields hold, reached through the host's calls where the builder lets
// them pass (bookmarks) and in the model where it refuses them first: Save answers TXIO_E_LIMIT, and the
// file keeps the document it held. The last case, within every limit, replaces it.
TEST(SaveLimits, StructuresPastTheirCountsFailTheSaveWithTheLimit) {
    storage_test::ScratchDir scratch;
    const std::u16string path = scratch.WPath("limits.doc");
    constexpr UINT kOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    const auto save = [&](const char16_t* text, const std::function<void(CTxioFileWriter&, TxioDocument*)>& build) {
        auto* writer = new CTxioFileWriter;
        EXPECT_EQ(writer->NewWordDocfile(path.c_str(), kOpen), S_OK);
        TxioDocument* doc = nullptr;
        EXPECT_EQ(writer->get_data(&doc), S_OK);
        EXPECT_EQ(doc->AddText(text, UINT(std::char_traits<char16_t>::length(text))), S_OK);
        build(*writer, doc);
        const HRESULT hr = writer->Save();
        doc->Release();
        writer->Release();
        return hr;
    };
    ASSERT_EQ(save(u"The earlier document\r", [](CTxioFileWriter&, TxioDocument*) {}), S_OK);
    const std::vector<uint8_t> earlier = storage_test::ReadFileBytes(scratch.Path("limits.doc"));

    const struct {
        const char* what;
        std::function<void(CTxioFileWriter&, TxioDocument*)> build;
        HRESULT expected;
    } cases[] = {
        {"bookmarks past the count of their string table",
         [](CTxioFileWriter&, TxioDocument* doc) {
             for (uint32_t i = 0; i <= kMaxSttbCount; ++i) ASSERT_EQ(doc->NewBookmark(u"b", 0, 1, nullptr), S_OK);
         },
         TXIO_E_LIMIT},
        {"fonts past the font table's count",
         [](CTxioFileWriter& w, TxioDocument*) {
             FontTable& fonts = w.model().fonts;
             while (fonts.count() <= ffn::kMaxFonts) fonts.fonts.push_back(fonts.fonts[1]);
         },
         TXIO_E_LIMIT},
        {"list overrides past the list table's count",
         [](CTxioFileWriter& w, TxioDocument*) {
             ListTable& lists = w.model().lists;
             ListRecord* list = lists.NewList(1);
             OverrideRecord* record = nullptr;
             while (lists.overrides.size() <= kMaxListOverrides) lists.NewOverride(list, &record);
         },
         TXIO_E_LIMIT},
        {"within every limit",
         [](CTxioFileWriter&, TxioDocument* doc) {
             for (uint32_t i = 0; i < 10; ++i) ASSERT_EQ(doc->NewBookmark(u"b", 0, 1, nullptr), S_OK);
         },
         S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(save(u"The new document\r", c.build), c.expected);
        EXPECT_EQ(storage_test::ReadFileBytes(scratch.Path("limits.doc")) == earlier, c.expected != S_OK);
    }
}

// A table left open in the current story, its one cell holding text without a paragraph mark.
void OpenTableCell(TxioDocument* doc) {
    ASSERT_EQ(doc->StartTable(), S_OK);
    ASSERT_EQ(doc->NewRow(), S_OK);
    TxioFactory* factory = nullptr;
    ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    TxioCellFormat* cell = nullptr;
    ASSERT_EQ(factory->get_CellFormat(&cell), S_OK);
    ASSERT_EQ(doc->NewCell(cell), S_OK);
    cell->Release();
    ASSERT_EQ(doc->AddText(u"Cell", 4), S_OK);
}

// What the save closes for the host (a text box, a table, a note or a comment left open, the paragraph of an
// empty main text) must fit in the text as the host's own characters do: one unit short, the save fails with
// the limit and commits nothing; with room for it, the document is saved.
TEST(SaveLimits, WhatTheSaveClosesMustFitInTheText) {
    const struct {
        const char* what;
        std::function<void(TxioDocument*)> build;
        uint32_t room;  // the units the closing adds
    } cases[] = {
        {"an empty main text beside a header",
         [](TxioDocument* doc) {
             ASSERT_EQ(doc->NewNormalSection(), S_OK);
             ASSERT_EQ(doc->EnterHeaderFooter(TxioHeaderFooterType(1)), S_OK);
             ASSERT_EQ(doc->AddText(u"Header\r", 7), S_OK);
             ASSERT_EQ(doc->LeaveHeaderFooter(), S_OK);
         },
         1},
        {"a comment left open",
         [](TxioDocument* doc) {
             ASSERT_EQ(doc->AddText(u"Text", 4), S_OK);
             ASSERT_EQ(doc->EnterAnnotation(0, 0.0, 0), S_OK);
             ASSERT_EQ(doc->AddText(u"Note", 4), S_OK);
         },
         2},  // the comment's closing mark and its reference
        {"a footnote left open",
         [](TxioDocument* doc) {
             ASSERT_EQ(doc->AddText(u"Text", 4), S_OK);
             ASSERT_EQ(doc->EnterFootnote(0), S_OK);
             ASSERT_EQ(doc->AddText(u"Note", 4), S_OK);
         },
         1},
        {"an endnote left open with a table in it",
         [](TxioDocument* doc) {
             ASSERT_EQ(doc->AddText(u"Text", 4), S_OK);
             ASSERT_EQ(doc->EnterEndnote(0), S_OK);
             OpenTableCell(doc);
         },
         3},  // the cell and row marks, and the note's closing mark after the table
        {"a table left open",
         [](TxioDocument* doc) {
             ASSERT_EQ(doc->AddText(u"Text\r", 5), S_OK);
             OpenTableCell(doc);
         },
         2},
        {"a text box left open",
         [](TxioDocument* doc) {
             ASSERT_EQ(doc->AddText(u"Text", 4), S_OK);
             DgioShape* shape = nullptr;
             ASSERT_EQ(doc->AddShape(0, &shape), S_OK);
             ASSERT_EQ(doc->EnterTextBox(shape), S_OK);
             ASSERT_EQ(doc->AddText(u"Box", 3), S_OK);
             shape->Release();
         },
         2},
    };
    for (const auto& c : cases) {
        for (const uint32_t room : {c.room - 1, c.room}) {
            SCOPED_TRACE(std::string(c.what) + ", room " + std::to_string(room));
            auto* storage = new MemoryStorage;
            auto* writer = new CTxioFileWriter;
            ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
            TxioDocument* doc = nullptr;
            ASSERT_EQ(writer->get_data(&doc), S_OK);
            c.build(doc);
            DocumentModel& model = writer->model();
            model.textUnitLimit = uint32_t(model.TotalTextUnits() + room);
            const bool fits = room == c.room;
            EXPECT_EQ(writer->Save(), fits ? S_OK : TXIO_E_LIMIT);
            EXPECT_EQ(storage->commits, fits ? 1 : 0);
            doc->Release();
            writer->Release();
            storage->Release();
        }
    }
}

TEST(SaveLimits, StreamEndsAreCheckedAtTheSignedEdge) {
    EXPECT_TRUE(WithinStreamOffsets(0x7FFFFFFF));
    EXPECT_FALSE(WithinStreamOffsets(0x80000000));
    EXPECT_FALSE(WithinStreamOffsets(0x100000800));  // 0x800 once cut to 32 bits
}

}  // namespace
}  // namespace txio
