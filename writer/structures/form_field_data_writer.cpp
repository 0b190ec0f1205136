// The data of the form fields, into Data: per field whose character and data exist, the field's entry,
// whose offset becomes the picture location of its character.
//
//   header      lcb (the whole entry), 0x0044, 62 zero bytes
//   FFData      version 0xFFFFFFFF, the bits word, then by type:
//     0 text       maximum length, 0; name, default text, text format, help text, status text, entry
//                  macro, exit macro, the eighth string
//     1 check box  0, twice the size; name; default; an empty text format; help text, status text,
//                  entry macro, exit macro
//     2 drop-down  0, 0; name; default and the 16 bits after it; 0; help text, status text, entry
//                  macro, exit macro; 0xFFFF and the drop-down list bytes
// Each string is an Xstz: a 16-bit count of units, the units and a 16-bit 0 (an empty one 4 zero bytes).
// Fields of another type write nothing.
#include <string>
#include <vector>

#include "platform/binary/byte_order.h"
#include "streams/buffered_stream_writer.h"
#include "streams/output_streams.h"
#include "streams/sttb_writer.h"
#include "streams/ufx_exception.h"
#include "writer/save_steps.h"
#include "writer/structures/picture_location.h"

namespace txio {

namespace {
constexpr uint16_t kHeaderSize = 0x44;
constexpr uint32_t kHeaderZeros = 62;
constexpr uint32_t kVersion = 0xFFFFFFFF;

enum Strings { kName, kDefaultText, kTextFormat, kHelpText, kStatusText, kEntryMacro, kExitMacro, kEighth };

// The entry is put together in memory: its lcb comes first and counts it all.
class Entry {
public:
    void U16(uint16_t v) { le::AppendU16(bytes_, v); }
    void U32(uint32_t v) { le::AppendU32(bytes_, v); }
    void Xstz(const std::u16string& s) {
        // The 16-bit count cannot say more units.
        if (s.size() > kMaxSttbUnits) throw UfxException(TXIO_E_LIMIT);
        U16(static_cast<uint16_t>(s.size()));
        for (char16_t c : s) U16(c);
        U16(0);
    }
    void Zeros(size_t n) { bytes_.resize(bytes_.size() + n); }
    void Bytes(const std::vector<uint8_t>& b) { le::AppendBytes(bytes_, b.data(), b.size()); }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

void WriteHelpToExit(Entry& e, const FormFieldRecord& r) {
    for (int i : {kHelpText, kStatusText, kEntryMacro, kExitMacro}) e.Xstz(r.strings[i]);
}

void WriteFormFieldText(Entry& e, const FormFieldRecord& r) {
    e.U16(r.maxLength);
    e.U16(0);
    for (const std::u16string& s : r.strings) e.Xstz(s);
}

void WriteFormFieldCheckBox(Entry& e, const FormFieldRecord& r) {
    e.U16(0);
    e.U16(static_cast<uint16_t>(r.size * 2));
    e.Xstz(r.strings[kName]);
    e.U16(r.defaultValue);
    e.Xstz(std::u16string());  // text format
    WriteHelpToExit(e, r);
}

void WriteFormFieldDropDown(Entry& e, const FormFieldRecord& r) {
    e.U32(0);
    e.Xstz(r.strings[kName]);
    e.U16(r.defaultValue);
    e.U16(r.afterDefault);
    e.U16(0);
    WriteHelpToExit(e, r);
    e.U16(0xFFFF);
    e.Bytes(r.dropDownList);
}
}  // namespace

void SaveFormFieldData(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    for (const FormFieldEntry& field : model.formFields) {
        if (field.props == nullptr || field.data == nullptr) continue;
        const FormFieldRecord& r = *field.data;
        if (r.type > 2) continue;
        BufferedStreamWriter& data = streams.GetDataStream();
        SetPictureLocation(field.props, static_cast<uint32_t>(data.GetPosition()));
        Entry e;
        e.U32(0);  // lcb, below
        e.U16(kHeaderSize);
        e.Zeros(kHeaderZeros);
        e.U32(kVersion);
        e.U16(r.bits);
        if (r.type == 0)
            WriteFormFieldText(e, r);
        else if (r.type == 1)
            WriteFormFieldCheckBox(e, r);
        else
            WriteFormFieldDropDown(e, r);
        std::vector<uint8_t>& bytes = e.bytes();
        if (bytes.size() > kMaxStreamOffset) throw UfxException(TXIO_E_LIMIT);
        le::StoreU32(bytes.data(), static_cast<uint32_t>(bytes.size()));
        data.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
}

}  // namespace txio
