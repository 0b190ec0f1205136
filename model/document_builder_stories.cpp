// CTxioDocument: the stories besides the main text (headers and footers, footnotes and endnotes,
// comments) and frames.
#include "model/document_builder.h"
#include "model/pending.h"

namespace txio {

// --- Headers and footers ---

HRESULT CTxioDocument::EnterHeaderFooter(TxioHeaderFooterType) { return TXIO_PENDING; }
HRESULT CTxioDocument::LeaveHeaderFooter() { return TXIO_PENDING; }

// --- Footnotes and endnotes ---

HRESULT CTxioDocument::EnterFootnote(LONG) { return TXIO_PENDING; }
HRESULT CTxioDocument::LeaveFootnote() { return TXIO_PENDING; }
HRESULT CTxioDocument::EnterEndnote(LONG) { return TXIO_PENDING; }
HRESULT CTxioDocument::LeaveEndnote() { return TXIO_PENDING; }
HRESULT CTxioDocument::AddFndEndMark() { return TXIO_PENDING; }

// --- Comments ---

HRESULT CTxioDocument::EnterAnnotation(LONG, DATE, UINT) { return TXIO_PENDING; }
HRESULT CTxioDocument::LeaveAnnotation() { return TXIO_PENDING; }

// --- Frames ---

HRESULT CTxioDocument::EnterFrame(TxioFrameFormat*) { return TXIO_PENDING; }
HRESULT CTxioDocument::LeaveFrame() { return TXIO_PENDING; }

}  // namespace txio
