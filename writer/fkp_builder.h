// Formatted disk pages: the character (CHPX) and paragraph (PAPX) runs of the text packed into 512-byte
// pages in WordDocument, right behind the text, with their bin tables (PlcfBte) in 0Table. Paragraph
// lists too large for a page, and the table properties a paragraph carries, go to the Data stream.
#ifndef TXIO_WRITER_FKP_BUILDER_H
#define TXIO_WRITER_FKP_BUILDER_H

#include <cstdint>
#include <vector>

#include "model/grpprl_writer.h"
#include "model/property_block.h"
#include "streams/output_streams.h"

namespace txio {

// The kind argument of FkpBuilder::Begin; kind - 1 is the size of what follows each run's offset byte.
constexpr int kFkpCharacter = 1;
constexpr int kFkpParagraph = 13;

constexpr uint32_t kFkpPageSize = 512;
// The longest character list a page can store: its count is one byte.
constexpr uint32_t kMaxChpxList = kMaxCharacterList;

class FkpBuilder {
public:
    // Pads WordDocument with zeros up to the next 512-byte boundary behind the text (fcMac).
    FkpBuilder(OutputStreams& streams, uint32_t fcMac);

    // Starts a kind: kFkpCharacter under FIB id 12, kFkpParagraph under FIB id 13. Paragraph pages
    // follow the character pages.
    void Begin(int32_t fibId, int kind);
    // Appends the run that starts at fc with the given property list (for paragraphs: the style index
    // first). The bytes are not changed. A character list equal to one the page already stores is not
    // stored again (the run's entry points at the stored one), and an empty one not at all. A paragraph list whose
    // sprms pass kMaxParagraphSprms raises UfxException(TXIO_E_LIMIT); a character list past kMaxChpxList is cut
    // (CutCharacterList).
    void AddRun(uint32_t fc, const uint8_t* bytes, uint32_t count);
    // Appends a run that starts at fc with the property list of the previous AddRun. While the page
    // has room the entry points at the list already stored there; on a new page the list is stored
    // again (a list moved to Data is not moved again: its replacement is stored).
    void ContinueRun(uint32_t fc);
    // Appends the paragraph run from position start to limit of a story whose position 0 is at fcStart,
    // ends holding the sorted positions of the story's paragraph-ending marks. A run that starts a
    // paragraph gets one entry per paragraph, each ending after its mark, so that every reader applies
    // the properties to each paragraph; a run that starts inside a paragraph stays one entry.
    void AddParagraphRun(uint32_t fcStart, uint32_t start, uint32_t limit, const uint8_t* bytes, uint32_t count,
                         const std::vector<uint32_t>& ends);
    // The same for a character run with the list of block: it gets a new entry behind every
    // paragraph-ending mark inside it (some readers apply a run's properties only up to its first mark).
    // A block never changes, so the page remembers where it stored or found each block's list: a run of
    // a block seen before on the page points there without comparing bytes.
    void AddCharacterRun(uint32_t fcStart, uint32_t start, uint32_t limit, const PropertyBlock& block,
                         const std::vector<uint32_t>& ends) {
        // Most runs are one more entry on the page, with an empty list or one the page holds, and no mark
        // before their last unit: that is done here, everything else by AddCharacterRunInFull.
        const size_t at = EndsFrom(ends, start);
        if (at == ends.size() || ends[at] + 1 >= limit) {
            const uint32_t fc = fcStart + 2 * start;
            if (block.cb == 0) {
                ShareEmptyList(fc);
                return;
            }
            if (ShareKnownBlock(fc, block)) return;
        }
        AddCharacterRunInFull(fcStart, start, limit, block, ends, at);
    }
    // The character runs of one story, fed in the order of their positions, each starting where the one
    // before ended: Add does what AddCharacterRun does, following the story's marks along instead of
    // looking them up for each run.
    class CharacterRunFeed {
    public:
        CharacterRunFeed(FkpBuilder& builder, uint32_t fcStart, const std::vector<uint32_t>& ends)
            : b_(builder), ends_(ends), marks_(ends.data()), markCount_(ends.size()), fcStart_(fcStart) {
            MarkAt(0);
        }
        void Add(uint32_t start, uint32_t limit, const PropertyBlock& block) {
            // Most runs are one more entry on the page, with an empty list or one the page holds, and no
            // mark before their last unit: done here, everything else by AddInFull.
            if (markEnd_ >= limit && b_.freeBytes_ >= kSharedRunOverhead) {
                uint8_t offset = 0;
                if (block.cb == 0) {
                    b_.lastCount_ = 0;
                } else {
                    const KnownBlock& k = b_.known_[KnownSlot(&block)];
                    if (k.block != &block) {
                        AddInFull(start, limit, block);
                        return;
                    }
                    b_.lastAt_ = k.list.at;
                    b_.lastCount_ = k.list.count;
                    offset = static_cast<uint8_t>((k.list.at - 1u) / 2);  // the count byte in front of it
                }
                b_.AppendSharedEntry(fcStart_ + 2 * start, offset);
                if (markEnd_ == limit) MarkAt(at_ + 1);  // the run ends with the mark
                return;
            }
            AddInFull(start, limit, block);
        }

