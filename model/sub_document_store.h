// One story: its text and the two run tables of character and paragraph properties.
#ifndef TXIO_MODEL_SUB_DOCUMENT_STORE_H
#define TXIO_MODEL_SUB_DOCUMENT_STORE_H

#include <cstdint>
#include <memory>

#include "model/run_table.h"
#include "model/story_text_buffer.h"
#include "model/table_writer.h"

namespace txio {

struct PropertyBlock;

// The comment reference character, which the main-story position rules step over at the end of the text.
constexpr WCHAR kCommentReference = 0x05;
// The marks that end a paragraph inside a story's text: the paragraph mark and the cell or row mark. A
// section break ends one too, but only where a section begins (a page break has the same character).
constexpr WCHAR kParagraphEndMark = 0x0D;
constexpr WCHAR kCellOrRowMark = 0x07;
inline bool EndsParagraph(WCHAR unit) { return unit == kParagraphEndMark || unit == kCellOrRowMark; }

class SubDocumentStore {
public:
    // The text and the run tables take their memory from pool (null: the heap); the run tables keep their
    // blocks under numbers (null: each table its own).
    explicit SubDocumentStore(SlabPool* pool = nullptr, BlockNumbers* numbers = nullptr)
        : text(pool), runs(pool, numbers), paragraphs(pool, numbers) {}
    SubDocumentStore(const SubDocumentStore&) = delete;
    SubDocumentStore& operator=(const SubDocumentStore&) = delete;
    ~SubDocumentStore();

    void SetRunProps(const PropertyBlock* block) { runs.Set(text.count(), block); }
    // Paragraph properties are those of a whole paragraph (readers take them from its mark): a block set
    // inside a paragraph applies from the paragraph's start, so that every paragraph run ends just after
    // a mark.
    void SetParaProps(const PropertyBlock* block) { paragraphs.Set(ParagraphStart(text.count(), 0), block); }
    // The same in the main story, where the text's end lies before any trailing comment references and a
    // paragraph begins at the latest at the section's start.
    void SetMainParaProps(const PropertyBlock* block, uint32_t sectionStart);
    HRESULT ReplaceLastRunProps(const PropertyBlock* block) { return runs.ReplaceLast(block); }
    HRESULT ReplaceLastParaProps(const PropertyBlock* block) { return paragraphs.ReplaceLast(block); }
    const PropertyBlock* LastRunProps() const { return runs.LastProps(); }
    // Closes both run tables at the end of the text.
    void TrimTrailingProps();
    // Number of comment references at the very end of the text.
    uint32_t TrailingCommentReferences() const;
    // Where the paragraph of the text up to end begins: just after the last mark before end (EndsParagraph),
    // else at floor, the story's piece start or the last paragraph run's start, whichever is latest (each
    // begins a paragraph). Most calls come right after a mark and are answered inline.
    uint32_t ParagraphStart(uint32_t end, uint32_t floor) {
        if (floor < pieceStart) floor = pieceStart;
        if (floor < paragraphs.LastRunStart()) floor = paragraphs.LastRunStart();
        if (end <= floor) return floor;
        if (EndsParagraph(text.At(end - 1))) return end;
        return ParagraphStartBehind(end, floor);
    }
    // Takes back the last unit of the text (the save's own last changes).
    void RemoveLastUnit() {
        text.RemoveLast();
        scannedTo_ = 0;
    }

    StoryTextBuffer text;
    RunTable runs;
    RunTable paragraphs;
    const PropertyBlock* frame = nullptr;  // current frame properties, or null
    std::unique_ptr<TableWriterState> tableState;
    // Where the story's current piece of text begins (a note's or a comment's text): pieces follow each
    // other in one story, and a paragraph never reaches back into the piece before.
    uint32_t pieceStart = 0;

private:
    uint32_t ParagraphStartBehind(uint32_t end, uint32_t floor);

    // The last answer of ParagraphStartBehind: [scannedFrom_, scannedTo_) holds no mark. The text only
    // grows while it is built (a mark it changes stays a mark), so a later call in the same paragraph
    // looks only at what came after scannedTo_.
    uint32_t scannedFrom_ = 0;
    uint32_t scannedTo_ = 0;
};

}  // namespace txio

#endif
