/* Records and enumerations of the drawing side of TxioApiLib.
 *
 * Every enumeration is a 32-bit signed type named by its typedef name; constants that share a value are
 * aliases. Nothing here depends on the document side, so the document headers may include this one.
 * This header is valid C and C++. */
#ifndef TXIOAPI_DGIO_TYPES_H
#define TXIOAPI_DGIO_TYPES_H

#include "txioapi/win/types.h"
#include "txioapi/win/storage.h"

/* A 32-bit signed enumeration named by its typedef: fixed underlying type in C++, int in C. */
#ifndef TXIO_ENUM
#ifdef __cplusplus
#define TXIO_ENUM(name) typedef enum name : int32_t
#else
#define TXIO_ENUM(name) typedef enum name
#endif
#endif

/* Windows point and rectangle, in their published layouts. DgioShape takes a RECT as a child anchor and as a
 * group's coordinate system (in that group's coordinates), DgioShapeFormat::put_pConnectionSites POINTs in the
 * shape's geometry coordinates. */
#ifndef TXIOAPI_WIN_POINT_RECT_DEFINED
#define TXIOAPI_WIN_POINT_RECT_DEFINED
typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;
#endif

/* The Windows records of the structured-storage interfaces under the names the type library gives them:
 * aliases of the platform types, so that either name may be used. */
typedef LARGE_INTEGER _LARGE_INTEGER;
typedef ULARGE_INTEGER _ULARGE_INTEGER;
typedef FILETIME _FILETIME;
typedef STATSTG tagSTATSTG;
typedef struct tagPOINT tagPOINT;
typedef struct tagRECT tagRECT;

/* An exclusion list of element names as it travels between processes: ulCntStr strings, zero-terminated and
 * packed one after the other in rgString, ulCntChar units in all (the array runs past its declared length). */
typedef struct tagRemSNB {
    ULONG ulCntStr;
    ULONG ulCntChar;
    OLECHAR rgString[1];
} tagRemSNB;
typedef tagRemSNB* wireSNB;

/* ---- Records ---- */

/* An OfficeArt connector rule (DgioShape::put_Rule), written as given: connector spidC joins shape spidA at
 * its connection site cptiA to shape spidB at site cptiB. ruid is the rule's own id, the shape ids those of
 * DgioShape::get_Id, the sites indexes of each shape's connection sites. */
typedef struct _TxipFConnectorRule {
    UINT ruid;
    UINT spidA;
    UINT spidB;
    UINT spidC;
    UINT cptiA;
    UINT cptiB;
} _TxipFConnectorRule;

/* Counted arrays passed to and from the shape formats and the path parser: count elements from array. Passed
 * to a setter, the elements belong to the caller and are copied; handed out by a getter, they lie in the
 * library's own storage and stay valid as that getter says. */
typedef struct DgioPointArray {
    UINT count;
    POINT* array;
} DgioPointArray;

/* A point of a path, in the shape's geometry coordinates, or of a wrap polygon. */
typedef struct PointInt32 {
    INT x;
    INT y;
} PointInt32;

typedef struct PointInt32Array {
    UINT count;
    PointInt32* array;
} PointInt32Array;

/* Path segment entries, (code << 8) | count, as DgioPathParser makes them. */
typedef struct SegmentInfoArray {
    UINT count;
    USHORT* array;
} SegmentInfoArray;

/* No method takes it. */
typedef struct Int32Array {
    UINT count;
    INT* array;
} Int32Array;

/* ---- Enumerations ---- */

/* clang-format off */
/* The OfficeArt enumerations of the shape properties, with OfficeArt's numbers: the DgioShapeFormat setters
 * of the types below take them, and store the number as given. */

TXIO_ENUM(DgioWRAPMODE){
    dgwrapSquare = 0,
    dgwrapByPoints = 1,
    dgwrapNone = 2,
    dgwrapTopBottom = 3,
    dgwrapThrough = 4
} DgioWRAPMODE;

TXIO_ENUM(DgioANCHORTEXT){
    dganchorTop = 0,
    dganchorMiddle = 1,
    dganchorBottom = 2,
    dganchorTopCentered = 3,
    dganchorMiddleCentered = 4,
    dganchorBottomCentered = 5,
    dganchorTopBaseline = 6,
    dganchorBottomBaseline = 7,
    dganchorTopCenteredBaseline = 8,
    dganchorBottomCenteredBaseline = 9
} DgioANCHORTEXT;

