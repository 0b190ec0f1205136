// The merge of styles along their base chains: a style's properties are its base style's, merged first,
// with its own list decoded on top, down to the default records. The style sheet facade makes one cache for
// each request, so that its answer shows the styles as they are then; within a cache each record is made
// on first request and kept (a later change of a style does not reach it), so that the chains of one
// request share their merged bases. A chain that comes back to a style already being merged ends there, on
// the default record, so that a cycle of base styles is merged once and never loops.
#ifndef TXIO_MODEL_STYLES_STYLE_MERGE_H
#define TXIO_MODEL_STYLES_STYLE_MERGE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "model/format/chp_record.h"
#include "model/format/pap_record.h"
#include "model/liveness.h"

namespace txio {

class StyleTable;
struct StyleRef;
struct ListTable;

constexpr uint16_t kNoStyle = 0x0FFF;

// The style's base style, or kNoStyle when it names none or itself.
uint16_t StyleBaseIstd(const StyleRef& style);

class StyleMergeCache {
public:
    StyleMergeCache(StyleTable* styles, const ListTable* lists) : styles_(styles), lists_(lists) {}

    // The default records the chains start from: the initial records, with the style sheet's default fonts.
    ChpRecord DefaultChp() const;
    static const PapRecord& DefaultPap();

    // The merged record of style istd, or null when istd names no style. A style without a list of that
    // kind has its base chain's record (the default one at the chain's end). The records belong to the
    // cache.
    const PapRecord* MergedPap(int32_t istd);
    const ChpRecord* MergedParaStyleChp(int32_t istd);
    const ChpRecord* MergedCharStyleChp(int32_t istd);

private:
    template <class Record>
    struct Sequence {
        std::vector<std::unique_ptr<Record>> records;
        std::vector<uint8_t> merging;  // 1 while the slot's chain is being merged
    };

    // Empties the cache when the style records it was made from have been freed.
    void Refresh();
    template <class Record, class Decode, class Default>
    const Record* Merged(Sequence<Record>& seq, int32_t istd, bool paragraph, Decode&& decode, Default&& fallback);

    StyleTable* styles_;
    const ListTable* lists_;
    LivenessToken records_;
    Sequence<PapRecord> paps_;
    Sequence<ChpRecord> paraChps_;
    Sequence<ChpRecord> charChps_;
};

}  // namespace txio

#endif
