#include "tests/fuzz/picture_header_checks.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "drawing/blip_writer.h"
#include "drawing/office_art_writer.h"
#include "platform/binary/byte_order.h"
#include "platform/ufx/ufx12.h"
#include "streams/buffered_stream_writer.h"
#include "tests/doc_reader/memory_storage.h"

namespace txio::picturefuzz {

namespace {

constexpr uint16_t kKinds[4] = {dgblipDIB, dgblipEMF, dgblipWMF, dgblipPNG};

std::string CheckBitmap(uint16_t type, const std::vector<uint8_t>& in, const std::vector<uint8_t>& out) {
    const size_t payload = out.size() - 8 - blip::kBitmapPrefix;
    const uint8_t* data = out.data() + 8 + blip::kBitmapPrefix;
    const bool dib = type == dgblipDIB && in.size() > 14 && le::LoadU16(in.data()) == 0x4D42 &&
                     le::LoadU32(in.data() + 10) >= 54;
    if (!dib) return payload == in.size() && std::equal(in.begin(), in.end(), data) ? "" : "bitmap bytes changed";
    // Without its file header, or reduced to 24 bits and no larger.
    if (payload == in.size() - 14 && std::equal(in.begin() + 14, in.end(), data)) return "";
    if (payload > in.size() - 14) return "DIB grew";
    return payload >= 40 && le::LoadU16(data + 14) == 24 ? "" : "DIB bytes changed";
}

std::string CheckMetafile(const std::vector<uint8_t>& in, const std::vector<uint8_t>& out) {
    const uint8_t* h = out.data() + 8;
    const uint32_t cbSize = le::LoadU32(h + 16);
    const uint32_t cbSave = le::LoadU32(h + 44);
    if (cbSave + blip::kMetafilePrefix + 8 != out.size()) return "cbSave does not fill the record";
    if (cbSize > in.size()) return "cbSize beyond the picture";
    const uint8_t* kept = in.data() + (in.size() - cbSize);
    std::vector<uint8_t> plain;
    if (h[48] == blip::kCompressionNone) {
        if (cbSave != cbSize) return "raw data of another size";
        plain.assign(h + 50, h + 50 + cbSave);
    } else {
        plain.resize(cbSize + 1);
        uLongf n = static_cast<uLongf>(plain.size());
        if (uncompress(plain.data(), &n, h + 50, cbSave) != Z_OK) return "data do not inflate";
        plain.resize(n);
    }
    return plain.size() == cbSize && std::equal(plain.begin(), plain.end(), kept) ? "" : "metafile data changed";
}

}  // namespace

std::string CheckPictureRecord(const uint8_t* bytes, size_t size) {
    if (size == 0) return "";
    const uint16_t type = kKinds[bytes[0] % 4];
    const std::vector<uint8_t> in(bytes + 1, bytes + size);
    BlipRecord blip;
    blip.blipType = type;
    if (FAILED(_XCreateLBFromBuffer(&blip.data, in.data(), static_cast<UINT>(in.size())))) return "";
    auto* stream = new testing::MemoryStream;
    uint32_t written = 0;
    {
        BufferedStreamWriter writer(stream);
        OfficeArtWriter art(writer);
        written = WriteBlip(art, blip);
        writer.Flush();
    }
    const std::vector<uint8_t> out = stream->bytes();
    stream->Release();
    // The picture's own bytes are only read.
    void* kept = nullptr;
    UINT keptSize = 0;
    const bool same = SUCCEEDED(blip.data->Lock(&kept, &keptSize)) && keptSize == in.size() &&
                      (in.empty() || std::equal(in.begin(), in.end(), static_cast<const uint8_t*>(kept)));
    blip.data->Unlock();
    blip.data->Release();
    if (!same) return "the stored bytes changed";
    if (written != out.size()) return "result differs from the bytes written";
    if (out.size() < 8 || le::LoadU32(out.data() + 4) + 8 != out.size()) return "recLen does not fill the record";
    if (le::LoadU16(out.data() + 2) != 0xF018 + type) return "wrong record type";
    if (blip::KindOf(type).kind == blip::Kind::kBitmap) return CheckBitmap(type, in, out);
    return CheckMetafile(in, out);
}

}  // namespace txio::picturefuzz