TXIO_ENUM(DgioTXFLTEXTFLOW){
    dgtxflHorzN = 0,
    dgtxflTtoBA = 1,
    dgtxflBtoT = 2,
    dgtxflTtoBN = 3,
    dgtxflHorzA = 4,
    dgtxflVertN = 5
} DgioTXFLTEXTFLOW;

TXIO_ENUM(DgioCDIRFONT){
    dgcdir0 = 0,
    dgcdir90 = 1,
    dgcdir180 = 2,
    dgcdir270 = 3
} DgioCDIRFONT;

TXIO_ENUM(DgioGTEXTALIGN){
    dgalignTextStretch = 0,
    dgalignTextCenter = 1,
    dgalignTextLeft = 2,
    dgalignTextRight = 3,
    dgalignTextLetterJust = 4,
    dgalignTextWordJust = 5,
    dgalignTextInvalid = 6
} DgioGTEXTALIGN;

/* Picture kinds, the type a picture of the store is made with (DgioBlipStore). The save writes a picture's
 * bytes as the type says, and checks none of them: EMF, WMF, PICT and the types 8 to 31 as metafile records,
 * zlib-compressed where that makes them smaller (an EMF's header gives the record its bounds and size, a WMF's
 * as the platform reads it, and a placeable WMF loses its 22-byte header); JPEG, PNG, DIB, ERROR, UNKNOWN and
 * the client types from 32 as bitmap records, the bytes as given, except that a DIB beginning with a bitmap
 * file header ("BM", its bits at offset 54 or more) loses those 14 bytes, and such a DIB of 32 bits per pixel,
 * uncompressed and bottom-up with its rows within the bytes, is reduced to 24. BMP is the DIB type; TIFF and
 * GIF are the PNG type, so their bytes go out unchanged as a PNG picture. */
TXIO_ENUM(DgioBlipType){
    dgblipERROR = 0,
    dgblipUNKNOWN = 1,
    dgblipEMF = 2,
    dgblipWMF = 3,
    dgblipPICT = 4,
    dgblipJPEG = 5,
    dgblipPNG = 6,
    dgblipDIB = 7,
    dgblipFirstClient = 32,
    dgblipLastClient = 255,
    dgblipBMP = 7,
    dgblipTIFF = 6,
    dgblipGIF = 6
} DgioBlipType;

/* pibFlags, pibPrintFlags, fillBlipFlags: what the picture's name string is (the low two bits), and how the
 * picture is kept. */
TXIO_ENUM(DgioBLIPFLAGS){
    dgblipflagDefault = 0,
    dgblipflagComment = 0,
    dgblipflagFile = 1,
    dgblipflagURL = 2,
    dgblipflagType = 3,
    dgblipflagDontSave = 4,
    dgblipflagDoNotSave = 4,
    dgblipflagLinkToFile = 8
} DgioBLIPFLAGS;

TXIO_ENUM(DgioSHAPEPATH){
    dgshapeLines = 0,
    dgshapeLinesClosed = 1,
    dgshapeCurves = 2,
    dgshapeCurvesClosed = 3,
    dgshapeComplex = 4
} DgioSHAPEPATH;

TXIO_ENUM(DgioCXK){
    dgconnectionSiteNone = 0,
    dgconnectionSiteSegments = 1,
    dgconnectionSiteCustom = 2,
    dgconnectionSiteRect = 3
} DgioCXK;

TXIO_ENUM(DgioFILLTYPE){
    dgfillSolid = 0,
    dgfillPattern = 1,
    dgfillTexture = 2,
    dgfillPicture = 3,
    dgfillShade = 4,
    dgfillShadeCenter = 5,
    dgfillShadeShape = 6,
    dgfillShadeScale = 7,
    dgfillShadeTitle = 8,
    dgfillBackground = 9
} DgioFILLTYPE;

/* fillDztype, lineFillDztype: the unit of fillWidth and fillHeight, lineFillWidth and lineFillHeight. */
TXIO_ENUM(DgioDZTYPE){
    dgdztypeMin = 0,
    dgdztypeDefault = 0,
    dgdztypeA = 1,
    dgdztypeV = 2,
    dgdztypeShape = 3,
    dgdztypeFixedAspect = 4,
    dgdztypeAFixed = 5,
    dgdztypeVFixed = 6,
    dgdztypeShapeFixed = 7,
    dgdztypeFixedAspectEnlarge = 8,
    dgdztypeAFixedBig = 9,
    dgdztypeVFixedBig = 10,
    dgdztypeShapeFixedBig = 11,
    dgdztypeMax = 11
} DgioDZTYPE;

