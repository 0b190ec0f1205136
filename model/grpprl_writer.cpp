#include "model/grpprl_writer.h"

namespace txio {

namespace {
constexpr int kOperandSizes[8] = {1, 1, 2, 4, 2, 2, -1, 3};

constexpr uint16_t kSprmPChgTabs = 0xC615;
constexpr uint16_t kSprmTDefTable10 = 0xD606;
constexpr uint16_t kSprmTDefTable = 0xD608;

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

int SprmOperandSize(uint16_t sprm) { return kOperandSizes[(sprm >> 13) & 7]; }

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
    put16(out, sprm);
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void GrpprlWriter::AddSprmVariable(uint16_t sprm, const void* bytes, uint32_t length, int selector) {
    auto& out = list(selector);
    put16(out, sprm);
    if (sprm == kSprmPChgTabs) {
        out.push_back(length > 255 ? 0xFF : static_cast<uint8_t>(length));
    } else if (sprm == kSprmTDefTable10 || sprm == kSprmTDefTable) {
        put16(out, static_cast<uint16_t>(length + 1));
    } else {
        out.push_back(static_cast<uint8_t>(length));
    }
    AppendBytes(bytes, length, selector);
}

void GrpprlWriter::AppendIstd(uint16_t istd) { put16(main_, static_cast<uint16_t>(istd & 0x0FFF)); }

}  // namespace txio
