#include "model/grpprl_writer.h"

#include "model/format/sprm_catalogue.h"
#include "platform/binary/byte_order.h"

namespace txio {

void GrpprlWriter::AppendBytes(const void* bytes, uint32_t length, int selector) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t n = length & 0xFFFFu;
    list(selector).insert(list(selector).end(), p, p + n);
}

void GrpprlWriter::AddSprm(uint16_t sprm, uint32_t value, int selector) {
    auto& out = list(selector);
    int n = FixedOperandSize(SprmOperandFormOf(sprm));
    if (n < 0) {
        // A variable-kind sprm has no fixed operand; only the first byte of its code is written.
        out.push_back(static_cast<uint8_t>(sprm));
        return;
    }
    le::AppendU16(out, sprm);
    le::AppendN(out, value, static_cast<size_t>(n));
}

void GrpprlWriter::AddSprmVariable(uint16_t sprm, const void* bytes, uint32_t length, int selector) {
    auto& out = list(selector);
    le::AppendU16(out, sprm);
    switch (SprmOperandFormOf(sprm)) {
        case SprmOperandForm::kTabChange: out.push_back(length > 255 ? 0xFF : static_cast<uint8_t>(length)); break;
        case SprmOperandForm::kTableCounted: le::AppendU16(out, static_cast<uint16_t>(length + 1)); break;
        default: out.push_back(static_cast<uint8_t>(length)); break;
    }
    AppendBytes(bytes, length, selector);
}

void GrpprlWriter::AppendIstd(uint16_t istd) {
    leadsWithIstd_ = leadsWithIstd_ || main_.empty();
    le::AppendU16(main_, static_cast<uint16_t>(istd & 0x0FFF));
}

void GrpprlWriter::SetIstd(uint16_t istd) {
    if (!leadsWithIstd_ || main_.size() < 2) return;
    le::StoreU16(main_.data(), static_cast<uint16_t>(istd & 0x0FFF));
}

void GrpprlWriter::TruncateMain(size_t length) {
    if (length < main_.size()) main_.resize(length);
}

GrpprlWriter ParagraphListWithIstd(const GrpprlWriter& writer, uint16_t istd) {
    const std::vector<uint8_t>& main = writer.main();
    const size_t skip = writer.leadsWithIstd() && main.size() >= 2 ? 2 : 0;
    GrpprlWriter led;
    led.AppendIstd(istd);
    led.AppendBytes(main.data() + skip, static_cast<uint32_t>(main.size() - skip));
    led.AppendBytes(writer.extension().data(), static_cast<uint32_t>(writer.extension().size()),
                    GrpprlWriter::kExtension);
    return led;
}

}  // namespace txio
