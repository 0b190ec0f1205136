// The property modifiers (sprms) that the setters of the four list-based formats append: one table per
// format, one row per setter, naming its sprms by their catalogue constants (model/format/sprm_catalogue.h).
// Setters look up their row by name at compile time, and the tests read the same rows.
#ifndef TXIO_FACADES_FORMAT_SPRM_TABLES_H
#define TXIO_FACADES_FORMAT_SPRM_TABLES_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "model/format/sprm_catalogue.h"

namespace txio {

// Describes how a setter forms its operand. The Append functions don't look at it: they go by the
// codes and the sub-type, so changing a row's kind does not change the bytes they write. The kind
// has to agree with the function that the setter calls.
enum class OperandKind : uint8_t {
    // For a two-byte operand, -20 is stored as 0xFFEC and a value above 16 bits loses its high
    // part without an error. As a pair, a left indent of 720 is written as 720 under
    // sprmPDxaLeft80 and again as 720 under sprmPDxaLeft.
    kValue,     // the argument truncated to the operand size of the code(s); a pair gets the same value twice
    // Needs both codes. Pure red, 0x000000FF, goes out as the index of the nearest palette colour
    // and then unchanged. put_UnderlineColor is not of this kind: it has no older code, so its
    // colour is stored as a plain value.
    kColor,     // the nearest ico of a COLORREF with the first code, then the COLORREF with the second
    // The first form has a fixed size, the second carries its own length: a two-byte code, the
    // count byte 8 and eight bytes of border, 11 bytes in all.
    kBorder,    // BRC80 with the first code, then count 8 and the BRC with the second
    // Ten bytes because a SHD holds two four-byte colours and a two-byte pattern. SHD80 has room
    // for colour indexes only, so exact colours survive just in the second sprm.
    kShading,   // SHD80 with the first code, then count 10 and the SHD with the second
    // A DTTM packs a date and time down to the minute into 32 bits, so the seconds of the date
    // given are lost.
    kDate,      // the DTTM of an OLE date
    // The row still supplies the code, but the argument is not what is stored: put_Columns(3)
    // writes 2, and put_ColumnWidth(1, 720) writes 1 in the low byte and 720 in the 16 bits above
    // it, 0x02D001.
    kComputed,  // an operand the setter builds from its argument(s)
    // Several setters can share one private code, and the sub-type, as the first operand byte, is
    // what tells them apart. A separator width of 15 is stored behind its code as count 2,
    // sub-type 9, value 15.
    kPrivate,   // the library's private variable-length sprm, with a sub-type byte
};

// The rows below fill this by position, so a new field belongs at the end, or every row has to be
// changed. It must stay usable in constant expressions, because the lookup runs while compiling.
struct SprmRow {
    // The lookup key, unique within a table: with a duplicate, the first row would be found and
    // the second never used. The same name may stand in several tables, as put_Fill and
    // put_ShortKey do, because a lookup names its table.
    std::string_view setter;
    // Written first when there are two. For a private row it is the code shared by the format's
    // private setters.
    uint16_t code;   // the sprm, or the older one of a pair
    // Must be set for kColor, kBorder and kShading, whose Append functions write it untested. For
    // kValue, 0 makes AppendValue stop after the first sprm. A kComputed row may have one too, as
    // put_NumRMData does.
    uint16_t code2;  // the newer sprm of a pair, else 0 (no sprm)
    // Look at this before reading subType, which is 0 in rows that have no sub-type.
    OperandKind kind;
    // 0 can be a real sub-type, as in put_ShortKey of the character table, so it can't be used to
    // test whether a row is private. The number is stored in the list, so changing it would change
    // how existing lists are read.
    uint8_t subType;  // kPrivate only
};

// Character properties. The rows are found by name, so their order has no effect on the lists
// produced. The two language setters are pairs of kind kValue: put_FarEastLanguageID writes the
// same id under sprmCRgLid1_80 and sprmCRgLid1, while put_Bold writes a single sprm.
inline constexpr SprmRow kSpanSprms[] = {
    {"put_StyleId", sprmCIstd, 0, OperandKind::kValue, 0},
    {"put_FontSize", sprmCHps, 0, OperandKind::kValue, 0},
    {"put_Color", sprmCIco, sprmCCv, OperandKind::kColor, 0},
    {"put_Bold", sprmCFBold, 0, OperandKind::kValue, 0},
    {"put_Italic", sprmCFItalic, 0, OperandKind::kValue, 0},
    {"put_Strike", sprmCFStrike, 0, OperandKind::kValue, 0},
    {"put_Outline", sprmCFOutline, 0, OperandKind::kValue, 0},
    {"put_Shadow", sprmCFShadow, 0, OperandKind::kValue, 0},
    {"put_SmallCaps", sprmCFSmallCaps, 0, OperandKind::kValue, 0},
    {"put_Caps", sprmCFCaps, 0, OperandKind::kValue, 0},
    {"put_Vanish", sprmCFVanish, 0, OperandKind::kValue, 0},
    {"put_DoubleStrike", sprmCFDStrike, 0, OperandKind::kValue, 0},
    {"put_Imprint", sprmCFImprint, 0, OperandKind::kValue, 0},
    {"put_Emboss", sprmCFEmboss, 0, OperandKind::kValue, 0},
    {"put_Underline", sprmCKul, 0, OperandKind::kValue, 0},
    {"put_UnderlineColor", sprmCCvUl, 0, OperandKind::kValue, 0},
    {"put_Highlight", sprmCHighlight, 0, OperandKind::kValue, 0},  // an ico index
    {"put_Border", sprmCBrc80, sprmCBrc, OperandKind::kBorder, 0},
    {"put_CharaterSpace", sprmCDxaSpace, 0, OperandKind::kValue, 0},
    {"put_SpanPosition", sprmCHpsPos, 0, OperandKind::kValue, 0},
    {"put_CharaterScale", sprmCCharScale, 0, OperandKind::kValue, 0},
    {"put_CharaterSnapToGrid", sprmCFUsePgsuSettings, 0, OperandKind::kValue, 0},
    {"put_TextAnimation", sprmCSfxText, 0, OperandKind::kValue, 0},
    {"put_RevisionMarkDelete", sprmCFRMarkDel, 0, OperandKind::kValue, 0},
    {"put_RevisionMarkDeleteAuthorId", sprmCIbstRMarkDel, 0, OperandKind::kValue, 0},
    {"put_RevisionMarkDeleteDateTime", sprmCDttmRMarkDel, 0, OperandKind::kDate, 0},
    {"put_RevisionMark", sprmCFRMarkIns, 0, OperandKind::kValue, 0},
    {"put_RevisionMarkAuthorId", sprmCIbstRMark, 0, OperandKind::kValue, 0},
    {"put_RevisionMarkDateTime", sprmCDttmRMark, 0, OperandKind::kDate, 0},
    {"put_Fill", sprmCShd80, sprmCShd, OperandKind::kShading, 0},
    {"put_AsciiFont", sprmCRgFtc0, 0, OperandKind::kValue, 0},
    {"put_FarEastFont", sprmCRgFtc1, 0, OperandKind::kValue, 0},
    {"put_OtherFont", sprmCRgFtc2, 0, OperandKind::kValue, 0},
    {"put_SSScript", sprmCIss, 0, OperandKind::kValue, 0},
    {"put_NonFarEastLanguageID", sprmCRgLid0_80, sprmCRgLid0, OperandKind::kValue, 0},
    {"put_FarEastLanguageID", sprmCRgLid1_80, sprmCRgLid1, OperandKind::kValue, 0},
    {"put_Emphasize", sprmCKcd, 0, OperandKind::kValue, 0},
    {"put_Kerning", sprmCHpsKern, 0, OperandKind::kValue, 0},
    {"put_UseFarEastFont", sprmCIdctHint, 0, OperandKind::kValue, 0},
    {"put_AsianLoyout", sprmCFELayout, 0, OperandKind::kComputed, 0},
    {"put_Symbol", sprmCSymbol, 0, OperandKind::kValue, 0},
    {"put_ShortKey", sprmCPrivate, 0, OperandKind::kPrivate, 0},  // short-cut key
};

// Paragraph properties. put_ListFormatOverride and put_ListFormatOverrideId share sprmPIlfo: the
// first works out the index, the second stores the number given, and both set the same property.
// put_NumRMData has two codes but not one value for both, so AppendValue would be wrong for it.
// The private sub-types are separate from the character table's: put_ShortKey is 2 here and 0
// there, since the private codes differ.
inline constexpr SprmRow kParagraphSprms[] = {
    {"put_FirstLineIndent", sprmPDxaLeft180, sprmPDxaLeft1, OperandKind::kValue, 0},
    {"put_CharacterUnitFirstLineIndent", sprmPDxcLeft1, 0, OperandKind::kValue, 0},
    {"put_LeftIndent", sprmPDxaLeft80, sprmPDxaLeft, OperandKind::kValue, 0},
    {"put_CharacterUnitLeftIndent", sprmPDxcLeft, 0, OperandKind::kValue, 0},
    {"put_RightIndent", sprmPDxaRight80, sprmPDxaRight, OperandKind::kValue, 0},
    {"put_CharacterUnitRightIndent", sprmPDxcRight, 0, OperandKind::kValue, 0},
    {"put_BorderTop", sprmPBrcTop80, sprmPBrcTop, OperandKind::kBorder, 0},
    {"put_BorderBottom", sprmPBrcBottom80, sprmPBrcBottom, OperandKind::kBorder, 0},
    {"put_BorderLeft", sprmPBrcLeft80, sprmPBrcLeft, OperandKind::kBorder, 0},
    {"put_BorderRight", sprmPBrcRight80, sprmPBrcRight, OperandKind::kBorder, 0},
    {"put_BorderBetween", sprmPBrcBetween80, sprmPBrcBetween, OperandKind::kBorder, 0},
    {"put_ParagraphAlignment", sprmPJc80, sprmPJc, OperandKind::kValue, 0},
    {"put_TextAlignment", sprmPWAlignFont, 0, OperandKind::kValue, 0},
    {"put_SpacingBefore", sprmPDyaBefore, 0, OperandKind::kValue, 0},
    {"put_CharacterUnitSpacingBefore", sprmPDylBefore, 0, OperandKind::kValue, 0},
    {"put_SpacingBeforeAuto", sprmPFDyaBeforeAuto, 0, OperandKind::kValue, 0},
    {"put_SpacingAfter", sprmPDyaAfter, 0, OperandKind::kValue, 0},
    {"put_CharacterUnitSpacingAfter", sprmPDylAfter, 0, OperandKind::kValue, 0},
    {"put_SpacingAfterAuto", sprmPFDyaAfterAuto, 0, OperandKind::kValue, 0},
    {"put_SpacingContext", sprmPFContextualSpacing, 0, OperandKind::kValue, 0},
    {"put_LineSpacing", sprmPDyaLine, 0, OperandKind::kComputed, 0},  // LSPD
    {"put_SnapToGrid", sprmPFUsePgsuSettings, 0, OperandKind::kValue, 0},
    {"put_AddSpaceBetweenFarEastAndDigit", sprmPFAutoSpaceDN, 0, OperandKind::kValue, 0},
    {"put_AddSpaceBetweenFarEastAndAlpha", sprmPFAutoSpaceDE, 0, OperandKind::kValue, 0},
    {"put_WidowControl", sprmPFWidowControl, 0, OperandKind::kValue, 0},
    {"put_KeepFollow", sprmPFKeepFollow, 0, OperandKind::kValue, 0},
    {"put_KeepLine", sprmPFKeep, 0, OperandKind::kValue, 0},
    {"put_PageBreakBefore", sprmPFPageBreakBefore, 0, OperandKind::kValue, 0},
    {"put_OutLineLevel", sprmPOutLvl, 0, OperandKind::kValue, 0},
    {"put_NoLineNumber", sprmPFNoLineNumb, 0, OperandKind::kValue, 0},
    {"put_NoAutoHyphens", sprmPFNoAutoHyph, 0, OperandKind::kValue, 0},
    {"put_WordWrap", sprmPFWordWrap, 0, OperandKind::kValue, 0},
    {"put_OverflowPunct", sprmPFOverflowPunct, 0, OperandKind::kValue, 0},
    {"put_TopLinePunct", sprmPFTopLinePunct, 0, OperandKind::kValue, 0},
    {"put_Kinsoku", sprmPFKinsoku, 0, OperandKind::kValue, 0},
    {"put_AdjustRight", sprmPFAdjustRight, 0, OperandKind::kValue, 0},
    {"put_Fill", sprmPShd80, sprmPShd, OperandKind::kShading, 0},
    {"put_TabStops", sprmPChgTabsPapx, 0, OperandKind::kComputed, 0},
    {"put_ListFormatOverride", sprmPIlfo, 0, OperandKind::kComputed, 0},  // the override's index
    {"put_ListFormatOverrideId", sprmPIlfo, 0, OperandKind::kValue, 0},
    {"put_ListLevel", sprmPIlvl, 0, OperandKind::kValue, 0},
    {"put_Around", sprmPWr, 0, OperandKind::kValue, 0},
    {"put_RelativePosition", sprmPPc, 0, OperandKind::kComputed, 0},
    {"put_HorizontalPositions", sprmPDxaAbs, 0, OperandKind::kValue, 0},
    {"put_VerticalPositions", sprmPDyaAbs, 0, OperandKind::kValue, 0},
    {"put_Locked", sprmPFLocked, 0, OperandKind::kValue, 0},
    {"put_FrameWith", sprmPDxaWidth, 0, OperandKind::kValue, 0},
    {"put_FrameHeight", sprmPWHeightAbs, 0, OperandKind::kValue, 0},
    {"put_HorizontalFromText", sprmPDxaFromText, 0, OperandKind::kValue, 0},
    {"put_DropCap", sprmPDcs, 0, OperandKind::kComputed, 0},
    {"put_DiagonalSep", sprmPPrivate, 0, OperandKind::kPrivate, 0},            // diagonal separator paragraph
    {"put_NumRMData", sprmPFNumRMIns, sprmPNumRM, OperandKind::kComputed, 0},  // 1, then the revision data
    {"put_ShortKey", sprmPPrivate, 0, OperandKind::kPrivate, 2},               // short-cut key
};

// Section properties. The four page borders are the only pairs; a margin or page size is one sprm.
// Seven setters share sprmSPrivate and differ only by sub-type (3, 4, 5 and 9 to 12), so a new
// private setter needs a number that none of them has, and the decoder has to know it as well.
inline constexpr SprmRow kSectionSprms[] = {
    {"put_EvenlySpaced", sprmSFEvenlySpaced, 0, OperandKind::kValue, 0},
    {"put_Columns", sprmSCcolumns, 0, OperandKind::kComputed, 0},                // count - 1
    {"put_ColumnWidth", sprmSDxaColWidth, 0, OperandKind::kComputed, 0},         // {icol, width}
    {"put_ColumnSpaceAfter", sprmSDxaColSpacing, 0, OperandKind::kComputed, 0},  // {icol, space}
    {"put_LineBetween", sprmSLBetween, 0, OperandKind::kValue, 0},
    {"put_PageWidth", sprmSXaPage, 0, OperandKind::kValue, 0},
    {"put_PageHeight", sprmSYaPage, 0, OperandKind::kValue, 0},
    {"put_LeftMargin", sprmSDxaLeft, 0, OperandKind::kValue, 0},
    {"put_RightMargin", sprmSDxaRight, 0, OperandKind::kValue, 0},
    {"put_TopMargin", sprmSDyaTop, 0, OperandKind::kValue, 0},
    {"put_BottomMargin", sprmSDyaBottom, 0, OperandKind::kValue, 0},
    {"put_HeaderDistance", sprmSDyaHdrTop, 0, OperandKind::kValue, 0},
    {"put_FooterDistance", sprmSDyaHdrBottom, 0, OperandKind::kValue, 0},
    {"put_Gutter", sprmSDzaGutter, 0, OperandKind::kValue, 0},
    {"put_GutterPos", sprmSFRTLGutter, 0, OperandKind::kComputed, 0},  // 0: the left; no other position
    {"put_DifferentFirstPageHeaderFooter", sprmSFTitlePage, 0, OperandKind::kValue, 0},
    {"put_OddAndEvenPagesHeaderFooter", sprmSPrivate, 0, OperandKind::kPrivate, 3},
    {"put_LayoutMode", sprmSClm, 0, OperandKind::kValue, 0},
    {"put_LinePitch", sprmSDyaLinePitch, 0, OperandKind::kValue, 0},
    {"put_CharSpace", sprmSDxtCharSpace, 0, OperandKind::kValue, 0},
    {"put_TextOrientation", sprmSTextFlow, 0, OperandKind::kValue, 0},
    {"put_PageNumberStart", sprmSPgnStart97, 0, OperandKind::kValue, 0},
    {"put_ChapterPageSeparator", sprmScnsPgn, 0, OperandKind::kValue, 0},
    {"put_HeadingLevelForChapter", sprmSiHeadingPgn, 0, OperandKind::kValue, 0},
    {"put_PageNumberFormat", sprmSNfcPgn, 0, OperandKind::kValue, 0},
    {"put_PageNumberRestart", sprmSFPgnRestart, 0, OperandKind::kValue, 0},
    {"put_FootNoteNumberStart", sprmSNFtn, 0, OperandKind::kValue, 0},
    {"put_FootNoteLocation", sprmSFpc, 0, OperandKind::kValue, 0},
    {"put_FootNoteNumberingRule", sprmSRncFtn, 0, OperandKind::kValue, 0},
    {"put_FootNoteNumberStyle", sprmSNfcFtnRef, 0, OperandKind::kValue, 0},
    {"put_EndNoteNumberStart", sprmSNEdn, 0, OperandKind::kValue, 0},
    {"put_EndNoteNumberingRule", sprmSRncEdn, 0, OperandKind::kValue, 0},
    {"put_EndNoteNumberStyle", sprmSNfcEdnRef, 0, OperandKind::kValue, 0},
    {"put_FirstPageTray", sprmSDmBinFirst, 0, OperandKind::kValue, 0},
    {"put_OtherPagesTray", sprmSDmBinOther, 0, OperandKind::kValue, 0},
    {"put_Break", sprmSBkc, 0, OperandKind::kValue, 0},
    {"put_PageOrientation", sprmSBOrientation, 0, OperandKind::kValue, 0},
    {"put_ManuScript", sprmSPrivate, 0, OperandKind::kPrivate, 4},
    {"put_PageLeftBorderEX", sprmSBrcLeft80, sprmSBrcLeft, OperandKind::kBorder, 0},
    {"put_PageRightBorderEX", sprmSBrcRight80, sprmSBrcRight, OperandKind::kBorder, 0},
    {"put_PageTopBorderEX", sprmSBrcTop80, sprmSBrcTop, OperandKind::kBorder, 0},
    {"put_PageBottomBorderEX", sprmSBrcBottom80, sprmSBrcBottom, OperandKind::kBorder, 0},
    {"put_PageBorderProp", sprmSPgbProp, 0, OperandKind::kValue, 0},
    {"put_fLtoRTtoB0E90WTextFlow", sprmSPrivate, 0, OperandKind::kPrivate, 5},
    {"put_DxaColumns", sprmSDxaColumns, 0, OperandKind::kValue, 0},
    {"put_SeparateLineWidth", sprmSPrivate, 0, OperandKind::kPrivate, 9},
    {"put_SeparateLineHeight", sprmSPrivate, 0, OperandKind::kPrivate, 10},
    {"put_SeparateLinePosition", sprmSPrivate, 0, OperandKind::kPrivate, 11},
    {"put_SeparateLineColor", sprmSPrivate, 0, OperandKind::kPrivate, 12},
};

// Frame properties, written with paragraph codes, since a frame is held as properties of its
// paragraphs. Several codes also stand in kParagraphSprms under other setter names and with
// another kind: sprmPDxaAbs takes the plain value from put_HorizontalPositions but a computed one
// from put_HorizontalPosition. Rows should therefore not be copied between the two tables by code
// alone.
inline constexpr SprmRow kFrameSprms[] = {
    {"put_Width", sprmPDxaWidth, 0, OperandKind::kValue, 0},
    {"put_Height", sprmPWHeightAbs, 0, OperandKind::kComputed, 0},
    {"put_HorizontalPosition", sprmPDxaAbs, 0, OperandKind::kComputed, 0},
    {"put_VerticalPosition", sprmPDyaAbs, 0, OperandKind::kComputed, 0},
    {"put_RelativePosition", sprmPPc, 0, OperandKind::kComputed, 0},
    {"put_HorizontalDistanceFromText", sprmPDxaFromText, 0, OperandKind::kValue, 0},
    {"put_VerticalDistanceFromText", sprmPDyaFromText, 0, OperandKind::kValue, 0},
    {"put_TextWrap", sprmPWr, 0, OperandKind::kComputed, 0},
    {"put_LockAnchor", sprmPFLocked, 0, OperandKind::kValue, 0},
    {"put_Shading", sprmPShd80, sprmPShd, OperandKind::kShading, 0},
    {"put_BorderTop", sprmPBrcTop80, sprmPBrcTop, OperandKind::kBorder, 0},
    {"put_BorderLeft", sprmPBrcLeft80, sprmPBrcLeft, OperandKind::kBorder, 0},
    {"put_BorderBottom", sprmPBrcBottom80, sprmPBrcBottom, OperandKind::kBorder, 0},
    {"put_BorderRight", sprmPBrcRight80, sprmPBrcRight, OperandKind::kBorder, 0},
    {"put_BorderBetween", sprmPBrcBetween80, sprmPBrcBetween, OperandKind::kBorder, 0},
};

// The row of a setter; a name that is not in the table does not compile where it is used as a constant.
template <size_t N>
constexpr size_t SprmIndexOf(const SprmRow (&table)[N], std::string_view setter) {
    // A plain scan that returns the first match. It costs nothing at run time when used through
    // TXIO_SPRM_ROW, which forces the index to be a constant.
    for (size_t i = 0; i < N; ++i)
        if (table[i].setter == setter) return i;
    // A throw can't be part of a constant expression, so reaching it while compiling is a build
    // error at the place that used the name. In a call made at run time it is a real exception, of
    // type const char*.
    throw "no such setter";
}
// Works with a name known only at run time as well as with a constant. An unknown name then
// throws, so the caller should pass names that are in the table.
template <size_t N>
constexpr const SprmRow& SprmOf(const SprmRow (&table)[N], std::string_view setter) {
    // Returns a reference into the table, not a copy; the tables have static storage, so it stays
    // valid for the whole run.
    return table[SprmIndexOf(table, setter)];
}

// The row of a setter, looked up while compiling wherever it is used.
#define TXIO_SPRM_ROW(TABLE, NAME) (TABLE[std::integral_constant<size_t, ::txio::SprmIndexOf(TABLE, NAME)>::value])

}  // namespace txio

#endif
