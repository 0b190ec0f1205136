// The style sheet's records; the style code adds the Normal style at construction.
// The model owns one; the code of its own area fills in the fields and operations.
#ifndef TXIO_MODEL_STYLE_TABLE_H
#define TXIO_MODEL_STYLE_TABLE_H

namespace txio {

struct StyleTable {};

}  // namespace txio

#endif
