// The frame format: every setter's sprm bytes, with the special positions and the height rule.
#include "tests/facades/format/format_test_support.h"

namespace {

using namespace txio::test;
using F = TxioFrameFormat;

// Each case starts from an empty frame format, so the bytes given are the whole list. Operands are
// stored low byte first: width 2880 is 0x0B40 and gives 40 0B.
TEST(FrameFormat, EverySetterAppendsItsSprm) {
    // Both positions share one operand byte, the horizontal one in the top two bits and the
    // vertical one in the two below: 2 << 6 is 0x80 and 2 << 4 is 0x20, together A0.
    const auto page = static_cast<enumTxioRelativeHorizontalPosition>(2);
    const auto paragraph = static_cast<enumTxioRelativeVerticalPosition>(2);
    // Height keeps 15 bits and uses the top bit for the at-least rule, which is also the default:
    // 300 is 0x012C, or 0x812C with the bit. 0x18001 with rule 7 loses its high bits and leaves 1.
    // Horizontal positions keep -8 and -16 while -5 and -20 become 0; vertical ones keep -20 and
    // -4 while -24 becomes 0. Wrapping stores 2 for a nonzero argument and 3 for zero. A border of
    // type 0 drops its width, space and flags.
    const std::vector<SetterCase<F>> cases = {
        {"put_Width", [](F* f) { return f->put_Width(2880); }, {0x1A, 0x84, 0x40, 0x0B}},
        {"put_Height", [](F* f) { return f->put_Height(300, txioFrameAtLeast); }, {0x2B, 0x44, 0x2C, 0x81}},
        {"put_Height", [](F* f) { return f->put_Height(300, txioFrameExact); }, {0x2B, 0x44, 0x2C, 0x01}},
        {"put_Height", [](F* f) { return f->put_Height(300); }, {0x2B, 0x44, 0x2C, 0x81}},
        {"put_Height",
         [](F* f) { return f->put_Height(0x18001, static_cast<TxioFrameSizeRule>(7)); },
         {0x2B, 0x44, 0x01, 0x00}},
        {"put_HorizontalPosition", [](F* f) { return f->put_HorizontalPosition(-8); }, {0x18, 0x84, 0xF8, 0xFF}},
        {"put_HorizontalPosition", [](F* f) { return f->put_HorizontalPosition(-16); }, {0x18, 0x84, 0xF0, 0xFF}},
        {"put_HorizontalPosition", [](F* f) { return f->put_HorizontalPosition(-5); }, {0x18, 0x84, 0x00, 0x00}},
        {"put_HorizontalPosition", [](F* f) { return f->put_HorizontalPosition(-20); }, {0x18, 0x84, 0x00, 0x00}},
        {"put_HorizontalPosition", [](F* f) { return f->put_HorizontalPosition(1440); }, {0x18, 0x84, 0xA0, 0x05}},
        {"put_VerticalPosition", [](F* f) { return f->put_VerticalPosition(-20); }, {0x19, 0x84, 0xEC, 0xFF}},
        {"put_VerticalPosition", [](F* f) { return f->put_VerticalPosition(-4); }, {0x19, 0x84, 0xFC, 0xFF}},
        {"put_VerticalPosition", [](F* f) { return f->put_VerticalPosition(-24); }, {0x19, 0x84, 0x00, 0x00}},
        {"put_VerticalPosition", [](F* f) { return f->put_VerticalPosition(-999999); }, {0x19, 0x84, 0x00, 0x00}},
        {"put_VerticalPosition", [](F* f) { return f->put_VerticalPosition(720); }, {0x19, 0x84, 0xD0, 0x02}},
        {"put_RelativePosition", [=](F* f) { return f->put_RelativePosition(page, paragraph); }, {0x1B, 0x26, 0xA0}},
        {"put_HorizontalDistanceFromText",
         [](F* f) { return f->put_HorizontalDistanceFromText(144); },
         {0x2F, 0x84, 0x90, 0x00}},
        {"put_VerticalDistanceFromText",
         [](F* f) { return f->put_VerticalDistanceFromText(72); },
         {0x2E, 0x84, 0x48, 0x00}},
        {"put_TextWrap", [](F* f) { return f->put_TextWrap(0); }, {0x23, 0x24, 0x03}},
        {"put_TextWrap", [](F* f) { return f->put_TextWrap(1); }, {0x23, 0x24, 0x02}},
        {"put_TextWrap", [](F* f) { return f->put_TextWrap(-1); }, {0x23, 0x24, 0x02}},
        {"put_LockAnchor", [](F* f) { return f->put_LockAnchor(1); }, {0x30, 0x24, 0x01}},
        {"put_Shading",
         [](F* f) { return f->put_Shading(Shading(0x0000FF, 0x00FFFF, 1)); },
         {0x2D, 0x44, 0xE6, 0x04, 0x4D, 0xC6, 0x0A, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
        {"put_BorderTop", [](F* f) { return f->put_BorderTop(RedBorder()); }, RedPair(0x6424, 0xC64E)},
        {"put_BorderLeft", [](F* f) { return f->put_BorderLeft(RedBorder()); }, RedPair(0x6425, 0xC64F)},
        {"put_BorderBottom", [](F* f) { return f->put_BorderBottom(RedBorder()); }, RedPair(0x6426, 0xC650)},
        {"put_BorderRight", [](F* f) { return f->put_BorderRight(RedBorder()); }, RedPair(0x6427, 0xC651)},
        {"put_BorderBetween", [](F* f) { return f->put_BorderBetween(NoBorder()); }, NonePair(0x6428, 0xC652)},
    };
    // The filler's sprm has three bytes and no case here appends fewer, so a list that refuses the
    // filler has no room for them either.
    RunSetterTable(&TxioFactory::get_FrameFormat, cases, txio::kFrameSprms, [](F* f) { return f->put_LockAnchor(1); });
}

}  // namespace
