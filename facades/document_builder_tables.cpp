// CTxioDocument: Word tables: their rows, cells and diagonals, and the nesting depth (layer) of the
// current one. The rows and cells are written into the story by the table builder (model/table_writer.h).
//
// The host writes a cell's paragraphs itself between the calls. Calls out of order (a row or cell without
// an open table, a cell without a row) answer E_FAIL and change nothing, a row without cells or text
// writes nothing, and the save ends the tables a host left open, so that the table structure in the story
// stays whole.
#include "facades/document_builder.h"
#include "facades/format/txio_format.h"
#include "model/format/sprm_catalogue.h"
#include "model/table_writer.h"

namespace txio {

HRESULT CTxioDocument::StartTable(TxioTablePosition* prop, LONG) {
    const TablePositionRecord* position = nullptr;
    if (prop != nullptr) {
        position = TablePositionRecordOf(prop);
        if (position == nullptr) return E_INVALIDARG;
    }
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    SubDocumentStore* story = m.current();
    if (story == nullptr) return E_FAIL;
    StartTableLevel(m, *story, position != nullptr ? &position->values : nullptr);
    return S_OK;
}

HRESULT CTxioDocument::NewRow(TxioRowFormat* prop) {
    const RowFormatRecord* format = nullptr;
    if (prop != nullptr) {
        format = RowFormatRecordOf(prop);
        if (format == nullptr) return E_INVALIDARG;
    }
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    TableWriterState* state = OpenTableState(m);
    if (state == nullptr) return E_FAIL;
    // A row end adds at most a cell mark and the row mark.
    if (const HRESULT room = m.CheckTextRoom(2); FAILED(room)) return room;
    TableLevel& level = state->levels.back();
    if (level.rowOpen) EndTableRow(m, *m.current(), *state);
    if (format != nullptr) level.rowFormat = format->values;
    level.rowOpen = true;
    return S_OK;
}

HRESULT CTxioDocument::NewCell(TxioCellFormat* prop, const TxioDiagonal* pDiagonal, UINT cDiagonal) {
    const CellFormatRecord* format = prop != nullptr ? CellFormatRecordOf(prop) : nullptr;
    if (format == nullptr) return E_INVALIDARG;
    // A null array holds no diagonals.
    const UINT lines = pDiagonal != nullptr ? cDiagonal : 0;
    if (lines > kMaxCellDiagonals) return E_INVALIDARG;
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    TableWriterState* state = OpenTableState(m);
    if (state == nullptr || !state->levels.back().rowOpen) return E_FAIL;
    if (const HRESULT room = m.CheckTextRoom(1); FAILED(room)) return room;
    TableLevel& level = state->levels.back();
    // A refused cell changes nothing, the character format of the open cell included.
    if (level.cellCount >= kMaxRowCells) return TXIO_E_LIMIT;
    this->NewNormalSpan();
    SubDocumentStore& story = *m.current();
    if (level.cellCount != 0) EndTableCell(m, story, *state);
    BuilderCell cell;
    cell.values = format->values;
    if (lines != 0) {
        cell.firstDiagonal = uint32_t(state->diagonals.size());
        cell.diagonalCount = lines;
        for (UINT i = 0; i < lines; ++i) {
            const TxioDiagonal& d = pDiagonal[i];
            state->diagonals.push_back({uint16_t(d.from), uint16_t(d.to), EncodeBrc(BorderOf(d.brc))});
        }
    }
    cell.textStart = story.text.count();
    state->cells.push_back(cell);
    level.cellCount += 1;
    return S_OK;
}

HRESULT CTxioDocument::NewDiagonal() {
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    SubDocumentStore* story = m.current();
    if (story == nullptr || !story->paragraphs.hasRun()) return E_FAIL;
    GrpprlWriter separator;
    const uint8_t subType = 0;
    separator.AddSprmVariable(sprmPPrivate, &subType, 1);
    return story->ReplaceLastParaProps(WithSprms(story->paragraphs.LastProps(), separator, m.arena));
}

HRESULT CTxioDocument::EndTable() {
    DocumentModel& m = *model_;
    if (m.closed()) return E_ACCESSDENIED;
    TableWriterState* state = OpenTableState(m);
    if (state == nullptr) return E_FAIL;
    if (const HRESULT room = m.CheckTextRoom(2); FAILED(room)) return room;
    EndTableLevel(m, *m.current(), *state);
    return S_OK;
}

HRESULT CTxioDocument::get_TableLayer(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = 0;
    SubDocumentStore* story = model_->current();
    if (story == nullptr) return E_FAIL;
    *prop = story->tableState ? LONG(story->tableState->depth()) : 0;
    return S_OK;
}

}  // namespace txio
