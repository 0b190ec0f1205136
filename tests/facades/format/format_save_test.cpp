// Formats reach the saved file: the character and paragraph runs of the formatted disk pages carry exactly
// the property lists that the format objects built.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/grpprl_writer.h"
#include "model/object_base.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ListOf(IUnknown* format) { return GetPrivateRecord<GrpprlWriter>(format)->main(); }

// Runs of the main text by their first character position.
std::map<uint32_t, Bytes> RunsByCp(const testing::ParsedDoc& d, const std::vector<testing::FkpRun>& runs) {
    std::map<uint32_t, Bytes> out;
    for (const auto& r : runs)
        if (testing::CpOfFc(d, r.fcStart) < d.fib.ccp[0]) out[testing::CpOfFc(d, r.fcStart)] = r.props;
    return out;
}

// A document saved into memory and read back.
class FormatSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    }
    void TearDown() override {
        if (doc != nullptr) doc->Release();
        writer->Release();
        storage->Release();
    }
    testing::ParsedDoc SaveAndRead() {
        EXPECT_EQ(writer->Save(), S_OK);
        return testing::ParseDoc({storage->bytes(u"WordDocument"), storage->bytes(u"0Table"), storage->bytes(u"Data")});
    }

    testing::MemoryStorage* storage = new testing::MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;
};

TEST_F(FormatSave, RunsAndParagraphsCarryTheFormatsLists) {
    TxioSpanFormat *strong = nullptr, *quiet = nullptr;
    TxioParagraphFormat *indented = nullptr, *ruled = nullptr;
    ASSERT_EQ(factory->get_SpanFormat(&strong), S_OK);
    ASSERT_EQ(factory->get_SpanFormat(&quiet), S_OK);
    ASSERT_EQ(factory->get_ParagraphFormat(&indented), S_OK);
    ASSERT_EQ(factory->get_ParagraphFormat(&ruled), S_OK);
    strong->put_Bold(1);
    strong->put_FontSize(28);
    strong->put_Color(0x000000FF);
    quiet->put_Italic(1);
    quiet->put_Strike(1);
    indented->put_LeftIndent(720);
    indented->put_ParagraphAlignment(txioAlignCenter);
    ruled->put_SpacingBefore(240);
    TxioBorder top = {txioBorderSingle, 0x00FF0000, 8, 1, 0, 0};
    ruled->put_BorderTop(top);

    const Bytes strongList = ListOf(strong), quietList = ListOf(quiet);
    const Bytes indentedList = ListOf(indented), ruledList = ListOf(ruled);
    ASSERT_FALSE(strongList.empty());
    ASSERT_FALSE(ruledList.empty());

    doc->NewParagraph(indented);
    doc->NewSpan(strong);
    doc->AddText(u"Bold large ", 11);
    doc->NewSpan(quiet);
    doc->AddText(u"italic struck\r", 14);
    doc->NewParagraph(ruled);
    doc->NewNormalSpan();
    doc->AddText(u"Second paragraph\r", 17);
    // Changing a format after use does not reach the text built with it.
    strong->put_Underline(txioUnderlineSingle);

    testing::ParsedDoc d = SaveAndRead();
    EXPECT_EQ(d.story[0].substr(0, 42), u"Bold large italic struck\rSecond paragraph\r");

    auto chpx = RunsByCp(d, d.chpx);
    EXPECT_EQ(chpx[0], strongList);
    EXPECT_EQ(chpx[11], quietList);
    EXPECT_EQ(chpx[25], Bytes{});
    auto papx = RunsByCp(d, d.papx);
    EXPECT_EQ(papx[0], indentedList);
    EXPECT_EQ(papx[25], ruledList);

    for (IUnknown* f : {static_cast<IUnknown*>(strong), static_cast<IUnknown*>(quiet), static_cast<IUnknown*>(indented),
                        static_cast<IUnknown*>(ruled)})
        f->Release();
}

