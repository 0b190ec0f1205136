// The structure writers that come with the later work on the save; until then each writes nothing.
#include "writer/structure_writers.h"

namespace txio {

// The parameter types must match the header exactly, since a differing list would define a new
// overload and leave the declared function without a body. A full body elsewhere has to replace
// its line here, because two definitions of one function break the link.
void AppendPictureBullets(DocumentModel&, OutputStreams&) {}
// Leaves the picture characters' locations as they stand in the model.
void WriteInlinePictures(DocumentModel&, OutputStreams&) {}
void WriteCompressedDataBlocks(DocumentModel&, OutputStreams&) {}
void WriteFormFieldData(DocumentModel&, OutputStreams&) {}
void WriteDrawingGroup(DocumentModel&, OutputStreams&, uint32_t) {}
void WriteCommentTables(DocumentModel&, OutputStreams&, const TextLayout&) {}
void WriteFieldTables(DocumentModel&, OutputStreams&, const TextLayout&) {}
void WriteBookmarkTables(DocumentModel&, OutputStreams&, const TextLayout&) {}
void WriteProtectedRangesXml(DocumentModel&, OutputStreams&, const TextLayout&) {}
void WriteProtectionTables(DocumentModel&, OutputStreams&, const TextLayout&) {}
void WriteMailMerge(DocumentModel&, OutputStreams&) {}
void WriteDocumentVariables(DocumentModel&, OutputStreams&) {}
void WriteCustomizations(DocumentModel&, OutputStreams&) {}
void WriteControlTable(DocumentModel&, OutputStreams&) {}

}  // namespace txio
