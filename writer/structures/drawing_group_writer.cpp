// The drawings of the document: the drawing group DggInfo (FIB id 50), the shape anchors PlcSpaMom and
// PlcSpaHdr (40, 41) and the text-box stories PlcftxbxTxt, PlcfHdrtxbxTxt, PlcfTxbxBkd and
// PlcfTxbxHdrBkd (56, 58, 75, 76), in 0Table; the pictures of the drawing group in WordDocument.
#include "drawing/office_art_writer.h"
#include "writer/save_steps.h"

namespace txio {

void SaveDrawingGroup(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    WriteDrawingGroup(model, streams.table(), streams.wordDocument(), text.totalCP);
}

}  // namespace txio
