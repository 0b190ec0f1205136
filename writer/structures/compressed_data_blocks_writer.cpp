// The memory blocks the model keeps, zlib-compressed into Data: per block a 12-byte header
// {0x00010008, the size of the compressed bytes + 12, the block's own size}, then the zlib stream; the
// header's offset becomes the picture location of the block's character. The blocks stay the model's:
// the close of the document releases them.
//
// A block the compressor leaves as it is (empty, or not smaller compressed) still goes as a zlib stream,
// of stored blocks, so that every entry inflates back to its block as its header says.
#include <zlib.h>

#include <vector>

#include "platform/binary/byte_order.h"
#include "platform/ufx/ufx12.h"
#include "streams/buffered_stream_writer.h"
#include "streams/output_streams.h"
#include "streams/ufx_exception.h"
#include "writer/save_steps.h"
#include "writer/structures/picture_location.h"

namespace txio {

namespace {
constexpr uint32_t kBlockTag = 0x00010008;
constexpr uint32_t kHeaderSize = 12;

// A global block, unlocked when it goes out of scope while locked, and freed then when it is owned.
class HeldBlock {
public:
    explicit HeldBlock(HGLOBAL h = nullptr, bool owned = true) : h_(h), owned_(owned) {}
    ~HeldBlock() {
        if (locked_) _XGblUnlock(h_);
        if (owned_ && h_ != nullptr) _XGblFree(h_);
    }
    HeldBlock(const HeldBlock&) = delete;
    HeldBlock& operator=(const HeldBlock&) = delete;
    HGLOBAL* out() { return &h_; }
    HGLOBAL get() const { return h_; }
    SIZE_T size() const { return _XGblSize(h_); }
    const uint8_t* Lock() {
        const void* p = _XGblLock(h_);
        if (p == nullptr) throw UfxException(E_OUTOFMEMORY);
        locked_ = true;
        return static_cast<const uint8_t*>(p);
    }

private:
    HGLOBAL h_;
    bool owned_;
    bool locked_ = false;
};

std::vector<uint8_t> StoredZlib(const uint8_t* bytes, uint32_t count) {
    uLongf size = compressBound(count);
    std::vector<uint8_t> out(size);
    const int rc = compress2(out.data(), &size, bytes, count, Z_NO_COMPRESSION);
    if (rc != Z_OK) throw UfxException(rc == Z_MEM_ERROR ? E_OUTOFMEMORY : E_FAIL);
    out.resize(size);
    return out;
}

void WriteBlock(BufferedStreamWriter& data, const CompressedBlockList::Block& entry) {
    SetPictureLocation(entry.props, static_cast<uint32_t>(data.GetPosition()));
    HGLOBAL handle = nullptr;
    const HRESULT taken = _XGetHGBLFromILockBytes(entry.lockBytes, &handle);
    if (FAILED(taken)) throw UfxException(taken);
    HeldBlock source(handle, false);
    const SIZE_T u = source.size();
    if (u > kMaxStreamOffset - kHeaderSize) throw UfxException(TXIO_E_LIMIT);
    const uint8_t* bytes = u != 0 ? source.Lock() : nullptr;
    const uint32_t count = static_cast<uint32_t>(u);

    HeldBlock packed;
    const HRESULT compressed = _XZlibCompress(bytes, count, packed.out());
    if (FAILED(compressed)) throw UfxException(compressed);
    std::vector<uint8_t> stored;
    const uint8_t* out;
    uint32_t outSize;
    if (packed.get() != nullptr) {
        outSize = static_cast<uint32_t>(packed.size());
        out = packed.Lock();
    } else {
        stored = StoredZlib(bytes, count);
        if (stored.size() > kMaxStreamOffset - kHeaderSize) throw UfxException(TXIO_E_LIMIT);
        outSize = static_cast<uint32_t>(stored.size());
        out = stored.data();
    }
    uint8_t header[kHeaderSize];
    le::StoreU32(header, kBlockTag);
    le::StoreU32(header + 4, outSize + kHeaderSize);
    le::StoreU32(header + 8, count);
    data.Write(header, kHeaderSize);
    data.Write(out, outSize);
}
}  // namespace

void SaveCompressedDataBlocks(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    for (const CompressedBlockList::Block& entry : model.compressedBlocks.blocks) {
        if (entry.lockBytes == nullptr) continue;
        WriteBlock(streams.GetDataStream(), entry);
    }
}

}  // namespace txio
