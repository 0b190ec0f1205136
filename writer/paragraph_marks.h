// The units of a story's text that end a paragraph by their own character: paragraph marks (13) and cell
// marks (7). The save's pages need their positions; the text is searched sixteen units at a time.
#ifndef TXIO_WRITER_PARAGRAPH_MARKS_H
#define TXIO_WRITER_PARAGRAPH_MARKS_H

#include <cstdint>
#include <vector>

#include "txioapi/win/types.h"

namespace txio {

// Appends base + k to ends for every unit k of units[0, n) that is a paragraph or cell mark, in order.
void AppendParagraphMarks(const WCHAR* units, uint32_t n, uint32_t base, std::vector<uint32_t>& ends);
// The same for units given one byte each (units below 0x100).
void AppendParagraphMarks(const uint8_t* units, uint32_t n, uint32_t base, std::vector<uint32_t>& ends);

}  // namespace txio

#endif
