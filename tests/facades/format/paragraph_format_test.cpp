// The paragraph format: every setter's sprm bytes, the refused arguments, and the style-index prefix.
#include "tests/facades/format/format_test_support.h"

namespace {

using namespace txio::test;
using F = TxioParagraphFormat;

// A list format override of another implementation: only get_Index is used.
struct FakeOverride : TxioListFormatOverride {
    // Appears as the operand 05 00 in the put_ListFormatOverride case.
    LONG index = 5;
    // Set to a failure code to make get_Index fail; the setter is expected to hand that code back
    // and append nothing.
    HRESULT indexResult = S_OK;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are fixed and nothing is ever deleted, so an instance can have static storage
    // whatever the setter does with references.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE get_Factory(TxioFactory**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DgioFactory(DgioFactory**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Index(LONG* prop) override {
        // On failure the caller's variable stays as it was, so a setter has to look at the result
        // before it uses the index.
        if (SUCCEEDED(indexResult)) *prop = index;
        return indexResult;
    }
    HRESULT STDMETHODCALLTYPE Override(TxioList**) override { return E_NOTIMPL; }
    LONG STDMETHODCALLTYPE IsOverrided() override { return 0; }
    HRESULT STDMETHODCALLTYPE get_OriginList(TxioList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_OverrideList(TxioList**) override { return E_NOTIMPL; }
};

// The empty braces zero whatever the three assignments do not set.
tagTxioTabStop Tab(LONG position, int align, int leader) {
    tagTxioTabStop t{};
    t.tabPosition = position;
    t.tabAlign = static_cast<TxioTabAlignment>(align);
    t.tabLeader = static_cast<TxioTabLeader>(leader);
    return t;
}

// The expected bytes are those behind the two-byte style index of a new object. put_StyleId has no
// case here because it rewrites that index in place and appends nothing.
TEST(ParagraphFormat, EverySetterAppendsItsSprm) {
    // Static storage lets the lambda in the table use the object without a capture.
    static FakeOverride override;
    // Two sprms. The first is 43 24 with operand 1. The second has the count byte 0x80, so 128
    // bytes must follow: the eight given here, with the 3 of the call as 03 00 and the date as 9E
    // 7B F3 46, and then 120 zeros from the resize.
    Bytes numRM = {0x43, 0x24, 0x01, 0x45, 0xC6, 0x80, 0x00, 0x00, 0x03, 0x00, 0x9E, 0x7B, 0xF3, 0x46};
    numRM.resize(numRM.size() + 120, 0);
    // Gives a four-byte operand of two words: 360 is 0x0168, stored as 68 01, and the multiple
    // flag follows as 01 00.
    TxioLineSpacing spacing{};
    spacing.dyaLine = 360;
    spacing.fMultLinespace = 1;
    // All three fields end up in one byte: horizontal 2 << 6 is 0x80, vertical 1 << 4 is 0x10 and
    // the flag is 1, together 0x91.
    tagPositionCode pc{};
    pc.fBrLnAbove = 1;
    pc.pcVert = static_cast<enumTxioRelativeVerticalPosition>(1);
    pc.pcHorz = static_cast<enumTxioRelativeHorizontalPosition>(2);
    // The type takes the low three bits and the line count lies above them: 3 << 3 | 1 is 0x19.
    tagDropCapSpecifier dcs{};
    dcs.fdct = static_cast<enumTxioDropCapType>(1);
    dcs.lines = 3;

    // Indents and the alignment append two sprms with the same operand: -360 is 0xFE98 and appears
    // as 98 FE behind both 0x8411 and 0x8460. Borders and shading likewise write a short form and
    // then a longer one with a count byte. put_FrameHeight takes the height word ready-made, so
    // 0x8123 is stored unchanged, while put_Height of the frame format builds the top bit from its
    // rule.
    const std::vector<SetterCase<F>> cases = {
        {"put_FirstLineIndent",
         [](F* f) { return f->put_FirstLineIndent(-360); },
         {0x11, 0x84, 0x98, 0xFE, 0x60, 0x84, 0x98, 0xFE}},
        {"put_CharacterUnitFirstLineIndent",
         [](F* f) { return f->put_CharacterUnitFirstLineIndent(200); },
         {0x57, 0x44, 0xC8, 0x00}},
        {"put_LeftIndent",
         [](F* f) { return f->put_LeftIndent(720); },
         {0x0F, 0x84, 0xD0, 0x02, 0x5E, 0x84, 0xD0, 0x02}},
        {"put_CharacterUnitLeftIndent",
         [](F* f) { return f->put_CharacterUnitLeftIndent(100); },
         {0x56, 0x44, 0x64, 0x00}},
        {"put_RightIndent",
         [](F* f) { return f->put_RightIndent(1440); },
         {0x0E, 0x84, 0xA0, 0x05, 0x5D, 0x84, 0xA0, 0x05}},
        {"put_CharacterUnitRightIndent",
         [](F* f) { return f->put_CharacterUnitRightIndent(50); },
         {0x55, 0x44, 0x32, 0x00}},
        {"put_BorderTop", [](F* f) { return f->put_BorderTop(RedBorder()); }, RedPair(0x6424, 0xC64E)},
        {"put_BorderBottom", [](F* f) { return f->put_BorderBottom(NoBorder()); }, NonePair(0x6426, 0xC650)},
        // Double blue, width 6, space 1, frame: flags 0x41, ico 2.
        {"put_BorderLeft", [](F* f) { return f->put_BorderLeft(Border(3, 0x00FF0000, 6, 1, 0, 1)); },
         BorderPairBytes(0x6425, 0xC64F, {0x06, 0x03, 0x02, 0x41}, {0x00, 0x00, 0xFF, 0x00, 0x06, 0x03, 0x41, 0x00})},
        // Gray 50 %: ico 15.
        {"put_BorderRight", [](F* f) { return f->put_BorderRight(Border(1, 0x00808080, 2, 0, 0, 0)); },
         BorderPairBytes(0x6427, 0xC651, {0x02, 0x01, 0x0F, 0x00}, {0x80, 0x80, 0x80, 0x00, 0x02, 0x01, 0x00, 0x00})},
        {"put_BorderBetween", [](F* f) { return f->put_BorderBetween(Border(5, 0xFF000000, 1, 0, 0, 0)); },
         BorderPairBytes(0x6428, 0xC652, {0x01, 0x05, 0x00, 0x00}, {0x00, 0x00, 0x00, 0xFF, 0x01, 0x05, 0x00, 0x00})},
        {"put_ParagraphAlignment",
         [](F* f) { return f->put_ParagraphAlignment(static_cast<TxioParagraphAlignment>(3)); },
         {0x03, 0x24, 0x03, 0x61, 0x24, 0x03}},
        {"put_TextAlignment",
         [](F* f) { return f->put_TextAlignment(static_cast<TextAlignment>(2)); },
         {0x39, 0x44, 0x02, 0x00}},
        {"put_SpacingBefore", [](F* f) { return f->put_SpacingBefore(240); }, {0x13, 0xA4, 0xF0, 0x00}},
        {"put_CharacterUnitSpacingBefore",
         [](F* f) { return f->put_CharacterUnitSpacingBefore(100); },
         {0x58, 0x44, 0x64, 0x00}},
        {"put_SpacingBeforeAuto", [](F* f) { return f->put_SpacingBeforeAuto(1); }, {0x5B, 0x24, 0x01}},
        {"put_SpacingAfter", [](F* f) { return f->put_SpacingAfter(120); }, {0x14, 0xA4, 0x78, 0x00}},
        {"put_CharacterUnitSpacingAfter",
         [](F* f) { return f->put_CharacterUnitSpacingAfter(50); },
         {0x59, 0x44, 0x32, 0x00}},
        {"put_SpacingAfterAuto", [](F* f) { return f->put_SpacingAfterAuto(1); }, {0x5C, 0x24, 0x01}},
        {"put_SpacingContext", [](F* f) { return f->put_SpacingContext(1); }, {0x6D, 0x24, 0x01}},
        {"put_LineSpacing", [=](F* f) { return f->put_LineSpacing(spacing); }, {0x12, 0x64, 0x68, 0x01, 0x01, 0x00}},
        {"put_SnapToGrid", [](F* f) { return f->put_SnapToGrid(0); }, {0x47, 0x24, 0x00}},
        {"put_AddSpaceBetweenFarEastAndDigit",
         [](F* f) { return f->put_AddSpaceBetweenFarEastAndDigit(1); },
         {0x38, 0x24, 0x01}},
        {"put_AddSpaceBetweenFarEastAndAlpha",
         [](F* f) { return f->put_AddSpaceBetweenFarEastAndAlpha(1); },
         {0x37, 0x24, 0x01}},
        {"put_WidowControl", [](F* f) { return f->put_WidowControl(1); }, {0x31, 0x24, 0x01}},
        {"put_KeepFollow", [](F* f) { return f->put_KeepFollow(1); }, {0x06, 0x24, 0x01}},
        {"put_KeepLine", [](F* f) { return f->put_KeepLine(1); }, {0x05, 0x24, 0x01}},
        {"put_PageBreakBefore", [](F* f) { return f->put_PageBreakBefore(1); }, {0x07, 0x24, 0x01}},
        {"put_OutLineLevel", [](F* f) { return f->put_OutLineLevel(2); }, {0x40, 0x26, 0x02}},
        {"put_NoLineNumber", [](F* f) { return f->put_NoLineNumber(1); }, {0x0C, 0x24, 0x01}},
        {"put_NoAutoHyphens", [](F* f) { return f->put_NoAutoHyphens(1); }, {0x2A, 0x24, 0x01}},
        {"put_WordWrap", [](F* f) { return f->put_WordWrap(1); }, {0x34, 0x24, 0x01}},
        {"put_OverflowPunct", [](F* f) { return f->put_OverflowPunct(1); }, {0x35, 0x24, 0x01}},
        {"put_TopLinePunct", [](F* f) { return f->put_TopLinePunct(1); }, {0x36, 0x24, 0x01}},
        {"put_Kinsoku", [](F* f) { return f->put_Kinsoku(1); }, {0x33, 0x24, 0x01}},
        {"put_AdjustRight", [](F* f) { return f->put_AdjustRight(1); }, {0x48, 0x24, 0x01}},
        {"put_Fill",
         [](F* f) { return f->put_Fill(Shading(0xFF000000, 0xFF000000, 0)); },
         {0x2D, 0x44, 0x00, 0x00, 0x4D, 0xC6, 0x0A, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00}},
        {"put_TabStops",
         [](F* f) {
             // Count 5, no deleted stops, one added stop, position 720 as D0 02, then one byte
             // that packs alignment and leader: 1 | 1 << 3 is 09.
             tagTxioTabStop tab = Tab(720, 1, 1);
             return f->put_TabStops(&tab, 1, nullptr, 0);
         },
         {0x0D, 0xC6, 0x05, 0x00, 0x01, 0xD0, 0x02, 0x09}},
        {"put_TabStops",
         [](F* f) {
             // Deleted positions come first, behind their own count: 02, then 360 as 68 01 and
             // 1440 as A0 05, then 00 for no added stops. That makes the six bytes which the count
             // states.
             LONG del[] = {360, 1440};
             return f->put_TabStops(nullptr, 0, del, 2);
         },
         {0x0D, 0xC6, 0x06, 0x02, 0x68, 0x01, 0xA0, 0x05, 0x00}},
        {"put_ListFormatOverride", [](F* f) { return f->put_ListFormatOverride(&override); }, {0x0B, 0x46, 0x05, 0x00}},
        {"put_ListFormatOverrideId", [](F* f) { return f->put_ListFormatOverrideId(7); }, {0x0B, 0x46, 0x07, 0x00}},
        {"put_ListLevel", [](F* f) { return f->put_ListLevel(3); }, {0x0A, 0x26, 0x03}},
        {"put_Around", [](F* f) { return f->put_Around(static_cast<enumWrapCode>(1)); }, {0x23, 0x24, 0x01}},
        {"put_RelativePosition", [=](F* f) { return f->put_RelativePosition(pc); }, {0x1B, 0x26, 0x91}},
        {"put_HorizontalPositions", [](F* f) { return f->put_HorizontalPositions(-4); }, {0x18, 0x84, 0xFC, 0xFF}},
        {"put_VerticalPositions", [](F* f) { return f->put_VerticalPositions(720); }, {0x19, 0x84, 0xD0, 0x02}},
        {"put_Locked", [](F* f) { return f->put_Locked(1); }, {0x30, 0x24, 0x01}},
        {"put_FrameWith", [](F* f) { return f->put_FrameWith(2880); }, {0x1A, 0x84, 0x40, 0x0B}},
        {"put_FrameHeight", [](F* f) { return f->put_FrameHeight(0x8123); }, {0x2B, 0x44, 0x23, 0x81}},
        {"put_HorizontalFromText", [](F* f) { return f->put_HorizontalFromText(144); }, {0x2F, 0x84, 0x90, 0x00}},
        {"put_DropCap", [=](F* f) { return f->put_DropCap(&dcs); }, {0x2C, 0x44, 0x19, 0x00}},
        {"put_DiagonalSep", [](F* f) { return f->put_DiagonalSep(1); }, {0xFF, 0xC5, 0x01, 0x00}},
        {"put_NumRMData", [](F* f) { return f->put_NumRMData(3, kMarch15); }, numRM},
        {"put_ShortKey", [](F* f) { return f->put_ShortKey(7); }, {0xFF, 0xC5, 0x05, 0x02, 0x07, 0x00, 0x00, 0x00}},
    };
    // The filler appends three bytes, as few as any case in the table, so a list that refuses it
    // must refuse them all.
    RunSetterTable(&TxioFactory::get_ParagraphFormat, cases, txio::kParagraphSprms,
                   [](F* f) { return f->put_KeepFollow(1); });
}

// The result codes differ by setter. S_FALSE from put_DiagonalSep(0) is a success code, so a check
// with SUCCEEDED does not tell a caller that nothing was appended.
TEST(ParagraphFormat, RefusedArgumentsChangeNothing) {
    static FakeOverride failing;
    failing.indexResult = E_FAIL;
    // Zero-filled by its static storage; only the number of stops matters. With 85 the operand
    // would need 2 + 85 * 3 = 257 bytes, more than a count byte can state.
    static tagTxioTabStop many[85];
    const std::vector<SetterCase<F>> cases = {
        {"put_DropCap", [](F* f) { return f->put_DropCap(nullptr); }, {}, E_FAIL},
        {"put_NumRMData", [](F* f) { return f->put_NumRMData(1, 0.0); }, {}, E_FAIL},
        {"put_DiagonalSep", [](F* f) { return f->put_DiagonalSep(0); }, {}, S_FALSE},
        {"put_ListFormatOverride", [](F* f) { return f->put_ListFormatOverride(nullptr); }, {}, E_INVALIDARG},
        {"put_ListFormatOverride", [](F* f) { return f->put_ListFormatOverride(&failing); }, {}, E_FAIL},
        // Null arrays with counts, and operands longer than the count byte can state.
        {"put_TabStops", [](F* f) { return f->put_TabStops(nullptr, 1, nullptr, 0); }, {}, E_INVALIDARG},
        {"put_TabStops", [](F* f) { return f->put_TabStops(nullptr, 0, nullptr, 2); }, {}, E_INVALIDARG},
        {"put_TabStops", [](F* f) { return f->put_TabStops(many, 85, nullptr, 0); }, {}, E_INVALIDARG},
        // A list has levels 0 to 8.
        {"put_ListLevel", [](F* f) { return f->put_ListLevel(9); }, {}, E_INVALIDARG},
        {"put_ListLevel", [](F* f) { return f->put_ListLevel(100); }, {}, E_INVALIDARG},
        {"put_ListLevel", [](F* f) { return f->put_ListLevel(0xFFFFFFFFu); }, {}, E_INVALIDARG},
    };
    // RunSetterTable does not fit here, as it demands a case for every row of the sprm table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setter);
        F* f = NewFormat(&TxioFactory::get_ParagraphFormat);
        EXPECT_EQ(c.call(f), c.result);
        EXPECT_EQ(ListOf(f), (Bytes{0x00, 0x00}));
        f->Release();
    }
    // The last level is taken.
    F* f = NewFormat(&TxioFactory::get_ParagraphFormat);
    EXPECT_EQ(f->put_ListLevel(8), S_OK);
    EXPECT_EQ(ListOf(f), (Bytes{0x00, 0x00, 0x0A, 0x26, 0x08}));
    f->Release();
    // The longest operand the count byte holds: 84 tab stops, 254 bytes.
    f = NewFormat(&TxioFactory::get_ParagraphFormat);
    // One byte each for the two counts, then two bytes of position and one of alignment and leader
    // for each stop: 2 + 84 * 3 = 254.
    EXPECT_EQ(f->put_TabStops(many, 84, nullptr, 0), S_OK);
    Bytes list = ListOf(f);
    // Style index, then code and count byte, then the operand. The test must stop here on a
    // mismatch, because the next check indexes into the list.
    ASSERT_EQ(list.size(), 2u + 3u + 254u);
    // The count byte stands behind the two bytes of style index and the two of the code.
    EXPECT_EQ(list[4], 254);
    f->Release();
}

