// SaveDocument: the save sequence over the document model, once its text is closed.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "model/document_model.h"
#include "model/property_block.h"
#include "platform/binary/byte_order.h"
#include "writer/fkp_builder.h"
#include "writer/file_writer.h"
#include "writer/paragraph_marks.h"
#include "writer/save_sequence.h"
#include "writer/text_close.h"

namespace txio {

namespace {

constexpr WCHAR kSectionMark = 0x0C;
// How far ahead of the page it writes the text step has the pages fetched.
constexpr uint32_t kPagesAhead = 8;

// Every run of a story's character table, the last one up to end: the loop of the save over the most
// numerous runs, kept apart so that the feed's step is compiled into it.
void FeedCharacterRuns(const RunTable& table, uint32_t end, FkpBuilder::CharacterRunFeed& feed) {
    table.ForEachRun(end, [&feed](uint32_t start, uint32_t limit, const PropertyBlock& block) {
        feed.Add(start, limit, block);
    });
}

class ModelSaveSource : public SaveSource {
public:
    explicit ModelSaveSource(DocumentModel& model) : m_(model) {}

    DocumentModel* model() const override { return &m_; }
    bool writeReservation() const override { return m_.writeReservation != 0; }
    bool noFinalParagraphMark() const override { return m_.noFinalParagraphMark != 0; }

    bool StoryExists(uint32_t story) const override { return m_.stories[story] != nullptr; }

    uint32_t WriteStoryText(uint32_t story, BufferedStreamWriter& w) override {
        const StoryTextBuffer& text = m_.stories[story]->text;
        // The marks are found in each page just written, where the text is read anyway.
        const bool findMarks = !endsFound_[story];
        const uint32_t pages = text.pageCount();
        for (uint32_t i = 0; i < pages; ++i) {
            if (i + kPagesAhead < pages) text.PrefetchPage(i + kPagesAhead);
            const StoryTextBuffer::PageView page = text.Page(i);
            if (page.narrow != nullptr) {
                w.WriteWidened(page.narrow, page.count);
            } else {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                w.Write(page.wide, 2 * page.count);  // a page of UTF-16 units is already little-endian
#else
                w.WriteUnits(page.wide, page.count);
#endif
            }
            if (findMarks) FindMarksOfPage(story, i);
        }
        if (findMarks) EndsFound(story);
        return text.count();
    }

    void FeedRuns(uint32_t story, RunKind kind, FkpBuilder& builder, uint32_t fcStart) override {
        const SubDocumentStore* s = m_.stories[story];
        const RunTable& table = kind == RunKind::kCharacter ? s->runs : s->paragraphs;
        // Readers expect the pages to describe a story from its first character: text before the first
        // run a host set (a story begun without NewParagraph or NewSpan) gets the default properties,
        // no character properties and the Normal paragraph style.
        const uint32_t count = s->text.count();
        const uint32_t firstStart = table.hasRun() ? table.positions()[0] : 0;
        const bool defaultsFirst = count != 0 && (!table.hasRun() || firstStart != 0);
        const std::vector<uint32_t>& ends = ParagraphEnds(story);
        // Paragraph runs get one entry per paragraph, character runs one behind every paragraph end; the
        // last character run of a story also covers the mark the save adds behind it (behind every
        // sub-story, behind a main text without one).
        const bool character = kind == RunKind::kCharacter;
        const uint32_t end = count + (character && (story != kMainStory || m_.noFinalParagraphMark != 0) ? 1 : 0);
        const uint32_t firstLimit = table.hasRun() ? firstStart : end;
        if (character) {
            FkpBuilder::CharacterRunFeed feed(builder, fcStart, ends);
            if (defaultsFirst) feed.Add(0, firstLimit, kEmptyPropertyBlock);
            FeedCharacterRuns(table, end, feed);
            return;
        }
        if (defaultsFirst)
            builder.AddParagraphRun(fcStart, 0, firstLimit, kNormalParagraphBlock.bytes(), kNormalParagraphBlock.cb,
                                    ends);
        table.ForEachRun(end, [&](uint32_t start, uint32_t limit, const PropertyBlock& block) {
            builder.AddParagraphRun(fcStart, start, limit, InExistingStyle(block.bytes(), block.cb, restyled_),
                                    block.cb, ends);
        });
    }

