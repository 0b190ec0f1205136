// The save sequence writes the Word binary streams into the target; until it lands a save writes nothing
// and there are no output streams to close.
#include "writer/file_writer.h"

namespace txio {

HRESULT SaveDocument(DocumentModel&, int) { return S_OK; }

void CloseOutputStreams(DocumentModel&, bool) {}

}  // namespace txio
