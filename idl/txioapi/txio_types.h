/* Records, unions and enumerations of the document side of TxioApiLib, and the library's private result
 * codes. Every enumeration is 32-bit signed; records keep natural alignment except TxioOperandManuscript,
 * which is byte-packed. This header is valid C and C++. */
#ifndef TXIOAPI_TXIO_TYPES_H
#define TXIOAPI_TXIO_TYPES_H

#include "txioapi/win/types.h"
#include "txioapi/dgio_types.h"

/* A 32-bit signed enumeration named by its typedef: fixed underlying type in C++, int in C. */
#ifndef TXIO_ENUM
#ifdef __cplusplus
#define TXIO_ENUM(name) typedef enum name : int32_t
#else
#define TXIO_ENUM(name) typedef enum name
#endif
#endif

/* Private result codes. TXIO_E_LIMIT: a limit of the saved format passed, nothing added (the text of the
 * document, a format's modifiers, the 65th cell of a row, a style index, the fonts, styles or list overrides a
 * document holds); each method says which. */
#define TXIO_E_LIMIT TXIO_HR(0xFFF10001u)                  /* a limit passed: 65th cell of a row, style index */
#define TXIO_E_WRONG_PASSWORD TXIO_HR(0xFFF40006u)         /* the password verifier does not match */
#define TXIO_E_NO_PASSWORD TXIO_HR(0xFFF40009u)            /* the password source gave no string */
#define TXIO_E_UNSUPPORTED_ENCRYPTION TXIO_HR(0xFFF4000Au) /* unsupported encryption version */
#define TXIO_E_NO_CRYPT_PROVIDER TXIO_HR(0xFFF4000Bu)      /* the CryptoAPI provider cannot be acquired */
#define TXIO_E_NO_CRYPT_ALGORITHM TXIO_HR(0xFFF4000Cu)     /* the provider lacks the cipher algorithm */

/* clang-format off */
/* ---- Character, paragraph and common enumerations ---- */

/* Word's underline codes (TxioSpanFormat::put_Underline). */
TXIO_ENUM(TxioUnderline){
    txioUnderlineNone = 0,
    txioUnderlineSingle = 1,
    txioUnderlineWords = 2,
    txioUnderlineDouble = 3,
    txioUnderlineDotted = 4,
    txioUnderlineThick = 6,
    txioUnderlineDash = 7,
    txioUnderlineDotDash = 9,
    txioUnderlineDotDotDash = 10,
    txioUnderlineWavy = 11,
    txioUnderlineWavyHeavy = 27,
    txioUnderlineDottedHeavy = 20,
    txioUnderlineDashHeavy = 23,
    txioUnderlineDotDashHeavy = 25,
    txioUnderlineDotDotDashHeavy = 26,
    txioUnderlineDashLong = 39,
    txioUnderlineDashLongHeavy = 55,
    txioUnderlineWavyDouble = 43,
} TxioUnderline;

/* Word's border types (TxioBorder.borderType); 0 is no border. */
TXIO_ENUM(TxioBorderType){
    txioBorderNone = 0,
    txioBorderSingle = 1,
    txioBorderThick = 2,
    txioBorderDouble = 3,
    txioBorderHairline = 5,
    txioBorderDot = 6,
    txioBorderDashLarge = 7,
    txioBorderDotDash = 8,
    txioBorderDotDotDash = 9,
    txioBorderTriple = 10,
    txioBorderThinThickSmall = 11,
    txioBorderThickThinSmall = 12,
    txioBorderThinThickThinSmall = 13,
    txioBorderThinThickMedium = 14,
    txioBorderThickThinMedium = 15,
    txioBorderThinThickThinMedium = 16,
    txioBorderThinThickLarge = 17,
    txioBorderThickThinLarge = 18,
    txioBorderThinThickThinLarge = 19,
    txioBorderWave = 20,
    txioBorderDoubleWave = 21,
    txioBorderDashSmall = 22,
    txioBorderDashDotStroked = 23,
    txioBorderEmboss = 24,
    txioBorderEngrave = 25,
    txioBorderOutset = 26,
    txioBorderInset = 27,
} TxioBorderType;

/* Word's shading patterns (TxioShading.ipat). txiopatAutomatic (0) is Word's "clear": only the background colour
 * crBack shows. txiopatSolid fills with the foreground colour crFore; the percent and line patterns draw crFore
 * over crBack. */
TXIO_ENUM(TxioPatType){
    txiopatNil = 0xFFFF,
    txiopatAutomatic = 0,
    txiopatSolid,
    txiopat5Percent,
    txiopat10Percent,
    txiopat20Percent,
    txiopat25Percent,
    txiopat30Percent,
    txiopat40Percent,
    txiopat50Percent,
    txiopat60Percent,
    txiopat70Percent,
    txiopat75Percent,
    txiopat80Percent,
    txiopat90Percent,
    txiopatDarkHorizontal,
    txiopatDarkVertical,
    txiopatDarkForwardDiagonal,
    txiopatDarkBackwardDiagonal,
    txiopatDarkCross,
    txiopatDarkDiagonalCross,
    txiopatHorizontal,
    txiopatVertical,
    txiopatForwardDiagonal,
    txiopatBackwardDiagonal,
    txiopatCross,
    txiopatDiagonalCross, /* 25 */
    txiopat2Percent = 35,
    txiopat7Percent,
    txiopat12Percent,
    txiopat15Percent,
    txiopat17Percent,
    txiopat22Percent,
    txiopat27Percent,
    txiopat32Percent,
    txiopat35Percent,
    txiopat37Percent,
    txiopat42Percent,
    txiopat45Percent,
    txiopat47Percent,
    txiopat52Percent,
    txiopat55Percent,
    txiopat57Percent,
    txiopat62Percent,
    txiopat65Percent,
    txiopat67Percent,
    txiopat72Percent,
    txiopat77Percent,
    txiopat82Percent,
    txiopat85Percent,
    txiopat87Percent,
    txiopat92Percent,
    txiopat95Percent,
    txiopat975Percent,
    txiopat97Percent, /* 62 */
} TxioPatType;

/* Superscript or subscript (TxioSpanFormat::put_SSScript). */
TXIO_ENUM(TxioSSSubscript){
    txioNoSSSubscript = 0,
    txioSuperscripted,
    txioSubscripted,
} TxioSSSubscript;

