#include "facades/section_collection.h"

#include "facades/format/read_only_formats.h"
#include "model/property_block.h"

namespace txio {

const SectionEntry* CTxioSections::Entry(LONG index) const {
    if (!alive_.alive()) return nullptr;
    const auto& entries = model_->sections.entries;
    if (index < 0 || size_t(index) >= entries.size()) return nullptr;
    return &entries[size_t(index)];
}

HRESULT CTxioSections::get_count(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = alive_.alive() ? LONG(model_->sections.entries.size()) : 0;
    return S_OK;
}

HRESULT CTxioSections::get_data(LONG index, TxioSectionFormatRo** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const SectionEntry* section = Entry(index);
    if (section == nullptr) return E_FAIL;
    const PropertyBlock* props = section->props;
    *prop = NewSectionFormatRo(props != nullptr ? props->bytes() : nullptr, props != nullptr ? props->cb : 0,
                               &model_->dop);
    return S_OK;
}

// From the section's start to the next section's, or for the last section to the recorded end.
HRESULT CTxioSections::get_Range(LONG index, TxioRange* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    const SectionEntry* section = Entry(index);
    if (section == nullptr) return E_FAIL;
    const auto& entries = model_->sections.entries;
    const bool last = size_t(index) + 1 == entries.size();
    prop->cp = LONG(section->position);
    prop->cpNext = LONG(last ? model_->sections.closedTo : entries[size_t(index) + 1].position);
    return S_OK;
}

// Where header or footer type of section index lies in the header/footer story: from its entry in the
// header positions (six leading ones, six per section) to the next entry.
HRESULT CTxioSections::get_HeaderFooterRange(LONG index, TxioHeaderFooterType headerfooterType, TxioRange* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (Entry(index) == nullptr) return E_FAIL;
    prop->cp = 0;
    prop->cpNext = 0;
    const uint32_t type = uint32_t(headerfooterType);
    if (type > 5) return E_FAIL;
    const auto& positions = model_->sections.headerPositions;
    const size_t k = (size_t(index) + 1) * 6 + type;
    if (positions.size() <= k + 1) return E_FAIL;
    prop->cp = LONG(positions[k]);
    prop->cpNext = LONG(positions[k + 1]);
    return S_OK;
}

}  // namespace txio
