#include "model/styles/font_table.h"

#include <array>
#include <cstring>
#include <new>

#include "model/document_model.h"
#include "platform/binary/byte_order.h"
#include "txioapi/txio_types.h"

namespace txio {

namespace {
constexpr uint16_t kWeight = 400;
constexpr WCHAR kTimesNewRoman[] = u"Times New Roman";
constexpr WCHAR kSongTi[] = {0x5B8B, 0x4F53, 0};
constexpr WCHAR kSimSun[] = u"SimSun";

uint32_t Length(const WCHAR* s) {
    uint32_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

bool SameName(const WCHAR* a, const WCHAR* b) {
    for (; *a != 0 || *b != 0; ++a, ++b)
        if (*a != *b) return false;
    return true;
}

// Fills a cleared record buffer of at least 256 bytes. The name is cut so that it fits with its
// terminator; the alternate name is kept only when both fit with their terminators.
void EncodeFfn(uint8_t* r, uint8_t prq, uint8_t trueType, uint8_t family, uint8_t charset, const uint8_t* panose,
               const uint8_t* signature, const WCHAR* name, const WCHAR* alternate) {
    WriteField(r, ffn::kPrq, prq);
    WriteField(r, ffn::kFTrueType, trueType);
    WriteField(r, ffn::kFf, family);
    WriteField(r, ffn::kWWeight, kWeight);
    WriteField(r, ffn::kChs, charset);
    std::memcpy(r + ffn::kPanose.offset, panose, ffn::kPanose.size);
    std::memcpy(r + ffn::kFs.offset, signature, ffn::kFs.size);

    uint32_t n = name != nullptr ? Length(name) : 0;
    if (n > ffn::kMaxNameUnits - 1) {
        n = ffn::kMaxNameUnits - 1;
        if (name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;  // keep a surrogate pair whole
    }
    uint8_t* p = r + ffn::kXszFfn.offset;
    for (uint32_t i = 0; i < n; ++i) le::StoreU16(p + 2 * i, name[i]);
    uint32_t units = n + 1;  // with the terminator
    uint32_t a = alternate != nullptr ? Length(alternate) : 0;
    if (a != 0 && units + a + 1 <= ffn::kMaxNameUnits) {
        WriteField(r, ffn::kIxchSzAlt, units);
        for (uint32_t i = 0; i < a; ++i) le::StoreU16(p + 2 * (units + i), alternate[i]);
        units += a + 1;
    }
    WriteField(r, ffn::kCbFfnM1, ffn::kXszFfn.offset + 2 * units - 1);
}

struct SeededFonts {
    alignas(8) std::array<uint8_t, ffn::kMaxRecord> timesNewRoman{};
    alignas(8) std::array<uint8_t, ffn::kMaxRecord> songTi{};

    SeededFonts() {
        // Roman, variable pitch, TrueType, ANSI.
        const uint8_t panose0[] = {2, 2, 6, 3, 5, 4, 5, 2, 3, 4};
        uint8_t signature0[ffn::kSignatureSize] = {};
        le::StoreU32(signature0 + 0, 0x20007A87);
        le::StoreU32(signature0 + 4, 0x80000000);
        le::StoreU32(signature0 + 8, 0x00000008);
        le::StoreU32(signature0 + 16, 0x000001FF);
        EncodeFfn(timesNewRoman.data(), 2, 1, 1, 0, panose0, signature0, kTimesNewRoman, nullptr);
        // Variable pitch, TrueType, GB2312.
        const uint8_t panose1[] = {2, 1, 6, 0, 3, 1, 1, 1, 1, 1};
        uint8_t signature1[ffn::kSignatureSize] = {};
        le::StoreU32(signature1 + 0, 0x00000003);
        le::StoreU32(signature1 + 4, 0x080E0000);
        le::StoreU32(signature1 + 8, 0x00000010);
        le::StoreU32(signature1 + 16, 0x00040001);
        EncodeFfn(songTi.data(), 2, 1, 0, 134, panose1, signature1, kSongTi, kSimSun);
    }
};

const SeededFonts& Seeded() {
    static const SeededFonts fonts;
    return fonts;
}
}  // namespace

struct FontTable::ResetGuard {
    FontTable* table;
};

FontTable::FontTable(DocumentModel& owner) : model(&owner) {
    fonts.reserve(16);
    fonts.push_back(Seeded().timesNewRoman.data());
    fonts.push_back(Seeded().songTi.data());
}

FontTable::~FontTable() {
    if (guard_ != nullptr) guard_->table = nullptr;
}

void FontTable::WatchArena() {
    void* p = model->arena.AllocateWithCleanup(sizeof(ResetGuard), &FontTable::OnArenaReset);
    guard_ = ::new (p) ResetGuard{this};
}

void FontTable::OnArenaReset(void* p) {
    FontTable* table = static_cast<ResetGuard*>(p)->table;
    if (table == nullptr) return;
    table->fonts.assign({Seeded().timesNewRoman.data(), Seeded().songTi.data()});
    table->guard_ = nullptr;
}

const uint8_t* FontTable::BuildRecord(const FontSummary& s) {
    if (guard_ == nullptr) WatchArena();
    // Room for the longest record the buffer could be asked to hold.
    constexpr size_t kBuildSize = 552;
    auto* r = static_cast<uint8_t*>(model->arena.Allocate(kBuildSize));
    std::memset(r, 0, kBuildSize);
    EncodeFfn(r, 0, s.trueType != 0, s.family, s.charset, s.panose, s.signature, s.name, s.alternateName);
    return r;
}

HRESULT FontTable::AddFont(const FontSummary& summary, int32_t* index) {
    const WCHAR* name = summary.name != nullptr ? summary.name : u"";
    FontSummary s = summary;
    s.name = name;
    int32_t i;
    if (SameName(name, kTimesNewRoman)) {
        i = 0;
        const uint8_t* r = BuildRecord(s);
        if (s.charset != 0) fonts[0] = r;
    } else if (SameName(name, kSongTi)) {
        i = 1;
        fonts[1] = BuildRecord(s);
    } else {
        if (fonts.size() >= ffn::kMaxFonts) return TXIO_E_LIMIT;
        i = static_cast<int32_t>(fonts.size());
        fonts.push_back(BuildRecord(s));
    }
    if (index != nullptr) *index = i;
    return S_OK;
}

int32_t FontTable::Charset(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= fonts.size()) return -1;
    return static_cast<int32_t>(ReadField(fonts[static_cast<size_t>(index)], ffn::kChs));
}

HRESULT FontTable::GetSummary(int32_t index, FontSummary* out) const {
    if (static_cast<uint32_t>(index) >= fonts.size()) return E_FAIL;
    const uint8_t* r = fonts[static_cast<size_t>(index)];
    FontSummary s;
    s.family = static_cast<uint8_t>(ReadField(r, ffn::kFf));
    s.trueType = static_cast<uint8_t>(ReadField(r, ffn::kFTrueType));
    s.charset = static_cast<uint8_t>(ReadField(r, ffn::kChs));
    std::memcpy(s.panose, r + ffn::kPanose.offset, ffn::kPanose.size);
    std::memcpy(s.signature, r + ffn::kFs.offset, ffn::kFs.size);
    // The names are 16-bit aligned in the record: records start at arena or array alignment.
    s.name = reinterpret_cast<const WCHAR*>(r + ffn::kNameOffset);
    const uint32_t alternate = ReadField(r, ffn::kIxchSzAlt);
    s.alternateName = alternate != 0 ? s.name + alternate : nullptr;
    *out = s;
    return S_OK;
}

}  // namespace txio
