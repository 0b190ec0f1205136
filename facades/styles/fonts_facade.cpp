#include "facades/styles/fonts_facade.h"

#include <cstring>

#include "platform/binary/byte_order.h"

namespace txio {

HRESULT CTxioFonts::get_count(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(table_->count());
    return S_OK;
}

HRESULT CTxioFonts::get_Charset(LONG fontId, LONG* Charset) {
    if (Charset == nullptr) return E_INVALIDARG;
    *Charset = table_->Charset(fontId);
    return S_OK;
}

HRESULT CTxioFonts::AddFont(LPCWSTR Name, LPCWSTR altername, LONG* fontId) {
    if (Name == nullptr || fontId == nullptr) return E_INVALIDARG;
    FontSummary s;
    s.name = Name;
    s.alternateName = altername != nullptr && altername[0] != 0 ? altername : nullptr;
    int32_t index = 0;
    const HRESULT hr = table_->AddFont(s, &index);
    if (FAILED(hr)) return hr;
    *fontId = index;
    return S_OK;
}

HRESULT CTxioFonts::get_Font(LONG fontId, TxioFont* font) {
    if (font == nullptr) return E_INVALIDARG;
    std::memset(font, 0, sizeof *font);
    FontSummary s;
    if (table_->GetSummary(fontId, &s) != S_OK) return E_FAIL;
    // A record holds at most 108 units of names, far below the 512 of each array.
    for (size_t i = 0; s.name[i] != 0; ++i) font->Name[i] = s.name[i];
    if (s.alternateName != nullptr)
        for (size_t i = 0; s.alternateName[i] != 0; ++i) font->altername[i] = s.alternateName[i];
    font->family = s.family;
    font->Charset = s.charset;
    font->fTrueType = s.trueType;
    font->reserved = 0;
    std::memcpy(&font->panose, s.panose, sizeof s.panose);
    static_assert(sizeof font->panose == sizeof s.panose, "PANOSE layout");
    static_assert(sizeof font->signature == sizeof s.signature, "font signature layout");
    // The signature is six 32-bit words, little-endian in the record: four of Unicode ranges, then two of
    // code pages. Each array is filled by its own loop so that no index runs past either.
    auto word = [&s](int w) { return le::LoadU32(s.signature + 4 * w); };
    for (int w = 0; w < 4; ++w) font->signature.fsUsb[w] = word(w);
    for (int w = 0; w < 2; ++w) font->signature.fsCsb[w] = word(4 + w);
    return S_OK;
}

}  // namespace txio