/* Windows language ids (TxioSpanFormat::put_NonFarEastLanguageID and put_FarEastLanguageID); any other id
 * passes as well. */
TXIO_ENUM(TxioLanguageID){
    txioLidNoProofing = 1024,
    txioLidArabic = 1025,
    txioLidBulgarian = 1026,
    txioLidCatalan = 1027,
    txioLidTraditionalChinese = 1028,
    txioLidSimplifiedChinese = 2052,
    txioLidCzech = 1029,
    txioLidDanish = 1030,
    txioLidGerman = 1031,
    txioLidSwissGerman = 2055,
    txioLidGreek = 1032,
    txioLidUSEnglish = 1033,
    txioLidUKEnglish = 2057,
    txioLidAustralianEnglish = 3081,
    txioLidCastilianSpanish = 1034,
    txioLidMexicanSpanish = 2058,
    txioLidFinnish = 1035,
    txioLidFrench = 1036,
    txioLidBelgianFrench = 2060,
    txioLidCanadianFrench = 3084,
    txioLidSwissFrench = 4108,
    txioLidHebrew = 1037,
    txioLidHungarian = 1038,
    txioLidIcelandic = 1039,
    txioLidItalian = 1040,
    txioLidSwissItalian = 2064,
    txioLidJapanese = 1041,
    txioLidKorean = 1042,
    txioLidDutch = 1043,
    txioLidBelgianDutch = 2067,
    txioLidNorwegianBokmal = 1044,
    txioLidNorwegianNynorsk = 2068,
    txioLidPolish = 1045,
    txioLidBrazilianPortuguese = 1046,
    txioLidPortuguese = 2070,
    txioLidRhaetoRomanic = 1047,
    txioLidRomanian = 1048,
    txioLidRussian = 1049,
    txioLidCroatoSerbian = 1050,
    txioLidSerboCroatian = 2074,
    txioLidSlovak = 1051,
    txioLidAlbanian = 1052,
    txioLidSwedish = 1053,
    txioLidThai = 1054,
    txioLidTurkish = 1055,
    txioLidUrdu = 1056,
    txioLidBahasa = 1057,
    txioLidUkrainian = 1058,
    txioLidByelorussian = 1059,
    txioLidSlovenian = 1060,
    txioLidEstonian = 1061,
    txioLidLatvian = 1062,
    txioLidLithuanian = 1063,
    txioLidFarsi = 1065,
    txioLidBasque = 1069,
    txioLidMacedonian = 1071,
    txioLidAfrikaans = 1078,
    txioLidMalaysian = 1086,
} TxioLanguageID;

/* East Asian emphasis marks (TxioSpanFormat::put_Emphasize). */
TXIO_ENUM(TxioEmphasisMark){
    txioNoEmphasis = 0,
    txioOverDot = 1,
    txioOverCommaLg = 2,
    txioOverFullStop = 3,
    txioUnderDot = 4,
    txioOverCommaSg = 14,
} TxioEmphasisMark;

/* The kinds of East Asian layout (TxioAsianLayout.type): horizontal text in vertical text, two lines in one. */
TXIO_ENUM(TxioAsianLayoutType){
    txioAsianLayoutHorzVert = 1,
    txioAsianLayoutCombine,
} TxioAsianLayoutType;

/* The brackets around two lines in one (TxioAsianLayout.brackets). */
TXIO_ENUM(TwoinoneBracketsType){
    txioTioBracketsNone = 0,
    txioTioBracketsRound,
    txioTioBracketsSquare,
    txioTioBracketsAngle,
    txioTioBracketsCurly,
} TwoinoneBracketsType;

/* Whether horizontal text in vertical text is compressed to one line's width (TxioAsianLayout.compress). */
TXIO_ENUM(HorzvertCompressType){
    txioHorzvertUncompressed = 0,
    txioHorzvertCompressed,
} HorzvertCompressType;

/* txioAlignLeftJustify is plain left alignment (ragged right); txioAlignLeftAndRightJustify justifies. */
TXIO_ENUM(TxioParagraphAlignment){
    txioAlignLeftJustify = 0,
    txioAlignCenter,
    txioAlignRightJustify,
    txioAlignLeftAndRightJustify,
    txioAlignMediumJustify,
    txioAlignHighJustify,
} TxioParagraphAlignment;

/* The vertical alignment of characters of different sizes on a line (TxioParagraphFormat::put_TextAlignment). */
TXIO_ENUM(TextAlignment){
    txioTextAlignmentHanging = 0,
    txioTextAlignmentCentered,
    txioTextAlignmentRoman,
    txioTextAlignmentVariable,
    txioTextAlignmentAuto,
} TextAlignment;

/* The alignment of a tab stop (tagTxioTabStop); txioAlignTabBar draws a bar and stops nothing. */
TXIO_ENUM(TxioTabAlignment){
    txioAlignTabLeft = 0,
    txioAlignTabCenter = 1,
    txioAlignTabRight = 2,
    txioAlignTabDecimal = 3,
    txioAlignTabBar = 4,
    txioAlignTabList = 6,
} TxioTabAlignment;

/* What fills the space before a tab stop (tagTxioTabStop). */
TXIO_ENUM(TxioTabLeader){
    txioTabLeaderSpaces = 0,
    txioTabLeaderDots,
    txioTabLeaderDashes,
    txioTabLeaderLines,
    txioTabLeaderHeavy,
    txioTabLeaderMiddleDot,
} TxioTabLeader;

/* Kinds of tab stop; no method takes them (tagTxioTabStop uses TxioTabAlignment). */
TXIO_ENUM(TxioTabStopType){
    txioTabStopMixed = -2,
    txioTabStopLeft = 1,
    txioTabStopCenter = 2,
    txioTabStopRight = 3,
    txioTabStopDecimal = 4,
} TxioTabStopType;

/* The length of the tab-stop arrays that TxioParagraphFormatRo::get_TabStops fills. */
TXIO_ENUM(MaxTabNum){
    txioMaxTabNum = 65,
} MaxTabNum;

/* How text flows around a paragraph frame (TxioParagraphFormat::put_Around). */
TXIO_ENUM(enumWrapCode){
    txioNoWrap = 0,
    txioWrapNoTextAround,
    txioWrapTextAround,
} enumWrapCode;

