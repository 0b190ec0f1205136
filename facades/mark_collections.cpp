/*
 * Turns the model's mark tables into counts, items and values for COM-style callers. A
 * collection's item getter calls its list's New, which checks the index and builds an item from
 * the table row. Each list tests its liveness token before it follows model_, so once the stories
 * are gone the count is 0 and any index is refused. Bookmark and protected-range items carry a
 * RangeCopy that keeps their bounds ordered, while a comment item holds only an index and goes
 * back to the table on each call. Getters test the out pointer first, so E_INVALIDARG comes before
 * E_ACCESSDENIED.
 */
#include "facades/mark_collections.h"

#include "model/format/word_values.h"
#include "model/property_block.h"
#include "txioapi/win/oleauto.h"

namespace txio {

namespace {

// Stores a copied value.
template <class Value>
HRESULT StoreValue(LONG* prop, Value value) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = LONG(value);
    return S_OK;
}

}  // namespace

// --- Bookmarks and protected ranges ---

RangeCopy::RangeCopy(const RangeEntry& entry) : start(entry.start), end(entry.end) {
    // An entry without a name leaves the string empty, and GetName then hands out an empty BSTR,
    // not an error.
    if (entry.name != nullptr) name.assign(entry.name->units(), entry.name->length());
}

// Checks the new start against the end already held; equal bounds pass and make an empty range.
// Because of this, the order of single puts matters: to move 10..20 to 30..40, put the end first,
// since a start of 30 is refused while the end is 20. A refused value changes nothing.
HRESULT RangeCopy::PutStart(LONG v, bool refuseNegative) {
    if ((refuseNegative && v < 0) || uint32_t(v) > uint32_t(end)) return E_INVALIDARG;
    start = v;
    return S_OK;
}

HRESULT RangeCopy::PutEnd(LONG v, bool refuseNegative) {
    // As an unsigned number -1 is 0xFFFFFFFF, so without refuseNegative an end of -1 passes
    // against any start.
    if ((refuseNegative && v < 0) || uint32_t(start) > uint32_t(v)) return E_INVALIDARG;
    end = v;
    return S_OK;
}

// Tests the two new bounds against each other before storing either, so the old bounds play no
// part and a refused range leaves them whole.
HRESULT RangeCopy::PutRange(TxioRange r) {
    if (r.cp > r.cpNext) return E_INVALIDARG;
    start = r.cp;
    end = r.cpNext;
    return S_OK;
}

HRESULT RangeCopy::GetRange(TxioRange* r) const {
    if (r == nullptr) return E_INVALIDARG;
    r->cp = start;
    r->cpNext = end;
    return S_OK;
}

