// One story: its text and the two run tables of character and paragraph properties.
#ifndef TXIO_MODEL_SUB_DOCUMENT_STORE_H
#define TXIO_MODEL_SUB_DOCUMENT_STORE_H

#include <cstdint>
#include <memory>

#include "model/run_table.h"
#include "model/story_text_buffer.h"
#include "model/table_writer_state.h"

namespace txio {

struct PropertyBlock;

// The comment reference character, which the main-story position rules step over at the end of the text.
constexpr WCHAR kCommentReference = 0x05;

class SubDocumentStore {
public:
    // The text and the run tables take their memory from pool (null: the heap).
    explicit SubDocumentStore(SlabPool* pool = nullptr) : text(pool), runs(pool), paragraphs(pool) {}
    SubDocumentStore(const SubDocumentStore&) = delete;
    SubDocumentStore& operator=(const SubDocumentStore&) = delete;
    ~SubDocumentStore();

    void SetRunProps(const PropertyBlock* block) { runs.Set(text.count(), block); }
    void SetParaProps(const PropertyBlock* block) { paragraphs.Set(text.count(), block); }
    // Paragraph properties in the main story: from the section boundary when no paragraph run started
    // since it, otherwise from the end of the text less any trailing comment references.
    void SetMainParaProps(const PropertyBlock* block, uint32_t sectionEnd);
    HRESULT ReplaceLastRunProps(const PropertyBlock* block) { return runs.ReplaceLast(block); }
    HRESULT ReplaceLastParaProps(const PropertyBlock* block) { return paragraphs.ReplaceLast(block); }
    const PropertyBlock* LastRunProps() const { return runs.LastProps(); }
    // Closes both run tables at the end of the text.
    void TrimTrailingProps();
    // Number of comment references at the very end of the text.
    uint32_t TrailingCommentReferences() const;

    StoryTextBuffer text;
    RunTable runs;
    RunTable paragraphs;
    const PropertyBlock* frame = nullptr;  // current frame properties, or null
    std::unique_ptr<TableWriterState> tableState;
};

}  // namespace txio

#endif
