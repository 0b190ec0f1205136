// CTxioDocument: fields, bookmarks and protected ranges, in whatever story is current.
#include "model/document_builder.h"
#include "model/pending.h"

namespace txio {

// --- Fields ---

HRESULT CTxioDocument::MarkFieldBegin(TxioFieldType, LONG) { return TXIO_PENDING; }
HRESULT CTxioDocument::GetCurrentFieldType(TxioFieldType*) { return TXIO_PENDING; }
HRESULT CTxioDocument::SetCurrentFieldType(TxioFieldType) { return TXIO_PENDING; }
HRESULT CTxioDocument::MarkFieldSeparator() { return TXIO_PENDING; }
HRESULT CTxioDocument::MarkFieldEnd() { return TXIO_PENDING; }

// --- Bookmarks and protected ranges ---

HRESULT CTxioDocument::NewBookmark(LPCWSTR, LONG, LONG, TxioBookmark**) { return TXIO_PENDING; }
#ifndef TXIO_INPROC_SERVER
HRESULT CTxioDocument::NewProtRange(LPCWSTR, LONG, LONG, const TxioProtrangeAttr*, TxioProtRange**) {
    return TXIO_PENDING;
}
#endif

}  // namespace txio