/* fillShadeType: flags, with a parameter in the high 16 bits. */
TXIO_ENUM(DgioFILLSHADETYPE){
    dgshadeNone = 0,
    dgshadeGamma = 1,
    dgshadeSigma = 2,
    dgshadeBand = 4,
    dgshadeOneColor = 8,
    dgshadeParameterShift = 16,
    dgshadeParameterMask = -65536, /* 0xFFFF0000 */
    dgshadeDefault = 0x40000003
} DgioFILLSHADETYPE;

TXIO_ENUM(DgioLINETYPE){
    dglineSolidType = 0,
    dglinePattern = 1,
    dglineTexture = 2,
    dglinePicture = 3
} DgioLINETYPE;

TXIO_ENUM(DgioLINESTYLE){
    dglineSimple = 0,
    dglineDouble = 1,
    dglineThickThin = 2,
    dglineThinThick = 3,
    dglineTriple = 4
} DgioLINESTYLE;

TXIO_ENUM(DgioLINEDASHING){
    dglineSolid = 0,
    dglineDashSys = 1,
    dglineDotSys = 2,
    dglineDashDotSys = 3,
    dglineDashDotDotSys = 4,
    dglineDotGEL = 5,
    dglineDashGEL = 6,
    dglineLongDashGEL = 7,
    dglineDashDotGEL = 8,
    dglineLongDashDotGEL = 9,
    dglineLongDashDotDotGEL = 10
} DgioLINEDASHING;

TXIO_ENUM(DgioLINEEND){
    dglineNoEnd = 0,
    dglineArrowEnd = 1,
    dglineArrowStealthEnd = 2,
    dglineArrowDiamondEnd = 3,
    dglineArrowOvalEnd = 4,
    dglineArrowOpenEnd = 5
} DgioLINEEND;

TXIO_ENUM(DgioLINEENDWIDTH){
    dglineNarrowArrow = 0,
    dglineMediumWidthArrow = 1,
    dglineWideArrow = 2
} DgioLINEENDWIDTH;

TXIO_ENUM(DgioLINEENDLENGTH){
    dglineShortArrow = 0,
    dglineMediumLenArrow = 1,
    dglineLongArrow = 2
} DgioLINEENDLENGTH;

TXIO_ENUM(DgioLINEJOIN){
    dglineJoinBevel = 0,
    dglineJoinMiter = 1,
    dglineJoinRound = 2
} DgioLINEJOIN;

TXIO_ENUM(DgioLINEENDCAPSTYLE){
    dglineEndCapRound = 0,
    dglineEndCapSquare = 1,
    dglineEndCapFlat = 2
} DgioLINEENDCAPSTYLE;

/* perspectiveType: what the perspective transform is relative to. */
TXIO_ENUM(DgioPERSPECTIVETYPE){
    dgxformAbsolute = 0,
    dgxformShape = 1,
    dgxformDrawing = 2
} DgioPERSPECTIVETYPE;

TXIO_ENUM(DgioCXSTYLE){
    dgcxstyleStraight = 0,
    dgcxstyleBent = 1,
    dgcxstyleCurved = 2,
    dgcxstyleNone = 3
} DgioCXSTYLE;

/* bWMode, bWModePureBW, bWModeBW: how the shape renders in black and white. */
TXIO_ENUM(DgioBWMODE){
    dgbwColor = 0,
    dgbwAutomatic = 1,
    dgbwGrayScale = 2,
    dgbwLightGrayScale = 3,
    dgbwInverseGray = 4,
    dgbwGrayOutline = 5,
    dgbwBlackTextLine = 6,
    dgbwHighContrast = 7,
    dgbwBlack = 8,
    dgbwWhite = 9,
    dgbwDontShow = 10,
    dgbwNumModes = 11
} DgioBWMODE;

TXIO_ENUM(DgioSPCOT){
    dgspcotRightAngle = 1,
    dgspcotOneSegment = 2,
    dgspcotTwoSegment = 3,
    dgspcotThreeSegment = 4
} DgioSPCOT;

