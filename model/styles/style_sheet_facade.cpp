#include "model/styles/style_sheet_facade.h"

#include <cstring>
#include <new>

#include "model/document_model.h"
#include "model/grpprl_writer.h"
#include "txioapi/win/oleauto.h"

namespace txio {

namespace {
constexpr LONG kSubTypeParagraph = 1;
constexpr LONG kSubTypeCharacter = 2;
constexpr LONG kSubTypeTable = 3;

HRESULT HandOutStyle(const StyleRef& ref, const FormatContext* context, TxioStyle** out) {
    *out = new CTxioStyle(ref, context);
    return S_OK;
}

// The property lists of one of this library's list-based format objects, or null for any other object
// (a foreign one, or one of ours whose private record is not a property list).
const GrpprlWriter* FormatWriter(TxioBase* format) {
    if (format == nullptr) return nullptr;
    static const IID* const kListFormats[] = {&IID_TxioSpanFormat, &IID_TxioParagraphFormat,
                                              &IID_TxioSectionFormat, &IID_TxioFrameFormat};
    bool listFormat = false;
    for (const IID* iid : kListFormats) {
        void* p = nullptr;
        if (SUCCEEDED(format->QueryInterface(*iid, &p)) && p != nullptr) {
            static_cast<IUnknown*>(p)->Release();
            listFormat = true;
            break;
        }
    }
    return listFormat ? GetPrivateRecord<GrpprlWriter>(format) : nullptr;
}

// A plain block {count; bytes} of the writer's extension list, its length taken as a 16-bit value.
const PropertyBlock* TableBlock(const GrpprlWriter& writer, DocumentArena& arena) {
    const uint32_t length = static_cast<uint16_t>(writer.extension().size());
    if (length == 0) return &kEmptyPropertyBlock;
    PropertyBlock* block = AllocatePropertyBlock(arena, length);
    std::memcpy(block->bytes(), writer.extension().data(), length);
    return block;
}
}  // namespace

// --- CTxioStyleSheet ---

HRESULT CTxioStyleSheet::get_count(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<LONG>(table_->count());
    return S_OK;
}

HRESULT CTxioStyleSheet::get_Style(LPCWSTR StyleName, TxioStyle** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRef ref;
    HRESULT hr = table_->FindStyleByName(StyleName, &ref);
    if (hr != S_OK) return hr;
    return HandOutStyle(ref, context_, prop);
}

HRESULT CTxioStyleSheet::Item(LONG Index, TxioStyle** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRef ref;
    HRESULT hr = table_->GetStyle(Index, &ref);
    if (hr != S_OK) return hr;
    return HandOutStyle(ref, context_, prop);
}

HRESULT CTxioStyleSheet::Add(TxioStyle** prop, LPCWSTR StyleName, TxioStyleType styleType, TxioBuiltinStyle Style) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRef ref;
    table_->AddStyleByName(static_cast<uint16_t>(Style), StyleName, static_cast<uint16_t>(styleType), &ref);
    return HandOutStyle(ref, context_, prop);
}

HRESULT CTxioStyleSheet::get_MergedChpx(TxioSpanFormatRo** prop, LONG, LONG) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    return E_NOTIMPL;
}

HRESULT CTxioStyleSheet::get_MergedChpxEx(TxioSpanFormatRo** prop, LONG, TxioSpanFormatRo*) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    return E_NOTIMPL;
}

HRESULT CTxioStyleSheet::get_MergedPapx(TxioParagraphFormatRo** prop, LONG) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    return E_NOTIMPL;
}

HRESULT CTxioStyleSheet::get_MergedChpxAtPStyle(TxioSpanFormatRo** prop, LONG) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    return E_NOTIMPL;
}

HRESULT CTxioStyleSheet::get_DefaultFont(LONG idx, UINT* prop) {
    if (prop == nullptr || static_cast<ULONG>(idx) >= 3) return E_FAIL;
    *prop = table_->rgftcStandardChpStsh[idx];
    return S_OK;
}

HRESULT CTxioStyleSheet::get_MergedChpxAll(TxioSpanFormatRo** prop, LONG, LONG) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    return E_NOTIMPL;
}

// --- CTxioStyle ---

