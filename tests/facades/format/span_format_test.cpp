// The character format: every setter's sprm bytes, and the span-only operations.
#include "tests/facades/format/format_test_support.h"

namespace {

using namespace txio::test;
using F = TxioSpanFormat;

// Runs the character setters through the same kind of table as the section format. Some arguments
// are wider than their field on purpose: put_StyleId(0x10025) must keep the low word 0x0025 and
// put_Italic(0x101) the low byte 1, so extra high bits are dropped, not refused.
TEST(SpanFormat, EverySetterAppendsItsSprm) {
    TxioAsianLayout layout{};
    layout.type = 1;
    // brackets and compress share one byte, brackets in the low half and compress in the high
    // half: 2 and 1 give 0x12. The operand is thus type, this byte and the four-byte id, 6 bytes
    // in all, which is the length byte in the row.
    layout.brackets = 2;
    layout.compress = 1;
    layout.lFELayoutID = 0x12345678;
    TxioSymbol symbol{};
    // The font index goes before the character: 3 and 0xF020 must give 03 00 20 F0, with no length
    // byte.
    symbol.oprand.ftcSym = 3;
    symbol.oprand.xchSym = 0xF020;

    // Several setters write two sprms, and their order is part of the check. put_Fill first packs
    // a word, 6 + (7 << 5) + (1 << 10) = 0x04E6, from the two colour indexes and the pattern, then
    // writes a 10-byte operand with both full colours and the pattern. The colour 0xFF000000 has
    // index 0 but keeps its 0xFF byte in the full form. The language setters store the same id
    // under two codes, 0x486D and 0x4873 for put_NonFarEastLanguageID.
    const std::vector<SetterCase<F>> cases = {
        {"put_StyleId", [](F* f) { return f->put_StyleId(0x10025); }, {0x30, 0x4A, 0x25, 0x00}},
        {"put_FontSize", [](F* f) { return f->put_FontSize(0x10015); }, {0x43, 0x4A, 0x15, 0x00}},
        // The nearest ico first (0x123456 is nearest dark red, 13), then the colour itself.
        {"put_Color",
         [](F* f) { return f->put_Color(0x00123456); },
         {0x42, 0x2A, 0x0D, 0x70, 0x68, 0x56, 0x34, 0x12, 0x00}},
        {"put_Color",
         [](F* f) { return f->put_Color(0x000000FF); },
         {0x42, 0x2A, 0x06, 0x70, 0x68, 0xFF, 0x00, 0x00, 0x00}},
        {"put_Color",
         [](F* f) { return f->put_Color(0xFF000000); },
         {0x42, 0x2A, 0x00, 0x70, 0x68, 0x00, 0x00, 0x00, 0xFF}},
        {"put_Bold", [](F* f) { return f->put_Bold(1); }, {0x35, 0x08, 0x01}},
        {"put_Italic", [](F* f) { return f->put_Italic(0x101); }, {0x36, 0x08, 0x01}},
        {"put_Strike", [](F* f) { return f->put_Strike(1); }, {0x37, 0x08, 0x01}},
        {"put_Outline", [](F* f) { return f->put_Outline(1); }, {0x38, 0x08, 0x01}},
        {"put_Shadow", [](F* f) { return f->put_Shadow(1); }, {0x39, 0x08, 0x01}},
        {"put_SmallCaps", [](F* f) { return f->put_SmallCaps(1); }, {0x3A, 0x08, 0x01}},
        {"put_Caps", [](F* f) { return f->put_Caps(1); }, {0x3B, 0x08, 0x01}},
        {"put_Vanish", [](F* f) { return f->put_Vanish(1); }, {0x3C, 0x08, 0x01}},
        {"put_DoubleStrike", [](F* f) { return f->put_DoubleStrike(1); }, {0x53, 0x2A, 0x01}},
        {"put_Imprint", [](F* f) { return f->put_Imprint(1); }, {0x54, 0x08, 0x01}},
        {"put_Emboss", [](F* f) { return f->put_Emboss(1); }, {0x58, 0x08, 0x01}},
        {"put_Underline", [](F* f) { return f->put_Underline(static_cast<TxioUnderline>(3)); }, {0x3E, 0x2A, 0x03}},
        {"put_UnderlineColor",
         [](F* f) { return f->put_UnderlineColor(0xFF000000); },
         {0x77, 0x68, 0x00, 0x00, 0x00, 0xFF}},
        // An ico index: turquoise as a colour has the low byte 0, which is stored, not ico 3.
        {"put_Highlight", [](F* f) { return f->put_Highlight(0x00FFFF00); }, {0x0C, 0x2A, 0x00}},
        {"put_Border", [](F* f) { return f->put_Border(NoBorder()); }, NonePair(0x6865, 0xCA72)},
        {"put_Border", [](F* f) { return f->put_Border(RedBorder()); }, RedPair(0x6865, 0xCA72)},
        {"put_Border", [](F* f) { return f->put_Border(Border(1, 0xFF000000, 4, 0, 0, 0)); },
         BorderPairBytes(0x6865, 0xCA72, {0x04, 0x01, 0x00, 0x00}, {0x00, 0x00, 0x00, 0xFF, 0x04, 0x01, 0x00, 0x00})},
        {"put_CharaterSpace", [](F* f) { return f->put_CharaterSpace(-20); }, {0x40, 0x88, 0xEC, 0xFF}},
        {"put_SpanPosition", [](F* f) { return f->put_SpanPosition(6); }, {0x45, 0x48, 0x06, 0x00}},
        {"put_CharaterScale", [](F* f) { return f->put_CharaterScale(150); }, {0x52, 0x48, 0x96, 0x00}},
        {"put_CharaterSnapToGrid", [](F* f) { return f->put_CharaterSnapToGrid(1); }, {0x68, 0x08, 0x01}},
        {"put_TextAnimation", [](F* f) { return f->put_TextAnimation(2); }, {0x59, 0x28, 0x02}},
        {"put_RevisionMarkDelete", [](F* f) { return f->put_RevisionMarkDelete(1); }, {0x00, 0x08, 0x01}},
        {"put_RevisionMarkDeleteAuthorId",
         [](F* f) { return f->put_RevisionMarkDeleteAuthorId(3); },
         {0x63, 0x48, 0x03, 0x00}},
        {"put_RevisionMarkDeleteDateTime",
         [](F* f) { return f->put_RevisionMarkDeleteDateTime(kMarch15); },
         {0x64, 0x68, 0x9E, 0x7B, 0xF3, 0x46}},
        {"put_RevisionMark", [](F* f) { return f->put_RevisionMark(1); }, {0x01, 0x08, 0x01}},
        {"put_RevisionMarkAuthorId",
         [](F* f) { return f->put_RevisionMarkAuthorId(0x1234); },
         {0x04, 0x48, 0x34, 0x12}},
        {"put_RevisionMarkDateTime",
         [](F* f) { return f->put_RevisionMarkDateTime(kMarch15); },
         {0x05, 0x68, 0x9E, 0x7B, 0xF3, 0x46}},
        {"put_Fill",
         [](F* f) { return f->put_Fill(Shading(0x0000FF, 0x00FFFF, 1)); },
         {0x66, 0x48, 0xE6, 0x04, 0x71, 0xCA, 0x0A, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
        {"put_Fill",
         [](F* f) { return f->put_Fill(Shading(0xFF000000, 0xFF000000, 0)); },
         {0x66, 0x48, 0x00, 0x00, 0x71, 0xCA, 0x0A, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00}},
        {"put_AsciiFont", [](F* f) { return f->put_AsciiFont(1); }, {0x4F, 0x4A, 0x01, 0x00}},
        {"put_FarEastFont", [](F* f) { return f->put_FarEastFont(2); }, {0x50, 0x4A, 0x02, 0x00}},
        {"put_OtherFont", [](F* f) { return f->put_OtherFont(3); }, {0x51, 0x4A, 0x03, 0x00}},
        {"put_SSScript", [](F* f) { return f->put_SSScript(static_cast<TxioSSSubscript>(2)); }, {0x48, 0x2A, 0x02}},
        {"put_NonFarEastLanguageID",
         [](F* f) { return f->put_NonFarEastLanguageID(static_cast<TxioLanguageID>(0x0409)); },
         {0x6D, 0x48, 0x09, 0x04, 0x73, 0x48, 0x09, 0x04}},
        {"put_FarEastLanguageID",
         [](F* f) { return f->put_FarEastLanguageID(static_cast<TxioLanguageID>(0x0804)); },
         {0x6E, 0x48, 0x04, 0x08, 0x74, 0x48, 0x04, 0x08}},
        {"put_Emphasize", [](F* f) { return f->put_Emphasize(static_cast<TxioEmphasisMark>(1)); }, {0x34, 0x2A, 0x01}},
        {"put_Kerning", [](F* f) { return f->put_Kerning(24); }, {0x4B, 0x48, 0x18, 0x00}},
        {"put_UseFarEastFont", [](F* f) { return f->put_UseFarEastFont(1); }, {0x6F, 0x28, 0x01}},
        {"put_AsianLoyout",
         [=](F* f) { return f->put_AsianLoyout(layout); },
         {0x78, 0xCA, 0x06, 0x01, 0x12, 0x78, 0x56, 0x34, 0x12}},
        {"put_Symbol", [=](F* f) { return f->put_Symbol(symbol); }, {0x09, 0x6A, 0x03, 0x00, 0x20, 0xF0}},
        {"put_ShortKey",
         [](F* f) { return f->put_ShortKey(0x0201); },
         {0xFF, 0xC9, 0x05, 0x00, 0x01, 0x02, 0x00, 0x00}},
    };
    // The sample setter put_Bold(1) appends three bytes, 35 08 01. The layout and symbol rows hold
    // copies of their structs, taken when the table was built.
    RunSetterTable(&TxioFactory::get_SpanFormat, cases, txio::kSpanSprms, [](F* f) { return f->put_Bold(1); });
}

// A run's list is saved behind a one-byte count: 85 sprms of 3 bytes fit, the 86th is refused.
TEST(SpanFormat, ListStopsAtTheLongestSavedRunList) {
    F* f = NewFormat(&TxioFactory::get_SpanFormat);
    // The same setter serves for the whole filling, as a repeated sprm takes up room like a new
    // one. A failure stops the test, since the sizes below rely on exactly 85 successes.
    for (int i = 0; i < 85; ++i) ASSERT_EQ(f->put_Bold(1), S_OK) << i;
    EXPECT_EQ(f->get_Size(), 255);
    // Three more bytes would make 258, above the 255 that a one-byte count can hold.
    EXPECT_EQ(f->put_Italic(1), TXIO_E_LIMIT);
    // The refused sprm must leave no part of itself behind, so the size stays where it was.
    EXPECT_EQ(f->get_Size(), 255);
    f->Clear();
    // The call refused above now succeeds, so the limit depends on the current length and Clear
    // leaves no lasting error state.
    EXPECT_EQ(f->put_Italic(1), S_OK);
    f->Release();
}

// Setting a property twice keeps both sprms in call order; nothing is searched for or replaced.
// Code that reads the list must therefore expect duplicates.
TEST(SpanFormat, SettersOnlyAppend) {
    F* f = NewFormat(&TxioFactory::get_SpanFormat);
    f->put_Bold(1);
    f->put_Bold(0);
    EXPECT_EQ(ListOf(f), (Bytes{0x35, 0x08, 0x01, 0x35, 0x08, 0x00}));
    EXPECT_EQ(f->get_Size(), 6);
    // Each call adds a pair of four-byte sprms, so the list grows from 6 to 22 bytes. The second
    // pair comes after the whole first pair, not merged into it.
    f->put_FarEastLanguageID(static_cast<TxioLanguageID>(1));
    f->put_FarEastLanguageID(static_cast<TxioLanguageID>(2));
    EXPECT_EQ(ListOf(f), (Bytes{0x35, 0x08, 0x01, 0x35, 0x08, 0x00, 0x6E, 0x48, 0x01, 0x00, 0x74,
                                0x48, 0x01, 0x00, 0x6E, 0x48, 0x02, 0x00, 0x74, 0x48, 0x02, 0x00}));
    f->Release();
}

// Checks that the clone has its own list and its own reference count, by changing and releasing it
// while the source is still in use.
TEST(SpanFormat, CloneIsAnIndependentCopy) {
    F* f = NewFormat(&TxioFactory::get_SpanFormat);
    f->put_Bold(1);
    f->put_FontSize(48);
    // Together the three setters give 3 + 4 + 8 = 15 bytes and mix fixed-size sprms with one that
    // carries a length byte.
    f->put_ShortKey(7);
    // Kept as a snapshot, so that both objects can be compared with the state before the clone was
    // changed.
    Bytes original = ListOf(f);
    // A null out pointer is reported as E_FAIL, not as a crash or a success.
    EXPECT_EQ(f->get_Clone(nullptr), E_FAIL);
    F* c = nullptr;
    ASSERT_EQ(f->get_Clone(&c), S_OK);
    // Fatal on purpose: if both pointers named one object, the reference counts below would mean
    // nothing.
    ASSERT_NE(c, f);
    EXPECT_EQ(ListOf(c), original);
    // The result 2 shows that the clone arrives with one reference, which belongs to the caller;
    // the next line takes the extra one off again.
    EXPECT_EQ(c->AddRef(), 2u);
    EXPECT_EQ(c->Release(), 1u);
    // Changes only the clone: the source must stay at 15 bytes while the clone reaches 18.
    c->put_Italic(1);
    EXPECT_EQ(ListOf(f), original);
    EXPECT_EQ(f->get_Size(), LONG(original.size()));
    EXPECT_EQ(c->get_Size(), LONG(original.size() + 3));
    // Drops the caller's reference, the last one, so c must not be used from here on; f still
    // holds its own.
    EXPECT_EQ(c->Release(), 0u);
    f->Release();
}

}  // namespace