TXIO_ENUM(DgioSPCOA){
    dgspcoaAny = 0,
    dgspcoa30 = 1,
    dgspcoa45 = 2,
    dgspcoa60 = 3,
    dgspcoa90 = 4,
    dgspcoa0 = 5
} DgioSPCOA;

TXIO_ENUM(DgioSPCOD){
    dgspcodTop = 0,
    dgspcodCenter = 1,
    dgspcodBottom = 2,
    dgspcodSpecified = 3
} DgioSPCOD;

/* posh, posv: the shape's alignment in the frame that posrelh and posrelv name (none: at its anchor's
 * offset). posrelh and posrelv, and a TxioShapeAnchor's xRel and yRel, name the frame. */
TXIO_ENUM(DgioPOSH){
    dgposhNone = 0,
    dgposhLeft = 1,
    dgposhCenter = 2,
    dgposhRight = 3,
    dgposhInside = 4,
    dgposhOutside = 5
} DgioPOSH;

TXIO_ENUM(DgioPOSRELH){
    dgposrelhMargin = 0,
    dgposrelhPage = 1,
    dgposrelhColumn = 2,
    dgposrelhCharacter = 3
} DgioPOSRELH;

TXIO_ENUM(DgioPOSV){
    dgposvNone = 0,
    dgposvTop = 1,
    dgposvCenter = 2,
    dgposvBottom = 3,
    dgposvInside = 4,
    dgposvOutside = 5
} DgioPOSV;

TXIO_ENUM(DgioPOSRELV){
    dgposrelvMargin = 0,
    dgposrelvPage = 1,
    dgposrelvParagraph = 2,
    dgposrelvLine = 3
} DgioPOSRELV;