/* What a frame's or a floating table's vertical position counts from. */
TXIO_ENUM(enumTxioRelativeVerticalPosition){
    txioRelativeVerticalPositionLine = 3,
    txioRelativeVerticalPositionMargin = 0,
    txioRelativeVerticalPositionPage = 1,
    txioRelativeVerticalPositionParagraph = 2,
} enumTxioRelativeVerticalPosition;

/* What a frame's or a floating table's horizontal position counts from. */
TXIO_ENUM(enumTxioRelativeHorizontalPosition){
    txioRelativeHorizontalPositionCharacter = 3,
    txioRelativeHorizontalPositionColumn = 0,
    txioRelativeHorizontalPositionMargin = 1,
    txioRelativeHorizontalPositionPage = 2,
} enumTxioRelativeHorizontalPosition;

/* A drop cap (tagDropCapSpecifier): none, dropped into the text, or in the margin. */
TXIO_ENUM(enumTxioDropCapType){
    txioNoDropCap = 0,
    txioNormalDropCap,
    txioDropCapInMargin,
} enumTxioDropCapType;

/* The automatic colour, as a COLORREF field holds it. */
TXIO_ENUM(DefaultValue){
    TxioDefauleColor = (int32_t)0xFF000000,
} DefaultValue;

/* ---- List and style enumerations ---- */

/* Word's number formats (nfc) of list levels and page numbers; txioNFBullet shows the level text as it is. */
TXIO_ENUM(TxioNumberFormat){
    txioNFArabic = 0,
    txioNFUCRoman,
    txioNFLCRoman,
    txioNFUCLetter,
    txioNFLCLetter,
    txioNFOrdinal,
    txioNFCardtext,
    txioNFOrdtext,
    txioNFHex,
    txioNFChiManSty,
    txioNFDbNum1,
    txioNFDbNum2,
    txioNFAiueo,
    txioNFIroha,
    txioNFDbChar,
    txioNFSbChar,
    txioNFDbNum3,
    txioNFDbNum4,
    txioNFCirclenum,
    txioNFDArabic,
    txioNFDAiueo,
    txioNFDIroha,
    txioNFArabicLZ,
    txioNFBullet,
    txioNFGanada,
    txioNFChosung,
    txioNFGB1,
    txioNFGB2,
    txioNFGB3,
    txioNFGB4,
    txioNFZodiac1,
    txioNFZodiac2,
    txioNFZodiac3,
    txioNFTpeDbNum1,
    txioNFTpeDbNum2,
    txioNFTpeDbNum3,
    txioNFTpeDbNum4,
    txioNFChnDbNum1,
    txioNFChnDbNum2,
    txioNFChnDbNum3,
    txioNFChnDbNum4,
    txioNFKorDbNum1,
    txioNFKorDbNum2,
    txioNFKorDbNum3,
    txioNFKorDbNum4,
    txioNFHebrew1,
    txioNFArabic1,
    txioNFHebrew2,
    txioNFArabic2,
    txioNFHindi1,
    txioNFHindi2,
    txioNFHindi3,
    txioNFHindi4,
    txioNFThai1,
    txioNFThai2,
    txioNFThai3,
    txioNFViet1,
    txioNFNumInDash,
    txioNFLCRus,
    txioNFUCRus,
    txioNFMax, /* 60 */
} TxioNumberFormat;

/* What follows a list level's number (TxioLevel::put_TrailingCharacter). */
TXIO_ENUM(TxioTrailingCharacterType){
    txioTrailingNone = 2,
    txioTrailingSpace = 1,
    txioTrailingTab = 0,
} TxioTrailingCharacterType;

/* The kinds of style (TxioStyleSheet::Add takes the four of them). */
TXIO_ENUM(TxioStyleType){
    txioInvalidStyleType = 0,
    txioParagraphStyle,
    txioCharacterStyle,
    txioTextTableStyle,
    txioListStyle,
} TxioStyleType;

/* The Word built-in style identifiers (sti). txioStyleUser is a style of the host's own, txioStyleNil no style;
 * txioStyleBuildInMax and txioStyleMax are bounds, no style. */
TXIO_ENUM(TxioBuiltinStyle){
    txioStyleNormal = 0,
    txioStyleHeading1,
    txioStyleHeading2,
    txioStyleHeading3,
    txioStyleHeading4,
    txioStyleHeading5,
    txioStyleHeading6,
    txioStyleHeading7,
    txioStyleHeading8,
    txioStyleHeading9,
    txioStyleIndex1, /* 10 */
    txioStyleIndex2,
    txioStyleIndex3,
    txioStyleIndex4,
    txioStyleIndex5,
    txioStyleIndex6,
    txioStyleIndex7,
    txioStyleIndex8,
    txioStyleIndex9,
    txioStyleTOC1, /* 19 */
    txioStyleTOC2,
    txioStyleTOC3,
    txioStyleTOC4,
    txioStyleTOC5,
    txioStyleTOC6,
    txioStyleTOC7,
    txioStyleTOC8,
    txioStyleTOC9,
    txioStyleNormalIndent, /* 28 */
    txioStyleFootnoteText,
    txioStyleCommentText,
    txioStyleHeader,
    txioStyleFooter,
    txioStyleIndexHeading,
    txioStyleCaption,
    txioStyleTableOfFigures,
    txioStyleEnvelopeAddress,
    txioStyleEnvelopeReturn,
    txioStyleFootnoteReference, /* 38 */
    txioStyleCommentReference,
    txioStyleLineNumber,
    txioStylePageNumber,
    txioStyleEndnoteReference,
    txioStyleEndnoteText,
    txioStyleTableOfAuthorities,
    txioStyleMacroText,
    txioStyleTOAHeading,
    txioStyleList, /* 47 */
    txioStyleListBullet,
    txioStyleListNumber,
    txioStyleList2, /* 50 */
    txioStyleList3,
    txioStyleList4,
    txioStyleList5,
    txioStyleListBullet2, /* 54 */
    txioStyleListBullet3,
    txioStyleListBullet4,
    txioStyleListBullet5,
    txioStyleListNumber2, /* 58 */
    txioStyleListNumber3,
    txioStyleListNumber4,
    txioStyleListNumber5,
    txioStyleTitle, /* 62 */
    txioStyleClosing,
    txioStyleSignature,
    txioStyleDefaultParagraphFont,
    txioStyleBodyText,
    txioStyleBodyTextIndent,
    txioStyleListContinue, /* 68 */
    txioStyleListContinue2,
    txioStyleListContinue3,
    txioStyleListContinue4,
    txioStyleListContinue5,
    txioStyleMessageHeader, /* 73 */
    txioStyleSubtitle,
    txioStyleSalutation,
    txioStyleDate,
    txioStyleBodyTextFirstIndent,
    txioStyleBodyTextFirstIndent2,
    txioStyleNoteHeading,
    txioStyleBodyText2, /* 80 */
    txioStyleBodyText3,
    txioStyleBodyTextIndent2,
    txioStyleBodyTextIndent3,
    txioStyleBlockQuotation,
    txioStyleHyperlink,
    txioStyleHyperlinkFollowed,
    txioStyleStrong,
    txioStyleEmphasis,
    txioStyleNavPane,
    txioStylePlainText,
    txioStyleEmailSignature, /* 91 */
    txioStyleHtmlNormal = 94,
    txioStyleHtmlAcronym,
    txioStyleHtmlAddress,
    txioStyleHtmlCite,
    txioStyleHtmlCode,
    txioStyleHtmlDfn,
    txioStyleHtmlKbd,
    txioStyleHtmlPre,
    txioStyleHtmlSamp,
    txioStyleHtmlTt,
    txioStyleHtmlVar,
    txioStyleNormalTable,
    txioStyleAnnotationSubject, /* 106 */
    txioStyleBalloonText = 153,
    txioStyleBuildInMax = 154,
    txioStyleNoList = 107,
    txioStyleMax = 156,
    txioStyleUser = 4094,
    txioStyleNil = 4095,
} TxioBuiltinStyle;

