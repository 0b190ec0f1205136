// 8-bit text for the structures of the Word format that store it, converted by the foundation kit.
#ifndef TXIO_WRITER_MBCS_TEXT_H
#define TXIO_WRITER_MBCS_TEXT_H

#include <cstdint>
#include <string>

#include "txioapi/win/types.h"

namespace txio {

// Assigns the 8-bit form of count UTF-16 units to out; a count of 0, or a text that cannot be
// converted, gives an empty string.
void AssignWideAsMbcs(std::string& out, const WCHAR* text, uint32_t count);

}  // namespace txio

#endif
