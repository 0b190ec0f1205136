// Reading and writing property-set streams.
#include "platform/storage/property_set_format.h"

#include <algorithm>

#include "platform/binary/byte_order.h"
#include "platform/win/utf8.h"
#include "txioapi/win/kernel.h"

namespace txio::storage {
namespace {

// Converts between the bytes of a property-set stream and the PropertySetStream model, and between
// text and code-page bytes. Parsing goes from the stream header to the section table to
// ParseSection, which finds the code page before it reads a string or name; serializing builds
// each section in a buffer of its own and records where it lands. Strings of an 8-bit section
// travel as raw bytes next to their decoded text, so after adding or changing text a caller runs
// HoldInCodePage, or ToUnicodeSection when that fails, before serializing. Otherwise the writer
// falls back to encoding the text itself.
constexpr uint16_t kByteOrder = 0xFFFE;
// Byte order 2, version 2, system version 4, class id 16 and section count 4 make 28.
constexpr size_t kHeaderSize = 28;
constexpr size_t kSectionEntrySize = 20;

size_t Pad4(size_t n) { return (n + 3) & ~size_t{3}; }

// Pads by the size of the whole vector, so the alignment counts from the section's start only
// because SerializeSection gives each section a buffer of its own.
void AppendPadding(std::vector<uint8_t>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// The first three fields go out little-endian and Data4 byte by byte; LoadGuid reads the same
// layout, and PropertySetStreamName takes its bits from it.
void AppendGuid(std::vector<uint8_t>& out, const GUID& g) {
    le::AppendU32(out, g.Data1);
    le::AppendU16(out, g.Data2);
    le::AppendU16(out, g.Data3);
    for (uint8_t b : g.Data4) out.push_back(b);
}

GUID LoadGuid(const uint8_t* p) {
    GUID g;
    g.Data1 = le::LoadU32(p);
    g.Data2 = le::LoadU16(p + 4);
    g.Data3 = le::LoadU16(p + 6);
    for (int i = 0; i < 8; ++i) g.Data4[i] = p[8 + i];
    return g;
}

void AppendUnits(std::vector<uint8_t>& out, const std::u16string& s) {
    for (char16_t c : s) le::AppendU16(out, static_cast<uint16_t>(c));
    le::AppendU16(out, 0);
}

// Does no bounds check: callers make sure that 2 * count bytes are there. Every trailing null
// goes, so a count with or without the terminator gives the same text.
std::u16string UnitsAt(const uint8_t* p, size_t count) {
    std::u16string s;
    s.reserve(count);
    for (size_t i = 0; i < count; ++i) s.push_back(static_cast<char16_t>(le::LoadU16(p + 2 * i)));
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
}

// The bytes of a string that the section's code page governs, as the section holds them: a UTF-16
// string under code page 1200, the raw bytes (and their text when the page converts) under any other.
void ReadCodePageString(const uint8_t* p, size_t n, uint16_t codePage, PropertyValue* v) {
    if (codePage == CP_WINUNICODE) {
        v->text = UnitsAt(p, n / 2);
        return;
    }
    v->raw = true;
    v->bytes.assign(p, p + n);
    // The result may be ignored: when the page does not convert, text stays empty and the raw
    // bytes still serve for writing back.
    DecodeCodePageBytes(p, n, codePage, &v->text);
}

// Reads one section at `at` of the stream.
bool ParseSection(const uint8_t* data, size_t size, size_t at, PropertySection* sec) {
    uint32_t secSize = 0, count = 0;
    if (!le::LoadAt(data, size, at, &secSize) || !le::LoadAt(data, size, at + 4, &count)) return false;
    // LoadAt has shown that at lies inside the stream, and the test of secSize against 8 comes
    // first, so no subtraction wraps. With 8 bytes an entry, a section of 24 bytes holds at most
    // two.
    if (secSize < 8 || secSize > size - at || count > (secSize - 8) / 8) return false;
    const uint8_t* s = data + at;
    // Offsets, to bound each value by the next one (a type not decoded keeps exactly its bytes).
    std::vector<std::pair<PROPID, uint32_t>> entries(count);
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < count; ++i) {
        entries[i].first = le::LoadU32(s + 8 + 8 * i);
        entries[i].second = le::LoadU32(s + 12 + 8 * i);
        // A value must begin after the entry table and before the section's end; with two entries
        // the lowest offset allowed is 24.
        if (entries[i].second < 8 + 8 * count || entries[i].second >= secSize) return false;
        offsets.push_back(entries[i].second);
    }
    // The section's end closes the last value. Being above every offset, it also guarantees that
    // limitOf finds an element. With values at 24 and 40 in a section of 64 bytes, limitOf(24) is
    // 40 and limitOf(40) is 64.
    offsets.push_back(secSize);
    std::sort(offsets.begin(), offsets.end());
    auto limitOf = [&](uint32_t off) { return *std::upper_bound(offsets.begin(), offsets.end(), off); };

    // The code page first: the strings and the dictionary depend on it. A section without one holds the
    // 8-bit strings of the system's ANSI page.
    sec->codePage = kAnsiCodePage;
    sec->noCodePageProperty = true;
    for (const auto& e : entries) {
        if (e.first != PID_CODEPAGE) continue;
        if (limitOf(e.second) - e.second < 6 || le::LoadU16(s + e.second) != VT_I2) return false;
        // Read unsigned, although the type is VT_I2, so that 65001 stays 65001.
        sec->codePage = le::LoadU16(s + e.second + 4);
        sec->noCodePageProperty = false;
    }
    for (const auto& e : entries) {
        const uint8_t* p = s + e.second;
        size_t avail = limitOf(e.second) - e.second;
        if (e.first == PID_CODEPAGE) continue;
        if (e.first == PID_DICTIONARY) {
            if (avail < 4) return false;
            uint32_t n = le::LoadU32(p);
            size_t pos = 4;
            for (uint32_t k = 0; k < n; ++k) {
                // pos never passes avail, as the clamp below sees to, so this subtraction cannot
                // wrap.
                if (avail - pos < 8) return false;
                PROPID id = le::LoadU32(p + pos);
                uint32_t len = le::LoadU32(p + pos + 4);
                pos += 8;
                bool wide = sec->codePage == CP_WINUNICODE;
                size_t bytes = wide ? size_t{len} * 2 : len;
                if (bytes > avail - pos) return false;
                if (wide) {
                    sec->names[id] = UnitsAt(p + pos, len);
                } else {
                    StoredName& stored = sec->storedNames[id];
                    stored.bytes.assign(p + pos, p + pos + len);
                    DecodeCodePageBytes(p + pos, len, sec->codePage, &stored.text);
                    // The same text in both maps marks the name as unchanged, which is what
                    // StoredNameBytes tests.
                    sec->names[id] = stored.text;
                }
                // UTF-16 names are padded one by one: three units take 6 bytes and the next name
                // starts after 8. The last one may come without its padding, hence the clamp.
                pos += wide ? Pad4(bytes) : bytes;
                if (pos > avail) pos = avail;
            }
            continue;
        }
        if (avail < 4) return false;
        PropertyValue v;
        v.vt = le::LoadU16(p);
        const uint8_t* body = p + 4;
        size_t left = avail - 4;
        int fixed = FixedSize(v.vt);
        // These come before the fixed sizes because FixedSize answers 0 for them too, and 0 would
        // read as a value with no body.
        if (v.vt == VT_LPSTR || v.vt == VT_BSTR || v.vt == VT_LPWSTR || v.vt == VT_BLOB) {
            if (left < 4) return false;
            uint32_t n = le::LoadU32(body);
            size_t bytes = v.vt == VT_LPWSTR ? size_t{n} * 2 : n;
            if (bytes > left - 4) return false;
            if (v.vt == VT_LPWSTR) {
                v.text = UnitsAt(body + 4, n);
            } else if (v.vt == VT_BLOB) {
                v.bytes.assign(body + 4, body + 4 + n);
            } else {
                ReadCodePageString(body + 4, n, sec->codePage, &v);
            }
        } else if (fixed >= 0) {
            if (static_cast<size_t>(fixed) > left) return false;
            v.bytes.assign(body, body + fixed);
        } else {
            // Nothing tells the length of an unknown type, so everything up to the next offset is
            // kept, padding included.
            v.opaque = true;
            v.bytes.assign(body, body + left);
        }
        sec->values[e.first] = std::move(v);
    }
    return true;
}

// A string of an 8-bit section after its 32-bit byte count: its stored bytes, or else its text in the
// section's page with a terminator (a character the page lacks, which a store never lets through,
// becomes '?').
void AppendEightBitString(std::vector<uint8_t>& out, const std::vector<uint8_t>* stored, const std::u16string& text,
                          uint16_t codePage) {
    std::vector<uint8_t> encoded;
    if (stored == nullptr) {
        if (codePage == CP_UTF8) {
            const std::string bytes = Utf8Of(text);
            encoded.assign(bytes.begin(), bytes.end());
            encoded.push_back(0);
        } else if (!EncodeCodePageText(text, codePage, &encoded)) {
            // The whole text gives way, one '?' for each UTF-16 unit, so four units are written
            // with a count of 5.
            encoded.assign(text.size(), uint8_t('?'));
            encoded.push_back(0);
        }
        stored = &encoded;
    }
    le::AppendU32(out, static_cast<uint32_t>(stored->size()));
    le::AppendBytes(out, stored->data(), stored->size());
}

void AppendValue(std::vector<uint8_t>& out, const PropertyValue& v, uint16_t codePage) {
    le::AppendU16(out, v.vt);
    le::AppendU16(out, 0);
    if (v.opaque) {
        le::AppendBytes(out, v.bytes.data(), v.bytes.size());
    } else if (v.vt == VT_LPWSTR) {
        // Counted in units here, but in bytes for the code-page strings of a 1200 section below:
        // "ab" counts 3 here and 6 there.
        le::AppendU32(out, static_cast<uint32_t>(v.text.size() + 1));
        AppendUnits(out, v.text);
    } else if ((v.vt == VT_LPSTR || v.vt == VT_BSTR) && codePage != CP_WINUNICODE) {
        AppendEightBitString(out, v.raw ? &v.bytes : nullptr, v.text, codePage);
    } else if (v.vt == VT_LPSTR || v.vt == VT_BSTR) {
        le::AppendU32(out, static_cast<uint32_t>(2 * (v.text.size() + 1)));
        AppendUnits(out, v.text);
    } else if (v.vt == VT_BLOB) {
        le::AppendU32(out, static_cast<uint32_t>(v.bytes.size()));
        le::AppendBytes(out, v.bytes.data(), v.bytes.size());
    } else {
        le::AppendBytes(out, v.bytes.data(), v.bytes.size());
    }
    AppendPadding(out);
}

// The stored bytes of the name when it is still the name that was read.
const std::vector<uint8_t>* StoredNameBytes(const PropertySection& sec, PROPID id, const std::u16string& name) {
    auto it = sec.storedNames.find(id);
    // For a page that does not convert, both texts are empty as read, so the comparison still
    // holds and the bytes are kept.
    return it != sec.storedNames.end() && it->second.text == name ? &it->second.bytes : nullptr;
}

std::vector<uint8_t> SerializeSection(const PropertySection& sec) {
    const uint16_t codePage = sec.codePage;
    const bool eightBit = EightBitSection(sec);
    bool dictionary = !sec.names.empty();
    // The entry is left out only for a section that was read without one and still has the ANSI
    // page.
    const bool codePageEntry = !sec.noCodePageProperty || codePage != kAnsiCodePage;
    uint32_t count = static_cast<uint32_t>(sec.values.size()) + (codePageEntry ? 1 : 0) + (dictionary ? 1 : 0);
    std::vector<uint8_t> out(8 + 8 * size_t{count}, 0);
    uint32_t slot = 0;
    // Must run right before the property's data is appended, since it records the current size as
    // the offset. It takes out.data() afresh each time because appending can move the buffer.
    auto entry = [&](PROPID id) {
        le::StoreU32(out.data() + 8 + 8 * slot, id);
        le::StoreU32(out.data() + 12 + 8 * slot, static_cast<uint32_t>(out.size()));
        ++slot;
    };
    if (dictionary) {
        entry(PID_DICTIONARY);
        le::AppendU32(out, static_cast<uint32_t>(sec.names.size()));
        // Names of an 8-bit code page are not padded one by one; the dictionary is, as a whole.
        for (const auto& kv : sec.names) {
            le::AppendU32(out, kv.first);
            if (eightBit) {
                AppendEightBitString(out, StoredNameBytes(sec, kv.first, kv.second), kv.second, codePage);
                continue;
            }
            le::AppendU32(out, static_cast<uint32_t>(kv.second.size() + 1));
            AppendUnits(out, kv.second);
            AppendPadding(out);
        }
        AppendPadding(out);
    }
    if (codePageEntry) {
        entry(PID_CODEPAGE);
        le::AppendU16(out, VT_I2);
        le::AppendU16(out, 0);
        le::AppendU16(out, codePage);
        le::AppendU16(out, 0);
    }
    for (const auto& kv : sec.values) {
        entry(kv.first);
        AppendValue(out, kv.second, codePage);
    }
    le::StoreU32(out.data(), static_cast<uint32_t>(out.size()));
    le::StoreU32(out.data() + 4, count);
    return out;
}

bool IsCodePageString(const PropertyValue& v) { return !v.opaque && (v.vt == VT_LPSTR || v.vt == VT_BSTR); }

}  // namespace

// 0 and -1 are different answers: ParseSection keeps a type with -1 as opaque, while ToStored in
// the property storage refuses it.
int FixedSize(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL: return 0;
        case VT_I1:
        case VT_UI1: return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL: return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR: return 4;
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_I8:
        case VT_UI8:
        case VT_FILETIME: return 8;
        case VT_CLSID: return 16;
        case VT_LPSTR:
        case VT_BSTR:
        case VT_LPWSTR:
        case VT_BLOB: return 0;
        default: return -1;
    }
}

