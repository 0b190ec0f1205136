#include "facades/styles/style_sheet_facade.h"

#include <cstring>
#include <new>

#include "facades/format/read_only_formats.h"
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

// What the property lists of one of this library's list-based format objects hold.
enum class FormatLists { kNone, kCharacter, kParagraph, kSection };

// The property lists of one of this library's list-based format objects, and their kind; null for any
// other object (a foreign one, or one of ours whose private record is not a property list). A frame
// format holds paragraph properties.
const GrpprlWriter* FormatWriter(TxioBase* format, FormatLists* kind) {
    *kind = FormatLists::kNone;
    if (format == nullptr) return nullptr;
    static const struct {
        const IID* iid;
        FormatLists kind;
    } kListFormats[] = {{&IID_TxioSpanFormat, FormatLists::kCharacter},
                        {&IID_TxioParagraphFormat, FormatLists::kParagraph},
                        {&IID_TxioSectionFormat, FormatLists::kSection},
                        {&IID_TxioFrameFormat, FormatLists::kParagraph}};
    for (const auto& f : kListFormats) {
        void* p = nullptr;
        if (SUCCEEDED(format->QueryInterface(*f.iid, &p)) && p != nullptr) {
            static_cast<IUnknown*>(p)->Release();
            *kind = f.kind;
            return GetPrivateRecord<GrpprlWriter>(format);
        }
    }
    return nullptr;
}

// A plain block {count; bytes} of the writer's extension list (its length fits 16 bits: the caller
// checked it against the style's entry).
const PropertyBlock* TableBlock(const GrpprlWriter& writer, DocumentArena& arena) {
    const uint32_t length = static_cast<uint32_t>(writer.extension().size());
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
    // The style sheet knows four types; a style of another could not say which lists it carries.
    if (styleType < txioParagraphStyle || styleType > txioListStyle) return E_INVALIDARG;
    StyleRef ref;
    const HRESULT hr = table_->AddStyleByName(static_cast<uint16_t>(Style), StyleName, static_cast<uint16_t>(styleType),
                                              &ref);
    if (FAILED(hr)) return hr;
    return HandOutStyle(ref, context_, prop);
}

HRESULT CTxioStyleSheet::MergedChpOver(StyleMergeCache& merges, TxioSpanFormatRo** prop, LONG istdChpx,
                                       const ChpRecord& base, bool merge) {
    ChpRecord scratch = base;
    if (istdChpx != kNoStyle) {
        const ChpRecord* character = merges.MergedCharStyleChp(istdChpx);
        if (merge)
            MergeChp(scratch, character);
        else if (character != nullptr)
            scratch = *character;
        const PropertyBlock* chpx = table_->StyleChpx(istdChpx);
        if (chpx != nullptr) DecodeChpx(chpx->bytes(), chpx->cb, scratch, &base);
    }
    *prop = NewSpanFormatRo(scratch);
    return S_OK;
}

namespace {
// The character properties of paragraph style istdPara merged along its chain; the defaults for kNoStyle
// and for an index that names no style with character properties.
ChpRecord ParagraphStyleChp(StyleMergeCache& cache, LONG istdPara) {
    const ChpRecord* rec = istdPara != kNoStyle ? cache.MergedParaStyleChp(istdPara) : nullptr;
    return rec != nullptr ? *rec : cache.DefaultChp();
}
}  // namespace

HRESULT CTxioStyleSheet::get_MergedChpx(TxioSpanFormatRo** prop, LONG istdChpx, LONG istdPara) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    StyleMergeCache merges = NewMerges();
    return MergedChpOver(merges, prop, istdChpx, ParagraphStyleChp(merges, istdPara), false);
}

