// Values of the document-side enumerations and layouts of the records that cross the interfaces.
#include "txioapi/txioapi.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

struct EnumCase {
    long long actual;
    long long expected;
    const char* name;
};
#define E(c, v) \
    EnumCase { static_cast<long long>(c), v, #c }

// Out-of-order and aliased values, the ends of the "in order" runs, and the values that pass into the file
// unchanged (Word codes).
TEST(TxioTypes, EnumerationValues) {
    const EnumCase cases[] = {
        E(txioStyleNoList, 107),
        E(txioStyleBuildInMax, 154),
        E(txioStyleBalloonText, 153),
        E(txioStyleMax, 156),
        E(txioStyleUser, 4094),
        E(txioStyleNil, 4095),
        E(txioStyleHeading9, 9),
        E(txioStyleTOC1, 19),
        E(txioStyleListNumber5, 61),
        E(txioStyleListContinue5, 72),
        E(txioStyleEmailSignature, 91),
        E(txioStyleHtmlNormal, 94),
        E(txioStyleAnnotationSubject, 106),
        E(txioTrailingNone, 2),
        E(txioTrailingSpace, 1),
        E(txioTrailingTab, 0),
        E(txioUnderlineWavyHeavy, 27),
        E(txioUnderlineDottedHeavy, 20),
        E(txioUnderlineDashLongHeavy, 55),
        E(txioUnderlineWavyDouble, 43),
        E(txioBorderHairline, 5),
        E(txioBorderInset, 27),
        E(txiopatNil, 0xFFFF),
        E(txiopatAutomatic, 0),
        E(txiopatDiagonalCross, 25),
        E(txiopat2Percent, 35),
        E(txiopat975Percent, 61),
        E(txiopat97Percent, 62),
        E(txioLidSimplifiedChinese, 2052),
        E(txioLidSwissFrench, 4108),
        E(txioLidMalaysian, 1086),
        E(txioOverCommaSg, 14),
        E(txioAsianLayoutHorzVert, 1),
        E(txioAlignTabBar, 4),
        E(txioAlignTabList, 6),
        E(txioTabStopMixed, -2),
        E(txioTabStopDecimal, 4),
        E(txioMaxTabNum, 65),
        E(txioRelativeVerticalPositionLine, 3),
        E(txioRelativeVerticalPositionMargin, 0),
        E(txioRelativeHorizontalPositionCharacter, 3),
        E(txioRelativeHorizontalPositionColumn, 0),
        E(txioRelativeHorizontalPositionPage, 2),
        E(TxioDefauleColor, -16777216),
        E(txioNFUCRoman, 1),
        E(txioNFBullet, 23),
        E(txioNFChnDbNum1, 37),
        E(txioNFUCRus, 59),
        E(txioNFMax, 60),
        E(txioTextTableStyle, 3),
        E(txioLayoutModeGenko, 3),
        E(txioTextOrientationVerticalLtoR, 5),
        E(txioSeparatorEnDash, 4),
        E(txioBeneathText, 2),
        E(txioEndOfDocument, 3),
        E(txioRestartPage, 2),
        E(txioNoteNumberStyleSymbol, 9),
        E(txioNoteNumberStyleVietCardinalText, 56),
        E(txioPrinterOnlyBin, 1),
        E(txioPrinterPaperCassette, 14),
        E(txioPrinterFormSource, 15),
        E(txioOddPage, 4),
        E(txioOrientLandscape, 2),
        E(txioManuscriptBorder, 2),
        E(_20Mul25, 3),
        E(_LineCharNone, -1),
        E(txioInvalidHeaderFooter, -1),
        E(txioOddHeader, 1),
        E(txioFirstFooter, 5),
        E(txioPreferredWidthTwips, 3),
        E(txioAlignRowRight, 2),
        E(txioFrameAtLeast, 1),
        E(txioFrameExact, 2),
        E(txioCellAlignVerticalBottom, 2),
        E(txioTcVertFirstMerge, 3),
        E(txioTcVertMerged, 1),
        E(txioTcHoriFirstMerge, 3),
        E(txioTcHoriMerged, 2),
        E(txioFrameCenter, -4),
        E(txioFrameOutside, -16),
        E(txioFrameTop, -999999),
        E(txioFrameBottom, -999998),
        E(txioSubdocAnnotation, 4),
        E(txioSubdocHeaderTextbox, 7),
        E(txioSubdocMax, 8),
        E(txioTextWrappingBreak, 2),
        E(txioFltKeyword, 1),
        E(txioFltTOC, 13),
        E(txioFltPageRef, 37),
        E(txioFltMergeField, 59),
        E(txioFltHyperlink, 88),
        E(txioFltHtmlCtro, 91),
        E(txioFltAddressBlock, 93),
        E(txioFltShape, 95),
        E(TxioFlmtEnd, 2),
        E(txioPageFitTextFit, 3),
        E(txioNormalView, 4),
        E(txioWebView, 5),
        E(txioJustificationModeCompressKana, 2),
        E(txioSpacingInWholePoints, 17),
        E(txioShapeLayoutLikeWW8, 32),
        E(txioUseAsianBreakRules, 47),
        E(txioCompatibilityMax, 48),
        E(txioWrapThrough, 5),
        E(txioWrapLargestSide, 3),
        E(UofDefaultColor, -16777216),
        E(UofDefaultCellSpacingPadding, 108),
        E(UofDefaultTableLeftIndent, -108),
        E(uof_posXSpecOutside, -16),
        E(uof_posYSpecOutside, -20),
        E(UofGradientMixed, -2),
        E(UofGradientFromCenter, 7),
        E(pub_mp3, 7),
        E(pub_asf, 22),
    };
    for (const EnumCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}
#undef E

static_assert(sizeof(TxioBuiltinStyle) == 4 && sizeof(TxioPatType) == 4 && sizeof(TxioFramePosition) == 4,
              "enumerations are 32-bit");
static_assert(static_cast<int32_t>(TxioDefauleColor) < 0, "enumerations are signed");

struct LayoutCase {
    std::size_t actual;
    std::size_t expected;
    const char* name;
};
#define L(expr, v) \
    LayoutCase { expr, v, #expr }

TEST(TxioTypes, RecordLayouts) {
    const LayoutCase cases[] = {
        L(sizeof(TxioOperandManuscript), 19),
        L(offsetof(TxioOperandManuscript, Orientation), 4),
        L(offsetof(TxioOperandManuscript, CharsLine), 5),
        L(offsetof(TxioOperandManuscript, LinesPage), 7),
        L(offsetof(TxioOperandManuscript, GirdLineType), 9),
        L(offsetof(TxioOperandManuscript, GirdLineColor), 11),
        L(offsetof(TxioOperandManuscript, ChineseLayout), 15),
        L(sizeof(TxioFont), 2088),
        L(offsetof(TxioFont, altername), 1024),
        L(offsetof(TxioFont, family), 2048),
        L(offsetof(TxioFont, reserved), 2051),
        L(offsetof(TxioFont, panose), 2052),
        L(offsetof(TxioFont, signature), 2064),
        L(sizeof(TxioBorder), 24),
        L(offsetof(TxioBorder, fFrame), 20),
        L(sizeof(TxioShading), 12),
        L(sizeof(TxioDiagonal), 32),
        L(offsetof(TxioDiagonal, brc), 8),
        L(sizeof(TxioBRCEX), 8),
        L(offsetof(TxioBRCEX, brcexValue), 4),
        L(offsetof(TxioBRCEX, brcType), 5),
        L(offsetof(TxioBRCEX, rservered2), 7),
        L(sizeof(TxioSymbol), 4),
        L(offsetof(TxioSymbol, oprand.xchSym), 2),
        L(sizeof(TxioShapeAnchor), 36),
        L(offsetof(TxioShapeAnchor, xRel), 16),
        L(offsetof(TxioShapeAnchor, wrapType), 28),
        L(offsetof(TxioShapeAnchor, fAnchorLock), 32),
        L(sizeof(TxioDate), 32),
        L(offsetof(TxioDate, dayofYear), 28),
        L(sizeof(TxioRange), 8),
        L(sizeof(TxioAsianLayout), 16),
        L(sizeof(TxioLineSpacing), 4),
        L(sizeof(tagTxioTabStop), 12),
        L(sizeof(tagPositionCode), 16),
        L(sizeof(tagDropCapSpecifier), 8),
        L(sizeof(TxiotagSpgbProp), 2),
        L(sizeof(TxioProtrangeAttr), 12),
        L(sizeof(QzoPanose), 10),
        L(sizeof(QzoFontSignature), 24),
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}
#undef L

TEST(TxioTypes, SymbolUnionKeepsFontInTheLowHalf) {
    TxioSymbol s;
    s.opval = 0xF0410002u;
    EXPECT_EQ(s.oprand.ftcSym, 0x0002);
    EXPECT_EQ(s.oprand.xchSym, 0xF041);
    TxioBRCEX b{};
    b.brcexValue = 0x04030201u;
    EXPECT_EQ(b.dptLineWidth, 1);
    EXPECT_EQ(b.rservered2, 4);
}

TEST(TxioTypes, PrivateResultCodes) {
    EXPECT_EQ(static_cast<uint32_t>(TXIO_E_LIMIT), 0xFFF10001u);
    EXPECT_TRUE(FAILED(TXIO_E_LIMIT));
    EXPECT_EQ(static_cast<uint32_t>(TXIO_E_WRONG_PASSWORD), 0xFFF40006u);
    EXPECT_EQ(static_cast<uint32_t>(TXIO_E_NO_CRYPT_ALGORITHM), 0xFFF4000Cu);
}

}  // namespace