/* The OfficeArt preset shape types, with their OfficeArt numbers (DgioShape::put_ShapeType). */
TXIO_ENUM(DgioShapeType){
    dgiosptNotPrimitive = 0,
    dgiosptRectangle = 1,
    dgiosptRoundRectangle = 2,
    dgiosptEllipse = 3,
    dgiosptDiamond = 4,
    dgiosptIsocelesTriangle = 5,
    dgiosptRightTriangle = 6,
    dgiosptParallelogram = 7,
    dgiosptTrapezoid = 8,
    dgiosptHexagon = 9,
    dgiosptOctagon = 10,
    dgiosptPlus = 11,
    dgiosptStar = 12,
    dgiosptArrow = 13,
    dgiosptThickArrow = 14,
    dgiosptHomePlate = 15,
    dgiosptCube = 16,
    dgiosptBalloon = 17,
    dgiosptSeal = 18,
    dgiosptArc = 19,
    dgiosptLine = 20,
    dgiosptPlaque = 21,
    dgiosptCan = 22,
    dgiosptDonut = 23,
    dgiosptTextSimple = 24,
    dgiosptTextOctagon = 25,
    dgiosptTextHexagon = 26,
    dgiosptTextCurve = 27,
    dgiosptTextWave = 28,
    dgiosptTextRing = 29,
    dgiosptTextOnCurve = 30,
    dgiosptTextOnRing = 31,
    dgiosptStraightConnector1 = 32,
    dgiosptBentConnector2 = 33,
    dgiosptBentConnector3 = 34,
    dgiosptBentConnector4 = 35,
    dgiosptBentConnector5 = 36,
    dgiosptCurvedConnector2 = 37,
    dgiosptCurvedConnector3 = 38,
    dgiosptCurvedConnector4 = 39,
    dgiosptCurvedConnector5 = 40,
    dgiosptCallout1 = 41,
    dgiosptCallout2 = 42,
    dgiosptCallout3 = 43,
    dgiosptAccentCallout1 = 44,
    dgiosptAccentCallout2 = 45,
    dgiosptAccentCallout3 = 46,
    dgiosptBorderCallout1 = 47,
    dgiosptBorderCallout2 = 48,
    dgiosptBorderCallout3 = 49,
    dgiosptAccentBorderCallout1 = 50,
    dgiosptAccentBorderCallout2 = 51,
    dgiosptAccentBorderCallout3 = 52,
    dgiosptRibbon = 53,
    dgiosptRibbon2 = 54,
    dgiosptChevron = 55,
    dgiosptPentagon = 56,
    dgiosptNoSmoking = 57,
    dgiosptSeal8 = 58,
    dgiosptSeal16 = 59,
    dgiosptSeal32 = 60,
    dgiosptWedgeRectCallout = 61,
    dgiosptWedgeRRectCallout = 62,
    dgiosptWedgeEllipseCallout = 63,
    dgiosptWave = 64,
    dgiosptFoldedCorner = 65,
    dgiosptLeftArrow = 66,
    dgiosptDownArrow = 67,
    dgiosptUpArrow = 68,
    dgiosptLeftRightArrow = 69,
    dgiosptUpDownArrow = 70,
    dgiosptIrregularSeal1 = 71,
    dgiosptIrregularSeal2 = 72,
    dgiosptLightningBolt = 73,
    dgiosptHeart = 74,
    dgiosptPictureFrame = 75,
    dgiosptQuadArrow = 76,
    dgiosptLeftArrowCallout = 77,
    dgiosptRightArrowCallout = 78,
    dgiosptUpArrowCallout = 79,
    dgiosptDownArrowCallout = 80,
    dgiosptLeftRightArrowCallout = 81,
    dgiosptUpDownArrowCallout = 82,
    dgiosptQuadArrowCallout = 83,
    dgiosptBevel = 84,
    dgiosptLeftBracket = 85,
    dgiosptRightBracket = 86,
    dgiosptLeftBrace = 87,
    dgiosptRightBrace = 88,
    dgiosptLeftUpArrow = 89,
    dgiosptBentUpArrow = 90,
    dgiosptBentArrow = 91,
    dgiosptSeal24 = 92,
    dgiosptStripedRightArrow = 93,
    dgiosptNotchedRightArrow = 94,
    dgiosptBlockArc = 95,
    dgiosptSmileyFace = 96,
    dgiosptVerticalScroll = 97,
    dgiosptHorizontalScroll = 98,
    dgiosptCircularArrow = 99,
    dgiosptNotchedCircularArrow = 100,
    dgiosptUturnArrow = 101,
    dgiosptCurvedRightArrow = 102,
    dgiosptCurvedLeftArrow = 103,
    dgiosptCurvedUpArrow = 104,
    dgiosptCurvedDownArrow = 105,
    dgiosptCloudCallout = 106,
    dgiosptEllipseRibbon = 107,
    dgiosptEllipseRibbon2 = 108,
    dgiosptFlowChartProcess = 109,
    dgiosptFlowChartDecision = 110,
    dgiosptFlowChartInputOutput = 111,
    dgiosptFlowChartPredefinedProcess = 112,
    dgiosptFlowChartInternalStorage = 113,
    dgiosptFlowChartDocument = 114,
    dgiosptFlowChartMultidocument = 115,
    dgiosptFlowChartTerminator = 116,
    dgiosptFlowChartPreparation = 117,
    dgiosptFlowChartManualInput = 118,
    dgiosptFlowChartManualOperation = 119,
    dgiosptFlowChartConnector = 120,
    dgiosptFlowChartPunchedCard = 121,
    dgiosptFlowChartPunchedTape = 122,
    dgiosptFlowChartSummingJunction = 123,
    dgiosptFlowChartOr = 124,
    dgiosptFlowChartCollate = 125,
    dgiosptFlowChartSort = 126,
    dgiosptFlowChartExtract = 127,
    dgiosptFlowChartMerge = 128,
    dgiosptFlowChartOfflineStorage = 129,
    dgiosptFlowChartOnlineStorage = 130,
    dgiosptFlowChartMagneticTape = 131,
    dgiosptFlowChartMagneticDisk = 132,
    dgiosptFlowChartMagneticDrum = 133,
    dgiosptFlowChartDisplay = 134,
    dgiosptFlowChartDelay = 135,
    dgiosptTextPlainText = 136,
    dgiosptTextStop = 137,
    dgiosptTextTriangle = 138,
    dgiosptTextTriangleInverted = 139,
    dgiosptTextChevron = 140,
    dgiosptTextChevronInverted = 141,
    dgiosptTextRingInside = 142,
    dgiosptTextRingOutside = 143,
    dgiosptTextArchUpCurve = 144,
    dgiosptTextArchDownCurve = 145,
    dgiosptTextCircleCurve = 146,
    dgiosptTextButtonCurve = 147,
    dgiosptTextArchUpPour = 148,
    dgiosptTextArchDownPour = 149,
    dgiosptTextCirclePour = 150,
    dgiosptTextButtonPour = 151,
    dgiosptTextCurveUp = 152,
    dgiosptTextCurveDown = 153,
    dgiosptTextCascadeUp = 154,
    dgiosptTextCascadeDown = 155,
    dgiosptTextWave1 = 156,
    dgiosptTextWave2 = 157,
    dgiosptTextWave3 = 158,
    dgiosptTextWave4 = 159,
    dgiosptTextInflate = 160,
    dgiosptTextDeflate = 161,
    dgiosptTextInflateBottom = 162,
    dgiosptTextDeflateBottom = 163,
    dgiosptTextInflateTop = 164,
    dgiosptTextDeflateTop = 165,
    dgiosptTextDeflateInflate = 166,
    dgiosptTextDeflateInflateDeflate = 167,
    dgiosptTextFadeRight = 168,
    dgiosptTextFadeLeft = 169,
    dgiosptTextFadeUp = 170,
    dgiosptTextFadeDown = 171,
    dgiosptTextSlantUp = 172,
    dgiosptTextSlantDown = 173,
    dgiosptTextCanUp = 174,
    dgiosptTextCanDown = 175,
    dgiosptFlowChartAlternateProcess = 176,
    dgiosptFlowChartOffpageConnector = 177,
    dgiosptCallout90 = 178,
    dgiosptAccentCallout90 = 179,
    dgiosptBorderCallout90 = 180,
    dgiosptAccentBorderCallout90 = 181,
    dgiosptLeftRightUpArrow = 182,
    dgiosptSun = 183,
    dgiosptMoon = 184,
    dgiosptBracketPair = 185,
    dgiosptBracePair = 186,
    dgiosptSeal4 = 187,
    dgiosptDoubleWave = 188,
    dgiosptActionButtonBlank = 189,
    dgiosptActionButtonHome = 190,
    dgiosptActionButtonHelp = 191,
    dgiosptActionButtonInformation = 192,
    dgiosptActionButtonForwardNext = 193,
    dgiosptActionButtonBackPrevious = 194,
    dgiosptActionButtonEnd = 195,
    dgiosptActionButtonBeginning = 196,
    dgiosptActionButtonReturn = 197,
    dgiosptActionButtonDocument = 198,
    dgiosptActionButtonSound = 199,
    dgiosptActionButtonMovie = 200,
    dgiosptHostControl = 201,
    dgiosptTextBox = 202,
    dgiosptNil = 0x0FFF
} DgioShapeType;

