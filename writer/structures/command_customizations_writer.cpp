// The command customizations Cmds (FIB id 24), in 0Table: FF, then, when a macro is bound to a key, the
// key map, the macro names and the macro keys, then 40. A document without macros saves FF 40.
#include <vector>

#include "model/document_model.h"
#include "platform/binary/byte_order.h"
#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "writer/save_steps.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

// The key of macro i; a name without a key of its own has key 0.
uint16_t KeyAt(const CommandCustomizations& cmds, size_t i) { return i < cmds.keys.size() ? cmds.keys[i] : 0; }

void WriteCmdKeyMap(Bytes& out, const CommandCustomizations& cmds) {
    out.push_back(0x01);
    le::AppendU32(out, static_cast<uint32_t>(cmds.macroNames.size()));
    for (size_t i = 0; i < cmds.keys.size(); ++i) {
        le::AppendU16(out, 0x56);
        le::AppendU16(out, cmds.keys[i]);
        le::AppendU16(out, static_cast<uint16_t>(i));
        le::AppendU16(out, 0xFFFF);
        static const uint8_t kZeros[16] = {};
        le::AppendBytes(out, kZeros, sizeof kZeros);
    }
}

void WriteCmdMacroNames(Bytes& out, const CommandCustomizations& cmds) {
    out.push_back(0x10);
    le::AppendU16(out, 0xFFFF);
    le::AppendU16(out, static_cast<uint16_t>(cmds.macroNames.size()));
    le::AppendU16(out, 2);
    for (const auto& name : cmds.macroNames) {
        le::AppendU16(out, static_cast<uint16_t>(name.size()));
        for (char16_t c : name) le::AppendU16(out, static_cast<uint16_t>(c));
        le::AppendU16(out, 1);
    }
}

// Latin-1 letters in upper case; units from 256 on stay as they are.
char16_t UpperBelow256(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
    return c;
}

void WriteCmdMacroKeys(Bytes& out, const CommandCustomizations& cmds) {
    out.push_back(0x11);
    le::AppendU16(out, static_cast<uint16_t>(cmds.macroNames.size()));
    for (size_t i = 0; i < cmds.macroNames.size(); ++i) {
        const std::u16string& name = cmds.macroNames[i];
        le::AppendU16(out, KeyAt(cmds, i));
        le::AppendU16(out, static_cast<uint16_t>(name.size()));
        for (char16_t c : name) le::AppendU16(out, static_cast<uint16_t>(UpperBelow256(c)));
        le::AppendU16(out, 0);
    }
}

void WriteCustomizations(TableStreamWriter& table, const CommandCustomizations& cmds) {
    Bytes out{0xFF};
    if (!cmds.keys.empty()) {
        WriteCmdKeyMap(out, cmds);
        WriteCmdMacroNames(out, cmds);
        WriteCmdMacroKeys(out, cmds);
    }
    out.push_back(0x40);
    table.WriteFibEntry(fib::kCmds, out);
}

}  // namespace

void SaveCommandCustomizations(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteCustomizations(streams.table(), model.commands);
}

}  // namespace txio
