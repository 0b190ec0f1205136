// The save sequence writes the Word binary streams into the target; until it lands a save writes nothing.
#include "writer/file_writer.h"

namespace txio {

HRESULT SaveDocument(DocumentModel&, int) { return S_OK; }

}  // namespace txio
