// CTxioSpanFormat: the character properties of a run as a character grpprl.
#include "facades/format/txio_format.h"
#include "facades/format/read_only_formats.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

// Fixes the table for the setters written out by hand below, so that they name just their row.
#define ROW(NAME) TXIO_SPRM_ROW(kSpanSprms, NAME)

// The class has no field for a property: setters turn their argument into sprms in writer_, and a
// value is read back by decoding that list through get_TxioSpanFormatRo.
class CTxioSpanFormat final : public CTxioFormat<TxioSpanFormat> {
public:
    // Empties the list directly, not through Append, because removing sprms can't take the list
    // past its limit.
    HRESULT STDMETHODCALLTYPE Clear() override {
        writer_.Clear();
        return S_OK;
    }
    // The setter name given here is also the key into kSpanSprms, so its spelling
    // (put_CharaterSpace, for instance) has to be the same in both places, and a rename must
    // change both.
    TXIO_VALUE_SETTER(kSpanSprms, put_StyleId, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_FontSize, LONG)
    TXIO_COLOR_SETTER(kSpanSprms, put_Color)
    TXIO_VALUE_SETTER(kSpanSprms, put_Bold, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Italic, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Strike, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Outline, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Shadow, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_SmallCaps, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Caps, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Vanish, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_DoubleStrike, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Imprint, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Emboss, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_Underline, TxioUnderline)
    TXIO_VALUE_SETTER(kSpanSprms, put_UnderlineColor, UINT)
    // An ico index, taken as it is: no colour conversion.
    TXIO_VALUE_SETTER(kSpanSprms, put_Highlight, UINT)
    TXIO_BORDER_SETTER(kSpanSprms, put_Border)
    TXIO_VALUE_SETTER(kSpanSprms, put_CharaterSpace, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_SpanPosition, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_CharaterScale, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_CharaterSnapToGrid, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_TextAnimation, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_RevisionMarkDelete, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_RevisionMarkDeleteAuthorId, LONG)
    TXIO_DATE_SETTER(kSpanSprms, put_RevisionMarkDeleteDateTime)
    TXIO_VALUE_SETTER(kSpanSprms, put_RevisionMark, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_RevisionMarkAuthorId, LONG)
    TXIO_DATE_SETTER(kSpanSprms, put_RevisionMarkDateTime)
    TXIO_SHADING_SETTER(kSpanSprms, put_Fill)
    TXIO_VALUE_SETTER(kSpanSprms, put_AsciiFont, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_FarEastFont, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_OtherFont, LONG)
    TXIO_VALUE_SETTER(kSpanSprms, put_SSScript, TxioSSSubscript)
    TXIO_VALUE_SETTER(kSpanSprms, put_NonFarEastLanguageID, TxioLanguageID)
    TXIO_VALUE_SETTER(kSpanSprms, put_FarEastLanguageID, TxioLanguageID)
    TXIO_VALUE_SETTER(kSpanSprms, put_Emphasize, TxioEmphasisMark)
    TXIO_VALUE_SETTER(kSpanSprms, put_Kerning, LONG)

    HRESULT STDMETHODCALLTYPE get_TxioSpanFormatRo(TxioSpanFormatRo** prop) override {
        // The view is decoded from the list as it stands now. Setters called later on this format
        // don't show in a view already handed out; ask for a new one. No base record is passed, so
        // toggles are decoded without a style to refer to.
        if (prop == nullptr) return E_INVALIDARG;
        *prop = NewSpanFormatRo(writer_.main().data(), uint32_t(writer_.main().size()), nullptr);
        return S_OK;
    }
    // The length in bytes of the same list that get_TxioSpanFormatRo decodes, not a number of
    // properties.
    LONG STDMETHODCALLTYPE get_Size() override { return LONG(writer_.main().size()); }

    TXIO_VALUE_SETTER(kSpanSprms, put_UseFarEastFont, LONG)

    HRESULT STDMETHODCALLTYPE put_AsianLoyout(TxioAsianLayout v) override {
        // Six bytes: the type, one byte shared by brackets and compress, and a four-byte layout
        // id.
        uint8_t operand[6];
        operand[0] = uint8_t(v.type);
        // Brackets take the low four bits and compress the high four: brackets 2 with compress 1
        // gives 0x12. Brackets are masked so that a larger value can't spill into compress; bits
        // of compress above the fourth fall away in the cast to one byte. get_AsianLoyout takes
        // the two halves apart in the same way.
        operand[1] = uint8_t((uint32_t(v.brackets) & 0x0F) | uint32_t(v.compress) << 4);
        // The id is written to bytes 2 to 5, although the read-only view does not give it back.
        le::StoreN(operand + 2, v.lFELayoutID, 4);
        // Uses the variable-length form, which puts the operand's length in front of it, so the
        // six bytes are passed without a count.
        return Append([&] { writer_.AddSprmVariable(ROW("put_AsianLoyout").code, operand, sizeof operand); });
    }
    HRESULT STDMETHODCALLTYPE get_Clone(TxioSpanFormat** prop) override { return CloneAs<CTxioSpanFormat>(prop); }
    // ftcSym in the low 16 bits, xchSym in the high 16 bits.
    HRESULT STDMETHODCALLTYPE put_Symbol(TxioSymbol v) override {
        // opval is the whole packed value, so font 3 with character 0xF0B7 goes out as 0xF0B70003.
        // The row has no second code, and AppendValue therefore writes one sprm.
        return Append([&] { AppendValue(writer_, ROW("put_Symbol"), v.opval); });
    }
    // The row's sub-type is 0, which is a real sub-type here and is written like any other.
    HRESULT STDMETHODCALLTYPE put_ShortKey(UINT v) override { return AppendPrivateU32(ROW("put_ShortKey"), v); }

private:
    // A run's list is stored in a page behind a one-byte count.
    size_t ListLimit() const override { return kMaxCharacterList; }
};

}  // namespace

// Null until NewSpanFormat has run once; code that compares against it has to allow for that. It
// is atomic because formats may be created on several threads at once.
std::atomic<const void*> g_spanFormatMethods{nullptr};

// Besides creating the format, records the address of its method table in g_spanFormatMethods.
TxioSpanFormat* NewSpanFormat() {
    // Held as the interface pointer, so that MethodTableOf looks at the object through the
    // interface that callers use.
    TxioSpanFormat* format = new CTxioSpanFormat;
    // The table is read from a live object, so this has to follow the construction. Relaxed order
    // is enough: each call stores the table of the same class, and no other data is published
    // through the pointer.
    g_spanFormatMethods.store(MethodTableOf(format), std::memory_order_relaxed);
    return format;
}

}  // namespace txio