/* ---- Section enumerations ---- */

/* Where the gutter lies: at the left (the inside of facing pages) or at the top. */
TXIO_ENUM(TxioGutterStyle){
    txioGutterPosLeft = 0,
    txioGutterPosTop,
} TxioGutterStyle;

/* A section's document grid: none, lines and characters, lines only, characters snapped to the grid. */
TXIO_ENUM(TxioLayoutMode){
    txioLayoutModeDefault = 0,
    txioLayoutModeGrid,
    txioLayoutModeLineGrid,
    txioLayoutModeGenko,
} TxioLayoutMode;

/* Text direction: horizontal; vertical, East Asian; upward; downward; horizontal with East Asian characters
 * turned; vertical, left to right. */
TXIO_ENUM(TxioTextOrientation){
    txioTextOrientationHorizontal = 0,
    txioTextOrientationVerticalFarEast,
    txioTextOrientationUpward,
    txioTextOrientationDownward,
    txioTextOrientationHorizontalRotatedFarEast,
    txioTextOrientationVerticalLtoR,
} TxioTextOrientation;

/* What joins the chapter number to the page number (TxioSectionFormat::put_ChapterPageSeparator). */
TXIO_ENUM(TxioSeparatorType){
    txioSeparatorHyphen = 0,
    txioSeparatorPeriod,
    txioSeparatorColon,
    txioSeparatorEmDash,
    txioSeparatorEnDash,
} TxioSeparatorType;

/* Where a section's footnotes go: at the bottom of the page, or beneath its text. */
TXIO_ENUM(TxioFootnoteLocation){
    txioBottomOfPage = 1,
    txioBeneathText,
} TxioFootnoteLocation;

/* Where the endnotes go (TxioDocumentSettings::put_EndNoteLocation). */
TXIO_ENUM(TxioEndnoteLocation){
    txioEndOfSection = 0,
    txioEndOfDocument = 3,
} TxioEndnoteLocation;

/* Where note numbering starts again: never, at each section, at each page. */
TXIO_ENUM(txioNumberingRule){
    txioRestartContinuous = 0,
    txioRestartSection,
    txioRestartPage,
} txioNumberingRule;

/* Number formats of notes, with Word's number format codes (nfc). */
TXIO_ENUM(TxioNoteNumberStyle){
    txioNoteNumberStyleArabic = 0,
    txioNoteNumberStyleUppercaseRoman = 1,
    txioNoteNumberStyleLowercaseRoman = 2,
    txioNoteNumberStyleUppercaseLetter = 3,
    txioNoteNumberStyleLowercaseLetter = 4,
    txioNoteNumberStyleSymbol = 9,
    txioNoteNumberStyleKanji = 10,
    txioNoteNumberStyleKanjiDigit = 11,
    txioNoteNumberStyleArabicFullWidth = 14,
    txioNoteNumberStyleKanjiTraditional = 16,
    txioNoteNumberStyleNumberInCircle = 18,
    txioNoteNumberStyleTradChinNum1 = 33,
    txioNoteNumberStyleTradChinNum2 = 34,
    txioNoteNumberStyleSimpChinNum1 = 37,
    txioNoteNumberStyleSimpChinNum2 = 38,
    txioNoteNumberStyleHanjaRead = 41,
    txioNoteNumberStyleHanjaReadDigit = 42,
    txioNoteNumberStyleHebrewLetter1 = 45,
    txioNoteNumberStyleArabicLetter1 = 46,
    txioNoteNumberStyleHebrewLetter2 = 47,
    txioNoteNumberStyleArabicLetter2 = 48,
    txioNoteNumberStyleHindiLetter1 = 49,
    txioNoteNumberStyleHindiLetter2 = 50,
    txioNoteNumberStyleHindiArabic = 51,
    txioNoteNumberStyleHindiCardinalText = 52,
    txioNoteNumberStyleThaiLetter = 53,
    txioNoteNumberStyleThaiArabic = 54,
    txioNoteNumberStyleThaiCardinalText = 55,
    txioNoteNumberStyleVietCardinalText = 56,
} TxioNoteNumberStyle;

/* The printer's paper sources (Windows bin numbers). */
TXIO_ENUM(TxioPaperTray){
    txioPrinterDefaultBin = 0,
    txioPrinterUpperBin = 1,
    txioPrinterOnlyBin = 1,
    txioPrinterLowerBin = 2,
    txioPrinterMiddleBin = 3,
    txioPrinterManualFeed = 4,
    txioPrinterEnvelopeFeed = 5,
    txioPrinterManualEnvelopeFeed = 6,
    txioPrinterAutomaticSheetFeed = 7,
    txioPrinterTractorFeed = 8,
    txioPrinterSmallFormatBin = 9,
    txioPrinterLargeFormatBin = 10,
    txioPrinterLargeCapacityBin = 11,
    txioPrinterPaperCassette = 14,
    txioPrinterFormSource = 15,
} TxioPaperTray;