/* The text direction, 3D render mode and shadow type of OfficeArt. No setter takes the first and the last;
 * c3DRenderMode takes a Dgio3DRENDERMODE value as a LONG. */
TXIO_ENUM(DgioTXDIR){
    dgtxdirLTR = 0,
    dgtxdirRTL = 1,
    dgtxdirContext = 2
} DgioTXDIR;

TXIO_ENUM(Dgio3DRENDERMODE){
    dgFullRender = 0,
    dgWireframe = 1,
    dgBoundingCube = 2
} Dgio3DRENDERMODE;

TXIO_ENUM(DgioSHADOWTYPE){
    dgshadowOffset = 0,
    dgshadowDouble = 1,
    dgshadowRich = 2,
    dgshadowShape = 3,
    dgshadowDrawing = 4,
    dgshadowEmbossOrEngrave = 5
} DgioSHADOWTYPE;

/* The compression byte of a metafile picture record, as the save writes it: deflate (zlib), or none when
 * compressing does not make the bytes smaller. No method takes it. */
TXIO_ENUM(DgioBlipCompression){
    dgcompressionDeflate = 0,
    dgcompressionNone = 254
} DgioBlipCompression;
/* clang-format on */

#ifdef __cplusplus
static_assert(sizeof(POINT) == 8 && sizeof(RECT) == 16, "Windows point and rectangle are 32-bit fields");
static_assert(sizeof(_TxipFConnectorRule) == 24, "_TxipFConnectorRule layout");
static_assert(sizeof(PointInt32) == 8, "PointInt32 layout");
static_assert(sizeof(DgioShapeType) == 4 && sizeof(DgioBlipType) == 4, "enumerations are 32-bit");
#endif

#endif