// Allocates a new BSTR at each call, which the caller must free.
HRESULT RangeCopy::GetName(BSTR* out) const {
    if (out == nullptr) return E_INVALIDARG;
    *out = SysAllocStringLen(name.data(), UINT(name.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTxioBookmark::put_Start(LONG prop) { return copy_.PutStart(prop, false); }
HRESULT CTxioBookmark::put_End(LONG prop) { return copy_.PutEnd(prop, false); }
HRESULT CTxioBookmark::put_Range(TxioRange prop) { return copy_.PutRange(prop); }
HRESULT CTxioBookmark::get_Range(TxioRange* prop) { return copy_.GetRange(prop); }
HRESULT CTxioBookmark::get_Name(BSTR* prop) { return copy_.GetName(prop); }

#ifndef TXIO_INPROC_SERVER
CTxioProtRange::CTxioProtRange(const RangeEntry& entry, LivenessToken alive)
    : copy_(entry), attributes_(entry.attributes), alive_(std::move(alive)) {}

HRESULT CTxioProtRange::get_Name(BSTR* prop) { return copy_.GetName(prop); }
HRESULT CTxioProtRange::get_Start(LONG* prop) { return StoreValue(prop, copy_.start); }
HRESULT CTxioProtRange::get_End(LONG* prop) { return StoreValue(prop, copy_.end); }
HRESULT CTxioProtRange::put_Start(LONG prop) { return copy_.PutStart(prop, true); }
HRESULT CTxioProtRange::put_End(LONG prop) { return copy_.PutEnd(prop, true); }
HRESULT CTxioProtRange::get_Range(TxioRange* prop) { return copy_.GetRange(prop); }
HRESULT CTxioProtRange::put_Range(TxioRange prop) { return copy_.PutRange(prop); }

HRESULT CTxioProtRange::get_prop(TxioProtrangeAttr* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    // Null means either that the stories are gone or that the entry had no attribute record; both
    // answer E_ACCESSDENIED.
    const TxioProtrangeAttr* shared = attributes();
    if (shared == nullptr) return E_ACCESSDENIED;
    *prop = *shared;
    return S_OK;
}

// Writes through the pointer taken from the entry, so other items made from the same entry see the
// change.
HRESULT CTxioProtRange::put_prop(const TxioProtrangeAttr* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    TxioProtrangeAttr* shared = attributes();
    if (shared == nullptr) return E_ACCESSDENIED;
    *shared = *prop;
    return S_OK;
}
#endif

// --- The ranges of a story ---

LONG StoryRanges::count() const {
    if (!alive_.alive()) return 0;
    // table_ is a pointer to member, which lets one class serve both bookmarks and protected
    // ranges. A table that is still null counts as no ranges.
    const BookmarkTable* table = model_->*table_;
    return table != nullptr ? LONG(table->byStory[story_].size()) : 0;
}

const RangeEntry* StoryRanges::At(LONG index) const {
    // count() is 0 for dead stories and for a null table, so this test also guards the
    // dereferences below.
    if (index < 0 || index >= count()) return nullptr;
    return (model_->*table_)->byStory[story_][size_t(index)];
}

// The type of item picks the overload: GetItem passes a pointer of the interface its collection
// hands out.
bool StoryRanges::New(LONG index, TxioBookmark*& item) const {
    const RangeEntry* entry = At(index);
    if (entry == nullptr) return false;
    item = new CTxioBookmark(*entry);
    return true;
}

#ifndef TXIO_INPROC_SERVER
bool StoryRanges::New(LONG index, TxioProtRange*& item) const {
    const RangeEntry* entry = At(index);
    if (entry == nullptr) return false;
    item = new CTxioProtRange(*entry, alive_);
    return true;
}
#endif

// --- Comments ---

namespace {
// The comments whose every record is there (the table's sequences grow together).
size_t CommentCount(const AnnotationTable& t) {
    // Takes the shortest of the five sequences. With three entries in four of them and two in
    // rangeEnds the answer is 2, so a comment whose range is not closed yet stays out. An index
    // below this count is valid in all five.
    size_t n = t.textStarts.size();
    for (size_t k : {t.refRecords.size(), t.dateRecords.size(), t.rangeStarts.size(), t.rangeEnds.size()})
        if (k < n) n = k;
    return n;
}
}  // namespace

LONG CommentList::count() const { return alive_.alive() ? LONG(CommentCount(model_->annotations)) : 0; }

bool CommentList::New(LONG index, TxioAnnotation*& item) const {
    if (index < 0 || index >= count()) return false;
    item = new CTxioAnnotation(model_, size_t(index), alive_);
    return true;
}

// Checks the index again at each call, so the getters can index any of the table's sequences once
// this is not null.
const AnnotationTable* CTxioAnnotation::table() const {
    if (!alive_.alive() || index_ >= CommentCount(model_->annotations)) return nullptr;
    return &model_->annotations;
}

HRESULT CTxioAnnotation::get_UserId(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    // The stored number is read as signed 16-bit before it is widened: 0xFFFF comes out as -1, not
    // 65535.
    const AnnotationTable* t = table();
    if (t == nullptr) return E_ACCESSDENIED;
    *prop = LONG(int16_t(t->refRecords[index_].Get(atrd::kIbst)));
    return S_OK;
}

HRESULT CTxioAnnotation::get_datetime(TxioDate* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const AnnotationTable* t = table();
    if (t == nullptr) return E_ACCESSDENIED;
    *prop = DttmToTxioDate(t->dateRecords[index_].Get(atrd_extra::kDttm));
    return S_OK;
}

HRESULT CTxioAnnotation::get_RefRange(TxioRange* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const AnnotationTable* t = table();
    if (t == nullptr) return E_ACCESSDENIED;
    prop->cp = LONG(t->rangeStarts[index_]);
    prop->cpNext = LONG(t->rangeEnds[index_]);
    return S_OK;
}

HRESULT CTxioAnnotation::get_TxtRange(TxioRange* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const AnnotationTable* t = table();
    if (t == nullptr) return E_ACCESSDENIED;
    prop->cp = LONG(t->textStarts[index_]);
    // A comment's text ends where the next one starts: with starts 0, 12 and 30, comment 1 covers
    // 12..30. The test uses textStarts and not CommentCount, so a following comment that is not
    // counted yet still ends this one.
    if (index_ + 1 < t->textStarts.size()) {
        prop->cpNext = LONG(t->textStarts[index_ + 1]);
    } else {
        // The text of the comment still being written runs to the comment story's end; the end recorded
        // when the previous comment was left lies before its start.
        const SubDocumentStore* comments = model_->stories[kCommentStory];
        const bool writing = t->open != 0 && comments != nullptr;
        prop->cpNext = LONG(writing ? comments->text.count() : t->textEnd);
    }
    return S_OK;
}

// --- Notes ---

LONG NoteList::count() const {
    if (!alive_.alive()) return 0;
    const NoteTables& n = model_->notes;
    const auto& descriptors = endnotes_ ? n.endnoteDescriptors : n.footnoteDescriptors;
    return LONG(descriptors.size());
}

bool NoteList::At(LONG index, NoteValues& out) const {
    if (index < 0 || index >= count()) return false;
    const NoteTables& n = model_->notes;
    const auto& refs = endnotes_ ? n.endnoteRefs : n.footnoteRefs;
    const auto& starts = endnotes_ ? n.endnoteTextStarts : n.footnoteTextStarts;
    const auto& descriptors = endnotes_ ? n.endnoteDescriptors : n.footnoteDescriptors;
    const size_t i = size_t(index);
    // count() goes by the descriptors alone, so a note can be counted before its reference or text
    // start is there; such a note is refused here.
    if (i >= refs.size() || i >= starts.size()) return false;
    out.position = LONG(refs[i]);
    out.text.cp = LONG(starts[i]);
    // With starts 0 and 8 and a story length of 20, the notes cover 0..8 and 8..20.
    out.text.cpNext = LONG(i + 1 < starts.size() ? starts[i + 1] : storyLength_);
    out.autoNumber = LONG(int16_t(descriptors[i]));
    return true;
}

// --- Field marks ---

namespace {
constexpr uint8_t kLockedFlag = 0x10;
}  // namespace

// Casts the byte whatever the mark's kind. On an end mark it holds flags, so callers should ask
// get_MarkType first.
HRESULT CTxioFieldMark::get_FieldType(TxioFieldType* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = static_cast<TxioFieldType>(value_);
    return S_OK;
}

HRESULT CTxioFieldMark::get_MarkType(TxioFieldMarkType* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    // Only the bits under kKindMask decide; others in the byte are ignored. The result is S_OK
    // even when no case matches.
    switch (kind_ & FieldTable::kKindMask) {
        case FieldTable::kBegin: *prop = TxioFlmtBegin; break;
        case FieldTable::kSeparator: *prop = TxioFlmtSeparator; break;
        case FieldTable::kEnd: *prop = TxioFlmtEnd; break;
        default: break;  // no mark kind: the value is left as it was
    }
    return S_OK;
}

// Meaningful on an end mark; on a begin mark it is bit 4 of the field type.
HRESULT CTxioFieldMark::get_LockFlag(LONG* prop) {
    // The kind is not checked: a begin mark whose value is 0x15 answers 1, because 0x15 has bit
    // 0x10 set.
    if (prop == nullptr) return E_INVALIDARG;
    *prop = (value_ & kLockedFlag) != 0 ? 1 : 0;
    return S_OK;
}

const FieldTable* FieldMarkList::table() const { return alive_.alive() ? model_->fields[story_] : nullptr; }

// Requires both a descriptor and a position, so New and Position accept the same indexes, although
// count() looks at descriptors only.
bool FieldMarkList::Has(LONG index) const {
    const FieldTable* t = table();
    return t != nullptr && index >= 0 && size_t(index) < t->descriptors.size() && size_t(index) < t->positions.size();
}

LONG FieldMarkList::count() const {
    const FieldTable* t = table();
    return t != nullptr ? LONG(t->descriptors.size()) : 0;
}

bool FieldMarkList::New(LONG index, TxioFieldMark*& item) const {
    if (!Has(index)) return false;
    const auto& descriptor = table()->descriptors[size_t(index)];
    item = new CTxioFieldMark(descriptor[0], descriptor[1]);
    return true;
}

bool FieldMarkList::Position(LONG index, LONG& position) const {
    if (!Has(index)) return false;
    position = LONG(table()->positions[size_t(index)]);
    return true;
}

HRESULT CTxioFieldMarks::get_Position(LONG index, LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    // A refused index leaves the caller's value untouched.
    return list_.Position(index, *prop) ? S_OK : E_ACCESSDENIED;
}

}  // namespace txio
