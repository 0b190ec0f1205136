#include "model/styles/font_table.h"

#include <array>
#include <cstring>
#include <new>

#include "model/document_model.h"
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

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Fills a cleared record buffer of at least 256 bytes. The name is cut so that it fits with its
// terminator; the alternate name is kept only when both fit with their terminators.
void EncodeFfn(uint8_t* r, uint8_t flags, uint8_t charset, const uint8_t* panose, const uint8_t* signature,
               const WCHAR* name, const WCHAR* alternate) {
    r[1] = flags;
    r[2] = static_cast<uint8_t>(kWeight);
    r[3] = static_cast<uint8_t>(kWeight >> 8);
    r[4] = charset;
    std::memcpy(r + ffn::kPanoseOffset, panose, ffn::kPanoseSize);
    std::memcpy(r + ffn::kSignatureOffset, signature, ffn::kSignatureSize);

    uint32_t n = name != nullptr ? Length(name) : 0;
    if (n > ffn::kMaxNameUnits - 1) {
        n = ffn::kMaxNameUnits - 1;
        if (name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;  // keep a surrogate pair whole
    }
    uint8_t* p = r + ffn::kNameOffset;
    for (uint32_t i = 0; i < n; ++i) {
        p[2 * i] = static_cast<uint8_t>(name[i]);
        p[2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
    }
    uint32_t units = n + 1;  // with the terminator
    uint32_t a = alternate != nullptr ? Length(alternate) : 0;
    if (a != 0 && units + a + 1 <= ffn::kMaxNameUnits) {
        r[5] = static_cast<uint8_t>(units);  // ixchSzAlt
        for (uint32_t i = 0; i < a; ++i) {
            p[2 * (units + i)] = static_cast<uint8_t>(alternate[i]);
            p[2 * (units + i) + 1] = static_cast<uint8_t>(alternate[i] >> 8);
        }
        units += a + 1;
    }
    r[0] = static_cast<uint8_t>(ffn::kNameOffset + 2 * units - 1);  // cbFfnM1
}

struct SeededFonts {
    alignas(8) std::array<uint8_t, ffn::kMaxRecord> timesNewRoman{};
    alignas(8) std::array<uint8_t, ffn::kMaxRecord> songTi{};

    SeededFonts() {
        // Roman, variable pitch, TrueType, ANSI.
        const uint8_t panose0[] = {2, 2, 6, 3, 5, 4, 5, 2, 3, 4};
        uint8_t signature0[ffn::kSignatureSize] = {};
        PutU32(signature0 + 0, 0x20007A87);
        PutU32(signature0 + 4, 0x80000000);
        PutU32(signature0 + 8, 0x00000008);
        PutU32(signature0 + 16, 0x000001FF);
        EncodeFfn(timesNewRoman.data(), 0x16, 0, panose0, signature0, kTimesNewRoman, nullptr);
        // Variable pitch, TrueType, GB2312.
        const uint8_t panose1[] = {2, 1, 6, 0, 3, 1, 1, 1, 1, 1};
        uint8_t signature1[ffn::kSignatureSize] = {};
        PutU32(signature1 + 0, 0x00000003);
        PutU32(signature1 + 4, 0x080E0000);
        PutU32(signature1 + 8, 0x00000010);
        PutU32(signature1 + 16, 0x00040001);
        EncodeFfn(songTi.data(), 0x06, 134, panose1, signature1, kSongTi, kSimSun);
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
    uint8_t flags = static_cast<uint8_t>(((s.family & 0x07) << 4) | (s.trueType != 0 ? 0x04 : 0));
    EncodeFfn(r, flags, s.charset, s.panose, s.signature, s.name, s.alternateName);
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
    return fonts[static_cast<size_t>(index)][4];
}

HRESULT FontTable::GetSummary(int32_t index, FontSummary* out) const {
    if (static_cast<uint32_t>(index) >= fonts.size()) return E_FAIL;
    const uint8_t* r = fonts[static_cast<size_t>(index)];
    FontSummary s;
    s.family = static_cast<uint8_t>((r[1] >> 4) & 0x07);
    s.trueType = static_cast<uint8_t>((r[1] >> 2) & 0x01);
    s.charset = r[4];
    std::memcpy(s.panose, r + ffn::kPanoseOffset, ffn::kPanoseSize);
    std::memcpy(s.signature, r + ffn::kSignatureOffset, ffn::kSignatureSize);
    // The names are 16-bit aligned in the record: records start at arena or array alignment.
    s.name = reinterpret_cast<const WCHAR*>(r + ffn::kNameOffset);
    s.alternateName = r[5] != 0 ? s.name + r[5] : nullptr;
    *out = s;
    return S_OK;
}

}  // namespace txio
