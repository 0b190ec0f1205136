// The static factories are built with the format objects and the drawing layer; until then the getters
// hand out null.
#include "model/txio_base.h"

TxioFactory* TheTxioFactory() { return nullptr; }

DgioFactory* TheDgioFactory() { return nullptr; }
