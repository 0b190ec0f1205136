// The document properties' defaults.
#include "model/settings/document_settings.h"

namespace txio {

void InitDocumentProperties(DocumentProperties& d) { d.Fill(dop::kDefaults); }

}  // namespace txio