    PropertyBytes LastMainProps(RunKind kind) override {
        const RunTable& table = kind == RunKind::kCharacter ? m_.main()->runs : m_.main()->paragraphs;
        if (!table.hasRun()) return {};
        const PropertyBlock* b = table.Block(table.runCount() - 1);
        const uint8_t* bytes = b->bytes();
        if (kind == RunKind::kParagraph) bytes = InExistingStyle(bytes, b->cb, lastRestyled_);
        return PropertyBytes{bytes, b->cb};
    }

private:
    // A paragraph list as it is saved: readers look a paragraph's style index up in the style sheet, so a
    // list whose index names no style there (a host may name a style it never adds) is saved in the
    // Normal style; copy holds the changed list.
    const uint8_t* InExistingStyle(const uint8_t* bytes, uint32_t count, std::vector<uint8_t>& copy) const {
        const uint32_t at = ParagraphStyleIndexAt(bytes, count);
        if (at == count || m_.styles.GetStyle(le::LoadU16(bytes + at), nullptr) == S_OK) return bytes;
        copy.assign(bytes, bytes + count);
        copy[at] = copy[at + 1] = 0;
        return copy.data();
    }

    // The positions of the marks that end a paragraph in a story: paragraph and cell marks, and in the
    // main text the section marks. A page break has the section mark's character but stays inside its
    // paragraph, so only the positions the section table closes count. Found once per story and kept for
    // the other kind of runs: the text does not change while the pages are written. The text step finds
    // them page by page as it writes each page (WriteStoryText), while the page is at hand.
    const std::vector<uint32_t>& ParagraphEnds(uint32_t story) {
        if (endsFound_[story]) return ends_[story];
        const StoryTextBuffer& text = m_.stories[story]->text;
        for (uint32_t i = 0; i < text.pageCount(); ++i) FindMarksOfPage(story, i);
        return EndsFound(story);
    }

    // Adds the paragraph and cell marks of text page index to the story's ends.
    void FindMarksOfPage(uint32_t story, uint32_t index) {
        const StoryTextBuffer::PageView page = m_.stories[story]->text.Page(index);
        const uint32_t base = index << StoryTextBuffer::kPageShift;
        if (page.narrow != nullptr) {
            AppendParagraphMarks(page.narrow, page.count, base, ends_[story]);
        } else {
            AppendParagraphMarks(page.wide, page.count, base, ends_[story]);
        }
    }

    // Completes the ends of a story whose every page was looked at: the section marks of the main text.
    const std::vector<uint32_t>& EndsFound(uint32_t story) {
        std::vector<uint32_t>& ends = ends_[story];
        endsFound_[story] = true;
        if (story != kMainStory) return ends;
        const StoryTextBuffer& text = m_.stories[story]->text;
        bool added = false;
        for (const SectionEntry& e : m_.sections.entries)
            if (e.position != 0 && e.position <= text.count() && text.At(e.position - 1) == kSectionMark) {
                ends.push_back(e.position - 1);
                added = true;
            }
        if (added) {
            std::sort(ends.begin(), ends.end());
            ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        }
        return ends;
    }

    DocumentModel& m_;
    std::vector<uint32_t> ends_[kStoryCount];
    bool endsFound_[kStoryCount] = {};
    std::vector<uint8_t> restyled_;
    std::vector<uint8_t> lastRestyled_;
};

}  // namespace

HRESULT SaveDocument(DocumentModel& model, SaveContext& save, int documentKind) {
    IStorage* target = model.target.get();
    if (target == nullptr) return E_ACCESSDENIED;
    const HRESULT closed = CloseTextForSave(model);
    if (FAILED(closed)) return closed;
    save.streams.AttachStorage(target);
    ModelSaveSource source(model);
    return RunSaveSequence(source, save, documentKind);
}

}  // namespace txio
