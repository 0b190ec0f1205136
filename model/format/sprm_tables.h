// The property modifiers (sprms) that the setters of the four list-based formats append: one table per
// format, one row per setter. Setters look up their row by name at compile time, and the tests read the
// same rows.
#ifndef TXIO_MODEL_FORMAT_SPRM_TABLES_H
#define TXIO_MODEL_FORMAT_SPRM_TABLES_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace txio {

enum class OperandKind : uint8_t {
    kValue,     // the argument truncated to the operand size of the code(s); a pair gets the same value twice
    kColor,     // the nearest ico of a COLORREF with the first code, then the COLORREF with the second
    kBorder,    // BRC80 with the first code, then count 8 and the BRC with the second
    kShading,   // SHD80 with the first code, then count 10 and the SHD with the second
    kDate,      // the DTTM of an OLE date
    kComputed,  // an operand the setter builds from its argument(s)
    kPrivate,   // the library's private variable-length sprm, with a sub-type byte
};

struct SprmRow {
    std::string_view setter;
    uint16_t code;   // the sprm, or the older one of a pair
    uint16_t code2;  // the newer sprm of a pair, else 0
    OperandKind kind;
    uint8_t subType;  // kPrivate only
};

// The library's private sprms: Word skips them by their count byte.
constexpr uint16_t kSprmCPrivate = 0xC9FF;
constexpr uint16_t kSprmPPrivate = 0xC5FF;
constexpr uint16_t kSprmSPrivate = 0xD1FF;
constexpr uint16_t kSprmTPrivate = 0xD5FF;


inline constexpr SprmRow kSpanSprms[] = {
    {"put_StyleId", 0x4A30, 0, OperandKind::kValue, 0},               // sprmCIstd
    {"put_FontSize", 0x4A43, 0, OperandKind::kValue, 0},              // sprmCHps
    {"put_Color", 0x2A42, 0x6870, OperandKind::kColor, 0},            // sprmCIco, sprmCCv
    {"put_Bold", 0x0835, 0, OperandKind::kValue, 0},                  // sprmCFBold
    {"put_Italic", 0x0836, 0, OperandKind::kValue, 0},                // sprmCFItalic
    {"put_Strike", 0x0837, 0, OperandKind::kValue, 0},                // sprmCFStrike
    {"put_Outline", 0x0838, 0, OperandKind::kValue, 0},               // sprmCFOutline
    {"put_Shadow", 0x0839, 0, OperandKind::kValue, 0},                // sprmCFShadow
    {"put_SmallCaps", 0x083A, 0, OperandKind::kValue, 0},             // sprmCFSmallCaps
    {"put_Caps", 0x083B, 0, OperandKind::kValue, 0},                  // sprmCFCaps
    {"put_Vanish", 0x083C, 0, OperandKind::kValue, 0},                // sprmCFVanish
    {"put_DoubleStrike", 0x2A53, 0, OperandKind::kValue, 0},          // sprmCFDStrike
    {"put_Imprint", 0x0854, 0, OperandKind::kValue, 0},               // sprmCFImprint
    {"put_Emboss", 0x0858, 0, OperandKind::kValue, 0},                // sprmCFEmboss
    {"put_Underline", 0x2A3E, 0, OperandKind::kValue, 0},             // sprmCKul
    {"put_UnderlineColor", 0x6877, 0, OperandKind::kValue, 0},        // sprmCCvUl
    {"put_Highlight", 0x2A0C, 0, OperandKind::kValue, 0},             // sprmCHighlight (an ico index)
    {"put_Border", 0x6865, 0xCA72, OperandKind::kBorder, 0},          // sprmCBrc80, sprmCBrc
    {"put_CharaterSpace", 0x8840, 0, OperandKind::kValue, 0},         // sprmCDxaSpace
    {"put_SpanPosition", 0x4845, 0, OperandKind::kValue, 0},          // sprmCHpsPos
    {"put_CharaterScale", 0x4852, 0, OperandKind::kValue, 0},         // sprmCCharScale
    {"put_CharaterSnapToGrid", 0x0868, 0, OperandKind::kValue, 0},    // sprmCFUsePgsuSettings
    {"put_TextAnimation", 0x2859, 0, OperandKind::kValue, 0},         // sprmCSfxText
    {"put_RevisionMarkDelete", 0x0800, 0, OperandKind::kValue, 0},    // sprmCFRMarkDel
    {"put_RevisionMarkDeleteAuthorId", 0x4863, 0, OperandKind::kValue, 0},  // sprmCIbstRMarkDel
    {"put_RevisionMarkDeleteDateTime", 0x6864, 0, OperandKind::kDate, 0},   // sprmCDttmRMarkDel
    {"put_RevisionMark", 0x0801, 0, OperandKind::kValue, 0},          // sprmCFRMarkIns
    {"put_RevisionMarkAuthorId", 0x4804, 0, OperandKind::kValue, 0},  // sprmCIbstRMark
    {"put_RevisionMarkDateTime", 0x6805, 0, OperandKind::kDate, 0},   // sprmCDttmRMark
    {"put_Fill", 0x4866, 0xCA71, OperandKind::kShading, 0},           // sprmCShd80, sprmCShd
    {"put_AsciiFont", 0x4A4F, 0, OperandKind::kValue, 0},             // sprmCRgFtc0
    {"put_FarEastFont", 0x4A50, 0, OperandKind::kValue, 0},           // sprmCRgFtc1
    {"put_OtherFont", 0x4A51, 0, OperandKind::kValue, 0},             // sprmCRgFtc2
    {"put_SSScript", 0x2A48, 0, OperandKind::kValue, 0},              // sprmCIss
    {"put_NonFarEastLanguageID", 0x486D, 0x4873, OperandKind::kValue, 0},  // sprmCRgLid0_80, sprmCRgLid0
    {"put_FarEastLanguageID", 0x486E, 0x4874, OperandKind::kValue, 0},     // sprmCRgLid1_80, sprmCRgLid1
    {"put_Emphasize", 0x2A34, 0, OperandKind::kValue, 0},             // sprmCKcd
    {"put_Kerning", 0x484B, 0, OperandKind::kValue, 0},               // sprmCHpsKern
    {"put_UseFarEastFont", 0x286F, 0, OperandKind::kValue, 0},        // sprmCIdctHint
    {"put_AsianLoyout", 0xCA78, 0, OperandKind::kComputed, 0},        // sprmCFELayout
    {"put_Symbol", 0x6A09, 0, OperandKind::kValue, 0},                // sprmCSymbol
    {"put_ShortKey", kSprmCPrivate, 0, OperandKind::kPrivate, 0},     // short-cut key
};

