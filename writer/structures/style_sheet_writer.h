// The style sheet (STSH) in the table stream, FIB id 1.
#ifndef TXIO_WRITER_TABLES_STYLE_SHEET_WRITER_H
#define TXIO_WRITER_TABLES_STYLE_SHEET_WRITER_H

#include <cstdint>

#include "model/styles/style_table.h"
#include "writer/streams/table_stream_writer.h"

namespace txio {

// The STSHI written behind its 16-bit size.
namespace stshi {
constexpr uint16_t kSize = 18;
constexpr uint16_t kCbStdBaseInFile = 18;
constexpr uint16_t kFlags = 0x0001;  // fStdStylenamesWritten
constexpr uint16_t kStiMaxWhenSaved = 156;
constexpr uint16_t kIstdMaxFixedWhenSaved = 15;
constexpr uint16_t kNVerBuiltInNamesWhenSaved = 4;
}  // namespace stshi

// Raises UfxException(TXIO_E_LIMIT) for a table that the style sheet cannot hold (the model refuses
// such styles when they are added or given properties).
void WriteStyleSheet(TableStreamWriter& table, const StyleTable& styles);

}  // namespace txio

#endif