    private:
        void AddInFull(uint32_t start, uint32_t limit, const PropertyBlock& block);
        // The next run starts at or before the mark ends[at]: one past it, or past every position when
        // there is none.
        void MarkAt(size_t at) {
            at_ = at;
            markEnd_ = at < markCount_ ? marks_[at] + 1 : 0xFFFFFFFF;
        }

        FkpBuilder& b_;
        const std::vector<uint32_t>& ends_;
        const uint32_t* const marks_;  // the ends, which do not change while the runs are fed
        const size_t markCount_;
        const uint32_t fcStart_;
        size_t at_ = 0;         // the first mark at or after the next run's start
        uint32_t markEnd_ = 0;  // one past that mark
    };

    void FlushPage(uint32_t fcLimit);
    // Ends the kind: the last page and the page numbers of the bin table. A kind without runs writes
    // nothing and leaves its FIB pair at 0.
    void Finish(uint32_t fcEnd);

    uint32_t pageNumber() const { return pageNumber_; }

private:
    // Room for one more run that points at a list already on the page: its rgfc entry and offset byte.
    static constexpr uint32_t kSharedRunOverhead = 5;

    void AddCharacterRunInFull(uint32_t fcStart, uint32_t start, uint32_t limit, const PropertyBlock& block,
                               const std::vector<uint32_t>& ends, size_t at);
    void StoreRun(uint32_t fc, const uint8_t* bytes, uint32_t count);
    // Appends a character run at fc as an entry alone: offset 0 for an empty list, else the offset of an
    // equal list the current page stores. False when the list must be stored (none equal, or no room
    // for the entry on this page).
    bool ShareCharacterList(uint32_t fc, const uint8_t* bytes, uint32_t count);
    // Appends a run at fc as an entry alone pointing at where the page holds block's list, when the page
    // has seen block and has room for the entry.
    bool ShareKnownBlock(uint32_t fc, const PropertyBlock& block);
    // Appends a character run at fc of an empty list: an entry alone whose offset 0 says so, on the next
    // page when this one has no room for it.
    void ShareEmptyList(uint32_t fc) {
        if (kSharedRunOverhead > freeBytes_) FlushPage(fc);
        lastCount_ = 0;
        AppendSharedEntry(fc, 0);
    }
    void ForgetKnownBlocks();
    // The entry of a run at fc whose list (offset 0: none) the page already holds; the caller has made
    // sure of the room.
    void AppendSharedEntry(uint32_t fc, uint8_t offset) {
        le::StoreU32(page_ + 4 * runCount_, fc);
        offsets_[runCount_] = offset;
        freeBytes_ -= kSharedRunOverhead;
        ++runCount_;
    }
    // The entry of a run at fc pointing at a list the page stores.
    struct StoredList;
    void ShareStoredList(uint32_t fc, const StoredList& list);
    // The index of the first mark in ends at or after start (ends.size() when none is). Runs come in
    // order, so the last answer, or the mark behind it, mostly answers again.
    size_t EndsFrom(const std::vector<uint32_t>& ends, uint32_t start) {
        size_t at = endsCursor_;
        const size_t n = ends.size();
        if (at < n && ends[at] < start) ++at;
        if (at <= n && (at == 0 || ends[at - 1] < start) && (at == n || ends[at] >= start)) {
            endsCursor_ = at;
            return at;
        }
        return SearchEnds(ends, start);
    }
    size_t SearchEnds(const std::vector<uint32_t>& ends, uint32_t start);
    // A new entry with the last list behind every mark in ends from index at on that lies before limit - 1.
    void ContinueAfterMarks(uint32_t fcStart, size_t at, uint32_t limit, const std::vector<uint32_t>& ends);

