// Helpers that run independent readers on files the tests write.
#ifndef TXIO_TESTS_INTEROP_INTEROP_H
#define TXIO_TESTS_INTEROP_INTEROP_H

namespace txio::interop {}

#endif