/* Where a section starts: on the same page (no break), in a new column, on a new, an even or an odd page. */
TXIO_ENUM(TxioSectionBreakCode){
    txioNoBreak = 0,
    txioNewColumn,
    txioNewPage,
    txioEvenPage,
    txioOddPage,
} TxioSectionBreakCode;

TXIO_ENUM(TxioOrientation){
    txioOrientPortrait = 1,
    txioOrientLandscape,
} TxioOrientation;

/* Where the line between columns lies (TxioSectionFormat::put_SeparateLinePosition). */
TXIO_ENUM(TxioSeparatorLinePosition){
    txioSeparatorLineCenter = 0,
    txioSeparatorLineTop,
    txioSeparatorLineBottom,
} TxioSeparatorLinePosition;

/* Values for the fields of TxioOperandManuscript, and presets of grid paper (characters per line by lines per
 * page) that no method or field takes. */
TXIO_ENUM(TxioManuscriptOrientation){
    txioManuscriptOrientationPortrait = 0,
    txioManuscriptOrientationLandscape,
} TxioManuscriptOrientation;

TXIO_ENUM(TxioManuscriptGridLineType){
    txioManuscriptGrid = 0,
    txioManuscriptUnderline,
    txioManuscriptBorder,
} TxioManuscriptGridLineType;

TXIO_ENUM(TxioManuScriptLineChar){
    _10Mul20 = 0,
    _15Mul20 = 1,
    _20Mul20 = 2,
    _20Mul25 = 3,
    _LineCharNone = -1,
} TxioManuScriptLineChar;

/* The six headers and footers of a section, in the order EnterHeaderFooter takes them; the first-page ones show
 * with TxioSectionFormat::put_DifferentFirstPageHeaderFooter, the even ones with
 * TxioDocumentSettings::put_OddAndEvenPagesHeaderFooter. */
TXIO_ENUM(TxioHeaderFooterType){
    txioInvalidHeaderFooter = -1,
    txioEvenHeader = 0,
    txioOddHeader = 1,
    txioEvenFooter = 2,
    txioOddFooter = 3,
    txioFirstHeader = 4,
    txioFirstFooter = 5,
} TxioHeaderFooterType;

/* ---- Table and frame enumerations ---- */

/* The unit of a preferred width (TxioRowFormat): auto (no width of its own), fiftieths of a percent (5000 is the
 * whole width), twips. */
TXIO_ENUM(TxioPreferredWidthType){
    txioPreferredWidthAuto = 1,
    txioPreferredWidthPercent,
    txioPreferredWidthTwips,
} TxioPreferredWidthType;

/* Where a table row lies between the margins. */
TXIO_ENUM(TxioRowAlignment){
    txioAlignRowLeft = 0,
    txioAlignRowCenter,
    txioAlignRowRight,
} TxioRowAlignment;

/* A height rule (frames, table rows): at least the height given, or exactly it. */
TXIO_ENUM(TxioFrameSizeRule){
    txioFrameAtLeast = 1,
    txioFrameExact,
} TxioFrameSizeRule;

/* Where a cell's text lies between its top and bottom. */
TXIO_ENUM(TxioCellVerticalAlignment){
    txioCellAlignVerticalTop = 0,
    txioCellAlignVerticalCenter,
    txioCellAlignVerticalBottom,
} TxioCellVerticalAlignment;

/* The part a cell plays in a merge down a column (TxioCellFormat::put_VerticalMerge): the top cell of the merge
 * is txioTcVertFirstMerge, each cell below it txioTcVertMerged. */
TXIO_ENUM(TxioVerticalMergeType){
    txioTcVertNoneMerged = 0,
    txioTcVertFirstMerge = 3,
    txioTcVertMerged = 1,
} TxioVerticalMergeType;

/* The part a cell plays in a merge across a row (TxioCellFormat::put_HorizontalMerge): the first cell of the
 * merge is txioTcHoriFirstMerge, each cell it covers txioTcHoriMerged. */
TXIO_ENUM(TxioHorizontalMergeType){
    txioTcHoriNoneMerged = 0,
    txioTcHoriFirstMerge = 3,
    txioTcHoriMerged = 2,
} TxioHorizontalMergeType;

/* Word's special frame positions (TxioFrameFormat): the negative values from -4 are the specials that the
 * position setters take; txioFrameTop and txioFrameBottom are no saved value. */
TXIO_ENUM(TxioFramePosition){
    txioFrameLeft = 0,
    txioFrameCenter = -4,
    txioFrameRight = -8,
    txioFrameInside = -12,
    txioFrameOutside = -16,
    txioFrameTop = -999999,
    txioFrameBottom = -999998,
} TxioFramePosition;

/* ---- Document, story, field and settings enumerations ---- */

/* The stories of a document: the main text, footnotes, headers and footers, macros (never written), comments,
 * endnotes, the text boxes of the main text and those of the headers and footers. */
TXIO_ENUM(TxioSubDocumentType){
    txioSubdocMain = 0,
    txioSubdocFootnote,
    txioSubdocHeaderFooter,
    txioSubdocMacro,
    txioSubdocAnnotation,
    txioSubdocEndnote,
    txioSubdocTextbox,
    txioSubdocHeaderTextbox,
    txioSubdocMax,
} TxioSubDocumentType;

/* The breaks of TxioDocument::InsertBreak, which takes these values (0, 1, 2) and writes the characters given:
 * page (the character 12), column (14), text wrapping (11). */
TXIO_ENUM(TxioBreakType){
    txioPageBreak = 0,
    txioColumnBreak,
    txioTextWrappingBreak,
} TxioBreakType;

/* The Word field type codes (byte 1 of a field begin descriptor); 92 is not used. The type goes with the
 * instruction the host writes after the begin mark, which names the field to readers (" PAGE ", " HYPERLINK "). */
