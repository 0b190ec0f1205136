// The mail merge, in 0Table: ODSO (FIB id 127), Pms (44) or PmsNew (126), and SttbFnm (72); only when the
// model names a data source.
#include <vector>

#include "model/document_model.h"
#include "platform/binary/byte_order.h"
#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "writer/save_steps.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the bare UTF-16 units, low byte first, with neither a length nor a terminator; each
// caller puts those around the string itself.
void AppendUnits(Bytes& out, const std::u16string& s) {
    for (char16_t c : s) le::AppendU16(out, static_cast<uint16_t>(c));
}

void AppendU16s(Bytes& out, std::initializer_list<uint16_t> values) {
    for (uint16_t v : values) le::AppendU16(out, v);
}

// The sub-records of each mapping that its flags name, each mapping closed by four zero bytes; the whole
// behind its 16-bit byte length.
void WriteOdsoFieldMaps(Bytes& out, const MailMergeDataSource& mm) {
    // Collected in a buffer of its own because the length in front of it is known just at the end.
    // A mapping with flags 2 and a name1 of three units gives 2, 6, the units and 0, 0: 2 + 2 + 6
    // + 4 = 14 bytes.
    Bytes maps;
    for (const auto& m : mm.mappings) {
        // The comma operator keeps both appends under the one if; split into two statements
        // without braces, the second would run for every mapping.
        if (m.flags & 1) AppendU16s(maps, {1, 4}), le::AppendU32(maps, m.value1);
        if (m.flags & 2) AppendU16s(maps, {2, static_cast<uint16_t>(2 * m.name1.size())}), AppendUnits(maps, m.name1);
        if (m.flags & 4) AppendU16s(maps, {3, static_cast<uint16_t>(2 * m.name2.size())}), AppendUnits(maps, m.name2);
        if ((m.flags & 8) && m.value2 != 0) AppendU16s(maps, {4, 4}), le::AppendU32(maps, m.value2);
        if (m.flags & 16) AppendU16s(maps, {5, 2, m.value3});
        AppendU16s(maps, {0, 0});
    }
    le::AppendU16(out, static_cast<uint16_t>(maps.size()));
    le::AppendBytes(out, maps.data(), maps.size());
}

void WriteOdso(TableStreamWriter& table, const MailMergeDataSource& mm) {
    Bytes out;
    // The id written is not the index in mm.strings: index 1 is passed over, so ids 1 and 2 take
    // indexes 2 and 3. Lengths are in bytes, two per unit.
    const std::pair<uint16_t, const std::u16string*> strings[] = {{0, &mm.strings[0]},
                                                                  {1, &mm.strings[2]},
                                                                  {2, &mm.strings[3]}};
    for (const auto& [id, s] : strings) {
        AppendU16s(out, {id, static_cast<uint16_t>(2 * s->size())});
        AppendUnits(out, *s);
    }
    AppendU16s(out, {0x11, 2, 9, 0x17, 2, 0, 0x10, 4, 2, 0, 0x12, 4, 1, 0, 0x16, 0x340, 0, 4, 30, 0, 1});
    WriteOdsoFieldMaps(out, mm);
    table.WriteFibEntry(fib::kODSO, out);
}

// A data source of delimited text (.txt, .csv, .tab, in any case) takes the older Pms.
bool IsTextSource(const std::u16string& path) {
    size_t dot = path.rfind(u'.');
    // A separator behind the last dot means that the dot belongs to a folder: "C:\data.csv\list"
    // has no extension and is not text.
    if (dot == std::u16string::npos || path.find_first_of(u"\\/", dot) != std::u16string::npos) return false;
    // A copy, so lower-casing it leaves the path that is written elsewhere untouched.
    std::u16string ext = path.substr(dot + 1);
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return ext == u"txt" || ext == u"csv" || ext == u"tab";
}

void WritePms(TableStreamWriter& table, const MailMergeDataSource& mm) {
    const bool text = IsTextSource(mm.strings[3]);
    Bytes out;
    // The low four bits of dataSource go to bits 4 to 7, which 0x403 leaves clear: a dataSource of
    // 2 gives 0x423.
    le::AppendU32(out, (static_cast<uint32_t>(mm.dataSource & 15) << 4) | 0x403);
    le::AppendU32(out, mm.value);
    // Both branches append 6 + 14 bytes, so the string length below stands at offset 28 in either
    // layout. mm.flag changes just the lowest bit of the sixth word.
    if (text) {
        const uint8_t lead[] = {0, mm.byteValue, 0x06, 0x00, 0x02, 0x00};
        le::AppendBytes(out, lead, sizeof lead);
        AppendU16s(out, {3, 0, 0, 0, 0xFFF3, static_cast<uint16_t>(mm.flag == 0 ? 0xC3 : 0xC2), 0});
    } else {
        const uint8_t lead[] = {5, mm.byteValue, 0, 0, 0, 0};
        le::AppendBytes(out, lead, sizeof lead);
        AppendU16s(out, {3, 0, 0, 0, 0xFFF3, static_cast<uint16_t>(mm.flag == 0 ? 0x83 : 0x82), 0});
    }
    // Counts two bytes beyond the units, which the first of the three zero words fills: five units
    // give 12.
    le::AppendU16(out, static_cast<uint16_t>(2 * mm.strings[4].size() + 2));
    AppendUnits(out, mm.strings[4]);
    AppendU16s(out, {0, 0, 0});
    // The record chosen here must follow the same test as the layout above, as the two layouts
    // differ in their lead bytes.
    table.WriteFibEntry(text ? fib::kPms : fib::kPmsNew, out);
}

void WriteSttbFnm(TableStreamWriter& table, const MailMergeDataSource& mm) {
    Bytes out;
    // One string with 8 extra bytes, the four words appended behind it. Unlike the lengths in the
    // ODSO, this one counts units, not bytes.
    AppendU16s(out, {0xFFFF, 1, 8, static_cast<uint16_t>(mm.strings[3].size())});
    AppendUnits(out, mm.strings[3]);
    AppendU16s(out, {3, 0x09FF, 0, 0});
    table.WriteFibEntry(fib::kSttbFnm, out);
}

void WriteMailMerge(const MailMergeDataSource& mm, TableStreamWriter& table) {
    // A dataSource of -1 stands for no mail merge and leaves the table stream untouched; 0 still
    // writes the three tables.
    if (mm.dataSource == -1) return;
    WriteOdso(table, mm);
    WritePms(table, mm);
    WriteSttbFnm(table, mm);
}

}  // namespace

void SaveMailMerge(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteMailMerge(model.mailMerge, streams.table());
}

}  // namespace txio
