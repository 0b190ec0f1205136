// The style sheet (STSH) in the table stream, FIB id 1.
#ifndef TXIO_WRITER_STRUCTURES_STYLE_SHEET_WRITER_H
#define TXIO_WRITER_STRUCTURES_STYLE_SHEET_WRITER_H

#include <cstdint>

#include "model/styles/style_table.h"
#include "platform/binary/record.h"
#include "streams/table_stream_writer.h"

namespace txio {

// The STSHI written behind its 16-bit size.
namespace stshi {
constexpr uint16_t kSize = 18;
constexpr RecordField kCstd{"cstd", 0, 2};
constexpr RecordField kCbSTDBaseInFile{"cbSTDBaseInFile", 2, 2};
constexpr RecordField kFStdStylenamesWritten{"fStdStylenamesWritten", 4, 2, 0, 1};
constexpr RecordField kStiMaxWhenSaved{"stiMaxWhenSaved", 6, 2};
constexpr RecordField kIstdMaxFixedWhenSaved{"istdMaxFixedWhenSaved", 8, 2};
constexpr RecordField kNVerBuiltInNamesWhenSaved{"nVerBuiltInNamesWhenSaved", 10, 2};
constexpr RecordField kRgftcStandardChpStsh[3] = {{"rgftcStandardChpStsh[0]", 12, 2},
                                                  {"rgftcStandardChpStsh[1]", 14, 2},
                                                  {"rgftcStandardChpStsh[2]", 16, 2}};
constexpr FieldValue kConstants[] = {
    {kCbSTDBaseInFile, stdf::kSize}, {kFStdStylenamesWritten, 1},     {kStiMaxWhenSaved, 156},
    {kIstdMaxFixedWhenSaved, 15},    {kNVerBuiltInNamesWhenSaved, 4},
};
static_assert(FieldsFit(kConstants, kSize) && FieldsFit(kRgftcStandardChpStsh, kSize), "the fields lie in the STSHI");
}  // namespace stshi

// Raises UfxException(TXIO_E_LIMIT) for a table that the style sheet cannot hold (the model refuses
// such styles when they are added or given properties).
void WriteStyleSheet(TableStreamWriter& table, const StyleTable& styles);

}  // namespace txio

#endif