inline constexpr SprmRow kParagraphSprms[] = {
    {"put_FirstLineIndent", 0x8411, 0x8460, OperandKind::kValue, 0},           // sprmPDxaLeft180, sprmPDxaLeft1
    {"put_CharacterUnitFirstLineIndent", 0x4457, 0, OperandKind::kValue, 0},   // sprmPDxcLeft1
    {"put_LeftIndent", 0x840F, 0x845E, OperandKind::kValue, 0},                // sprmPDxaLeft80, sprmPDxaLeft
    {"put_CharacterUnitLeftIndent", 0x4456, 0, OperandKind::kValue, 0},        // sprmPDxcLeft
    {"put_RightIndent", 0x840E, 0x845D, OperandKind::kValue, 0},               // sprmPDxaRight80, sprmPDxaRight
    {"put_CharacterUnitRightIndent", 0x4455, 0, OperandKind::kValue, 0},       // sprmPDxcRight
    {"put_BorderTop", 0x6424, 0xC64E, OperandKind::kBorder, 0},
    {"put_BorderBottom", 0x6426, 0xC650, OperandKind::kBorder, 0},
    {"put_BorderLeft", 0x6425, 0xC64F, OperandKind::kBorder, 0},
    {"put_BorderRight", 0x6427, 0xC651, OperandKind::kBorder, 0},
    {"put_BorderBetween", 0x6428, 0xC652, OperandKind::kBorder, 0},
    {"put_ParagraphAlignment", 0x2403, 0x2461, OperandKind::kValue, 0},        // sprmPJc80, sprmPJc
    {"put_TextAlignment", 0x4439, 0, OperandKind::kValue, 0},                  // sprmPWAlignFont
    {"put_SpacingBefore", 0xA413, 0, OperandKind::kValue, 0},                  // sprmPDyaBefore
    {"put_CharacterUnitSpacingBefore", 0x4458, 0, OperandKind::kValue, 0},     // sprmPDylBefore
    {"put_SpacingBeforeAuto", 0x245B, 0, OperandKind::kValue, 0},              // sprmPFDyaBeforeAuto
    {"put_SpacingAfter", 0xA414, 0, OperandKind::kValue, 0},                   // sprmPDyaAfter
    {"put_CharacterUnitSpacingAfter", 0x4459, 0, OperandKind::kValue, 0},      // sprmPDylAfter
    {"put_SpacingAfterAuto", 0x245C, 0, OperandKind::kValue, 0},               // sprmPFDyaAfterAuto
    {"put_SpacingContext", 0x246D, 0, OperandKind::kValue, 0},                 // sprmPFContextualSpacing
    {"put_LineSpacing", 0x6412, 0, OperandKind::kComputed, 0},                 // sprmPDyaLine (LSPD)
    {"put_SnapToGrid", 0x2447, 0, OperandKind::kValue, 0},                     // sprmPFUsePgsuSettings
    {"put_AddSpaceBetweenFarEastAndDigit", 0x2438, 0, OperandKind::kValue, 0}, // sprmPFAutoSpaceDN
    {"put_AddSpaceBetweenFarEastAndAlpha", 0x2437, 0, OperandKind::kValue, 0}, // sprmPFAutoSpaceDE
    {"put_WidowControl", 0x2431, 0, OperandKind::kValue, 0},                   // sprmPFWidowControl
    {"put_KeepFollow", 0x2406, 0, OperandKind::kValue, 0},                     // sprmPFKeepFollow
    {"put_KeepLine", 0x2405, 0, OperandKind::kValue, 0},                       // sprmPFKeep
    {"put_PageBreakBefore", 0x2407, 0, OperandKind::kValue, 0},                // sprmPFPageBreakBefore
    {"put_OutLineLevel", 0x2640, 0, OperandKind::kValue, 0},                   // sprmPOutLvl
    {"put_NoLineNumber", 0x240C, 0, OperandKind::kValue, 0},                   // sprmPFNoLineNumb
    {"put_NoAutoHyphens", 0x242A, 0, OperandKind::kValue, 0},                  // sprmPFNoAutoHyph
    {"put_WordWrap", 0x2434, 0, OperandKind::kValue, 0},                       // sprmPFWordWrap
    {"put_OverflowPunct", 0x2435, 0, OperandKind::kValue, 0},                  // sprmPFOverflowPunct
    {"put_TopLinePunct", 0x2436, 0, OperandKind::kValue, 0},                   // sprmPFTopLinePunct
    {"put_Kinsoku", 0x2433, 0, OperandKind::kValue, 0},                        // sprmPFKinsoku
    {"put_AdjustRight", 0x2448, 0, OperandKind::kValue, 0},                    // sprmPFAdjustRight
    {"put_Fill", 0x442D, 0xC64D, OperandKind::kShading, 0},                    // sprmPShd80, sprmPShd
    {"put_TabStops", 0xC60D, 0, OperandKind::kComputed, 0},                    // sprmPChgTabsPapx
    {"put_ListFormatOverride", 0x460B, 0, OperandKind::kComputed, 0},          // sprmPIlfo (the override's index)
    {"put_ListFormatOverrideId", 0x460B, 0, OperandKind::kValue, 0},           // sprmPIlfo
    {"put_ListLevel", 0x260A, 0, OperandKind::kValue, 0},                      // sprmPIlvl
    {"put_Around", 0x2423, 0, OperandKind::kValue, 0},                         // sprmPWr
    {"put_RelativePosition", 0x261B, 0, OperandKind::kComputed, 0},            // sprmPPc
    {"put_HorizontalPositions", 0x8418, 0, OperandKind::kValue, 0},            // sprmPDxaAbs
    {"put_VerticalPositions", 0x8419, 0, OperandKind::kValue, 0},              // sprmPDyaAbs
    {"put_Locked", 0x2430, 0, OperandKind::kValue, 0},                         // sprmPFLocked
    {"put_FrameWith", 0x841A, 0, OperandKind::kValue, 0},                      // sprmPDxaWidth
    {"put_FrameHeight", 0x442B, 0, OperandKind::kValue, 0},                    // sprmPWHeightAbs
    {"put_HorizontalFromText", 0x842F, 0, OperandKind::kValue, 0},             // sprmPDxaFromText
    {"put_DropCap", 0x442C, 0, OperandKind::kComputed, 0},                     // sprmPDcs
    {"put_DiagonalSep", kSprmPPrivate, 0, OperandKind::kPrivate, 0},           // diagonal separator paragraph
    {"put_NumRMData", 0x2443, 0xC645, OperandKind::kComputed, 0},              // sprmPFNumRMIns = 1, sprmPNumRM
    {"put_ShortKey", kSprmPPrivate, 0, OperandKind::kPrivate, 2},              // short-cut key
};

