// The table builder's operations on a story.
//
// While a table is open, the story's frame properties begin with sprmPFInTable and sprmPItap (the
// depth), so that every paragraph started in it carries them. A cell ends when the next cell starts or its
// row ends: at the outer level its last paragraph mark becomes the cell mark 7, in a nested table that
// paragraph gets sprmPFInnerTableCell. A row ends at the next row and at the table's end with a row-end
// mark (7 outside, 13 nested) whose paragraph list holds the row's table properties.
#include "model/table_writer.h"

#include "model/document_model.h"
#include "model/format/sprm_catalogue.h"

namespace txio {

namespace {

constexpr WCHAR kParagraphMark = 0x0D;
constexpr WCHAR kCellMark = 0x07;

// The frame properties of a paragraph at depth d: the in-table sprms, then the outer table's tail.
const PropertyBlock* InTableFrame(const TableWriterState& state, uint32_t depth, DocumentArena& arena) {
    GrpprlWriter w;
    w.AddSprm(sprmPFInTable, 1);
    w.AddSprm(sprmPItap, depth);
    if (!state.frameTail.empty()) w.AppendBytes(state.frameTail.data(), uint32_t(state.frameTail.size()));
    return CopyPropertyBlock(w, arena);
}

// The units at the end of the story after which a mark goes: the text less trailing comment references.
uint32_t MarkEnd(const SubDocumentStore& story) { return story.text.count() - story.TrailingCommentReferences(); }

// Paragraph properties of the paragraph the table's text goes on in, as for every paragraph of the story:
// from its start (in the main story no earlier than the section's, and before trailing comment
// references), so that text the host wrote before a mark the table adds shares that mark's properties.
void SetTableParaProps(DocumentModel& m, SubDocumentStore& story, const PropertyBlock* block) {
    if (m.currentStory == kMainStory)
        story.SetMainParaProps(block, m.sections.LastSectionStart());
    else
        story.SetParaProps(block);
}

// The same for block followed by the story's frame properties.
void ApplyTableParaProps(DocumentModel& m, SubDocumentStore& story, const PropertyBlock* block) {
    SetTableParaProps(m, story, m.blockPool.InternJoined(block, story.frame, m.arena));
}

// A nested cell's own last paragraph, whose mark lies just before end in paragraph run `run`, becomes the
// cell's end: that paragraph alone takes cellEnd, the properties of its run with the inner cell mark. A
// run may hold several paragraphs (text written with its marks in one call), so the run is split at the
// paragraph's start and at end; the other paragraphs, and the text written after the mark, keep the run's
// properties and end no cell.
void EndNestedCellAtItsMark(DocumentModel& m, SubDocumentStore& story, size_t run, uint32_t end,
                            const PropertyBlock* cellEnd) {
    RunTable& runs = story.paragraphs;
    const PropertyBlock* props = runs.props()[run];
    const uint32_t runStart = runs.positions()[run];
    uint32_t start = end - 1;
    while (start > runStart && start > story.pieceStart && !EndsParagraph(story.text.At(start - 1))) --start;
    if (start > runStart) runs.SplitRun(run++, start);
    const bool last = run + 1 == runs.runCount();
    if (!last && runs.positions()[run + 1] > end) runs.SplitRun(run, end);
    runs.ReplaceRun(run, cellEnd);
    if (last) SetTableParaProps(m, story, props);
}

// Whether the open row of the level has the format and cells of the last row it wrote, none with
// diagonals, so that the last row's end properties serve again.
bool SameRowAsLast(const TableLevel& level, const BuilderCell* cells) {
    if (level.lastRowProps == nullptr || level.lastRowCells.size() != level.cellCount ||
        !(level.lastRowFormat == level.rowFormat))
        return false;
    for (uint32_t i = 0; i < level.cellCount; ++i)
        if (cells[i].diagonalCount != 0 || !(cells[i].values == level.lastRowCells[i])) return false;
    return true;
}

// The row-end properties of the open row of the level: its table sprms behind the in-table ones. Kept
// in the level with what they were made from, when no cell has diagonals.
const PropertyBlock* RowEndProps(DocumentModel& m, TableWriterState& state, TableLevel& level,
                                 const BuilderCell* cells) {
    const uint32_t depth = state.depth();
    GrpprlWriter w;
    w.AppendIstd(0);
    w.AddSprm(sprmPFInTable, 1);
    if (depth == 1) {
        w.AddSprm(sprmPFTtp, 1);
        w.AddSprm(sprmPItap, 1);
    } else {
        w.AddSprm(sprmPItap, depth);
        w.AddSprm(sprmPFInnerTableCell, 1);
        w.AddSprm(sprmPFInnerTtp, 1);
    }
    WriteRowTableProperties(w, level.rowFormat, level.hasPosition ? &level.position : nullptr, cells, level.cellCount);
    WriteCellDiagonals(w, cells, level.cellCount, state.diagonals);
    const PropertyBlock* block = m.blockPool.InternParagraphList(w, nullptr, m.arena);
    level.lastRowProps = nullptr;
    level.lastRowCells.clear();
    for (uint32_t i = 0; i < level.cellCount; ++i) {
        if (cells[i].diagonalCount != 0) return block;
        level.lastRowCells.push_back(cells[i].values);
    }
    level.lastRowFormat = level.rowFormat;
    level.lastRowProps = block;
    return block;
}

}  // namespace

TableWriterState& TableStateOf(SubDocumentStore& story) {
    if (!story.tableState) story.tableState = std::make_unique<TableWriterState>();
    return *story.tableState;
}

TableWriterState* OpenTableState(DocumentModel& m) {
    SubDocumentStore* story = m.current();
    if (story == nullptr || !story->tableState || story->tableState->levels.empty()) return nullptr;
    return story->tableState.get();
}

const PropertyBlock* WithSprms(const PropertyBlock* block, const GrpprlWriter& w, DocumentArena& arena) {
    const PropertyBlock* extra = CopyPropertyBlock(w, arena);
    return ConcatPropertyBlock(block->bytes(), block->cb, extra, arena);
}

void StartTableLevel(DocumentModel& m, SubDocumentStore& story, const TablePositionValues* position) {
    TableWriterState& state = TableStateOf(story);
    if (state.levels.empty()) {
        state.savedFrame = story.frame;
        state.frameTail.clear();
        if (position != nullptr) {
            GrpprlWriter w;
            AppendTablePositionSprms(w, *position);
            state.frameTail = w.main();
        } else if (state.savedFrame != nullptr && state.savedFrame->cb != 0) {
            const uint8_t* b = state.savedFrame->bytes();
            state.frameTail.assign(b, b + state.savedFrame->cb);
        }
    }
    TableLevel level;
    level.propsBefore = story.paragraphs.LastProps();
    if (position != nullptr) {
        level.hasPosition = true;
        level.position = *position;
    }
    level.rowTextStart = story.text.count();
    state.levels.push_back(level);
    story.frame = InTableFrame(state, state.depth(), m.arena);
    // Text written before the host starts a paragraph of its own is an ordinary paragraph of the table,
    // not a continuation of the paragraph before it (whose properties know nothing of the table).
    ApplyTableParaProps(m, story, &kNormalParagraphBlock);
}

void EndTableCell(DocumentModel& m, SubDocumentStore& story, TableWriterState& state) {
    const BuilderCell& cell = state.cells.back();
    const uint32_t end = MarkEnd(story);
    // The cell's own last paragraph mark, when the cell wrote one and nothing came after it (the row mark
    // of a table nested in the cell is no mark of the cell's own).
    const bool ownMark = end > cell.textStart && story.text.At(end - 1) == kParagraphMark &&
                         end - 1 != state.nestedRowMark;
    if (state.depth() == 1) {
        if (ownMark) {
            story.text.Set(end - 1, kCellMark);
            return;
        }
        // A cell without a paragraph mark of its own (empty, or text without one) gets its mark added,
        // so that no other character is taken for it; it is an in-table paragraph of its own.
        if (story.paragraphs.CurrentRunStart() < cell.textStart || !story.paragraphs.hasRun())
            ApplyTableParaProps(m, story, &kNormalParagraphBlock);
        m.AddChar(kCellMark);
        return;
    }
    GrpprlWriter inner;
    inner.AddSprm(sprmPFInnerTableCell, 1);
    const long run = ownMark ? story.paragraphs.RunAt(end - 1) : -1;
    if (run >= 0) {
        EndNestedCellAtItsMark(m, story, size_t(run), end,
                               WithSprms(story.paragraphs.props()[size_t(run)], inner, m.arena));
        return;
    }
    // No paragraph of the cell's own to end it: an empty paragraph ends it, and the text after it goes on
    // as an ordinary paragraph of the table.
    SetTableParaProps(m, story,
                      WithSprms(AppendPropertyBlock(&kNormalParagraphBlock, story.frame, m.arena), inner, m.arena));
    m.AddChar(kParagraphMark);
    ApplyTableParaProps(m, story, &kNormalParagraphBlock);
}

void EndTableRow(DocumentModel& m, SubDocumentStore& story, TableWriterState& state) {
    TableLevel& level = state.levels.back();
    if (level.cellCount == 0) {
        // Text written at this level since its last row but never given a cell is in the table: it
        // becomes the one cell of a row of its own, so that its paragraphs are not left without a row end.
        if (story.text.count() <= level.rowTextStart) return;
        BuilderCell cell;
        cell.textStart = level.rowTextStart;
        state.cells.push_back(cell);
        level.cellCount = 1;
    }
    const PropertyBlock* frame = story.frame;
    EndTableCell(m, story, state);
    story.frame = nullptr;
    const uint32_t depth = state.depth();
    const BuilderCell* cells = state.cells.data() + (state.cells.size() - level.cellCount);
    const PropertyBlock* rowProps = SameRowAsLast(level, cells) ? level.lastRowProps
                                                                : RowEndProps(m, state, level, cells);
    // The row's properties describe its mark alone, never the cells before it.
    SetTableParaProps(m, story, rowProps);
    m.AddChar(depth == 1 ? kCellMark : kParagraphMark);
    if (depth > 1) state.nestedRowMark = story.text.count() - 1;
    state.cells.resize(state.cells.size() - level.cellCount);
    level.cellCount = 0;
    level.rowTextStart = story.text.count();
    level.wroteRow = true;
    story.frame = frame;
    // Text after the row-end mark is an ordinary paragraph (of the enclosing table, if any) until the host
    // starts one of its own, never a second row end.
    ApplyTableParaProps(m, story, &kNormalParagraphBlock);
}

void EndTableLevel(DocumentModel& m, SubDocumentStore& story, TableWriterState& state) {
    EndTableRow(m, story, state);
    const bool wroteRow = state.levels.back().wroteRow;
    const PropertyBlock* before = state.levels.back().propsBefore;
    state.levels.pop_back();
    if (state.levels.empty()) {
        story.frame = state.savedFrame;
        state.diagonals.clear();
    } else {
        story.frame = InTableFrame(state, state.depth(), m.arena);
    }
    // The paragraph after the table takes the frame properties outside it. A table that wrote no row
    // wrote no text either: the paragraph properties in force before it apply again.
    if (wroteRow || before == nullptr)
        ApplyTableParaProps(m, story, &kNormalParagraphBlock);
    else
        SetTableParaProps(m, story, before);
}

void CloseOpenTablesOf(DocumentModel& m, uint32_t storyIndex) {
    SubDocumentStore* story = storyIndex < kStoryCount ? m.stories[storyIndex] : nullptr;
    if (story == nullptr || !story->tableState) return;
    const uint32_t current = m.currentStory;
    m.currentStory = storyIndex;
    while (!story->tableState->levels.empty()) EndTableLevel(m, *story, *story->tableState);
    m.currentStory = current;
}

void CloseOpenTables(DocumentModel& m) {
    for (uint32_t i = 0; i < kStoryCount; ++i) CloseOpenTablesOf(m, i);
}

}  // namespace txio
