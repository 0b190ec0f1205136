// CTxioSubDocument: the read-only view of one story, which CTxioDocument::get_SubDocument hands out and
// caches, one per story type. It gives the story's characters and the index lookups of its character and
// paragraph runs, and makes the collections of its sections, runs and marks.
//
// The view reads the model's store for its story at each call, never a pointer kept from earlier: a save
// deletes the stories and a new open makes new ones, and a view a host still holds then reads the story
// that is there (none: an empty story) instead of freed memory. The document keeps its views; while a
// host holds a view, the view holds its document (CTxioDocument::Hold), and so the writer the document
// lives in.
#ifndef TXIO_FACADES_SUB_DOCUMENT_VIEW_H
#define TXIO_FACADES_SUB_DOCUMENT_VIEW_H

#include <cstdint>

#include "facades/format_context.h"
#include "model/document_model.h"
#include "model/object_base.h"
#include "model/run_table.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

// The index of the run of table that contains cp: the last run for a position at or beyond its start, -1
// before the first run and in a table without runs.
LONG RunIndexAt(const RunTable& table, uint32_t cp);

class CTxioDocument;

class CTxioSubDocument final : public CTxioBase<TxioSubDocument> {
public:
    // A view of the story type of the document, with count 1 for the document's own hold.
    CTxioSubDocument(CTxioDocument* document, uint32_t type);

    // The references beyond the document's own hold are a host's: the first holds the document, the
    // release of the last lets it go (which may end the document and, with it, this view).
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    LONG STDMETHODCALLTYPE get_SpanIndex(LONG cp) override;
    LONG STDMETHODCALLTYPE get_ParaIndex(LONG cp) override;
    HRESULT STDMETHODCALLTYPE get_SubDocmentType(TxioSubDocumentType* prop) override;
    HRESULT STDMETHODCALLTYPE get_Sections(TxioSections** prop) override;
    HRESULT STDMETHODCALLTYPE get_Paragraphs(TxioParagraphs** prop) override;
    HRESULT STDMETHODCALLTYPE get_Spans(TxioSpans** prop) override;
    HRESULT STDMETHODCALLTYPE get_Char(LONG cp, WCHAR* prop) override;
    HRESULT STDMETHODCALLTYPE get_text(LONG cp, LONG cch, WCHAR* text) override;
    HRESULT STDMETHODCALLTYPE get_count(UINT* prop) override;
    HRESULT STDMETHODCALLTYPE get_Bookmarks(TxioBookmarks** prop) override;
#ifndef TXIO_INPROC_SERVER
    HRESULT STDMETHODCALLTYPE get_ProtRanges(TxioProtRanges** prop) override;
#endif
    HRESULT STDMETHODCALLTYPE get_Annotations(TxioAnnotations** prop) override;
    HRESULT STDMETHODCALLTYPE get_Footnotes(TxioFootnotes** prop) override;
    HRESULT STDMETHODCALLTYPE get_Endnotes(TxioEndnotes** prop) override;
    HRESULT STDMETHODCALLTYPE get_Fields(TxioFieldMarks** prop) override;
    HRESULT STDMETHODCALLTYPE get_Drawings(TxioDrawings** prop) override;
    HRESULT STDMETHODCALLTYPE get_EmbShapes(TxioEmbShapes** prop) override;
    HRESULT STDMETHODCALLTYPE get_Tables(TxioTables** prop) override;

private:
    // The story's store as the model holds it now, or null.
    const SubDocumentStore* store() const { return model_->stories[type_]; }
    uint32_t length() const;

    CTxioDocument* document_;
    DocumentModel* model_;
    uint32_t type_;
    // The document's styles and lists, for the read-only formats of the story's collections.
    const FormatContext* context_;
    // The story's tables as the last get_Tables scanned them, and the digest of what that scan read.
    InterfaceHolder<TxioTables> tables_;
    uint64_t tablesInput_ = 0;
};

}  // namespace txio

#endif