TXIO_ENUM(TxioFieldType){
    txioFltKeyword = 1,
    txioFltBookmark,
    txioFltBookmarkRef,
    txioFltXE,
    txioFltFootnoteRef,
    txioFltSet,
    txioFltIf,
    txioFltIndex,
    txioFltTC,
    txioFltStyleRef, /* 10 */
    txioFltDocRef,
    txioFltSeq,
    txioFltTOC,
    txioFltInfo,
    txioFltTitle,
    txioFltSubject,
    txioFltAuthor,
    txioFltKeywords,
    txioFltComments,
    txioFltLastSavedBy, /* 20 */
    txioFltCreateDate,
    txioFltSaveDate,
    txioFltPrintDate,
    txioFltRevNum,
    txioFltEditTime,
    txioFltNumPages, /* 26: NUMPAGES, the document's page count */
    txioFltNumWords,
    txioFltNumChars,
    txioFltFileName,
    txioFltTemplate, /* 30 */
    txioFltDate,
    txioFltTime,
    txioFltPages, /* 33: PAGE, the number of the page the field is on */
    txioFltExpression,
    txioFltQuote,
    txioFltInclude,
    txioFltPageRef,
    txioFltAsk,
    txioFltFillin,
    txioFltData, /* 40 */
    txioFltNext,
    txioFltNextIf,
    txioFltSkipIf,
    txioFltMergeRec,
    txioFltDDERef,
    txioFltDDEAutoRef,
    txioFltGlossary,
    txioFltPrint,
    txioFltEQ,
    txioFltGotoButton, /* 50 */
    txioFltMacroButton,
    txioFltAutoNumOut,
    txioFltAutoNumLgl,
    txioFltAutoNum,
    txioFltTIFF,
    txioFltLink,
    txioFltSymbol,
    txioFltEmbedObject,
    txioFltMergeField,
    txioFltUserName, /* 60 */
    txioFltUserInitials,
    txioFltUserAddress,
    txioFltBarCode,
    txioFltDocVariable,
    txioFltSection,
    txioFltSectionPages,
    txioFltIncludePicture,
    txioFltIncludeText,
    txioFltFileSize,
    txioFltTextBox, /* 70 */
    txioFltCheckBox,
    txioFltNoteRef,
    txioFltTOA,
    txioFltTA,
    txioFltMergeSeq,
    txioFltMacro,
    txioFltPrivate,
    txioFltDatabase,
    txioFltAutotext,
    txioFltCompare, /* 80 */
    txioFltPluginModule,
    txioFltSubscriber,
    txioFltListBox,
    txioFltAdvance,
    txioFltDocProperty,
    txioFltReserved,
    txioFltOCX,
    txioFltHyperlink, /* 88: HYPERLINK, every hyperlink (TxioDocument::MarkFieldBegin) */
    txioFltAutoTextList,
    txioFltListNum, /* 90 */
    txioFltHtmlCtro,
    txioFltAddressBlock = 93,
    txioFltGreetingLine,
    txioFltShape, /* 95 */
} TxioFieldType;

/* The marks of a field: begin (19), separator (20), end (21). */
TXIO_ENUM(TxioFieldMarkType){
    TxioFlmtBegin = 0,
    TxioFlmtSeparator,
    TxioFlmtEnd,
} TxioFieldMarkType;

/* How the saved zoom fits the window: none (the percentage), the full page, the best fit, the text width. */
TXIO_ENUM(TxioPageFitType){
    txioPageFitNone = 0,
    txioPageFitFullPage,
    txioPageFitBestFit,
    txioPageFitTextFit,
} TxioPageFitType;

/* The view a document opens in: print layout, outline, normal, web layout. */
TXIO_ENUM(TxioViewType){
    txioPageView = 1,
    txioOutlineView = 2,
    txioNormalView = 4,
    txioWebView = 5,
} TxioViewType;

/* Character spacing of East Asian text: no compression, punctuation compressed, punctuation and kana compressed. */
TXIO_ENUM(TxioJustificationMode){
    txioJustificationModeExpand = 0,
    txioJustificationModeCompress,
    txioJustificationModeCompressKana,
} TxioJustificationMode;

/* Indexes of the compatibility options: option n is bit n mod 16 of word n / 16 of the options. A new document
 * has them all clear. Some names read the other way round, among them txioHTMLAutoSpace, txioSnapToGridInCell,
 * txioWrapTextWithPunct and txioUseAsianBreakRules: setting one sets the format's "do not" option (do not use HTML
 * paragraph auto spacing, do not snap to the grid in table cells, and so on). */
TXIO_ENUM(TxioCompatibility){
    txioNoTabForInd = 0,
    txioNoSpaceRaiseLower,
    txioSuppressSpbfAfterPageBreak,
    txioWrapTrailSpaces,
    txioMapPrintTextColor,
    txioNoColumnBalance,
    txioConvMailMergeEsc,
    txioSupressTopSpacing,
    txioOrigWordTableRules,
    txioTransparentMetafiles,
    txioShowBreaksInFrames, /* 10 */
    txioSwapBordersFacingPgs,
    txioDoNotLeaveBackslashAlone,
    txioDoNotExpandShiftReturn,
    txioULTrailSpace,
    txioBalanceSingleByteDoubleByteWidth,
    txioSuppressTopSpacingMac5,
    txioSpacingInWholePoints,
    txioPrintBodyBeforeHdr,
    txioNoLeading,
    txioSpaceForUL, /* 20 */
    txioMWSmallCaps,
    txioSuppressTopSpacingWP,
    txioTruncateFontHeight,
    txioSubFontBySize,
    txioLineWrapLikeWord6,
    txioWW6BorderRules,
    txioNoExtraLineSpacing,
    txioSuppressBottomSpacing,
    txioWPSpaceWidth,
    txioWPJustification, /* 30 */
    txioUsePrinterMetrics,
    txioShapeLayoutLikeWW8,
    txioFootnoteLayoutLikeWW8,
    txioHTMLAutoSpace, /* 34: set, HTML paragraph auto spacing is not used (README.md, "The default document") */
    txioNoAdjustLineHeightInTable,
    txioForgetLastTabAlignment,
    txioAutoSpaceLikeWord95,
    txioAlignTablesRowByRow,
    txioLayoutRawTableWidth,
    txioLayoutTableRowsApart, /* 40 */
    txioUseWord97LineBreakingRules,
    txioDontBreakWrappedTables,
    txioSnapToGridInCell,
    txioDontAllowFieldEndSelect,
    txioApplyBreakingRules,
    txioWrapTextWithPunct,
    txioUseAsianBreakRules,
    txioCompatibilityMax, /* 48 */
} TxioCompatibility;

