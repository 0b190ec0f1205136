// The section format: every setter's sprm bytes, the private section sprm and the refused calls.
#include "tests/facades/format/format_test_support.h"

namespace {

using namespace txio::test;
using F = TxioSectionFormat;

// Table-driven: a row holds the setter's name, the call, the bytes it must append and, where the
// call is refused, the result code. A refused row expects an empty list with E_INVALIDARG, as
// put_GutterPos does for the top or for 2, so a setter has to check its argument before it writes.
// An empty list without a code, as for put_fLtoRTtoB0E90WTextFlow(0), stands for a call that
// appends nothing; the same setter stores 5 as 9.
TEST(SectionFormat, EverySetterAppendsItsSprm) {
    TxioOperandManuscript ms{};
    // Width and Height use four different bytes, so a swapped byte or field shows up: they must
    // come out as 02 01 and 04 03, low byte first.
    ms.Width = 0x0102;
    ms.Height = 0x0304;
    // Orientation takes one byte in the sprm, while the three fields after it take two each, so
    // the 20 of CharsLine becomes 14 00.
    ms.Orientation = 1;
    ms.CharsLine = 20;
    ms.LinesPage = 20;
    ms.GirdLineType = 1;
    // The colour and ChineseLayout close the operand with four bytes each. Together with the
    // leading 04 byte this makes 1 + 2 + 2 + 1 + 2 + 2 + 2 + 4 + 4 = 20 bytes, which is the length
    // 0x14 expected after the private sprm 0xD1FF. A field that changes its width changes that
    // length too.
    ms.GirdLineColor = 0xFF;
    // Four different bytes again make the order visible: the list must end in 0D 0C 0B 0A.
    ms.ChineseLayout = 0x0A0B0C0D;
    TxiotagSpgbProp pgb{};
    // The value is expected unchanged as the two bytes 21 00 behind the sprm 0x522F.
    pgb.spData = 0x0021;

    // Bytes are little endian, sprm code first: put_TopMargin(-1440) gives 0x9023, then 0xFA60.
    // The private settings share the code 0xD1FF and put a length byte and an id before the value.
    // put_Columns stores the count less one: 2 gives 1 and 0 gives 0xFFFF. The lowest LONG also
    // gives 0xFFFF, though a plain signed subtraction would overflow there. put_SeparateLineWidth
    // raises -5 to 0 but cuts 300 (0x12C) to its low byte 0x2C. put_SeparateLinePosition turns the
    // unknown 7 into 0.
    const std::vector<SetterCase<F>> cases = {
        {"put_EvenlySpaced", [](F* f) { return f->put_EvenlySpaced(1); }, {0x05, 0x30, 0x01}},
        {"put_Columns", [](F* f) { return f->put_Columns(2); }, {0x0B, 0x50, 0x01, 0x00}},
        {"put_Columns", [](F* f) { return f->put_Columns(1); }, {0x0B, 0x50, 0x00, 0x00}},
        {"put_Columns", [](F* f) { return f->put_Columns(0); }, {0x0B, 0x50, 0xFF, 0xFF}},
        {"put_Columns", [](F* f) { return f->put_Columns(LONG(0x80000000u)); }, {0x0B, 0x50, 0xFF, 0xFF}},
        {"put_ColumnWidth", [](F* f) { return f->put_ColumnWidth(1, 4320); }, {0x03, 0xF2, 0x01, 0xE0, 0x10}},
        {"put_ColumnSpaceAfter",
         [](F* f) { return f->put_ColumnSpaceAfter(0x100, 720); },
         {0x04, 0xF2, 0x00, 0xD0, 0x02}},
        {"put_LineBetween", [](F* f) { return f->put_LineBetween(1); }, {0x19, 0x30, 0x01}},
        {"put_PageWidth", [](F* f) { return f->put_PageWidth(16838); }, {0x1F, 0xB0, 0xC6, 0x41}},
        {"put_PageHeight", [](F* f) { return f->put_PageHeight(11906); }, {0x20, 0xB0, 0x82, 0x2E}},
        {"put_LeftMargin", [](F* f) { return f->put_LeftMargin(1440); }, {0x21, 0xB0, 0xA0, 0x05}},
        {"put_RightMargin", [](F* f) { return f->put_RightMargin(1800); }, {0x22, 0xB0, 0x08, 0x07}},
        {"put_TopMargin", [](F* f) { return f->put_TopMargin(-1440); }, {0x23, 0x90, 0x60, 0xFA}},
        {"put_BottomMargin", [](F* f) { return f->put_BottomMargin(1440); }, {0x24, 0x90, 0xA0, 0x05}},
        {"put_HeaderDistance", [](F* f) { return f->put_HeaderDistance(720); }, {0x17, 0xB0, 0xD0, 0x02}},
        {"put_FooterDistance", [](F* f) { return f->put_FooterDistance(708); }, {0x18, 0xB0, 0xC4, 0x02}},
        {"put_Gutter", [](F* f) { return f->put_Gutter(720); }, {0x25, 0xB0, 0xD0, 0x02}},
        // The left only: the section's gutter flag puts a gutter at the right, never at the top.
        {"put_GutterPos", [](F* f) { return f->put_GutterPos(txioGutterPosLeft); }, {0x2A, 0x32, 0x00}},
        {"put_GutterPos", [](F* f) { return f->put_GutterPos(txioGutterPosTop); }, {}, E_INVALIDARG},
        {"put_GutterPos", [](F* f) { return f->put_GutterPos(static_cast<TxioGutterStyle>(2)); }, {}, E_INVALIDARG},
        {"put_DifferentFirstPageHeaderFooter",
         [](F* f) { return f->put_DifferentFirstPageHeaderFooter(1); },
         {0x0A, 0x30, 0x01}},
        {"put_OddAndEvenPagesHeaderFooter",
         [](F* f) { return f->put_OddAndEvenPagesHeaderFooter(1); },
         {0xFF, 0xD1, 0x02, 0x03, 0x01}},
        {"put_LayoutMode",
         [](F* f) { return f->put_LayoutMode(static_cast<TxioLayoutMode>(2)); },
         {0x32, 0x50, 0x02, 0x00}},
        {"put_LinePitch", [](F* f) { return f->put_LinePitch(312); }, {0x31, 0x90, 0x38, 0x01}},
        {"put_CharSpace", [](F* f) { return f->put_CharSpace(-4096); }, {0x30, 0x70, 0x00, 0xF0, 0xFF, 0xFF}},
        {"put_TextOrientation",
         [](F* f) { return f->put_TextOrientation(static_cast<TxioTextOrientation>(1)); },
         {0x33, 0x50, 0x01, 0x00}},
        {"put_PageNumberStart", [](F* f) { return f->put_PageNumberStart(5); }, {0x1C, 0x50, 0x05, 0x00}},
        {"put_ChapterPageSeparator",
         [](F* f) { return f->put_ChapterPageSeparator(static_cast<TxioSeparatorType>(2)); },
         {0x00, 0x30, 0x02}},
        {"put_HeadingLevelForChapter", [](F* f) { return f->put_HeadingLevelForChapter(1); }, {0x01, 0x30, 0x01}},
        {"put_PageNumberFormat",
         [](F* f) { return f->put_PageNumberFormat(static_cast<TxioNumberFormat>(4)); },
         {0x0E, 0x30, 0x04}},
        {"put_PageNumberRestart", [](F* f) { return f->put_PageNumberRestart(1); }, {0x11, 0x30, 0x01}},
        {"put_FootNoteNumberStart", [](F* f) { return f->put_FootNoteNumberStart(1); }, {0x3F, 0x50, 0x01, 0x00}},
        {"put_FootNoteLocation",
         [](F* f) { return f->put_FootNoteLocation(static_cast<TxioFootnoteLocation>(1)); },
         {0x3B, 0x30, 0x01}},
        {"put_FootNoteNumberingRule",
         [](F* f) { return f->put_FootNoteNumberingRule(static_cast<txioNumberingRule>(2)); },
         {0x3C, 0x30, 0x02}},
        {"put_FootNoteNumberStyle",
         [](F* f) { return f->put_FootNoteNumberStyle(static_cast<TxioNoteNumberStyle>(2)); },
         {0x40, 0x50, 0x02, 0x00}},
        {"put_EndNoteNumberStart", [](F* f) { return f->put_EndNoteNumberStart(1); }, {0x41, 0x50, 0x01, 0x00}},
        {"put_EndNoteNumberingRule",
         [](F* f) { return f->put_EndNoteNumberingRule(static_cast<txioNumberingRule>(1)); },
         {0x3E, 0x30, 0x01}},
        {"put_EndNoteNumberStyle",
         [](F* f) { return f->put_EndNoteNumberStyle(static_cast<TxioNoteNumberStyle>(3)); },
         {0x42, 0x50, 0x03, 0x00}},
        {"put_FirstPageTray",
         [](F* f) { return f->put_FirstPageTray(static_cast<TxioPaperTray>(4)); },
         {0x07, 0x50, 0x04, 0x00}},
        {"put_OtherPagesTray",
         [](F* f) { return f->put_OtherPagesTray(static_cast<TxioPaperTray>(15)); },
         {0x08, 0x50, 0x0F, 0x00}},
        {"put_Break", [](F* f) { return f->put_Break(static_cast<TxioSectionBreakCode>(2)); }, {0x09, 0x30, 0x02}},
        {"put_PageOrientation",
         [](F* f) { return f->put_PageOrientation(static_cast<TxioOrientation>(2)); },
         {0x1D, 0x30, 0x02}},
        {"put_ManuScript", [=](F* f) { return f->put_ManuScript(ms); }, {0xFF, 0xD1, 0x14, 0x04, 0x02, 0x01, 0x04, 0x03,
                                                                         0x01, 0x14, 0x00, 0x14, 0x00, 0x01, 0x00, 0xFF,
                                                                         0x00, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A}},
        {"put_PageLeftBorderEX", [](F* f) { return f->put_PageLeftBorderEX(RedBorder()); }, RedPair(0x702C, 0xD235)},
        {"put_PageRightBorderEX", [](F* f) { return f->put_PageRightBorderEX(NoBorder()); }, NonePair(0x702E, 0xD237)},
        // Gray 25 % (ico 16), space 31 (the widest).
        {"put_PageTopBorderEX", [](F* f) { return f->put_PageTopBorderEX(Border(1, 0x00C0C0C0, 4, 31, 0, 0)); },
         BorderPairBytes(0x702B, 0xD234, {0x04, 0x01, 0x10, 0x1F}, {0xC0, 0xC0, 0xC0, 0x00, 0x04, 0x01, 0x1F, 0x00})},
        // Thick green (ico 11) with shadow and frame.
        {"put_PageBottomBorderEX", [](F* f) { return f->put_PageBottomBorderEX(Border(2, 0x00008000, 12, 0, 1, 1)); },
         BorderPairBytes(0x702D, 0xD236, {0x0C, 0x02, 0x0B, 0x60}, {0x00, 0x80, 0x00, 0x00, 0x0C, 0x02, 0x60, 0x00})},
        {"put_PageBorderProp", [=](F* f) { return f->put_PageBorderProp(pgb); }, {0x2F, 0x52, 0x21, 0x00}},
        {"put_fLtoRTtoB0E90WTextFlow",
         [](F* f) { return f->put_fLtoRTtoB0E90WTextFlow(5); },
         {0xFF, 0xD1, 0x02, 0x05, 0x09}},
        {"put_fLtoRTtoB0E90WTextFlow", [](F* f) { return f->put_fLtoRTtoB0E90WTextFlow(0); }, {}},
        {"put_DxaColumns", [](F* f) { return f->put_DxaColumns(720); }, {0x0C, 0x90, 0xD0, 0x02}},
        {"put_SeparateLineWidth", [](F* f) { return f->put_SeparateLineWidth(-5); }, {0xFF, 0xD1, 0x02, 0x09, 0x00}},
        {"put_SeparateLineWidth", [](F* f) { return f->put_SeparateLineWidth(300); }, {0xFF, 0xD1, 0x02, 0x09, 0x2C}},
        {"put_SeparateLineHeight", [](F* f) { return f->put_SeparateLineHeight(100); }, {0xFF, 0xD1, 0x02, 0x0A, 0x64}},
        {"put_SeparateLineHeight", [](F* f) { return f->put_SeparateLineHeight(-1); }, {0xFF, 0xD1, 0x02, 0x0A, 0x00}},
        {"put_SeparateLinePosition",
         [](F* f) { return f->put_SeparateLinePosition(static_cast<TxioSeparatorLinePosition>(7)); },
         {0xFF, 0xD1, 0x02, 0x0B, 0x00}},
        {"put_SeparateLinePosition",
         [](F* f) { return f->put_SeparateLinePosition(txioSeparatorLineTop); },
         {0xFF, 0xD1, 0x02, 0x0B, 0x01}},
        {"put_SeparateLinePosition",
         [](F* f) { return f->put_SeparateLinePosition(txioSeparatorLineBottom); },
         {0xFF, 0xD1, 0x02, 0x0B, 0x02}},
        {"put_SeparateLineColor",
         [](F* f) { return f->put_SeparateLineColor(0xFF); },
         {0xFF, 0xD1, 0x05, 0x0C, 0xFF, 0x00, 0x00, 0x00}},
    };
    // The getter, the cases and the sample setter must all belong to F, since the lambdas take an
    // F*. The sample, put_LineBetween(1), is a plain setter whose three bytes 19 30 01 are also
    // checked by a row of their own. The put_ManuScript and put_PageBorderProp rows copied their
    // structs when the table was built, so a change to ms or pgb has to come before the table to
    // have an effect.
    RunSetterTable(&TxioFactory::get_SectionFormat, cases, txio::kSectionSprms,
                   [](F* f) { return f->put_LineBetween(1); });
}

// The unimplemented setter is called between two working ones, so the final list shows both that
// it wrote nothing and that the format can still be used after it.
TEST(SectionFormat, ColumnsWidthIsNotImplemented) {
    F* f = NewFormat(&TxioFactory::get_SectionFormat);
    // Gives the list four bytes, so that damage to earlier content would be seen as well as stray
    // new bytes.
    f->put_Gutter(720);
    EXPECT_EQ(f->put_ColumnsWidth(1), E_NOTIMPL);
    f->put_GutterPos(txioGutterPosLeft);
    // Four bytes from put_Gutter (720 is 0x02D0) are followed directly by three from
    // put_GutterPos; a byte left by put_ColumnsWidth would stand between them.
    EXPECT_EQ(ListOf(f), (Bytes{0x25, 0xB0, 0xD0, 0x02, 0x2A, 0x32, 0x00}));
    // The format is held by a raw pointer, so the test gives back its reference by hand.
    f->Release();
}

}  // namespace
