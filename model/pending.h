#ifndef TXIO_MODEL_PENDING_H
#define TXIO_MODEL_PENDING_H

#include "txioapi/win/types.h"

// Work that is not built yet. A method whose behaviour is still to be written answers TXIO_PENDING
// (E_NOTIMPL to its caller) and a step of the save that writes nothing yet says TXIO_PENDING_STEP();
// both are greppable, so that the list of unbuilt work stays visible (tests/pending lists it). A method
// that answers E_NOTIMPL by design, one that will never do more, returns E_NOTIMPL itself.
#define TXIO_PENDING E_NOTIMPL
#define TXIO_PENDING_STEP() \
    do {                    \
    } while (0)

#endif