/* How text wraps around a floating shape (TxioShapeAnchor.wrapMode), and on which sides (wrapType). */
TXIO_ENUM(TxioWrapMode){
    txioWrapDefault = 0,
    txioWrapTopBottom,
    txioWrapSquare,
    txioWrapNone,
    txioWrapTight,
    txioWrapThrough,
} TxioWrapMode;

TXIO_ENUM(TxioWrapType){
    txioWrapBoth = 0,
    txioWrapLeft,
    txioWrapRight,
    txioWrapLargestSide,
} TxioWrapType;

/* ---- Other enumerations: defaults and kinds of the UOF office format and of published media. No method
 * takes them. ---- */

TXIO_ENUM(UofDefault){
    UofDefaultColor = (int32_t)0xFF000000,
    UofDefaultCellSpacingPadding = 108,
    UofDefaultTableLeftIndent = -108,
} UofDefault;

TXIO_ENUM(UofXSPEC){
    uof_posXSpecLeft = 0,
    uof_posXSpecCenter = -4,
    uof_posXSpecRight = -8,
    uof_posXSpecInside = -12,
    uof_posXSpecOutside = -16,
} UofXSPEC;

TXIO_ENUM(UofYSPEC){
    uof_posYSpecAuto = 0,
    uof_posYSpecTop = -4,
    uof_posYSpecCenter = -8,
    uof_posYSpecBottom = -12,
    uof_posYSpecInside = -16,
    uof_posYSpecOutside = -20,
} UofYSPEC;

TXIO_ENUM(UofGradientStyle){
    UofGradientMixed = -2,
    UofGradientHorizontal = 1,
    UofGradientVertical,
    UofGradientDiagonalUp,
    UofGradientDiagonalDown,
    UofGradientFromCorner,
    UofGradientFromTitle,
    UofGradientFromCenter,
} UofGradientStyle;

TXIO_ENUM(PublicType){
    pub_text = 0,
    pub_xml,
    pub_html,
    pub_wav,
    pub_midi,
    pub_ra,
    pub_au,
    pub_mp3,
    pub_snd,
    pub_png,
    pub_jpg,
    pub_bmp,
    pub_pbm,
    pub_ras,
    pub_gif,
    pub_svg,
    pub_avi,
    pub_mpeg1,
    pub_mpeg2,
    pub_mpeg4,
    pub_qt,
    pub_rm,
    pub_asf, /* 22 */
} PublicType;
/* clang-format on */

/* ---- Records of the document side ---- */

/* A run of character positions of a story (0 is its first character): cp is the first, cpNext the one behind the
 * last. */
typedef struct TxioRange {
    LONG cp;
    LONG cpNext;
} TxioRange;

/* A calendar date and time of day, as the library reads dates back (and TxioMetas takes them). When the library
 * fills one, every field is set; when it takes one, the two day counts are not read. */
typedef struct TxioDate {
    INT Year;      /* the full year */
    INT mom;       /* month, 1-12 */
    INT day;       /* day of the month, 1-31 */
    INT hour;      /* 0-23 */
    INT min;       /* 0-59 */
    INT sec;       /* 0-59 */
    INT dayofWeek; /* 0 Sunday to 6 Saturday */
    INT dayofYear; /* 1 January is day 1 */
} TxioDate;

/* A border, kept as Word's 8-byte BRC: each field is cut to the width it has there. borderType txioBorderNone
 * (0) is no border at all, whatever the other fields hold. Where the older 4-byte form is saved beside it, that
 * holds Word's nearest of its 16 colours in place of crFore. */
typedef struct TxioBorder {
    TxioBorderType borderType; /* Word's border type, one byte */
    UINT crFore;               /* COLORREF 0x00BBGGRR; 0xFF000000 is automatic */
    UINT dptLineWidth;         /* eighths of a point, 0-255 (one byte) */
    UINT dptSpace;             /* points between the border and the text, 0-31 */
    LONG fShadow;              /* bit 0: the border has a shadow */
    LONG fFrame;               /* bit 0: Word's frame flag */
} TxioBorder;

/* A shading, kept as Word's 10-byte SHD. With ipat txiopatAutomatic (0, Word's "clear") the background colour
 * shows; txiopatSolid fills with the foreground colour: give a plain coloured background as crBack with pattern 0.
 * Where the older 2-byte form is saved beside it, that holds Word's nearest of its 16 colours for each colour. */
typedef struct TxioShading {
    UINT crFore;      /* COLORREF 0x00BBGGRR of the pattern; 0xFF000000 is automatic */
    UINT crBack;      /* COLORREF 0x00BBGGRR of the background; 0xFF000000 is automatic */
    TxioPatType ipat; /* Word's shading pattern, 16 bits */
} TxioShading;

/* A symbol character: the font index in the low 16 bits of opval, the character in the high 16 bits. */
typedef union TxioSymbol {
    UINT opval;
    struct {
        USHORT ftcSym;
        USHORT xchSym;
    } oprand;
} TxioSymbol;

/* East Asian layout of a run (TxioSpanFormat::put_AsianLoyout): type is kept in one byte, brackets and compress in
 * four bits each. */
typedef struct TxioAsianLayout {
    INT type;         /* TxioAsianLayoutType */
    INT brackets;     /* TwoinoneBracketsType */
    INT compress;     /* HorzvertCompressType */
    UINT lFELayoutID; /* Word's id of the layout, saved as given; read back as 0 */
} TxioAsianLayout;

/* Line spacing: with fMultLinespace 0, dyaLine is in twips, at least that much when positive and exactly that
 * much when negative; with fMultLinespace 1, dyaLine is in 240ths of a line (240 single, 360 one and a half). */
typedef struct {
    SHORT dyaLine;
    SHORT fMultLinespace;
} TxioLineSpacing;

typedef struct tagTxioTabStop {
    LONG tabPosition;          /* twips, 16 bits */
    TxioTabAlignment tabAlign; /* three bits */
    TxioTabLeader tabLeader;   /* three bits */
} tagTxioTabStop;

/* What a paragraph frame's position counts from (TxioParagraphFormat::put_RelativePosition), saved in one byte:
 * fBrLnAbove in bit 0, fBrLnBelow in bit 1, pcVert and pcHorz in two bits each. */
typedef struct tagPositionCode {
    LONG fBrLnAbove;
    LONG fBrLnBelow;
    enumTxioRelativeVerticalPosition pcVert;
    enumTxioRelativeHorizontalPosition pcHorz;
} tagPositionCode;

