// CTxioParagraphs and CTxioSpans: the paragraph runs and the character runs of one story, as the story
// view hands them out. Each reads its run table through a window from 0 to the story's length when the
// collection was made, and gives each run's range and a new read-only format of its properties, alone or
// read in the context of a style of a style sheet.
//
// A collection reads the stories of the document that was open when it was made; once they are gone (the
// end of a save, a new open) it reads as a collection of no runs.
#ifndef TXIO_FACADES_RUN_COLLECTIONS_H
#define TXIO_FACADES_RUN_COLLECTIONS_H

#include <cstdint>
#include <utility>

#include "facades/format_context.h"
#include "facades/range_view.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

// The window over a story's paragraph or run table, valid while the stories it was made over live.
class StoryRunWindow {
public:
    StoryRunWindow(const RunTable* table, uint32_t length, LivenessToken alive)
        : view_(table, 0, length), alive_(std::move(alive)) {}

    LONG count() const { return alive_.alive() ? LONG(view_.count()) : 0; }
    // Whether index names an entry of the table (E_FAIL otherwise, as the collections answer).
    bool Has(LONG index) const { return index >= 0 && index < count(); }
    RangeEntryRecord EntryAt(LONG index) const { return view_.EntryAt(size_t(index)); }

    // The collections' get_count and get_Range: E_INVALIDARG for a null out pointer, then E_FAIL for an
    // index that names no entry.
    HRESULT Count(LONG* prop) const;
    HRESULT Range(LONG index, TxioRange* prop) const;

private:
    RangeView view_;
    LivenessToken alive_;
};

class CTxioParagraphs final : public CTxioBase<TxioParagraphs> {
public:
    // The context is copied: it names tables of the model, which alive guards, and the collection may
    // outlive the facade that holds the original.
    CTxioParagraphs(const RunTable* table, uint32_t length, LivenessToken alive, const FormatContext* context)
        : window_(table, length, std::move(alive)), context_(context != nullptr ? *context : FormatContext{}) {}

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override { return window_.Count(prop); }
    HRESULT STDMETHODCALLTYPE get_MergeData(TxioStyleSheet* styleSheet, LONG index, LONG* pIstd,
                                            TxioParagraphFormatRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_data(LONG index, TxioParagraphFormatRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_Range(LONG index, TxioRange* prop) override { return window_.Range(index, prop); }

private:
    StoryRunWindow window_;
    FormatContext context_;
};

class CTxioSpans final : public CTxioBase<TxioSpans> {
public:
    CTxioSpans(const RunTable* table, uint32_t length, LivenessToken alive)
        : window_(table, length, std::move(alive)) {}

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override { return window_.Count(prop); }
    HRESULT STDMETHODCALLTYPE get_MergeData(TxioStyleSheet* styleSheet, LONG istdPara, LONG index,
                                            TxioSpanFormatRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_data(LONG index, TxioSpanFormatRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_Range(LONG index, TxioRange* prop) override { return window_.Range(index, prop); }

private:
    StoryRunWindow window_;
};

}  // namespace txio

#endif
