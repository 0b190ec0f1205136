// The umbrella header on its own must compile cleanly with the project's warnings: nothing else is included
// before it here.
#include "txioapi/txioapi.h"

static_assert(sizeof(TxioFont) == 2088, "the umbrella header brings the document records");
static_assert(sizeof(TxioShapeAnchor) == 36, "and the drawing enumerations they use");