inline constexpr SprmRow kSectionSprms[] = {
    {"put_EvenlySpaced", 0x3005, 0, OperandKind::kValue, 0},             // sprmSFEvenlySpaced
    {"put_Columns", 0x500B, 0, OperandKind::kComputed, 0},               // sprmSCcolumns (count - 1)
    {"put_ColumnWidth", 0xF203, 0, OperandKind::kComputed, 0},           // sprmSDxaColWidth {icol, width}
    {"put_ColumnSpaceAfter", 0xF204, 0, OperandKind::kComputed, 0},      // sprmSDxaColSpacing {icol, space}
    {"put_LineBetween", 0x3019, 0, OperandKind::kValue, 0},              // sprmSLBetween
    {"put_PageWidth", 0xB01F, 0, OperandKind::kValue, 0},                // sprmSXaPage
    {"put_PageHeight", 0xB020, 0, OperandKind::kValue, 0},               // sprmSYaPage
    {"put_LeftMargin", 0xB021, 0, OperandKind::kValue, 0},               // sprmSDxaLeft
    {"put_RightMargin", 0xB022, 0, OperandKind::kValue, 0},              // sprmSDxaRight
    {"put_TopMargin", 0x9023, 0, OperandKind::kValue, 0},                // sprmSDyaTop
    {"put_BottomMargin", 0x9024, 0, OperandKind::kValue, 0},             // sprmSDyaBottom
    {"put_HeaderDistance", 0xB017, 0, OperandKind::kValue, 0},           // sprmSDyaHdrTop
    {"put_FooterDistance", 0xB018, 0, OperandKind::kValue, 0},           // sprmSDyaHdrBottom
    {"put_Gutter", 0xB025, 0, OperandKind::kValue, 0},                   // sprmSDzaGutter
    {"put_GutterPos", 0x322A, 0, OperandKind::kValue, 0},                // sprmSFRTLGutter
    {"put_DifferentFirstPageHeaderFooter", 0x300A, 0, OperandKind::kValue, 0},  // sprmSFTitlePage
    {"put_OddAndEvenPagesHeaderFooter", kSprmSPrivate, 0, OperandKind::kPrivate, 3},
    {"put_LayoutMode", 0x5032, 0, OperandKind::kValue, 0},               // sprmSClm
    {"put_LinePitch", 0x9031, 0, OperandKind::kValue, 0},                // sprmSDyaLinePitch
    {"put_CharSpace", 0x7030, 0, OperandKind::kValue, 0},                // sprmSDxtCharSpace
    {"put_TextOrientation", 0x5033, 0, OperandKind::kValue, 0},          // sprmSTextFlow
    {"put_PageNumberStart", 0x501C, 0, OperandKind::kValue, 0},          // sprmSPgnStart97
    {"put_ChapterPageSeparator", 0x3000, 0, OperandKind::kValue, 0},     // sprmScnsPgn
    {"put_HeadingLevelForChapter", 0x3001, 0, OperandKind::kValue, 0},   // sprmSiHeadingPgn
    {"put_PageNumberFormat", 0x300E, 0, OperandKind::kValue, 0},         // sprmSNfcPgn
    {"put_PageNumberRestart", 0x3011, 0, OperandKind::kValue, 0},        // sprmSFPgnRestart
    {"put_FootNoteNumberStart", 0x503F, 0, OperandKind::kValue, 0},      // sprmSNFtn
    {"put_FootNoteLocation", 0x303B, 0, OperandKind::kValue, 0},         // sprmSFpc
    {"put_FootNoteNumberingRule", 0x303C, 0, OperandKind::kValue, 0},    // sprmSRncFtn
    {"put_FootNoteNumberStyle", 0x5040, 0, OperandKind::kValue, 0},      // sprmSNfcFtnRef
    {"put_EndNoteNumberStart", 0x5041, 0, OperandKind::kValue, 0},       // sprmSNEdn
    {"put_EndNoteNumberingRule", 0x303E, 0, OperandKind::kValue, 0},     // sprmSRncEdn
    {"put_EndNoteNumberStyle", 0x5042, 0, OperandKind::kValue, 0},       // sprmSNfcEdnRef
    {"put_FirstPageTray", 0x5007, 0, OperandKind::kValue, 0},            // sprmSDmBinFirst
    {"put_OtherPagesTray", 0x5008, 0, OperandKind::kValue, 0},           // sprmSDmBinOther
    {"put_Break", 0x3009, 0, OperandKind::kValue, 0},                    // sprmSBkc
    {"put_PageOrientation", 0x301D, 0, OperandKind::kValue, 0},          // sprmSBOrientation
    {"put_ManuScript", kSprmSPrivate, 0, OperandKind::kPrivate, 4},
    {"put_PageLeftBorderEX", 0x702C, 0xD235, OperandKind::kBorder, 0},   // sprmSBrcLeft80, sprmSBrcLeft
    {"put_PageRightBorderEX", 0x702E, 0xD237, OperandKind::kBorder, 0},  // sprmSBrcRight80, sprmSBrcRight
    {"put_PageTopBorderEX", 0x702B, 0xD234, OperandKind::kBorder, 0},    // sprmSBrcTop80, sprmSBrcTop
    {"put_PageBottomBorderEX", 0x702D, 0xD236, OperandKind::kBorder, 0}, // sprmSBrcBottom80, sprmSBrcBottom
    {"put_PageBorderProp", 0x522F, 0, OperandKind::kValue, 0},           // sprmSPgbProp
    {"put_fLtoRTtoB0E90WTextFlow", kSprmSPrivate, 0, OperandKind::kPrivate, 5},
    {"put_DxaColumns", 0x900C, 0, OperandKind::kValue, 0},               // sprmSDxaColumns
    {"put_SeparateLineWidth", kSprmSPrivate, 0, OperandKind::kPrivate, 9},
    {"put_SeparateLineHeight", kSprmSPrivate, 0, OperandKind::kPrivate, 10},
    {"put_SeparateLinePosition", kSprmSPrivate, 0, OperandKind::kPrivate, 11},
    {"put_SeparateLineColor", kSprmSPrivate, 0, OperandKind::kPrivate, 12},
};

