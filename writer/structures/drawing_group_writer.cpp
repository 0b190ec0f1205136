// The drawings of the document: the drawing group DggInfo (FIB id 50), the shape anchors PlcSpaMom and
// PlcSpaHdr (40, 41) and the text-box stories PlcftxbxTxt, PlcfHdrtxbxTxt, PlcfTxbxBkd and
// PlcfTxbxHdrBkd (56, 58, 75, 76), in 0Table.
#include "model/pending.h"
#include "writer/save_steps.h"

namespace txio {

void SaveDrawingGroup(DocumentModel&, OutputStreams&, const TextLayout&) {
    TXIO_PENDING_STEP();
}

}  // namespace txio