TEST(ParagraphFormat, StyleIndexPrefix) {
    F* f = NewFormat(&TxioFactory::get_ParagraphFormat);
    EXPECT_EQ(ListOf(f), (Bytes{0x00, 0x00}));
    // 0x1234 & 0x0FFF is 0x0234, stored low byte first. The call succeeds although the top four
    // bits are dropped.
    EXPECT_EQ(f->put_StyleId(0x1234), S_OK);
    EXPECT_EQ(ListOf(f), (Bytes{0x34, 0x02}));  // low 12 bits, nothing appended
    f->put_KeepLine(1);
    // The index is replaced in front of an existing sprm, which must neither move nor change.
    f->put_StyleId(0xFFFF);
    EXPECT_EQ(ListOf(f), (Bytes{0xFF, 0x0F, 0x05, 0x24, 0x01}));

    // Clear leaves no prefix: put_StyleId then changes nothing, even when sprms follow.
    f->Clear();
    EXPECT_EQ(ListOf(f), Bytes{});
    EXPECT_EQ(f->put_StyleId(5), S_OK);
    EXPECT_EQ(ListOf(f), Bytes{});
    f->put_KeepLine(1);
    // The list now has bytes where an index would stand, so its length alone cannot tell whether
    // there is one. Writing 9 here would turn the code 05 24 into 09 00 and break the sprm.
    EXPECT_EQ(f->put_StyleId(9), S_OK);
    EXPECT_EQ(ListOf(f), (Bytes{0x05, 0x24, 0x01}));

    // A clone keeps the prefix state.
    F* c = nullptr;
    // The clone is a separate object with its own reference. It was taken while the index was
    // missing, so put_StyleId has to leave its sprm alone too.
    ASSERT_EQ(f->get_Clone(&c), S_OK);
    c->put_StyleId(9);
    EXPECT_EQ(ListOf(c), (Bytes{0x05, 0x24, 0x01}));
    // A null pointer gives E_FAIL here, not the E_INVALIDARG of the factory's getters.
    EXPECT_EQ(f->get_Clone(nullptr), E_FAIL);

    // Unlike Clear, Reset brings back the index of style 0, after which put_StyleId takes effect
    // again.
    EXPECT_EQ(f->Reset(), S_OK);
    EXPECT_EQ(ListOf(f), (Bytes{0x00, 0x00}));
    f->put_StyleId(3);
    EXPECT_EQ(ListOf(f), (Bytes{0x03, 0x00}));
    // The clone still has its sprm after the original was reset, so the two share no list.
    EXPECT_EQ(ListOf(c), (Bytes{0x05, 0x24, 0x01}));

    // The extension list survives put_StyleId.
    const uint8_t ext[] = {0xAA, 0xBB};
    WriterOf(f)->AppendBytes(ext, 2, txio::GrpprlWriter::kExtension);
    f->put_StyleId(4);
    EXPECT_EQ(WriterOf(f)->extension(), (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(ListOf(f), (Bytes{0x04, 0x00}));
    c->Release();
    f->Release();
}

// The sprms behind the style index stop at 0x3FA2 bytes, the most the saved form of a paragraph list too
// large for a page holds; a cleared list (which a paragraph gives style 0) stops 2 bytes earlier.
// put_StyleId keeps a full list whole.
TEST(ParagraphFormat, ListStopsAtTheLongestSavedParagraphList) {
    const auto keep = [](F* f) { return f->put_KeepFollow(1); };
    // The template argument is spelled out because F cannot be deduced from a lambda where a
    // std::function is expected.
    F* f = FilledToLimit<F>(&TxioFactory::get_ParagraphFormat, keep);
    Bytes full = ListOf(f);
    // 0x3FA2 is 16290, which three divides evenly: 5430 sprms fill the space to the last byte, and
    // the style index makes 16292 bytes in all.
    EXPECT_EQ(full.size(), 2u + 3u * (0x3FA2 / 3));
    // Must succeed on a full list, because it overwrites two bytes and needs no room.
    EXPECT_EQ(f->put_StyleId(0x0123), S_OK);
    full[0] = 0x23;
    full[1] = 0x01;
    EXPECT_EQ(ListOf(f), full);
    // This setter appends two sprms; neither may remain when the call is refused.
    EXPECT_EQ(f->put_NumRMData(1, kMarch15), TXIO_E_LIMIT);
    EXPECT_EQ(ListOf(f), full);

    f->Clear();
    // Counts accepted calls only. Three bytes for each of them and nothing more shows that the
    // refused call left no trace and that no style index came back.
    int calls = 0;
    while (f->put_KeepFollow(1) == S_OK) ++calls;
    EXPECT_EQ(ListOf(f).size(), 3u * calls);
    // The added 2 stands for the style index that a paragraph puts in front of a cleared list;
    // with it the list must still fit.
    EXPECT_LE(ListOf(f).size() + 2, 2u + 0x3FA2);
    // One more sprm would not have fitted, so the list did not stop early. Together the two bounds
    // leave only 16290 bytes, which is 5430 calls.
    EXPECT_GT(ListOf(f).size() + 2 + 3, 2u + 0x3FA2);
    f->Release();
}

}  // namespace