bool EightBitSection(const PropertySection& section) { return section.codePage != CP_WINUNICODE; }

bool CodePageConverts(uint16_t codePage) {
    // Asks how many units the single byte 'a' would take; a page that is not served gives 0. 1200
    // is answered first, as MultiByteToWideChar does not take it.
    return codePage == CP_WINUNICODE || MultiByteToWideChar(codePage, 0, "a", 1, nullptr, 0) > 0;
}

bool DecodeCodePageBytes(const uint8_t* p, size_t n, uint16_t codePage, std::u16string* out) {
    if (!CodePageConverts(codePage) || codePage == CP_WINUNICODE) return false;
    size_t length = 0;
    while (length < n && p[length] != 0) ++length;
    out->clear();
    // MultiByteToWideChar fails for a length of 0, so empty text is settled before it.
    if (length == 0) return true;
    auto src = reinterpret_cast<LPCSTR>(p);
    int units = MultiByteToWideChar(codePage, 0, src, static_cast<int>(length), nullptr, 0);
    if (units <= 0) return false;
    std::u16string s(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(codePage, 0, src, static_cast<int>(length), reinterpret_cast<LPWSTR>(&s[0]), units);
    *out = std::move(s);
    return true;
}

bool EncodeCodePageText(const std::u16string& text, uint16_t codePage, std::vector<uint8_t>* out) {
    if (codePage == CP_WINUNICODE || !CodePageConverts(codePage)) return false;
    out->clear();
    if (!text.empty()) {
        auto wide = reinterpret_cast<LPCWSTR>(text.data());
        const int n = static_cast<int>(text.size());
        BOOL usedDefault = FALSE;
        // WideCharToMultiByte refuses this pointer for CP_UTF8.
        BOOL* used = codePage == CP_UTF8 ? nullptr : &usedDefault;
        int bytes = WideCharToMultiByte(codePage, 0, wide, n, nullptr, 0, nullptr, used);
        if (bytes <= 0) return false;
        std::string encoded(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(codePage, 0, wide, n, &encoded[0], bytes, nullptr, used);
        // A character the page lacks, or one it holds only by a different one: the text is not held.
        std::u16string back;
        // Decoding the bytes again catches what usedDefault misses: a page may hold a near letter
        // for one it lacks, and decoding stops at a null, so text with a null inside is refused as
        // well.
        if (usedDefault ||
            !DecodeCodePageBytes(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(), codePage, &back) ||
            back != text)
            return false;
        out->assign(encoded.begin(), encoded.end());
    }
    out->push_back(0);
    return true;
}

bool HoldInCodePage(PropertySection& section) {
    if (!EightBitSection(section)) return true;
    // Works on a copy, since a failure halfway must leave the caller's section as it was.
    PropertySection held = section;
    for (auto& kv : held.values) {
        PropertyValue& v = kv.second;
        if (!IsCodePageString(v) || v.raw) continue;
        if (!EncodeCodePageText(v.text, held.codePage, &v.bytes)) return false;
        v.raw = true;
    }
    for (const auto& kv : held.names) {
        if (StoredNameBytes(held, kv.first, kv.second) != nullptr) continue;
        StoredName& stored = held.storedNames[kv.first];
        if (!EncodeCodePageText(kv.second, held.codePage, &stored.bytes)) return false;
        stored.text = kv.second;
    }
    section = std::move(held);
    return true;
}

bool ToUnicodeSection(PropertySection& section) {
    if (!EightBitSection(section)) return true;
    // The check runs over everything before the first change is made, so that a failure leaves the
    // section whole.
    if (!CodePageConverts(section.codePage)) {
        // Only text that the caller gave can be kept: every stored string and name is of the page.
        for (const auto& kv : section.values)
            if (IsCodePageString(kv.second) && kv.second.raw) return false;
        for (const auto& kv : section.names)
            if (StoredNameBytes(section, kv.first, kv.second) != nullptr) return false;
    }
    for (auto& kv : section.values) {
        if (!IsCodePageString(kv.second)) continue;
        // The decoded text is already there from reading or storing; without the raw mark
        // AppendValue writes it as UTF-16.
        kv.second.raw = false;
        kv.second.bytes.clear();
    }
    section.storedNames.clear();
    // This page differs from kAnsiCodePage, so SerializeSection now writes a code-page entry even
    // for a section that had none.
    section.codePage = CP_WINUNICODE;
    return true;
}

bool ParsePropertySet(const uint8_t* data, size_t size, PropertySetStream* out) {
    uint16_t order = 0;
    uint32_t sections = 0;
    if (!le::LoadAt(data, size, 0, &order) || order != kByteOrder) return false;
    if (!le::LoadAt(data, size, 24, &sections) || sections == 0) return false;
    // The count read at 24 has shown the 28 header bytes to be there, so the subtraction cannot
    // wrap; a stream of 48 bytes has room for one entry.
    if (sections > (size - kHeaderSize) / kSectionEntrySize) return false;
    PropertySetStream set;
    set.osVersion = le::LoadU32(data + 4);
    set.clsid = LoadGuid(data + 8);
    for (uint32_t i = 0; i < sections; ++i) {
        const uint8_t* e = data + kHeaderSize + kSectionEntrySize * i;
        PropertySection sec;
        sec.fmtid = LoadGuid(e);
        if (!ParseSection(data, size, le::LoadU32(e + 16), &sec)) return false;
        set.sections.push_back(std::move(sec));
    }
    *out = std::move(set);
    return true;
}

std::vector<uint8_t> SerializePropertySet(const PropertySetStream& set) {
    std::vector<uint8_t> out;
    le::AppendU16(out, kByteOrder);
    le::AppendU16(out, 0);  // version
    le::AppendU32(out, set.osVersion);
    AppendGuid(out, set.clsid);
    le::AppendU32(out, static_cast<uint32_t>(set.sections.size()));
    size_t table = out.size();
    // Room for the table comes first, so the size of out is the next section's offset: 48 for a
    // lone section, 68 for the first of two.
    out.resize(table + kSectionEntrySize * set.sections.size(), 0);
    for (size_t i = 0; i < set.sections.size(); ++i) {
        std::vector<uint8_t> entry;
        AppendGuid(entry, set.sections[i].fmtid);
        le::AppendU32(entry, static_cast<uint32_t>(out.size()));
        std::copy(entry.begin(), entry.end(), out.begin() + static_cast<ptrdiff_t>(table + kSectionEntrySize * i));
        std::vector<uint8_t> sec = SerializeSection(set.sections[i]);
        le::AppendBytes(out, sec.data(), sec.size());
    }
    return out;
}

std::u16string PropertySetStreamName(REFFMTID fmtid) {
    if (IsEqualGUID(fmtid, FMTID_SummaryInformation)) return u"\005SummaryInformation";
    if (IsEqualGUID(fmtid, FMTID_DocSummaryInformation) || IsEqualGUID(fmtid, FMTID_UserDefinedProperties))
        return u"\005DocumentSummaryInformation";
    // 26 characters of five bits each, from the lowest bit of the id's first byte on.
    static const char16_t kAlphabet[] = u"abcdefghijklmnopqrstuvwxyz012345";
    std::vector<uint8_t> bytes;
    AppendGuid(bytes, fmtid);
    std::u16string name = u"\005";
    // 128 bits make 25 groups of five and a last one of three. A first byte of 0x21 has the low
    // five bits 00001, so the name's first letter is 'b'.
    for (int bit = 0; bit < 128; bit += 5) {
        unsigned v = 0;
        for (int k = 0; k < 5 && bit + k < 128; ++k) v |= ((bytes[(bit + k) / 8] >> ((bit + k) % 8)) & 1u) << k;
        name.push_back(kAlphabet[v]);
    }
    return name;
}

}  // namespace txio::storage
