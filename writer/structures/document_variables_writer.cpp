// The document variables StwUser (FIB id 60), in 0Table: the names, each with four extra bytes, then
// the values in the same order.
#include <vector>

#include "model/document_model.h"
#include "platform/binary/byte_order.h"
#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "writer/save_steps.h"

namespace txio {
namespace {

void AppendSttbString(std::vector<uint8_t>& out, const std::u16string& s) {
    le::AppendU16(out, static_cast<uint16_t>(s.size()));
    for (char16_t c : s) le::AppendU16(out, static_cast<uint16_t>(c));
}

void WriteDocumentVariables(TableStreamWriter& table, const DocumentVariables& vars) {
    if (vars.variables.empty()) return;
    std::vector<uint8_t> out;
    le::AppendU16(out, 0xFFFF);
    le::AppendU16(out, static_cast<uint16_t>(vars.variables.size()));
    le::AppendU16(out, 4);
    static const uint8_t kExtra[] = {0xA8, 0x2C, 0xFE, 0x15};
    for (const auto& v : vars.variables) {
        AppendSttbString(out, v.name);
        le::AppendBytes(out, kExtra, sizeof kExtra);
    }
    for (const auto& v : vars.variables) AppendSttbString(out, v.value);
    table.WriteFibEntry(fib::kStwUser, out);
}

}  // namespace

void SaveDocumentVariables(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteDocumentVariables(streams.table(), model.variables);
}

}  // namespace txio
