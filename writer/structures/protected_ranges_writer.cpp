// The protected ranges as an XML document in the storage "QzoProtectRangeStore" (streams "Item" and
// "Properties") of "MsoDataStore"; only when the model has a protected-range holder, and not in the
// in-process server configuration. The save goes on whatever this step answers.
//
//   <protectranges>
//     <protectrange name="..." gcp="start in the whole text" ccp="length">
//       <attributes readonly="true|false" hiden="true|false" unprint="true|false"/>
//     </protectrange> ...
#include <algorithm>
#include <string>

#include "model/document_model.h"
#include "platform/ufx/xml_document.h"
#include "streams/output_streams.h"
#include "writer/save_sequence.h"
#include "writer/save_steps.h"

namespace txio {
// The in-process server configuration has no protected ranges.
#ifndef TXIO_INPROC_SERVER
namespace {

// STGM_CREATE replaces an element of the same name; compound storage requires exclusive sharing
// for the storages and streams opened inside it.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr uint32_t kMaxNameUnits = 259;

// Digits and the minus sign are ASCII, so widening each char yields the right UTF-16 unit.
std::u16string Decimal(int64_t v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string Flag(LONG set) { return set != 0 ? u"true" : u"false"; }

// A range without a name gets an empty attribute; a longer name is cut to kMaxNameUnits units. The
// length is passed explicitly, so no terminator is needed.
std::u16string RangeName(const RangeEntry& r) {
    if (r.name == nullptr) return {};
    const WCHAR* units = r.name->units();
    return std::u16string(reinterpret_cast<const char16_t*>(units), std::min(r.name->length(), kMaxNameUnits));
}

void AddRanges(ufx::XmlDocument& doc, ufx::XmlElement* root, BookmarkTable& holder, const uint32_t* ccp) {
    // The summed length of the stories before s, which turns a position within a story into one in
    // the whole text. With ccp of 100 and 20, a range at 5 in the second story gets gcp 105.
    int64_t offset = 0;
    for (uint32_t s = 0; s < BookmarkTable::kStories; ++s) {
        for (const RangeEntry* r : holder.byStory[s]) {
            ufx::XmlElement* range = doc.CreateElement(u"protectrange");
            range->SetAttribute(u"name", RangeName(*r));
            range->SetAttribute(u"gcp", Decimal(r->start + offset));
            // Widened before the subtraction, so the length is computed in 64 bits.
            range->SetAttribute(u"ccp", Decimal(int64_t{r->end} - r->start));
            root->AppendChild(range);
            ufx::XmlElement* attrs = doc.CreateElement(u"attributes");
            // Stands in for missing attributes with its flags zero, so the attributes element is
            // written for every range, with "false" throughout.
            const TxioProtrangeAttr none{};
            const TxioProtrangeAttr& a = r->attributes != nullptr ? *r->attributes : none;
            attrs->SetAttribute(u"readonly", Flag(a.readonly));
            attrs->SetAttribute(u"hiden", Flag(a.hiden));
            attrs->SetAttribute(u"unprint", Flag(a.unprint));
            range->AppendChild(attrs);
        }
        // Added for a story without ranges as well, or the positions in later stories would come
        // out too low.
        offset += ccp[s];
    }
}

HRESULT WriteProtectedRangeStore(BookmarkTable& holder, OutputStreams& streams, const uint32_t* ccp) {
    // Returns before the storage is opened, so a holder without ranges creates nothing.
    if (holder.count == 0) return S_OK;
    // Sorts the model's own lists in place, story by story, by end: ends 30, 12 become 12, 30.
    // Being stable, the sort keeps ranges with equal ends in their former order.
    for (auto& list : holder.byStory)
        std::stable_sort(list.begin(), list.end(),
                         [](const RangeEntry* a, const RangeEntry* b) { return a->end < b->end; });
    IStorage* dataStore = streams.OpenMsoDataStore();
    if (dataStore == nullptr) return E_FAIL;
    IStorage* store = nullptr;
    IStream* item = nullptr;
    IStream* properties = nullptr;
    // Each creation runs only if the one before succeeded; the pointers start as null so that the
    // releases below can tell what was obtained. "Properties" is created but gets no content here.
    HRESULT hr = dataStore->CreateStorage(u"QzoProtectRangeStore", kCreateMode, 0, 0, &store);
    if (SUCCEEDED(hr)) hr = store->CreateStream(u"Item", kCreateMode, 0, 0, &item);
    if (SUCCEEDED(hr)) hr = store->CreateStream(u"Properties", kCreateMode, 0, 0, &properties);
    if (SUCCEEDED(hr)) {
        ufx::XmlDocument doc;
        ufx::XmlElement* root = doc.AppendChild(doc.CreateElement(u"protectranges"));
        AddRanges(doc, root, holder, ccp);
        hr = doc.Save(item);
    }
    // Reached on failure too; the streams are released before the storage that contains them.
    if (properties != nullptr) properties->Release();
    if (item != nullptr) item->Release();
    if (store != nullptr) store->Release();
    return hr;
}

}  // namespace
#endif

void SaveProtectedRanges(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
#ifndef TXIO_INPROC_SERVER
    if (model.protRanges == nullptr) return;
    WriteProtectedRangeStore(*model.protRanges, streams, text.ccp);
#else
    (void)model;
    (void)streams;
    (void)text;
#endif
}

}  // namespace txio
