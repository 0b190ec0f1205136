#include "facades/run_collections.h"

#include "facades/format/read_only_formats.h"
#include "model/format/chp_record.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

// A character list without sprmCIstd names no character style.
constexpr uint16_t kNoCharacterStyle = 4095;

// A paragraph's own list as a read-only format takes it: the style index and the sprms behind it, past
// the table properties of a row's block. A paragraph outside the window (or a block too short to hold a
// style index) is style 0 with no properties.
struct ParagraphList {
    const uint8_t* bytes = nullptr;
    uint32_t cb = 0;
    uint16_t istd() const { return cb >= 2 ? le::LoadU16(bytes) : 0; }
};

ParagraphList ParagraphListOf(const PropertyBlock* block) {
    if (block == nullptr) return {};
    const uint32_t at = ParagraphStyleIndexAt(block->bytes(), block->cb);
    if (at >= block->cb) return {};
    return {block->bytes() + at, block->cb - at};
}

struct CharacterList {
    const uint8_t* bytes = nullptr;
    uint32_t cb = 0;
};

CharacterList CharacterListOf(const PropertyBlock* block) {
    if (block == nullptr) return {};
    return {block->bytes(), block->cb};
}

}  // namespace

HRESULT StoryRunWindow::Count(LONG* prop) const {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = count();
    return S_OK;
}

HRESULT StoryRunWindow::Range(LONG index, TxioRange* prop) const {
    if (prop == nullptr) return E_INVALIDARG;
    if (!Has(index)) return E_FAIL;
    const RangeEntryRecord entry = EntryAt(index);
    prop->cp = entry.start;
    prop->cpNext = entry.next;
    return S_OK;
}

// --- Paragraphs ---

HRESULT CTxioParagraphs::get_MergeData(TxioStyleSheet* styleSheet, LONG index, LONG* pIstd,
                                       TxioParagraphFormatRo** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!window_.Has(index)) return E_FAIL;
    const ParagraphList list = ParagraphListOf(window_.EntryAt(index).block);
    if (pIstd != nullptr) *pIstd = list.istd();
    TxioParagraphFormatRo* style = nullptr;
    if (styleSheet != nullptr && FAILED(styleSheet->get_MergedPapx(&style, list.istd()))) style = nullptr;
    // Only a read-only format of this library gives its record; another sheet's answer is no base.
    const PapRecord* base = style != nullptr ? ParagraphFormatRoRecord(style) : nullptr;
    *prop = NewParagraphFormatRoFromBlock(list.cb, list.bytes, &context_, base);
    if (style != nullptr) style->Release();
    return S_OK;
}

HRESULT CTxioParagraphs::get_data(LONG index, TxioParagraphFormatRo** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!window_.Has(index)) return E_FAIL;
    const ParagraphList list = ParagraphListOf(window_.EntryAt(index).block);
    *prop = NewParagraphFormatRoFromBlock(list.cb, list.bytes, &context_, nullptr);
    return S_OK;
}

// --- Spans ---

HRESULT CTxioSpans::get_MergeData(TxioStyleSheet* styleSheet, LONG istdPara, LONG index, TxioSpanFormatRo** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!window_.Has(index)) return E_FAIL;
    const CharacterList list = CharacterListOf(window_.EntryAt(index).block);
    TxioSpanFormatRo* style = nullptr;
    if (styleSheet != nullptr) {
        const uint16_t istd = ChpxStyleIndex(list.bytes, list.cb);
        const HRESULT hr = istd == kNoCharacterStyle ? styleSheet->get_MergedChpxAtPStyle(&style, istdPara)
                                                     : styleSheet->get_MergedChpxAll(&style, istd, istdPara);
        if (FAILED(hr)) style = nullptr;
    }
    const ChpRecord* base = style != nullptr ? SpanFormatRoRecord(style) : nullptr;
    *prop = NewSpanFormatRo(list.bytes, list.cb, base);
    if (style != nullptr) style->Release();
    return S_OK;
}

HRESULT CTxioSpans::get_data(LONG index, TxioSpanFormatRo** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!window_.Has(index)) return E_FAIL;
    const CharacterList list = CharacterListOf(window_.EntryAt(index).block);
    *prop = NewSpanFormatRo(list.bytes, list.cb, nullptr);
    return S_OK;
}

}  // namespace txio
