#include "tests/interop/interop.h"
