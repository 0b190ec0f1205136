// Table positions of the drawing interfaces' methods. A host compiled on its own calls through these
// positions, so each interface's first and last method and samples in between are pinned here.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "txioapi/dgio_interfaces.h"

namespace {

// Under the Itanium C++ ABI a pointer to a virtual member function holds 1 + the byte offset of the
// method's entry in the table.
template <class C, class F>
std::size_t SlotOf(F C::*method) {
    struct Rep {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } rep;
    static_assert(sizeof method == sizeof rep, "Itanium member-function pointer");
    std::memcpy(&rep, &method, sizeof rep);
    EXPECT_EQ(rep.ptr % sizeof(void*), 1u) << "not a virtual method";
    return (rep.ptr - 1) / sizeof(void*);
}

struct SlotCase {
    const char* name;
    std::size_t actual;
    std::size_t expected;
};

void ExpectSlots(const SlotCase* cases, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(cases[i].actual, cases[i].expected) << cases[i].name;
}

#define SLOT(I, M, N) \
    SlotCase { #I "::" #M, SlotOf(&I::M), N }

// Interfaces carry nothing but their table pointer and have no destructor slot of their own.
template <class I>
constexpr bool IsPlainInterface() {
    return std::is_polymorphic_v<I> && std::is_abstract_v<I> && !std::has_virtual_destructor_v<I> &&
           sizeof(I) == sizeof(void*);
}
static_assert(IsPlainInterface<DgioFactory>());
static_assert(IsPlainInterface<DgioShapeFormat>());
static_assert(IsPlainInterface<DgioShapeFormatRo>());
static_assert(IsPlainInterface<DgioBlip>());
static_assert(IsPlainInterface<DgioPathParser>());
static_assert(IsPlainInterface<DgioPathUnParser>());
static_assert(IsPlainInterface<DgioBlipStore>());
static_assert(IsPlainInterface<DgioShape>());
static_assert(IsPlainInterface<DgioShapeEx>());

// Bases: the factory and the lock buffer stand on IUnknown alone, DgioShapeEx on DgioShape, the rest on DgioBase.
static_assert(std::is_base_of_v<IUnknown, DgioFactory> && !std::is_base_of_v<DgioBase, DgioFactory>);
static_assert(std::is_base_of_v<DgioBase, DgioShapeFormat> && std::is_base_of_v<DgioBase, DgioShapeFormatRo>);
static_assert(std::is_base_of_v<DgioBase, DgioBlip> && std::is_base_of_v<DgioBase, DgioBlipStore>);
static_assert(std::is_base_of_v<DgioBase, DgioPathParser> && std::is_base_of_v<DgioBase, DgioPathUnParser>);
static_assert(std::is_base_of_v<DgioShape, DgioShapeEx>);

// Methods that give their value directly instead of an HRESULT.
static_assert(std::is_same_v<decltype(&DgioShape::get_Document), void* (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioShape::IsBackgroundShape), LONG (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioShape::IsChildShape), LONG (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioShape::Good), LONG (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioShape::HasTextBox), LONG (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioShape::GetTextBoxTextStart), LONG (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioShape::HasPrevShape), LONG (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioShape::HasNextShape), LONG (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioShape::IsGroupShape), LONG (DgioShape::*)()>);
static_assert(std::is_same_v<decltype(&DgioBlipStore::get_count), LONG (DgioBlipStore::*)()>);
static_assert(std::is_same_v<decltype(&DgioBlip::Good), LONG (DgioBlip::*)()>);
#ifndef TXIO_INPROC_SERVER
static_assert(std::is_same_v<decltype(&DgioBlip::get_blipId), LONG (DgioBlip::*)()>);
static_assert(std::is_same_v<decltype(&DgioBlip::get_blipType), DgioBlipType (DgioBlip::*)()>);
static_assert(std::is_same_v<decltype(&DgioBlip::get_GUID), GUID (DgioBlip::*)()>);
#endif

// Records and handles pass by value where the methods take them so (a C host passes the same).
static_assert(std::is_same_v<decltype(&DgioShape::put_ChildAnchor), HRESULT (DgioShape::*)(RECT)>);
static_assert(std::is_same_v<decltype(&DgioFactory::CreateLBFromStream),
                             HRESULT (DgioFactory::*)(DgioLockBuffer**, IStream*, ULARGE_INTEGER, UINT)>);
static_assert(
    std::is_same_v<decltype(&DgioShapeFormat::put_pConnectionSites), HRESULT (DgioShapeFormat::*)(POINT*, UINT)>);

TEST(DgioSlots, FactoryPathAndBlipInterfaces) {
    const SlotCase cases[] = {
        SLOT(DgioFactory, QueryInterface, 0),
        SLOT(DgioFactory, Release, 2),
        SLOT(DgioFactory, CreateLBFromStream, 3),
        SLOT(DgioFactory, CreateLBFromBuffer, 5),
        SLOT(DgioFactory, get_DgioPathParser, 8),
        SLOT(DgioLockBuffer, Lock, 3),
        SLOT(DgioLockBuffer, Unlock, 4),
        SLOT(DgioPathParser, get_Factory, 3),
        SLOT(DgioPathParser, Parse, 4),
        SLOT(DgioPathParser, get_SegmentInfo, 5),
        SLOT(DgioPathParser, get_Vertices, 6),
        SLOT(DgioPathUnParser, UnParse, 4),
        SLOT(DgioPathUnParser, get_Path, 5),
        SLOT(DgioBlipStore, NewBlip, 4),
        SLOT(DgioBlipStore, NewBlipFromFile, 6),
        SLOT(DgioBlipStore, get_count, 8),
        SLOT(DgioBlipStore, get_Item, 10),
#ifndef TXIO_INPROC_SERVER
        SLOT(DgioBlip, get_blipId, 4),
        SLOT(DgioBlip, get_blipBits, 6),
        SLOT(DgioBlip, Good, 8),
#else
        SLOT(DgioBlip, get_blipBits, 4),          SLOT(DgioBlip, Good, 5),
#endif
    };
    ExpectSlots(cases, std::size(cases));
}

TEST(DgioSlots, ShapeAndShapeEx) {
    const SlotCase cases[] = {
        SLOT(DgioShape, get_Factory, 3),
        SLOT(DgioShape, get_Id, 4),
        SLOT(DgioShape, put_Rule, 8),
        SLOT(DgioShape, get_ShapeType, 12),
        SLOT(DgioShape, get_Document, 15),
        SLOT(DgioShape, put_format, 17),
        SLOT(DgioShape, Good, 19),
        SLOT(DgioShape, put_TxClientAnchor, 22),
        SLOT(DgioShape, put_NextShape, 27),
        SLOT(DgioShape, NewShape, 30),
        SLOT(DgioShape, get_AtChildShape, 33),
        SLOT(DgioShape, get_format, 39),
        SLOT(DgioShape, get_TxClientAnchor, 42),
        SLOT(DgioShape, get_ShapeSubDocType, 48),
        SLOT(DgioShape, get_OriginalHeight, 50),
        SLOT(DgioShapeEx, get_OriginalHeight, 50),
        SLOT(DgioShapeEx, get_cp, 51),
    };
    ExpectSlots(cases, std::size(cases));
}

TEST(DgioSlots, ShapeFormatSetters) {
    const SlotCase cases[] = {
        SLOT(DgioShapeFormat, get_Factory, 3),
        SLOT(DgioShapeFormat, Clear, 4),
        SLOT(DgioShapeFormat, put_Rotation, 5),
        SLOT(DgioShapeFormat, put_fLockAspectRatio, 7),
        SLOT(DgioShapeFormat, put_dxTextLeft, 15),
        SLOT(DgioShapeFormat, put_WrapText, 19),
        SLOT(DgioShapeFormat, put_gtextUNICODE, 29),
        SLOT(DgioShapeFormat, put_gtextFStrikethrough, 50),
        SLOT(DgioShapeFormat, put_cropFromTop, 51),
        SLOT(DgioShapeFormat, put_pib, 55),
        SLOT(DgioShapeFormat, put_pictureDblCrMod, 62),
        SLOT(DgioShapeFormat, put_geoLeft, 72),
        SLOT(DgioShapeFormat, put_pVerticies, 77),
        SLOT(DgioShapeFormat, put_pSegmentInfo, 78),
        SLOT(DgioShapeFormat, put_pConnectionSites, 89),
        SLOT(DgioShapeFormat, put_fillType, 99),
        SLOT(DgioShapeFormat, put_fillShadeType, 126),
        SLOT(DgioShapeFormat, put_fRecolorFillAsPicture, 127),
        SLOT(DgioShapeFormat, put_lineColor, 134),
        SLOT(DgioShapeFormat, put_lineStyle, 146),
        SLOT(DgioShapeFormat, put_shadowColor, 160),
        SLOT(DgioShapeFormat, put_perspectiveType, 179),
        SLOT(DgioShapeFormat, put_c3DSpecularAmt, 192),
        SLOT(DgioShapeFormat, put_c3DYRotationAngle, 204),
        SLOT(DgioShapeFormat, put_fc3DFillHarsh, 235),
        SLOT(DgioShapeFormat, put_cxstyle, 236),
        SLOT(DgioShapeFormat, put_spcot, 245),
        SLOT(DgioShapeFormat, put_wzName, 258),
        SLOT(DgioShapeFormat, put_dxWrapDistLeft, 260),
        SLOT(DgioShapeFormat, put_posh, 266),
        SLOT(DgioShapeFormat, put_posrelv, 269),
        SLOT(DgioShapeFormat, put_borderTopColor, 270),
        SLOT(DgioShapeFormat, put_fLayoutInCell, 274),
        SLOT(DgioShapeFormat, put_fPrint, 285),
        SLOT(DgioShapeFormat, put_fFakeMaster, 286),
        SLOT(DgioShapeFormat, put_fPseudoInline, 288),
        SLOT(DgioShapeFormat, put_fInitiator, 289),
        SLOT(DgioShapeFormat, put_fTextRotate, 290),
#ifndef TXIO_INPROC_SERVER
        SLOT(DgioShapeFormat, put_fLtoRTtoB0E90WTextFlow, 291),
        SLOT(DgioShapeFormat, put_wrapPolygonVertices, 292),
#endif
    };
    ExpectSlots(cases, std::size(cases));
}

TEST(DgioSlots, ShapeFormatRoGetters) {
    const SlotCase cases[] = {
        SLOT(DgioShapeFormatRo, get_Factory, 3),
        SLOT(DgioShapeFormatRo, get_Rotation, 4),
        SLOT(DgioShapeFormatRo, get_dxTextLeft, 14),
        SLOT(DgioShapeFormatRo, get_pVerticies, 76),
        SLOT(DgioShapeFormatRo, get_pSegmentInfos, 77),
        SLOT(DgioShapeFormatRo, get_pConnectionSites, 88),
        SLOT(DgioShapeFormatRo, get_fillBlip, 104),
        SLOT(DgioShapeFormatRo, get_lineWidth, 143),
        SLOT(DgioShapeFormatRo, get_c3DFillIntensity, 229),
        SLOT(DgioShapeFormatRo, get_wzTooltip, 264),
        SLOT(DgioShapeFormatRo, get_posrelh, 266),
        SLOT(DgioShapeFormatRo, get_borderTopColor, 269),
        SLOT(DgioShapeFormatRo, get_fIsBullet, 274),
        SLOT(DgioShapeFormatRo, get_fAllowOverlap, 275),
        SLOT(DgioShapeFormatRo, get_fPseudoInline, 287),
        SLOT(DgioShapeFormatRo, get_fInitiator, 288),
        SLOT(DgioShapeFormatRo, get_fTextRotate, 289),
#ifndef TXIO_INPROC_SERVER
        SLOT(DgioShapeFormatRo, get_fHorizontalLine, 290),
        SLOT(DgioShapeFormatRo, get_horzLineCXWidthRel, 291),
        SLOT(DgioShapeFormatRo, get_horzLineCXWidth, 292),
        SLOT(DgioShapeFormatRo, get_horzLineCYHeight, 293),
        SLOT(DgioShapeFormatRo, get_horiLineAlignCenter, 294),
        SLOT(DgioShapeFormatRo, get_fLtoRTtoB0E90WTextFlow, 295),
        SLOT(DgioShapeFormatRo, get_wrapPolygonVertices, 296),
#endif
    };
    ExpectSlots(cases, std::size(cases));
}

// The read-only view lists its getters in the setters' order: with Clear before the setters and no Clear in
// the view, each getter sits one slot before its setter.
TEST(DgioSlots, GettersFollowSetterOrder) {
    const SlotCase cases[] = {
        SlotCase{"Rotation", SlotOf(&DgioShapeFormatRo::get_Rotation), SlotOf(&DgioShapeFormat::put_Rotation) - 1},
        SlotCase{"gtextFont", SlotOf(&DgioShapeFormatRo::get_gtextFont), SlotOf(&DgioShapeFormat::put_gtextFont) - 1},
        SlotCase{"pSegmentInfo", SlotOf(&DgioShapeFormatRo::get_pSegmentInfos),
                 SlotOf(&DgioShapeFormat::put_pSegmentInfo) - 1},
        SlotCase{"fHitTestLine", SlotOf(&DgioShapeFormatRo::get_fHitTestLine),
                 SlotOf(&DgioShapeFormat::put_fHitTestLine) - 1},
        SlotCase{"c3DSkewAngle", SlotOf(&DgioShapeFormatRo::get_c3DSkewAngle),
                 SlotOf(&DgioShapeFormat::put_c3DSkewAngle) - 1},
        SlotCase{"lidRegroup", SlotOf(&DgioShapeFormatRo::get_lidRegroup),
                 SlotOf(&DgioShapeFormat::put_lidRegroup) - 1},
        SlotCase{"fScriptAnchor", SlotOf(&DgioShapeFormatRo::get_fScriptAnchor),
                 SlotOf(&DgioShapeFormat::put_fScriptAnchor) - 1},
        SlotCase{"fTextRotate", SlotOf(&DgioShapeFormatRo::get_fTextRotate),
                 SlotOf(&DgioShapeFormat::put_fTextRotate) - 1},
    };
    ExpectSlots(cases, std::size(cases));
}

}  // namespace
