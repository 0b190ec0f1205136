// The collections of the marks of one story that the story view hands out: bookmarks, protected ranges,
// comments, footnotes, endnotes and field marks, with their items.
//
// Each collection reads its model table at each call, so marks added after it was made are counted. It
// reads the stories of the document that was open when it was made: once they are gone (the end of a save,
// a new open, the writer's end) it reads as a collection of no marks. Items copy what they report when
// they are made, names included, and so keep answering; the one thing an item shares with the model, a
// protected range's attributes, it touches only while those records live.
#ifndef TXIO_FACADES_MARK_COLLECTIONS_H
#define TXIO_FACADES_MARK_COLLECTIONS_H

#include <cstdint>
#include <string>
#include <utility>

#include "model/document_model.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

// The copy of a range's bounds and name that a bookmark or protected-range item keeps. The bounds are
// compared as unsigned numbers, so a negative start passes only below a negative end; a protected range
// refuses negative bounds as well.
struct RangeCopy {
    explicit RangeCopy(const RangeEntry& entry);

    HRESULT PutStart(LONG v, bool refuseNegative);
    HRESULT PutEnd(LONG v, bool refuseNegative);
    HRESULT PutRange(TxioRange r);
    HRESULT GetRange(TxioRange* r) const;
    HRESULT GetName(BSTR* out) const;

    int32_t start;
    int32_t end;
    std::u16string name;
};

// A bookmark's values. The puts change this object only: the document keeps the bookmark as it was made.
class CTxioBookmark final : public CTxioBase<TxioBookmark> {
public:
    explicit CTxioBookmark(const RangeEntry& entry) : copy_(entry) {}

    HRESULT STDMETHODCALLTYPE put_Start(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_End(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_Range(TxioRange prop) override;
    HRESULT STDMETHODCALLTYPE get_Range(TxioRange* prop) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* prop) override;

private:
    RangeCopy copy_;
};

#ifndef TXIO_INPROC_SERVER
// A protected range's values; its bounds change this object only, its attributes reach the document.
class CTxioProtRange final : public CTxioBase<TxioProtRange> {
public:
    CTxioProtRange(const RangeEntry& entry, LivenessToken alive);

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* prop) override;
    HRESULT STDMETHODCALLTYPE get_Start(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_End(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE put_Start(LONG prop) override;
    HRESULT STDMETHODCALLTYPE put_End(LONG prop) override;
    HRESULT STDMETHODCALLTYPE get_Range(TxioRange* prop) override;
    HRESULT STDMETHODCALLTYPE put_Range(TxioRange prop) override;
    HRESULT STDMETHODCALLTYPE get_prop(TxioProtrangeAttr* prop) override;
    HRESULT STDMETHODCALLTYPE put_prop(const TxioProtrangeAttr* prop) override;

private:
    // The document's attribute record while it lives, else null.
    TxioProtrangeAttr* attributes() const { return alive_.alive() ? attributes_ : nullptr; }

    RangeCopy copy_;
    TxioProtrangeAttr* attributes_;
    LivenessToken alive_;
};
#endif

// What every mark collection shares: its count and the checks of its item getter (no out pointer:
// E_INVALIDARG; an index outside the list: E_ACCESSDENIED). The list reads the model at each call:
// count() is how many marks it has, New(index, item) makes the item at an index, false outside the list.
template <class Interface, class List>
class CTxioMarks : public CTxioBase<Interface> {
public:
    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = list_.count();
        return S_OK;
    }

protected:
    template <class... Args>
    explicit CTxioMarks(Args&&... args) : list_(std::forward<Args>(args)...) {}

    template <class Item>
    HRESULT GetItem(LONG index, Item** prop) const {
        if (prop == nullptr) return E_INVALIDARG;
        Item* item = nullptr;
        if (!list_.New(index, item)) return E_ACCESSDENIED;
        *prop = item;
        return S_OK;
    }

    List list_;
};

// The ranges of one story in a model range table (bookmarks or protected ranges).
class StoryRanges {
public:
    StoryRanges(DocumentModel* model, BookmarkTable* DocumentModel::*table, uint32_t story)
        : model_(model), table_(table), story_(story), alive_(model->StoriesToken()) {}

    LONG count() const;
    bool New(LONG index, TxioBookmark*& item) const;
#ifndef TXIO_INPROC_SERVER
    bool New(LONG index, TxioProtRange*& item) const;
#endif

private:
    // The range at index, or null for an index outside the story's list.
    const RangeEntry* At(LONG index) const;

    DocumentModel* model_;
    BookmarkTable* DocumentModel::*table_;
    uint32_t story_;
    LivenessToken alive_;
};

class CTxioBookmarks final : public CTxioMarks<TxioBookmarks, StoryRanges> {
public:
    CTxioBookmarks(DocumentModel* model, uint32_t story) : CTxioMarks(model, &DocumentModel::bookmarks, story) {}

    HRESULT STDMETHODCALLTYPE get_Bookmark(LONG index, TxioBookmark** prop) override { return GetItem(index, prop); }
};

#ifndef TXIO_INPROC_SERVER
class CTxioProtRanges final : public CTxioMarks<TxioProtRanges, StoryRanges> {
public:
    CTxioProtRanges(DocumentModel* model, uint32_t story) : CTxioMarks(model, &DocumentModel::protRanges, story) {}