    OutputStreams& streams_;
    BufferedStreamWriter& wordDocument_;
    TableStreamWriter& table_;
    uint32_t pageNumber_;
    uint8_t page_[kFkpPageSize];
    uint32_t listTop_ = 510;
    uint32_t runCount_ = 0;
    uint32_t extraSize_ = 0;
    uint32_t freeBytes_ = 0;
    uint8_t offsets_[kFkpPageSize];
    std::vector<uint32_t> pageNumbers_;
    std::vector<uint8_t> scratch_;
    std::vector<uint8_t> ordered_;
    // The last paragraph lists whose level did not need to move, in turn.
    static constexpr uint32_t kInOrderLists = 4;
    std::vector<uint8_t> inOrder_[kInOrderLists];
    uint32_t nextInOrder_ = 0;
    // The list of the last stored run, as the current page holds it from lastAt_ on; lastList_ keeps it
    // while a run that continues it moves to a new page.
    uint32_t lastAt_ = 0;
    uint32_t lastCount_ = 0;
    std::vector<uint8_t> lastList_;
    size_t endsCursor_ = 0;  // where EndsFrom last answered
    // The distinct character lists the current page stores: where each begins (behind its count byte)
    // and its length. A page holds fewer lists than it has bytes for entries.
    struct StoredList {
        uint16_t at;
        uint8_t count;
    };
    StoredList stored_[kFkpPageSize / 5];
    uint32_t storedCount_ = 0;
    // The blocks whose lists the current page holds, by a hash of their address; an entry with another
    // block is a miss (the byte compare of ShareCharacterList answers then).
    struct KnownBlock {
        const PropertyBlock* block;
        StoredList list;
    };
    static constexpr int kKnownBlockBits = 3;
    static constexpr uint32_t kKnownBlocks = 1u << kKnownBlockBits;
    static uint32_t KnownSlot(const PropertyBlock* block) {
        return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(block) * 0x9E3779B97F4A7C15ull) >>
                                     (64 - kKnownBlockBits));
    }
    KnownBlock known_[kKnownBlocks] = {};
};

inline void FkpBuilder::ShareStoredList(uint32_t fc, const StoredList& list) {
    lastAt_ = list.at;
    lastCount_ = list.count;
    AppendSharedEntry(fc, static_cast<uint8_t>((list.at - 1u) / 2));  // the count byte in front of it
}

inline bool FkpBuilder::ShareKnownBlock(uint32_t fc, const PropertyBlock& block) {
    const KnownBlock& k = known_[KnownSlot(&block)];
    if (k.block != &block || kSharedRunOverhead > freeBytes_) return false;
    ShareStoredList(fc, k.list);
    return true;
}

// For a paragraph list in the extended form (it begins with sprmPTableProps and the table properties):
// writes the table properties to Data and puts the rewritten list {istd, sprmPTableProps, offset in Data,
// the paragraph's sprms} into out. Returns false, and leaves out alone, for a plain list.
bool WriteTablePropsToData(OutputStreams& streams, const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out);

// A character list longer than a page can store (kMaxChpxList) cut to whole sprms within it: the sprms
// that make a character special (sprmCFSpec, the locations of its picture or object) are all kept, and
// of the others those from the start that fit beside them; the order stays. Puts the list into out and
// returns its length.
uint32_t CutCharacterList(const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out);

// A paragraph list (style index first) whose list level (sprmPIlvl) follows its list reference
// (sprmPIlfo): readers apply the list when they meet the reference, at the level read so far, so every
// sprmPIlvl behind the first sprmPIlfo moves in front of it, their order kept. Puts the new list into out
// and returns true; returns false, leaving out alone, when the level already comes first.
bool LevelBeforeListReference(const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& out);

}  // namespace txio

#endif