// A cleared paragraph format holds sprms without the leading style index; the paragraph built from it
// takes style 0, so that the saved list still begins with one and its sprms stay whole.
TEST_F(FormatSave, ClearedParagraphFormatGivesStyleZero) {
    TxioParagraphFormat* cleared = nullptr;
    ASSERT_EQ(factory->get_ParagraphFormat(&cleared), S_OK);
    cleared->Clear();
    ASSERT_EQ(cleared->put_KeepFollow(1), S_OK);
    ASSERT_EQ(doc->NewParagraph(cleared), S_OK);
    doc->AddText(u"Kept with the next\r", 19);
    doc->NewNormalParagraph();
    doc->AddText(u"Next\r", 5);
    cleared->Release();

    testing::ParsedDoc d = SaveAndRead();
    auto papx = RunsByCp(d, d.papx);
    EXPECT_EQ(papx[0], (Bytes{0x00, 0x00, 0x06, 0x24, 0x01}));
    EXPECT_EQ(papx[19], (Bytes{0x00, 0x00}));
}

// Readers look a paragraph's style index up in the style sheet: a paragraph that names a style the sheet
// does not have when the document is saved is saved in Normal with its own sprms, while a style added
// after the paragraph was begun is kept. The mark the save adds behind a main text that lacks one gets
// the same list.
TEST_F(FormatSave, ParagraphsOfStylesTheSheetLacksAreSavedInNormal) {
    TxioParagraphFormat* p = nullptr;
    ASSERT_EQ(factory->get_ParagraphFormat(&p), S_OK);
    const Bytes keep = {0x06, 0x24, 0x01};
    ASSERT_EQ(p->put_KeepFollow(1), S_OK);
    const auto styled = [&](LONG istd) {
        p->put_StyleId(istd);
        return doc->NewParagraph(p);
    };
    ASSERT_EQ(styled(31), S_OK);  // past the last slot
    doc->AddText(u"a\r", 2);
    ASSERT_EQ(styled(2), S_OK);  // an empty fixed slot
    doc->AddText(u"b\r", 2);
    ASSERT_EQ(styled(15), S_OK);  // the style comes below
    doc->AddText(u"c\r", 2);
    ASSERT_EQ(styled(16), S_OK);
    doc->AddText(u"d", 1);  // no final mark
    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    TxioStyle* later = nullptr;
    ASSERT_EQ(sheet->Add(&later, u"Later", txioParagraphStyle, txioStyleUser), S_OK);
    later->Release();
    p->Release();

    testing::ParsedDoc d = SaveAndRead();
    const auto led = [&](uint8_t istd) {
        Bytes b = {istd, 0};
        b.insert(b.end(), keep.begin(), keep.end());
        return b;
    };
    auto papx = RunsByCp(d, d.papx);
    EXPECT_EQ(papx[0], led(0));
    EXPECT_EQ(papx[2], led(0));
    EXPECT_EQ(papx[4], led(15));
    EXPECT_EQ(papx[6], led(0));
    ASSERT_FALSE(d.papx.empty());
    EXPECT_EQ(d.papx.back().props, led(0));  // the added final mark
}

// Readers apply a paragraph's list when they meet its list reference, at the level read so far: the
// saved list has the level first, whatever the order of the calls.
TEST_F(FormatSave, ListLevelIsSavedBeforeTheListReference) {
    TxioParagraphFormat* item = nullptr;
    ASSERT_EQ(factory->get_ParagraphFormat(&item), S_OK);
    ASSERT_EQ(item->put_ListFormatOverrideId(1), S_OK);
    ASSERT_EQ(item->put_KeepLine(1), S_OK);
    ASSERT_EQ(item->put_ListLevel(2), S_OK);
    ASSERT_EQ(doc->NewParagraph(item), S_OK);
    item->Release();
    doc->AddText(u"Item\r", 5);

    testing::ParsedDoc d = SaveAndRead();
    EXPECT_EQ(RunsByCp(d, d.papx)[0], (Bytes{0x00, 0x00, 0x0A, 0x26, 0x02, 0x0B, 0x46, 0x01, 0x00, 0x05, 0x24, 0x01}));
}

}  // namespace
}  // namespace txio
