#include "model/grpprl_writer.h"

#include "platform/binary/byte_order.h"

namespace txio {

namespace {
constexpr int kOperandSizes[8] = {1, 1, 2, 4, 2, 2, -1, 3};

constexpr uint16_t kSprmPChgTabs = 0xC615;
constexpr uint16_t kSprmTDefTable10 = 0xD606;
constexpr uint16_t kSprmTDefTable = 0xD608;
}  // namespace

int SprmOperandSize(uint16_t sprm) { return kOperandSizes[(sprm >> 13) & 7]; }

uint32_t SprmLength(const uint8_t* bytes, uint32_t available) {
    if (available < 2) return 0;
    const uint16_t sprm = le::LoadU16(bytes);
    const int size = SprmOperandSize(sprm);
    uint64_t length;
    if (size >= 0) {
        length = 2 + static_cast<uint32_t>(size);
    } else if (sprm == kSprmTDefTable10 || sprm == kSprmTDefTable) {
        if (available < 4) return 0;
        length = 4 + static_cast<uint64_t>(le::LoadU16(bytes + 2)) - 1;
    } else {
        if (available < 3) return 0;
        length = 3 + static_cast<uint64_t>(bytes[2]);
        if (sprm == kSprmPChgTabs && bytes[2] == 0xFF) {
            // {deletions, then 4 bytes per deletion}, {additions, then 3 bytes per addition}.
            if (available < 4) return 0;
            const uint64_t del = 4 + 4 * uint64_t(bytes[3]);
            if (available < del + 1) return 0;
            length = del + 1 + 3 * uint64_t(bytes[del]);
        }
    }
    return length <= available ? static_cast<uint32_t>(length) : 0;
}

void GrpprlWriter::AppendBytes(const void* bytes, uint32_t length, int selector) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t n = length & 0xFFFFu;
    list(selector).insert(list(selector).end(), p, p + n);
}

void GrpprlWriter::AddSprm(uint16_t sprm, uint32_t value, int selector) {
    auto& out = list(selector);
    int n = SprmOperandSize(sprm);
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
    if (sprm == kSprmPChgTabs) {
        out.push_back(length > 255 ? 0xFF : static_cast<uint8_t>(length));
    } else if (sprm == kSprmTDefTable10 || sprm == kSprmTDefTable) {
        le::AppendU16(out, static_cast<uint16_t>(length + 1));
    } else {
        out.push_back(static_cast<uint8_t>(length));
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