HRESULT CTxioStyleSheet::get_MergedChpxEx(TxioSpanFormatRo** prop, LONG istdChpx, TxioSpanFormatRo* baseon) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    // Only a read-only character format of this library holds a record to start from.
    const ChpRecord* base = SpanFormatRoRecord(baseon);
    if (baseon != nullptr && base == nullptr) return E_INVALIDARG;
    StyleMergeCache merges = NewMerges();
    return MergedChpOver(merges, prop, istdChpx, base != nullptr ? *base : merges.DefaultChp(), false);
}

// These two hand out the merged record of a style that exists, and E_FAIL (no object) for an index that
// names none.
HRESULT CTxioStyleSheet::get_MergedPapx(TxioParagraphFormatRo** prop, LONG istd) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    StyleMergeCache merges = NewMerges();
    const PapRecord* rec = merges.MergedPap(istd);
    if (rec == nullptr) return E_FAIL;
    *prop = NewParagraphFormatRo(*rec, context_, nullptr);
    return S_OK;
}

HRESULT CTxioStyleSheet::get_MergedChpxAtPStyle(TxioSpanFormatRo** prop, LONG istdPara) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    StyleMergeCache merges = NewMerges();
    const ChpRecord* rec = merges.MergedParaStyleChp(istdPara);
    if (rec == nullptr) return E_FAIL;
    *prop = NewSpanFormatRo(*rec);
    return S_OK;
}

HRESULT CTxioStyleSheet::get_DefaultFont(LONG idx, UINT* prop) {
    if (prop == nullptr || static_cast<ULONG>(idx) >= 3) return E_FAIL;
    *prop = table_->rgftcStandardChpStsh[idx];
    return S_OK;
}

HRESULT CTxioStyleSheet::get_MergedChpxAll(TxioSpanFormatRo** prop, LONG istdChpx, LONG istdPara) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = nullptr;
    StyleMergeCache merges = NewMerges();
    return MergedChpOver(merges, prop, istdChpx, ParagraphStyleChp(merges, istdPara), true);
}

// --- CTxioStyle ---

CTxioStyle::CTxioStyle(const StyleRef& ref, const FormatContext* context)
    : ref_(ref), context_(*context), alive_(ref.model->styles.RecordsToken()) {}