typedef struct tagDropCapSpecifier {
    enumTxioDropCapType fdct; /* three bits */
    LONG lines;               /* lines the capital drops, 0-31 */
} tagDropCapSpecifier;

/* Manuscript (grid paper) settings of a section, packed on byte boundaries: 19 bytes, saved as given in the
 * library's private section modifier (which other readers skip) and read back as they were written. */
#pragma pack(push, 1)
typedef struct TxioOperandManuscript {
    USHORT Width;
    USHORT Height;
    BYTE Orientation; /* TxioManuscriptOrientation */
    USHORT CharsLine;
    USHORT LinesPage;
    USHORT GirdLineType; /* TxioManuscriptGridLineType */
    UINT GirdLineColor;
    UINT ChineseLayout;
} TxioOperandManuscript;
#pragma pack(pop)

/* Word's page border options of a section (which pages, in front of or behind the text, measured from the text
 * or the page edge), 16 bits; the read-only view reads their low byte. */
typedef struct TxiotagSpgbProp {
    USHORT spData;
} TxiotagSpgbProp;

/* One diagonal line of a cell (a slash header): from and to are two points on the cell's outline, in the scale
 * of the eight slash-header patterns (TxioCellFormat::put_SlashHeaderStyle, whose lines run between 2500, 5000,
 * 7500, 12500, 15000 and 17500), each kept in 16 bits. */
typedef struct {
    UINT from;
    UINT to;
    TxioBorder brc; /* the line */
} TxioDiagonal;

/* A border in the four-byte form beside its colour; no method takes it. The union holds an unnamed record:
 * standard C11, and an extension in C++ that GCC and Clang accept; it is marked as one so that a host's -Wpedantic
 * build stays quiet. */
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wnested-anon-types"
#pragma clang diagnostic ignored "-Wgnu-anonymous-struct"
#endif
#if defined(__GNUC__)
#define TXIO_UNNAMED_RECORD __extension__
#else
#define TXIO_UNNAMED_RECORD
#endif
typedef struct TxioBRCEX {
    UINT crFore;
    union {
        TXIO_UNNAMED_RECORD struct {
            BYTE dptLineWidth;
            BYTE brcType;
            BYTE brcData;
            BYTE rservered2;
        };
        UINT brcexValue;
    };
} TxioBRCEX;
#undef TXIO_UNNAMED_RECORD
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

/* The attributes of a protected range (TxioDocument::NewProtRange): each is saved as true when not 0. */
typedef struct {
    LONG readonly; /* the range may not be edited */
    LONG hiden;    /* the range is hidden */
    LONG unprint;  /* the range is not printed */
} TxioProtrangeAttr;

/* The PANOSE classification of a font, one byte each. */
typedef struct QzoPanose {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} QzoPanose;

/* A font's signature: bits of the Unicode ranges (fsUsb) and of the code pages (fsCsb) it covers. */
typedef struct QzoFontSignature {
    UINT fsUsb[4];
    UINT fsCsb[2];
} QzoFontSignature;

/* One font of the font table, as TxioFonts::get_Font fills it. */
typedef struct TxioFont {
    WCHAR Name[512];      /* zero-terminated UTF-16 */
    WCHAR altername[512]; /* zero-terminated UTF-16; empty for none */
    BYTE family;          /* Word's font family, 0-7 */
    BYTE Charset;         /* the Windows character set: 0 ANSI, 134 GB2312 */
    BYTE fTrueType;       /* 1 for a TrueType font */
    BYTE reserved;        /* 0 */
    QzoPanose panose;
    QzoFontSignature signature;
} TxioFont;

/* Where a floating shape stands on the page (DgioShape::put_TxClientAnchor): its rectangle in twips from what xRel
 * and yRel name, and how the text wraps around it. */
typedef struct TxioShapeAnchor {
    LONG xaLeft;
    LONG yaTop;
    LONG xaRight;
    LONG yaBottom;
    DgioPOSRELH xRel;      /* two bits in the file */
    DgioPOSRELV yRel;      /* two bits in the file */
    TxioWrapMode wrapMode; /* four bits in the file */
    TxioWrapType wrapType; /* four bits in the file */
    LONG fAnchorLock;      /* bit 0: the anchor is locked to its paragraph */
} TxioShapeAnchor;

#ifdef __cplusplus
static_assert(sizeof(TxioRange) == 8, "TxioRange layout");
static_assert(sizeof(TxioDate) == 32, "TxioDate layout");
static_assert(sizeof(TxioBorder) == 24, "TxioBorder layout");
static_assert(sizeof(TxioShading) == 12, "TxioShading layout");
static_assert(sizeof(TxioSymbol) == 4, "TxioSymbol layout");
static_assert(sizeof(TxioAsianLayout) == 16, "TxioAsianLayout layout");
static_assert(sizeof(TxioLineSpacing) == 4, "TxioLineSpacing layout");
static_assert(sizeof(tagTxioTabStop) == 12, "tagTxioTabStop layout");
static_assert(sizeof(tagPositionCode) == 16, "tagPositionCode layout");
static_assert(sizeof(tagDropCapSpecifier) == 8, "tagDropCapSpecifier layout");
static_assert(sizeof(TxioOperandManuscript) == 19, "TxioOperandManuscript is packed");
static_assert(offsetof(TxioOperandManuscript, GirdLineColor) == 11, "TxioOperandManuscript layout");
static_assert(sizeof(TxiotagSpgbProp) == 2, "TxiotagSpgbProp layout");
static_assert(sizeof(TxioDiagonal) == 32, "TxioDiagonal layout");
static_assert(sizeof(TxioBRCEX) == 8, "TxioBRCEX layout");
static_assert(sizeof(TxioProtrangeAttr) == 12, "TxioProtrangeAttr layout");
static_assert(sizeof(QzoPanose) == 10, "QzoPanose layout");
static_assert(sizeof(QzoFontSignature) == 24, "QzoFontSignature layout");
static_assert(sizeof(TxioFont) == 2088, "TxioFont layout");
static_assert(offsetof(TxioFont, panose) == 2052, "TxioFont layout");
static_assert(offsetof(TxioFont, signature) == 2064, "TxioFont layout");
static_assert(sizeof(TxioShapeAnchor) == 36, "TxioShapeAnchor layout");
static_assert(sizeof(TxioSubDocumentType) == 4, "enumerations are 32-bit");
#endif

#endif
