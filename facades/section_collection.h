// CTxioSections: the sections of the main story, as the story view hands them out. Each section's
// properties are read through a new read-only section format; the collection reads the model's section
// table at each call, while the document it was made over is open.
#ifndef TXIO_FACADES_SECTION_COLLECTION_H
#define TXIO_FACADES_SECTION_COLLECTION_H

#include "model/document_model.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

class CTxioSections final : public CTxioBase<TxioSections> {
public:
    explicit CTxioSections(DocumentModel* model) : model_(model), alive_(model->StoriesToken()) {}

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_data(LONG index, TxioSectionFormatRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_Range(LONG index, TxioRange* prop) override;
    HRESULT STDMETHODCALLTYPE get_HeaderFooterRange(LONG index, TxioHeaderFooterType headerfooterType,
                                                    TxioRange* prop) override;

private:
    // The section at index, or null for an index outside the table.
    const SectionEntry* Entry(LONG index) const;

    DocumentModel* model_;
    // The sections of the document open when the collection was made; none once it is closed.
    LivenessToken alive_;
};

}  // namespace txio

#endif
