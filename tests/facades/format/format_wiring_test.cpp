// Format objects from the factory, handed to the document builder: their lists are copied when used.
#include "facades/document_builder.h"

#include "tests/facades/format/format_test_support.h"

namespace {

using namespace txio::test;

// Copies the cb bytes of a block into a vector, so that it can be compared with a literal list.
Bytes BytesOf(const txio::PropertyBlock* b) { return {b->bytes(), b->bytes() + b->cb}; }

TEST(FormatWiring, BuilderCopiesTheFactorysLists) {
    txio::DocumentModel model;
    model.ResetSaveState();
    TxioDocument* doc = nullptr;
    ASSERT_EQ(_txio_CreateDocument(&model, &doc), S_OK);
    TxioFactory* factory = nullptr;
    ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    ASSERT_EQ(factory, TheTxioFactory());

    TxioSectionFormat* section = nullptr;
    TxioParagraphFormat* paragraph = nullptr;
    TxioSpanFormat* span = nullptr;
    ASSERT_EQ(factory->get_SectionFormat(&section), S_OK);
    ASSERT_EQ(factory->get_ParagraphFormat(&paragraph), S_OK);
    ASSERT_EQ(factory->get_SpanFormat(&span), S_OK);

    section->put_Columns(2);
    section->put_SeparateLineColor(0xFF);
    section->put_PageOrientation(static_cast<TxioOrientation>(2));
    paragraph->put_StyleId(3);
    paragraph->put_ParagraphAlignment(static_cast<TxioParagraphAlignment>(1));
    // The second call does not replace the first: both sprms stay in the list in call order, 35 08
    // 01 and then 35 08 00.
    span->put_Bold(1);
    span->put_Bold(0);

    EXPECT_EQ(doc->NewSection(section), S_OK);
    EXPECT_EQ(doc->NewParagraph(paragraph), S_OK);
    EXPECT_EQ(doc->NewSpan(span), S_OK);
    // Changes after the hand-over, and the release of the objects, do not reach the document.
    span->put_Bold(1);
    paragraph->Clear();
    section->Release();
    paragraph->Release();
    span->Release();
    const char16_t text[] = u"Hello\r";
    // Six characters: five letters and the paragraph mark, without the terminating zero of the
    // array.
    ASSERT_EQ(doc->AddText(text, 6), S_OK);

    ASSERT_EQ(model.sections.entries.size(), 1u);
    // Two columns are stored as 1, one less than the count. In the colour entry the byte 05 counts
    // the five bytes behind it. The three entries stand in the order of the setter calls.
    EXPECT_EQ(BytesOf(model.sections.entries[0].props),
              (Bytes{0x0B, 0x50, 0x01, 0x00, 0xFF, 0xD1, 0x05, 0x0C, 0xFF, 0x00, 0x00, 0x00, 0x1D, 0x30, 0x02}));
    const auto& paras = model.main()->paragraphs;
    ASSERT_EQ(paras.runCount(), 1u);
    // Style 3 went into the first two bytes in place, and the alignment gave two sprms with the
    // same operand. Had the list been shared, the Clear after the hand-over would have emptied it.
    EXPECT_EQ(BytesOf(paras.props()[0]), (Bytes{0x03, 0x00, 0x03, 0x24, 0x01, 0x61, 0x24, 0x01}));
    const auto& runs = model.main()->runs;
    ASSERT_EQ(runs.runCount(), 1u);
    EXPECT_EQ(BytesOf(runs.props()[0]), (Bytes{0x35, 0x08, 0x01, 0x35, 0x08, 0x00}));
    EXPECT_EQ(doc->Release(), 0u);
}

}  // namespace