    HRESULT STDMETHODCALLTYPE get_ProtRange(LONG index, TxioProtRange** prop) override { return GetItem(index, prop); }
};
#endif

// The document's comments; there is one comment story.
class CommentList {
public:
    explicit CommentList(DocumentModel* model) : model_(model), alive_(model->StoriesToken()) {}

    LONG count() const;
    bool New(LONG index, TxioAnnotation*& item) const;

private:
    DocumentModel* model_;
    LivenessToken alive_;
};

class CTxioAnnotations final : public CTxioMarks<TxioAnnotations, CommentList> {
public:
    explicit CTxioAnnotations(DocumentModel* model) : CTxioMarks(model) {}

    HRESULT STDMETHODCALLTYPE get_Annotation(LONG index, TxioAnnotation** prop) override {
        return GetItem(index, prop);
    }
};

// One comment, read from the model's comment table at each call.
class CTxioAnnotation final : public CTxioBase<TxioAnnotation> {
public:
    CTxioAnnotation(DocumentModel* model, size_t index, LivenessToken alive)
        : model_(model), index_(index), alive_(std::move(alive)) {}

    HRESULT STDMETHODCALLTYPE get_UserId(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_datetime(TxioDate* prop) override;
    HRESULT STDMETHODCALLTYPE get_RefRange(TxioRange* prop) override;
    HRESULT STDMETHODCALLTYPE get_TxtRange(TxioRange* prop) override;

private:
    // The comment table while the comment is in it, else null.
    const AnnotationTable* table() const;

    DocumentModel* model_;
    size_t index_;
    LivenessToken alive_;
};

// What one footnote or endnote reports, copied when its item is made.
struct NoteValues {
    LONG position;
    TxioRange text;
    LONG autoNumber;
};

template <class Item>
class CTxioNote final : public CTxioBase<Item> {
public:
    explicit CTxioNote(const NoteValues& values) : values_(values) {}

    HRESULT STDMETHODCALLTYPE get_Position(LONG* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = values_.position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_AutoNumber(LONG* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = values_.autoNumber;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TxtRange(TxioRange* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = values_.text;
        return S_OK;
    }

private:
    NoteValues values_;
};

// The notes of one kind: the note tables' half of that kind and the length of its story.
class NoteList {
public:
    NoteList(DocumentModel* model, bool endnotes, uint32_t storyLength)
        : model_(model), endnotes_(endnotes), storyLength_(storyLength), alive_(model->StoriesToken()) {}

    LONG count() const;
    template <class Item>
    bool New(LONG index, Item*& item) const {
        NoteValues values{};
        if (!At(index, values)) return false;
        item = new CTxioNote<Item>(values);
        return true;
    }

private:
    // The values of note index; false for an index outside the list.
    bool At(LONG index, NoteValues& out) const;

    DocumentModel* model_;
    bool endnotes_;
    uint32_t storyLength_;
    LivenessToken alive_;
};

class CTxioFootnotes final : public CTxioMarks<TxioFootnotes, NoteList> {
public:
    CTxioFootnotes(DocumentModel* model, uint32_t storyLength) : CTxioMarks(model, false, storyLength) {}

    HRESULT STDMETHODCALLTYPE get_Footnote(LONG index, TxioFootnote** prop) override { return GetItem(index, prop); }
};

class CTxioEndnotes final : public CTxioMarks<TxioEndnotes, NoteList> {
public:
    CTxioEndnotes(DocumentModel* model, uint32_t storyLength) : CTxioMarks(model, true, storyLength) {}

    HRESULT STDMETHODCALLTYPE get_Endnote(LONG index, TxioEndnote** prop) override { return GetItem(index, prop); }
};

// One field mark: a copy of its 2-byte descriptor (the mark's kind in byte 0, the field's type on a begin
// mark or the field's flags on an end mark in byte 1).
class CTxioFieldMark final : public CTxioBase<TxioFieldMark> {
public:
    CTxioFieldMark(uint8_t kind, uint8_t value) : kind_(kind), value_(value) {}

    HRESULT STDMETHODCALLTYPE get_FieldType(TxioFieldType* prop) override;
    HRESULT STDMETHODCALLTYPE get_MarkType(TxioFieldMarkType* prop) override;
    HRESULT STDMETHODCALLTYPE get_LockFlag(LONG* prop) override;

private:
    uint8_t kind_;
    uint8_t value_;
};

// The field marks of one story.
class FieldMarkList {
public:
    FieldMarkList(DocumentModel* model, uint32_t story) : model_(model), story_(story), alive_(model->StoriesToken()) {}

    LONG count() const;
    bool New(LONG index, TxioFieldMark*& item) const;
    // The position of mark index; false for an index outside the list.
    bool Position(LONG index, LONG& position) const;

private:
    // The story's field table while the stories live, else null.
    const FieldTable* table() const;
    bool Has(LONG index) const;

    DocumentModel* model_;
    uint32_t story_;
    LivenessToken alive_;
};

class CTxioFieldMarks final : public CTxioMarks<TxioFieldMarks, FieldMarkList> {
public:
    CTxioFieldMarks(DocumentModel* model, uint32_t story) : CTxioMarks(model, story) {}

    HRESULT STDMETHODCALLTYPE get_FieldMark(LONG index, TxioFieldMark** prop) override { return GetItem(index, prop); }
    HRESULT STDMETHODCALLTYPE get_Position(LONG index, LONG* prop) override;
};

}  // namespace txio

#endif
