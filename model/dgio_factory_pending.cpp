// The static drawing factory is built with the drawing layer; until then the getter hands out null.
#include "model/txio_base.h"

DgioFactory* TheDgioFactory() { return nullptr; }