CTxioStyle::CTxioStyle(const StyleRef& ref, const FormatContext* context)
    : ref_(ref), context_(context), generation_(ref.model->styles.generation()) {}

StyleRecord* CTxioStyle::Record() const {
    return ref_.model->styles.generation() == generation_ ? ref_.record : nullptr;
}

HRESULT CTxioStyle::get_Index(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = ref_.istd;
    return S_OK;
}

HRESULT CTxioStyle::get_type(TxioStyleType* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = static_cast<TxioStyleType>(r->stk());
    return S_OK;
}

HRESULT CTxioStyle::get_BuiltinStyle(TxioBuiltinStyle* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = static_cast<TxioBuiltinStyle>(r->sti());
    return S_OK;
}

HRESULT CTxioStyle::put_BaseStyle(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->SetIstdBase(prop == ref_.istd ? kIstdNil : static_cast<uint16_t>(prop & 0x0FFF));
    return S_OK;
}

HRESULT CTxioStyle::put_NextStyle(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->SetIstdNext(static_cast<uint16_t>(prop & 0x0FFF));
    return S_OK;
}

HRESULT CTxioStyle::put_LinkStyle(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->SetIstdLink(static_cast<uint16_t>(prop & 0x0FFF));
    return S_OK;
}

HRESULT CTxioStyle::put_HiddenUI(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->SetBits(stdf::kGrfstdWord, stdf::kHidden, prop != 0 ? stdf::kHidden : 0);
    return S_OK;
}

HRESULT CTxioStyle::put_SemiHidden(LONG prop) {
    // fInvalHeight holds the inverse of the flag.
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->SetBits(stdf::kStiWord, stdf::kInvalHeight, prop == 0 ? stdf::kInvalHeight : 0);
    return S_OK;
}

HRESULT CTxioStyle::put_AutoRedefine(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->SetBits(stdf::kGrfstdWord, stdf::kAutoRedefine, prop != 0 ? stdf::kAutoRedefine : 0);
    return S_OK;
}

HRESULT CTxioStyle::put_format(LONG subType, TxioBase* format) {
    const GrpprlWriter* writer = FormatWriter(format);
    if (writer == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    DocumentArena& arena = ref_.model->arena;
    switch (subType) {
        case kSubTypeParagraph: r->papx = CopyPropertyBlock(*writer, arena); return S_OK;
        case kSubTypeCharacter: r->chpx = CopyPropertyBlock(*writer, arena); return S_OK;
        case kSubTypeTable: r->tapx = TableBlock(*writer, arena); return S_OK;
        default: return E_INVALIDARG;  // the record has no other property slot
    }
}

HRESULT CTxioStyle::get_BaseStyle(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    uint16_t base = r->istdBase();
    *prop = base == ref_.istd ? kIstdNil : base;
    return S_OK;
}

HRESULT CTxioStyle::get_NextStyle(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = r->istdNext();
    return S_OK;
}

HRESULT CTxioStyle::get_LinkStyle(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = r->istdLink();
    return S_OK;
}

HRESULT CTxioStyle::get_HiddenUI(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = (r->Word(stdf::kGrfstdWord) & stdf::kHidden) != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CTxioStyle::get_SemiHidden(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = (r->Word(stdf::kStiWord) & stdf::kInvalHeight) != 0 ? 0 : 1;
    return S_OK;
}

HRESULT CTxioStyle::get_AutoRedefine(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = (r->Word(stdf::kGrfstdWord) & stdf::kAutoRedefine) != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CTxioStyle::get_format(LONG subType, TxioBase** format) {
    if (format == nullptr) return E_INVALIDARG;
    *format = nullptr;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    const PropertyBlock* block = subType == kSubTypeParagraph   ? r->papx
                                 : subType == kSubTypeCharacter ? r->chpx
                                                                : nullptr;
    if (block == nullptr || block->cb == 0) return E_FAIL;
    // The read-only formats over the decoded properties are not part of the library yet.
    return E_NOTIMPL;
}

HRESULT CTxioStyle::get_StyleName(BSTR* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = SysAllocStringLen(r->name->length() != 0 ? r->name->units() : u"", r->name->length());
    if (*prop == nullptr) return E_OUTOFMEMORY;
    return S_OK;
}

}  // namespace txio
