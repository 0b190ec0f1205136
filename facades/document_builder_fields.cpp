// CTxioDocument: fields, bookmarks and protected ranges, in whatever story is current.
//
// A field is three special characters in the text (begin, separator, end) around its instruction and
// its result, each recorded with its position and descriptor in the story's field table. Calls that do
// not nest (an end or a separator with no field open, fields deeper than the separator mask can follow)
// are refused with E_FAIL and change nothing.
#include "facades/document_builder.h"
#include "facades/mark_collections.h"
#include "model/format/sprm_catalogue.h"

namespace txio {

namespace {
constexpr uint8_t kSeparatorFlags = 0xFF;
constexpr uint8_t kEndDescriptor = 0x95;
constexpr uint8_t kSeparatorDescriptor = 0x94;
constexpr uint8_t kHasSeparator = 0x80;
constexpr uint8_t kNested = 0x40;
constexpr uint8_t kLocked = 0x10;
constexpr uint8_t kResultEdited = 0x08;
constexpr uint8_t kResultDirty = 0x04;

FieldTable* ExistingFieldTable(const DocumentModel& m) {
    return m.currentStory < kStoryCount ? m.fields[m.currentStory] : nullptr;
}

FieldTable& FieldTableFor(DocumentModel& m) {
    FieldTable*& table = m.fields[m.currentStory < kStoryCount ? m.currentStory : kMainStory];
    if (table == nullptr) table = new FieldTable();
    return *table;
}

bool SeparatorDone(const FieldTable& t) { return (t.separatorMask >> (t.depth - 1) & 1) != 0; }
}  // namespace

size_t FieldTable::CurrentBegin() const {
    if (!stack.empty()) return stack.back().begin;
    // No field open: walk back over the last field closed, skipping the complete fields nested in it.
    size_t i = descriptors.size() - 1;
    const uint8_t kind = descriptors[i][0] & kKindMask;
    if (kind != kSeparator && kind != kEnd) return i;
    int n = kind == kSeparator ? 1 : 2;
    while (n > 0 && i > 0) {
        --n;
        --i;
        if ((descriptors[i][0] & kKindMask) == kEnd) n += 3;
    }
    return i;
}

// --- Fields ---

HRESULT CTxioDocument::MarkFieldBegin(TxioFieldType flt, LONG fLock) {
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    FieldTable& t = FieldTableFor(m);
    if (t.depth >= FieldTable::kMaxDepth) return E_FAIL;
    const HRESULT room = m.CheckTextRoom(1);
    if (FAILED(room)) return room;
    t.separatorMask &= ~(1u << t.depth);
    ++t.depth;
    t.positions.push_back(m.CharacterPosition());
    t.descriptors.push_back({FieldTable::kBegin, static_cast<uint8_t>(flt & 0xFF)});
    FieldTable::OpenField open;
    open.locked = static_cast<uint8_t>(fLock);
    open.begin = t.descriptors.size() - 1;
    t.stack.push_back(open);
    return m.WriteSpecialChar(FieldTable::kBegin);
}

HRESULT CTxioDocument::GetCurrentFieldType(TxioFieldType* flt) {
    if (flt == nullptr) return E_INVALIDARG;
    const FieldTable* t = ExistingFieldTable(*model_);
    *flt = static_cast<TxioFieldType>(t == nullptr || t->descriptors.empty() ? 0
                                                                             : t->descriptors[t->CurrentBegin()][1]);
    return S_OK;
}

HRESULT CTxioDocument::SetCurrentFieldType(TxioFieldType flt) {
    if (model_->closed()) return E_ACCESSDENIED;
    FieldTable& t = FieldTableFor(*model_);
    if (t.descriptors.empty()) return E_ACCESSDENIED;
    // The descriptor changes; the character already written does not.
    t.descriptors[t.CurrentBegin()][1] = static_cast<uint8_t>(flt & 0xFF);
    return S_OK;
}

HRESULT CTxioDocument::MarkFieldSeparator() {
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    FieldTable& t = FieldTableFor(m);
    if (t.depth <= 0) return E_FAIL;
    const uint8_t type = t.descriptors[t.CurrentBegin()][1];
    // Check boxes and list boxes have no result part.
    if (type == txioFltCheckBox || type == txioFltListBox) return S_OK;
    const HRESULT room = m.CheckTextRoom(1);
    if (FAILED(room)) return room;
    const PropertyBlock* extra = nullptr;
    if (type == txioFltEmbedObject) {
        // The separator of an embedded object stands for the object's picture.
        GrpprlWriter w;
        w.AddSprm(sprmCPicLocation, m.compressedBlocks.pictureLocation);
        w.AddSprm(sprmCFOle2, 1);
        w.AddSprm(sprmCFObj, 1);
        extra = CopyPropertyBlock(w, m.arena);
    }
    t.positions.push_back(m.CharacterPosition());
    t.descriptors.push_back({kSeparatorDescriptor, kSeparatorFlags});
    m.WriteSpecialCharWithProps(FieldTable::kSeparator, extra);
    t.separatorMask |= 1u << (t.depth - 1);
    return S_OK;
}

HRESULT CTxioDocument::MarkFieldEnd() {
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    FieldTable& t = FieldTableFor(m);
    if (t.depth <= 0) return E_FAIL;
    const HRESULT room = m.CheckTextRoom(1);
    if (FAILED(room)) return room;
    t.positions.push_back(m.CharacterPosition());
    const FieldTable::OpenField open = t.stack.back();
    t.stack.pop_back();
    uint8_t flags = 0;
    if (SeparatorDone(t)) flags |= kHasSeparator;
    if (t.depth > 1) flags |= kNested;
    if (open.locked & 1) flags |= kLocked;
    if (open.resultEdited & 1) flags |= kResultEdited;
    if (open.resultDirty & 1) flags |= kResultDirty;
    t.descriptors.push_back({kEndDescriptor, flags});
    m.WriteSpecialChar(FieldTable::kEnd);
    --t.depth;
    t.separatorMask &= ~(1u << t.depth);
    return S_OK;
}

// --- Bookmarks and protected ranges ---

namespace {
// A range covers [start, end) of its story: a negative start or an end before the start marks nothing,
// and a name longer than the saved string table can hold could not be written.
bool ValidRange(LPCWSTR name, LONG start, LONG end) {
    if (name == nullptr || start < 0 || end < start) return false;
    uint32_t n = 0;
    while (name[n] != 0)
        if (++n > kMaxRangeNameUnits) return false;
    return true;
}

}  // namespace

HRESULT CTxioDocument::NewBookmark(LPCWSTR Name, LONG lStart, LONG lEnd, TxioBookmark** prop) {
    if (!ValidRange(Name, lStart, lEnd)) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    DocumentModel& m = *model_;
    const RangeEntry* entry =
        EnsureRangeTable(m, m.bookmarks).AddBookmark(ArenaCopyString(m.arena, Name), lStart, lEnd, m.currentStory);
    if (prop != nullptr) *prop = new CTxioBookmark(*entry);
    return S_OK;
}

#ifndef TXIO_INPROC_SERVER
HRESULT CTxioDocument::NewProtRange(LPCWSTR Name, LONG lStart, LONG lEnd, const TxioProtrangeAttr* pProp,
                                    TxioProtRange** prop) {
    if (pProp == nullptr || !ValidRange(Name, lStart, lEnd)) return E_INVALIDARG;
    if (model_->closed()) return E_ACCESSDENIED;
    DocumentModel& m = *model_;
    TxioProtrangeAttr* attributes = m.arena.New<TxioProtrangeAttr>(*pProp);
    const RangeEntry* entry = EnsureRangeTable(m, m.protRanges)
                                  .AddProtRange(ArenaCopyString(m.arena, Name), lStart, lEnd, attributes,
                                                m.currentStory);
    if (prop != nullptr) *prop = new CTxioProtRange(*entry, m.StoriesToken());
    return S_OK;
}
#endif

}  // namespace txio
