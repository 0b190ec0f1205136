#include "writer/fkp_builder.h"

#include <algorithm>
#include <cstring>

#include "model/format/sprm_iterator.h"
#include "model/grpprl_writer.h"
#include "platform/binary/byte_order.h"
#include "streams/fib_table.h"
#include "streams/ufx_exception.h"
#include "txioapi/txio_types.h"

namespace txio {

namespace {

// Room a page needs beyond the list for one run: its rgfc entry and its offset area.
constexpr uint32_t kRunOverhead = 6;
constexpr uint32_t kPageRoom = 506;   // 512 less the closing rgfc entry, byte 510 and the run count
constexpr uint32_t kHugeLimit = 506;  // lists with count + 20 at or above it go to Data

// The character sprms that say what a special character stands for (a field mark, a picture, an object,
// form-field data): without them a reader takes the character for text or loses what it points at.
bool MarksSpecialCharacter(uint16_t sprm) {
    switch (sprm) {
        case sprmCFSpec:
        case sprmCPicLocation:
        case sprmCObjLocation:
        case sprmCFData:
        case sprmCFOle2: return true;
        default: return false;
    }
}

// Whether a paragraph list (style index first) is of a paragraph in a table: its first sprm is
// sprmPFInTable, or the table properties (sprmPTableProps) and then sprmPFInTable.
bool InTable(const uint8_t* bytes, uint32_t count) {
    SprmIterator it(bytes, count, 2);
    SprmRef sprm;
    if (!it.Next(sprm)) return false;
    if (sprm.code == sprmPTableProps && !it.Next(sprm)) return false;
    return sprm.code == sprmPFInTable;
}

}  // namespace

uint32_t CutCharacterList(const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out) {
    struct Sprm {
        uint32_t at, length;
        bool special, reserved;
    };
    std::vector<Sprm> sprms;
    uint32_t room = kMaxChpxList;
    SprmRef sprm;
    // An unreadable tail is dropped.
    for (SprmIterator it(bytes, count); it.Next(sprm);) {
        // The marks of a special character take their room first.
        const bool special = MarksSpecialCharacter(sprm.code);
        const bool reserved = special && sprm.length <= room;
        if (reserved) room -= sprm.length;
        sprms.push_back({sprm.at, sprm.length, special, reserved});
    }
    out.clear();
    bool others = true;  // the other sprms are kept from the start for as long as they fit beside the marks
    for (const Sprm& sp : sprms) {
        if (sp.special) {
            if (!sp.reserved) continue;
        } else {
            others = others && sp.length <= room;
            if (!others) continue;
            room -= sp.length;
        }
        out.insert(out.end(), bytes + sp.at, bytes + sp.at + sp.length);
    }
    return static_cast<uint32_t>(out.size());
}

bool LevelBeforeListReference(const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out) {
    SprmRef sprm;
    // Most lists have no level behind a list reference: one walk without keeping the sprms answers.
    bool referenced = false, behind = false;
    for (SprmIterator walk(bytes, count, 2); !behind && walk.Next(sprm);) {
        referenced = referenced || sprm.code == sprmPIlfo;
        behind = referenced && sprm.code == sprmPIlvl;
    }
    if (!behind) return false;
    std::vector<SprmRef> sprms;
    SprmIterator it(bytes, count, 2);  // behind the style index
    while (it.Next(sprm)) sprms.push_back(sprm);
    size_t firstReference = sprms.size();
    bool levelBehind = false;
    for (size_t i = 0; i < sprms.size(); ++i) {
        if (sprms[i].code == sprmPIlfo && firstReference == sprms.size()) firstReference = i;
        if (sprms[i].code == sprmPIlvl && firstReference < i) levelBehind = true;
    }
    if (!levelBehind) return false;
    out.assign(bytes, bytes + sprms[firstReference].at);
    const auto append = [&](const SprmRef& sp) { out.insert(out.end(), bytes + sp.at, bytes + sp.at + sp.length); };
    for (size_t i = firstReference; i < sprms.size(); ++i)
        if (sprms[i].code == sprmPIlvl) append(sprms[i]);
    for (size_t i = firstReference; i < sprms.size(); ++i)
        if (sprms[i].code != sprmPIlvl) append(sprms[i]);
    out.insert(out.end(), bytes + it.position(), bytes + count);  // an unreadable tail stays where it is
    return true;
}

bool WriteTablePropsToData(OutputStreams& streams, const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out) {
    if (count < 8 || le::LoadU16(bytes) != sprmPTableProps) return false;
    const uint32_t at = ParagraphStyleIndexAt(bytes, count);
    if (at == count) return false;
    const uint32_t extLength = at - 8;
    BufferedStreamWriter& data = streams.GetDataStream();
    uint32_t p = static_cast<uint32_t>(data.GetPosition());
    data.WriteU16(static_cast<uint16_t>(extLength));
    data.Write(bytes + 8, extLength);
    const uint8_t* main = bytes + 8 + extLength;
    uint32_t mainCount = count - 8 - extLength;
    out.resize(8 + mainCount - 2);
    std::memcpy(out.data(), main, 2);  // style index
    le::StoreU16(out.data() + 2, sprmPTableProps);
    le::StoreU32(out.data() + 4, p);
    std::memcpy(out.data() + 8, main + 2, mainCount - 2);
    return true;
}

FkpBuilder::FkpBuilder(OutputStreams& streams, uint32_t fcMac)
    : streams_(streams), wordDocument_(streams.wordDocument()), table_(streams.table()) {
    pageNumber_ = (fcMac + kFkpPageSize - 1) / kFkpPageSize;
    std::memset(page_, 0, sizeof page_);
    std::memset(offsets_, 0, sizeof offsets_);
    wordDocument_.WriteZeros(pageNumber_ * kFkpPageSize - fcMac);
}

void FkpBuilder::Begin(int32_t fibId, int kind) {
    runCount_ = 0;
    storedCount_ = 0;
    freeBytes_ = 0;  // the first run starts a page (and so forgets the blocks of the last kind)
    extraSize_ = static_cast<uint32_t>(kind - 1);
    pageNumbers_.clear();
    lastAt_ = 0;
    lastCount_ = 0;
    table_.BeginFibEntry(fibId);
}

void FkpBuilder::AddRun(uint32_t fc, const uint8_t* bytes, uint32_t count) {
    if (extraSize_ == 0) {
        // A character list longer than its one-byte count is cut to whole sprms within 255 bytes.
        if (count > kMaxChpxList) {
            count = CutCharacterList(bytes, count, scratch_);
            bytes = scratch_.data();
        }
        StoreRun(fc, bytes, count);
        return;
    }
    if (WriteTablePropsToData(streams_, bytes, count, scratch_)) {
        bytes = scratch_.data();
        count = static_cast<uint32_t>(scratch_.size());
    }
    // A few lists come back again and again (a table's cells and row ends): one of the last lists found
    // in order is not walked again.
    bool known = false;
    for (const std::vector<uint8_t>& list : inOrder_)
        known = known || (count == list.size() && (count == 0 || std::memcmp(bytes, list.data(), count) == 0));
    if (!known && LevelBeforeListReference(bytes, count, ordered_)) {
        bytes = ordered_.data();
        count = static_cast<uint32_t>(ordered_.size());
    } else if (!known) {
        inOrder_[nextInOrder_++ % kInOrderLists].assign(bytes, bytes + count);
    }
    uint8_t replacement[8];
    if (count >= 2 && count + 20 >= kHugeLimit) {
        // The Data stream's record holds no more; a longer list is not saved with a count beyond it.
        if (count - 2 > kMaxParagraphSprms) throw UfxException(TXIO_E_LIMIT);
        BufferedStreamWriter& data = streams_.GetDataStream();
        uint32_t p = static_cast<uint32_t>(data.GetPosition());
        data.WriteU16(static_cast<uint16_t>(count - 2));
        data.Write(bytes + 2, count - 2);
        std::memcpy(replacement, bytes, 2);
        le::StoreU16(replacement + 2, InTable(bytes, count) ? sprmPTableHugePapx : sprmPHugePapx);
        le::StoreU32(replacement + 4, p);
        data.Write(replacement, sizeof replacement);
        bytes = replacement;
        count = sizeof replacement;
    }
    StoreRun(fc, bytes, count);
}

void FkpBuilder::ContinueRun(uint32_t fc) {
    uint32_t need = extraSize_ + kSharedRunOverhead;
    if (runCount_ == 0 || need > freeBytes_) {
        // The list is stored again on the next page: taken from this page before the page is cleared.
        lastList_.assign(page_ + lastAt_, page_ + lastAt_ + lastCount_);
        StoreRun(fc, lastList_.data(), lastCount_);
        return;
    }
    le::StoreU32(page_ + 4 * runCount_, fc);
    offsets_[runCount_] = offsets_[runCount_ - 1];
    freeBytes_ -= need;
    ++runCount_;
}

void FkpBuilder::AddParagraphRun(uint32_t fcStart, uint32_t start, uint32_t limit, const uint8_t* bytes, uint32_t count,
                                 const std::vector<uint32_t>& ends) {
    AddRun(fcStart + 2 * start, bytes, count);
    const size_t at = EndsFrom(ends, start);
    if (start != 0 && (at == 0 || ends[at - 1] != start - 1)) return;  // starts inside a paragraph
    ContinueAfterMarks(fcStart, at, limit, ends);
}

void FkpBuilder::AddCharacterRunInFull(uint32_t fcStart, uint32_t start, uint32_t limit, const PropertyBlock& block,
                                       const std::vector<uint32_t>& ends, size_t at) {
    const uint32_t fc = fcStart + 2 * start;
    if (!ShareKnownBlock(fc, block)) {
        AddRun(fc, block.bytes(), block.cb);
        // The page now holds the list (as cut, when it was too long) from lastAt_ on.
        if (lastCount_ != 0)
            known_[KnownSlot(&block)] = {&block, {static_cast<uint16_t>(lastAt_), static_cast<uint8_t>(lastCount_)}};
    }
    ContinueAfterMarks(fcStart, at, limit, ends);
}

void FkpBuilder::CharacterRunFeed::AddInFull(uint32_t start, uint32_t limit, const PropertyBlock& block) {
    b_.AddCharacterRunInFull(fcStart_, start, limit, block, ends_, at_);
    // The builder stopped at the first mark not before the run's last unit, which may be that unit.
    size_t at = b_.endsCursor_;
    if (at < ends_.size() && ends_[at] < limit) ++at;
    MarkAt(at);
}

void FkpBuilder::ForgetKnownBlocks() {
    for (KnownBlock& k : known_) k.block = nullptr;
}

size_t FkpBuilder::SearchEnds(const std::vector<uint32_t>& ends, uint32_t start) {
    // Step on from the last answer while it lies before start and the step stays short; search
    // otherwise (the last answer lies past start, or belongs to another story's marks).
    size_t at = endsCursor_;
    if (at > ends.size() || (at > 0 && ends[at - 1] >= start)) {
        at = 0;
    } else {
        for (int steps = 0; at < ends.size() && ends[at] < start; ++at)
            if (++steps == 16) break;
    }
    if (at < ends.size() && ends[at] < start)
        at = static_cast<size_t>(std::lower_bound(ends.begin() + static_cast<std::ptrdiff_t>(at), ends.end(), start) -
                                 ends.begin());
    endsCursor_ = at;
    return at;
}

void FkpBuilder::ContinueAfterMarks(uint32_t fcStart, size_t at, uint32_t limit, const std::vector<uint32_t>& ends) {
    for (; at < ends.size() && ends[at] + 1 < limit; ++at) ContinueRun(fcStart + 2 * (ends[at] + 1));
    endsCursor_ = at;
}

bool FkpBuilder::ShareCharacterList(uint32_t fc, const uint8_t* bytes, uint32_t count) {
    if (count == 0) {
        ShareEmptyList(fc);
        return true;
    }
    if (kSharedRunOverhead > freeBytes_) return false;  // the list goes first on the next page
    // The latest lists first: a list mostly comes back soon after it was stored.
    uint32_t i = storedCount_;
    while (i > 0 && (stored_[i - 1].count != count || !SameListBytes(page_ + stored_[i - 1].at, bytes, count))) --i;
    if (i == 0) return false;
    ShareStoredList(fc, stored_[i - 1]);
    return true;
}

void FkpBuilder::StoreRun(uint32_t fc, const uint8_t* bytes, uint32_t count) {
    const bool character = extraSize_ == 0;
    if (character && ShareCharacterList(fc, bytes, count)) return;
    bool even = count % 2 == 0;
    uint32_t need = count + extraSize_ + kRunOverhead + (even ? 1 : 0);
    if (need > freeBytes_) FlushPage(fc);
    le::StoreU32(page_ + 4 * runCount_, fc);
    listTop_ -= count + 1 + (even ? 1 : 0);
    offsets_[runCount_] = count == 0 ? 0 : static_cast<uint8_t>(listTop_ / 2);
    uint8_t* at = page_ + listTop_;
    if (extraSize_ == 0) {
        *at++ = static_cast<uint8_t>(count);
    } else if (!even) {
        *at++ = static_cast<uint8_t>((count + 1) / 2);
    } else {
        *at++ = 0;
        *at++ = static_cast<uint8_t>(count / 2);
    }
    if (count != 0) std::memcpy(at, bytes, count);
    lastAt_ = static_cast<uint32_t>(at - page_);
    lastCount_ = count;
    if (character) stored_[storedCount_++] = {static_cast<uint16_t>(lastAt_), static_cast<uint8_t>(count)};
    freeBytes_ -= need;
    ++runCount_;
}

void FkpBuilder::FlushPage(uint32_t fcLimit) {
    if (runCount_ > 0) {
        page_[kFkpPageSize - 1] = static_cast<uint8_t>(runCount_);
        le::StoreU32(page_ + 4 * runCount_, fcLimit);
        uint8_t* area = page_ + 4 * (runCount_ + 1);
        if (extraSize_ == 0) {
            std::memcpy(area, offsets_, runCount_);  // character entries are their offset bytes alone
        } else {
            for (uint32_t i = 0; i < runCount_; ++i) {
                *area = offsets_[i];
                area += 1 + extraSize_;  // the paragraph height record stays zero
            }
        }
        pageNumbers_.push_back(pageNumber_);
        wordDocument_.Write(page_, kFkpPageSize);
        ++pageNumber_;
    }
    std::memset(page_, 0, sizeof page_);
    runCount_ = 0;
    storedCount_ = 0;
    ForgetKnownBlocks();
    listTop_ = 510;
    freeBytes_ = kPageRoom;
    table_.AppendU32ToFibEntry(fcLimit);
}

void FkpBuilder::Finish(uint32_t fcEnd) {
    if (runCount_ > 0) {
        FlushPage(fcEnd);
        for (uint32_t pn : pageNumbers_) table_.AppendU32ToFibEntry(pn);
    }
    table_.EndFibEntry();
}

}  // namespace txio
