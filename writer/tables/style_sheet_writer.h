// The style sheet (STSH) in the table stream, FIB id 1.
#ifndef TXIO_WRITER_TABLES_STYLE_SHEET_WRITER_H
#define TXIO_WRITER_TABLES_STYLE_SHEET_WRITER_H

#include <cstdint>

#include "model/styles/style_table.h"
#include "writer/table_stream_writer.h"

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

// cbStd of a style's LPStd: the Stdf, the name with its count and terminator, and each property list the
// style type carries, as a 16-bit length and the bytes padded to an even count.
uint32_t StyleEntrySize(const StyleRecord& style);

void WriteStyleSheet(TableStreamWriter& table, const StyleTable& styles);

}  // namespace txio

#endif
