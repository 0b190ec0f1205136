// Values of the drawing enumerations and layouts of the drawing records.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "txioapi/dgio_interfaces.h"

extern "C" size_t dgio_c_layout(int what);

namespace {

struct EnumCase {
    const char* name;
    long long actual;
    long long expected;
};
#define EV(C, V) \
    EnumCase { #C, static_cast < long long>(C), V }

// Shape types keep the OfficeArt numbers, so a sample from the whole range, including the misspelled
// published names and the last constants.
TEST(DgioTypes, ShapeTypeKeepsTheOfficeArtNumbers) {
    const EnumCase cases[] = {
        EV(dgiosptNotPrimitive, 0),
        EV(dgiosptRectangle, 1),
        EV(dgiosptIsocelesTriangle, 5),
        EV(dgiosptSeal, 18),
        EV(dgiosptTextOnRing, 31),
        EV(dgiosptStraightConnector1, 32),
        EV(dgiosptCurvedConnector5, 40),
        EV(dgiosptAccentBorderCallout3, 52),
        EV(dgiosptWedgeRRectCallout, 62),
        EV(dgiosptHeart, 74),
        EV(dgiosptPictureFrame, 75),
        EV(dgiosptSeal24, 92),
        EV(dgiosptUturnArrow, 101),
        EV(dgiosptEllipseRibbon2, 108),
        EV(dgiosptFlowChartProcess, 109),
        EV(dgiosptFlowChartMultidocument, 115),
        EV(dgiosptFlowChartDelay, 135),
        EV(dgiosptTextPlainText, 136),
        EV(dgiosptTextDeflateInflateDeflate, 167),
        EV(dgiosptTextCanDown, 175),
        EV(dgiosptFlowChartAlternateProcess, 176),
        EV(dgiosptAccentBorderCallout90, 181),
        EV(dgiosptSeal4, 187),
        EV(dgiosptActionButtonBlank, 189),
        EV(dgiosptActionButtonMovie, 200),
        EV(dgiosptHostControl, 201),
        EV(dgiosptTextBox, 202),
        EV(dgiosptNil, 4095),
    };
    for (const EnumCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(DgioTypes, EnumerationValuesAndAliases) {
    const EnumCase cases[] = {
        // Picture kinds: BMP shares DIB's value, TIFF and GIF share PNG's.
        EV(dgblipERROR, 0),
        EV(dgblipPNG, 6),
        EV(dgblipDIB, 7),
        EV(dgblipFirstClient, 32),
        EV(dgblipLastClient, 255),
        EV(dgblipBMP, 7),
        EV(dgblipTIFF, 6),
        EV(dgblipGIF, 6),
        EV(dgblipflagDefault, 0),
        EV(dgblipflagComment, 0),
        EV(dgblipflagType, 3),
        EV(dgblipflagDontSave, 4),
        EV(dgblipflagDoNotSave, 4),
        EV(dgblipflagLinkToFile, 8),
        EV(dgdztypeMin, 0),
        EV(dgdztypeDefault, 0),
        EV(dgdztypeA, 1),
        EV(dgdztypeShapeFixedBig, 11),
        EV(dgdztypeMax, 11),
        // Negative and high-bit values stay 32-bit signed.
        EV(dgshadeParameterShift, 16),
        EV(dgshadeParameterMask, -65536),
        EV(dgshadeDefault, 0x40000003),
        // Enumerations that do not start at 0, or skip values.
        EV(dgspcotRightAngle, 1),
        EV(dgspcotThreeSegment, 4),
        EV(dgcompressionDeflate, 0),
        EV(dgcompressionNone, 254),
        // Last constants of the sequential enumerations.
        EV(dgwrapThrough, 4),
        EV(dganchorBottomCenteredBaseline, 9),
        EV(dgtxflVertN, 5),
        EV(dgcdir270, 3),
        EV(dgalignTextInvalid, 6),
        EV(dgshapeComplex, 4),
        EV(dgconnectionSiteRect, 3),
        EV(dgfillBackground, 9),
        EV(dglinePicture, 3),
        EV(dglineTriple, 4),
        EV(dglineLongDashDotDotGEL, 10),
        EV(dglineArrowOpenEnd, 5),
        EV(dglineWideArrow, 2),
        EV(dglineLongArrow, 2),
        EV(dglineJoinRound, 2),
        EV(dglineEndCapFlat, 2),
        EV(dgxformDrawing, 2),
        EV(dgcxstyleNone, 3),
        EV(dgbwNumModes, 11),
        EV(dgspcoa0, 5),
        EV(dgspcodSpecified, 3),
        EV(dgposhOutside, 5),
        EV(dgposrelhCharacter, 3),
        EV(dgposvOutside, 5),
        EV(dgposrelvLine, 3),
        EV(dgtxdirContext, 2),
        EV(dgBoundingCube, 2),
        EV(dgshadowEmbossOrEngrave, 5),
        // The position relations that the shape anchors carry.
        EV(dgposrelhMargin, 0),
        EV(dgposrelhColumn, 2),
        EV(dgposrelvParagraph, 2),
    };
    for (const EnumCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

template <class E>
constexpr bool IsInt32Enum() {
    return std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, int32_t>;
}
static_assert(IsInt32Enum<DgioShapeType>() && IsInt32Enum<DgioBlipType>() && IsInt32Enum<DgioFILLSHADETYPE>());
static_assert(IsInt32Enum<DgioPOSRELH>() && IsInt32Enum<DgioPOSRELV>() && IsInt32Enum<DgioBlipCompression>());

TEST(DgioTypes, RecordLayouts) {
    EXPECT_EQ(sizeof(_TxipFConnectorRule), 24u);
    EXPECT_EQ(offsetof(_TxipFConnectorRule, cptiB), 20u);
    EXPECT_EQ(sizeof(PointInt32), 8u);
    EXPECT_EQ(offsetof(PointInt32, y), 4u);
    EXPECT_EQ(sizeof(POINT), 8u);
    EXPECT_EQ(sizeof(RECT), 16u);
    EXPECT_EQ(offsetof(RECT, bottom), 12u);
    // Counted arrays: a 32-bit count, then a pointer at its natural alignment.
    EXPECT_EQ(offsetof(DgioPointArray, array), sizeof(void*));
    EXPECT_EQ(offsetof(PointInt32Array, array), sizeof(void*));
    EXPECT_EQ(offsetof(SegmentInfoArray, array), sizeof(void*));
    EXPECT_EQ(offsetof(Int32Array, array), sizeof(void*));
    static_assert(std::is_same_v<decltype(SegmentInfoArray::array), USHORT*>);
    static_assert(std::is_same_v<decltype(Int32Array::array), INT*>);
}

// The Windows records under their type-library names are the platform records themselves.
static_assert(std::is_same_v<_LARGE_INTEGER, LARGE_INTEGER> && std::is_same_v<_ULARGE_INTEGER, ULARGE_INTEGER>);
static_assert(std::is_same_v<_FILETIME, FILETIME> && std::is_same_v<tagSTATSTG, STATSTG>);
static_assert(std::is_same_v<tagPOINT, POINT> && std::is_same_v<tagRECT, RECT>);
static_assert(std::is_same_v<wireSNB, tagRemSNB*>);

TEST(DgioTypes, WindowsRecordLayouts) {
    EXPECT_EQ(sizeof(_LARGE_INTEGER), 8u);
    EXPECT_EQ(sizeof(_FILETIME), 8u);
    EXPECT_EQ(offsetof(tagRemSNB, ulCntChar), 4u);
    EXPECT_EQ(offsetof(tagRemSNB, rgString), 8u);
    EXPECT_EQ(sizeof(tagRemSNB::rgString[0]), 2u);
}

// A C host compiled from the same headers sees the same sizes and values.
TEST(DgioTypes, CHostAgrees) {
    EXPECT_EQ(dgio_c_layout(0), sizeof(DgioShapeType));
    EXPECT_EQ(dgio_c_layout(1), sizeof(DgioFILLSHADETYPE));
    EXPECT_EQ(dgio_c_layout(2), sizeof(_TxipFConnectorRule));
    EXPECT_EQ(dgio_c_layout(3), sizeof(DgioPointArray));
    EXPECT_EQ(dgio_c_layout(4), offsetof(DgioPointArray, array));
    EXPECT_EQ(dgio_c_layout(5), sizeof(PointInt32Array));
    EXPECT_EQ(dgio_c_layout(6), sizeof(SegmentInfoArray));
    EXPECT_EQ(dgio_c_layout(7), sizeof(Int32Array));
    EXPECT_EQ(dgio_c_layout(8), sizeof(POINT));
    EXPECT_EQ(dgio_c_layout(9), sizeof(RECT));
    EXPECT_EQ(dgio_c_layout(10), static_cast<size_t>(dgiosptNil));
    EXPECT_EQ(dgio_c_layout(11), 1u);
    EXPECT_EQ(dgio_c_layout(12), static_cast<size_t>(IID_DgioShapeFormatRo.Data1));
    EXPECT_EQ(dgio_c_layout(13), offsetof(tagRemSNB, rgString));
    EXPECT_EQ(dgio_c_layout(14), sizeof(tagSTATSTG));
    EXPECT_EQ(dgio_c_layout(15), sizeof(_ULARGE_INTEGER) + sizeof(tagPOINT) + sizeof(tagRECT));
}

}  // namespace
