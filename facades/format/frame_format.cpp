// CTxioFrameFormat: the position, size, wrapping, borders and shading of a paragraph frame as paragraph
// sprms without a style index.
#include "facades/format/txio_format.h"

namespace txio {

namespace {

#define ROW(NAME) TXIO_SPRM_ROW(kFrameSprms, NAME)

// Word's special positions pass: the multiples of 4 from -4 down to -16 horizontally (centre, right,
// inside, outside) and down to -20 vertically (top, centre, bottom, inside, outside). Any other negative
// position is 0.
uint32_t FramePosition(LONG v, LONG lowestSpecial) {
    if (v >= 0) return uint32_t(v);
    if (v >= lowestSpecial && v % 4 == 0) return uint32_t(v);
    return 0;
}

class CTxioFrameFormat final : public CTxioFormat<TxioFrameFormat> {
public:
    HRESULT STDMETHODCALLTYPE Clear() override {
        writer_.Clear();
        return S_OK;
    }
    TXIO_VALUE_SETTER(kFrameSprms, put_Width, LONG)
    // The height in bits 0-14; bit 15 set for an at-least height.
    HRESULT STDMETHODCALLTYPE put_Height(LONG height, TxioFrameSizeRule rule) override {
        uint32_t v = (uint32_t(height) & 0x7FFF) | (rule == txioFrameAtLeast ? 0x8000u : 0u);
        return Append([&] { writer_.AddSprm(ROW("put_Height").code, v); });
    }
    HRESULT STDMETHODCALLTYPE put_HorizontalPosition(LONG v) override {
        return Append([&] { writer_.AddSprm(ROW("put_HorizontalPosition").code, FramePosition(v, -16)); });
    }
    HRESULT STDMETHODCALLTYPE put_VerticalPosition(LONG v) override {
        return Append([&] { writer_.AddSprm(ROW("put_VerticalPosition").code, FramePosition(v, -20)); });
    }
    // The paragraph position code with both line-border flags clear.
    HRESULT STDMETHODCALLTYPE put_RelativePosition(enumTxioRelativeHorizontalPosition horizontal,
                                                   enumTxioRelativeVerticalPosition vertical) override {
        return Append([&] {
            writer_.AddSprm(ROW("put_RelativePosition").code, (uint32_t(vertical) & 3) << 4 | (uint32_t(horizontal) & 3)
                                                                                                  << 6);
        });
    }
    TXIO_VALUE_SETTER(kFrameSprms, put_HorizontalDistanceFromText, LONG)
    TXIO_VALUE_SETTER(kFrameSprms, put_VerticalDistanceFromText, LONG)
    // Wrapping on: wr 2 (around); off: wr 3 (none beside).
    HRESULT STDMETHODCALLTYPE put_TextWrap(LONG v) override {
        return Append([&] { writer_.AddSprm(ROW("put_TextWrap").code, v != 0 ? 2 : 3); });
    }
    TXIO_VALUE_SETTER(kFrameSprms, put_LockAnchor, LONG)
    TXIO_SHADING_SETTER(kFrameSprms, put_Shading)
    TXIO_BORDER_SETTER(kFrameSprms, put_BorderTop)
    TXIO_BORDER_SETTER(kFrameSprms, put_BorderLeft)
    TXIO_BORDER_SETTER(kFrameSprms, put_BorderBottom)
    TXIO_BORDER_SETTER(kFrameSprms, put_BorderRight)
    TXIO_BORDER_SETTER(kFrameSprms, put_BorderBetween)

private:
    // The frame's sprms join the lists of the paragraphs in the frame.
    size_t ListLimit() const override { return kMaxParagraphSprms; }
};

}  // namespace

TxioFrameFormat* NewFrameFormat() { return new CTxioFrameFormat; }

}  // namespace txio