inline constexpr SprmRow kFrameSprms[] = {
    {"put_Width", 0x841A, 0, OperandKind::kValue, 0},                     // sprmPDxaWidth
    {"put_Height", 0x442B, 0, OperandKind::kComputed, 0},                 // sprmPWHeightAbs
    {"put_HorizontalPosition", 0x8418, 0, OperandKind::kComputed, 0},     // sprmPDxaAbs
    {"put_VerticalPosition", 0x8419, 0, OperandKind::kComputed, 0},       // sprmPDyaAbs
    {"put_RelativePosition", 0x261B, 0, OperandKind::kComputed, 0},       // sprmPPc
    {"put_HorizontalDistanceFromText", 0x842F, 0, OperandKind::kValue, 0},  // sprmPDxaFromText
    {"put_VerticalDistanceFromText", 0x842E, 0, OperandKind::kValue, 0},    // sprmPDyaFromText
    {"put_TextWrap", 0x2423, 0, OperandKind::kComputed, 0},               // sprmPWr
    {"put_LockAnchor", 0x2430, 0, OperandKind::kValue, 0},                // sprmPFLocked
    {"put_Shading", 0x442D, 0xC64D, OperandKind::kShading, 0},            // sprmPShd80, sprmPShd
    {"put_BorderTop", 0x6424, 0xC64E, OperandKind::kBorder, 0},
    {"put_BorderLeft", 0x6425, 0xC64F, OperandKind::kBorder, 0},
    {"put_BorderBottom", 0x6426, 0xC650, OperandKind::kBorder, 0},
    {"put_BorderRight", 0x6427, 0xC651, OperandKind::kBorder, 0},
    {"put_BorderBetween", 0x6428, 0xC652, OperandKind::kBorder, 0},
};

// The row of a setter; a name that is not in the table does not compile where it is used as a constant.
template <size_t N>
constexpr size_t SprmIndexOf(const SprmRow (&table)[N], std::string_view setter) {
    for (size_t i = 0; i < N; ++i)
        if (table[i].setter == setter) return i;
    throw "no such setter";
}
template <size_t N>
constexpr const SprmRow& SprmOf(const SprmRow (&table)[N], std::string_view setter) {
    return table[SprmIndexOf(table, setter)];
}

// The row of a setter, looked up while compiling wherever it is used.
#define TXIO_SPRM_ROW(TABLE, NAME) (TABLE[std::integral_constant<size_t, ::txio::SprmIndexOf(TABLE, NAME)>::value])

}  // namespace txio

#endif