HRESULT CTxioStyle::CheckStyleIndex(uint16_t value, uint16_t none) const {
    if (value == none) return S_OK;
    return ref_.model->styles.GetStyle(value, nullptr);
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

bool CTxioStyle::LeadsBackHere(uint16_t base) const {
    const StyleTable& table = ref_.model->styles;
    // A chain that is already sound ends within as many steps as the table has slots.
    for (uint32_t steps = 0; base != kIstdNil && steps < table.count(); ++steps) {
        if (base == ref_.istd) return true;
        const StyleRecord* r = base < table.count() ? table.styles[base] : nullptr;
        if (r == nullptr) return false;
        base = r->istdBase();
    }
    return false;
}

// The three index setters keep the low 12 bits of the value, which must name a style of the sheet or the
// field's "none": 0xFFF for the base style, 0 for the link. The next style has no "none". A base style
// must not lead back to the style through its own bases: the chain of bases has to end.
HRESULT CTxioStyle::put_BaseStyle(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    const uint16_t base = prop == ref_.istd ? kIstdNil : static_cast<uint16_t>(prop & 0x0FFF);
    const HRESULT hr = CheckStyleIndex(base, kIstdNil);
    if (FAILED(hr)) return hr;
    if (LeadsBackHere(base)) return E_INVALIDARG;
    r->SetIstdBase(base);
    return S_OK;
}

HRESULT CTxioStyle::put_NextStyle(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    const uint16_t next = static_cast<uint16_t>(prop & 0x0FFF);
    const HRESULT hr = ref_.model->styles.GetStyle(next, nullptr);
    if (FAILED(hr)) return hr;
    r->SetIstdNext(next);
    return S_OK;
}

HRESULT CTxioStyle::put_LinkStyle(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    const uint16_t link = static_cast<uint16_t>(prop & 0x0FFF);
    const HRESULT hr = CheckStyleIndex(link, 0);
    if (FAILED(hr)) return hr;
    r->SetIstdLink(link);
    return S_OK;
}

HRESULT CTxioStyle::put_HiddenUI(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->Set(stdf::kFHidden, prop != 0);
    return S_OK;
}

HRESULT CTxioStyle::put_SemiHidden(LONG prop) {
    // Readers take the flag from grfstd (fSemiHidden). fInvalHeight keeps holding its inverse, as the
    // style records of this library always have, so that a style that is not semi-hidden saves as before.
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->Set(stdf::kFSemiHidden, prop != 0);
    r->Set(stdf::kFInvalHeight, prop == 0);
    return S_OK;
}

HRESULT CTxioStyle::put_AutoRedefine(LONG prop) {
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    r->Set(stdf::kFAutoRedefine, prop != 0);
    return S_OK;
}

HRESULT CTxioStyle::put_format(LONG subType, TxioBase* format) {
    FormatLists kind = FormatLists::kNone;
    const GrpprlWriter* writer = FormatWriter(format, &kind);
    if (writer == nullptr) return E_INVALIDARG;
    // The paragraph slot takes paragraph properties and the character slot character properties: a
    // list of another kind would be read as sprms of the wrong kind.
    if ((subType == kSubTypeParagraph && kind != FormatLists::kParagraph) ||
        (subType == kSubTypeCharacter && kind != FormatLists::kCharacter))
        return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    DocumentArena& arena = ref_.model->arena;
    // A style's paragraph list carries the style's own index, whatever index the format holds (a new
    // format holds 0, a frame format or a cleared one none).
    GrpprlWriter led;
    if (subType == kSubTypeParagraph) {
        led = ParagraphListWithIstd(*writer, static_cast<uint16_t>(ref_.istd));
        writer = &led;
    }
    // A list that would make the style's saved entry too large is refused, and the style keeps its own.
    const size_t listBytes = writer->main().size() + writer->extension().size() +
                             (writer->extension().empty() ? 0 : kExtendedPrefixSize);
    const auto fits = [&](StyleListKind kind, size_t cb) {
        return cb <= kMaxStyleEntrySize && StyleEntryFitsWith(*r, kind, static_cast<uint32_t>(cb));
    };
    switch (subType) {
        case kSubTypeParagraph:
            if (!fits(StyleListKind::kParagraph, listBytes)) return TXIO_E_LIMIT;
            r->papx = CopyPropertyBlock(*writer, arena);
            return S_OK;
        case kSubTypeCharacter:
            if (!fits(StyleListKind::kCharacter, listBytes)) return TXIO_E_LIMIT;
            r->chpx = CopyPropertyBlock(*writer, arena);
            return S_OK;
        case kSubTypeTable:
            if (!fits(StyleListKind::kTable, writer->extension().size())) return TXIO_E_LIMIT;
            r->tapx = TableBlock(*writer, arena);
            return S_OK;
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
    *prop = r->Get(stdf::kFHidden) != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CTxioStyle::get_SemiHidden(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = r->Get(stdf::kFSemiHidden) != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CTxioStyle::get_AutoRedefine(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    StyleRecord* r = Record();
    if (r == nullptr) return E_ACCESSDENIED;
    *prop = r->Get(stdf::kFAutoRedefine) != 0 ? 1 : 0;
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
    // Decoded at each call: the style's lists (and the list levels its paragraph list names) may have
    // changed since the last one.
    if (subType == kSubTypeParagraph) {
        // The style's own index leads the list; its sprms follow.
        PapRecord pap;
        if (block->cb >= 2) DecodePapx(block->bytes() + 2, block->cb - 2, pap, context_.lists, nullptr);
        *format = NewParagraphFormatRo(pap, &context_, nullptr);
        return S_OK;
    }
    ChpRecord chp;
    DecodeChpx(block->bytes(), block->cb, chp, nullptr);
    *format = NewSpanFormatRo(chp);
    return S_OK;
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
