// CTxioDocument: Word tables: their rows, cells and diagonals, and the nesting depth (layer) of the
// current one.
#include "model/document_builder.h"
#include "model/pending.h"

namespace txio {

HRESULT CTxioDocument::StartTable(TxioTablePosition*, LONG) { return TXIO_PENDING; }
HRESULT CTxioDocument::NewRow(TxioRowFormat*) { return TXIO_PENDING; }
HRESULT CTxioDocument::NewCell(TxioCellFormat*, const TxioDiagonal*, UINT) { return TXIO_PENDING; }
HRESULT CTxioDocument::NewDiagonal() { return TXIO_PENDING; }
HRESULT CTxioDocument::EndTable() { return TXIO_PENDING; }
HRESULT CTxioDocument::get_TableLayer(LONG*) { return TXIO_PENDING; }

}  // namespace txio
