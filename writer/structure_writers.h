// The writers of the document's other structures, each called at its place in the save. Each writes
// nothing when the model holds nothing for it, and leaves its FIB pairs at 0.
#ifndef TXIO_WRITER_STRUCTURE_WRITERS_H
#define TXIO_WRITER_STRUCTURE_WRITERS_H

#include <cstdint>

#include "model/document_model.h"
#include "writer/save_sequence.h"
#include "writer/streams/output_streams.h"

namespace txio {

// Lists (PlfLst, the LVLs, PlfLfo, SttbListNames); true when lists were written.
bool WriteListTables(DocumentModel& model, OutputStreams& streams);
// The picture bullets, appended to the main text as hidden inline pictures under "_PictureBullets".
void AppendPictureBullets(DocumentModel& model, OutputStreams& streams);
// Every inline picture record into Data; fills in the picture locations of the picture characters.
void WriteInlinePictures(DocumentModel& model, OutputStreams& streams);
void WriteCompressedDataBlocks(DocumentModel& model, OutputStreams& streams);
void WriteFormFieldData(DocumentModel& model, OutputStreams& streams);
void WriteStyleSheet(DocumentModel& model, OutputStreams& streams);
void WriteFontTable(DocumentModel& model, OutputStreams& streams);
void WriteAssocStrings(DocumentModel& model, OutputStreams& streams);
void WriteDocumentProperties(DocumentModel& model, OutputStreams& streams);
// PlcfSed with the SEPXs in WordDocument, then PlcfHdd.
void WriteSectionTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text);
// The drawing group, the shape anchors and the text-box stories.
void WriteDrawingGroup(DocumentModel& model, OutputStreams& streams, uint32_t totalCP);
void WriteNoteTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text);
// Comment authors, comments, revision authors.
void WriteCommentTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text);
void WriteFieldTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text);
void WriteBookmarkTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text);
void WriteProtectedRangesXml(DocumentModel& model, OutputStreams& streams, const TextLayout& text);
// Protection bookmarks and the protection users.
void WriteProtectionTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text);
void WriteMailMerge(DocumentModel& model, OutputStreams& streams);
void WriteDocumentVariables(DocumentModel& model, OutputStreams& streams);
void WriteCustomizations(DocumentModel& model, OutputStreams& streams);
// The control table of FIB id 85.
void WriteControlTable(DocumentModel& model, OutputStreams& streams);

}  // namespace txio

#endif
