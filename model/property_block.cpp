#include "model/property_block.h"

#include <algorithm>

namespace txio {

const PropertyBlock kEmptyPropertyBlock = {0, {0, 0, 0, 0}};
const PropertyBlock kNormalParagraphBlock = {2, {0, 0, 0, 0}};

PropertyBlock* AllocatePropertyBlock(DocumentArena& arena, uint32_t cb) {
    // At least a whole PropertyBlock, so that head[] lies inside the allocation.
    size_t size = std::max<size_t>(sizeof(PropertyBlock), sizeof(uint32_t) + static_cast<size_t>(cb));
    auto* block = static_cast<PropertyBlock*>(arena.Allocate(size));
    block->cb = cb;
    return block;
}

const PropertyBlock* CopyPropertyBlock(const GrpprlWriter& writer, DocumentArena& arena) {
    // List lengths count as 16-bit values.
    const uint32_t mainLength = static_cast<uint16_t>(writer.main().size());
    const uint32_t extLength = static_cast<uint16_t>(writer.extension().size());
    if (extLength == 0) {
        if (mainLength == 0) return &kEmptyPropertyBlock;
        PropertyBlock* block = AllocatePropertyBlock(arena, mainLength);
        std::memcpy(block->bytes(), writer.main().data(), mainLength);
        return block;
    }
    PropertyBlock* block = AllocatePropertyBlock(arena, extLength + mainLength + kExtendedPrefixSize);
    uint8_t* p = block->bytes();
    le::StoreU16(p, sprmPTableProps);
    p[2] = p[3] = p[4] = p[5] = 0;
    le::StoreU16(p + 6, static_cast<uint16_t>(extLength));
    std::memcpy(p + kExtendedPrefixSize, writer.extension().data(), extLength);
    if (mainLength != 0) std::memcpy(p + kExtendedPrefixSize + extLength, writer.main().data(), mainLength);
    return block;
}

const PropertyBlock* ConcatPropertyBlock(const void* bytes, uint32_t length, const PropertyBlock* second,
                                         DocumentArena& arena) {
    const uint32_t secondLength = second->cb;
    if (length == 0 && secondLength == 0) return &kEmptyPropertyBlock;
    PropertyBlock* block = AllocatePropertyBlock(arena, length + secondLength);
    if (length != 0) std::memcpy(block->bytes(), bytes, length);
    if (secondLength != 0) std::memcpy(block->bytes() + length, second->bytes(), secondLength);
    return block;
}

const PropertyBlock* AppendPropertyBlock(const PropertyBlock* block, const PropertyBlock* second,
                                         DocumentArena& arena) {
    if (second == nullptr) return block;
    return ConcatPropertyBlock(block->bytes(), block->cb, second, arena);
}

const PropertyBlock* CopyPropertyBlockWith(const GrpprlWriter& writer, const PropertyBlock* second,
                                           DocumentArena& arena) {
    return AppendPropertyBlock(CopyPropertyBlock(writer, arena), second, arena);
}

const PropertyBlock* CopyParagraphBlockWith(const GrpprlWriter& writer, const PropertyBlock* second,
                                            DocumentArena& arena) {
    if (writer.extension().empty() && writer.main().size() < 2)
        return AppendPropertyBlock(&kNormalParagraphBlock, second, arena);
    if (writer.leadsWithIstd() || writer.main().empty()) return CopyPropertyBlockWith(writer, second, arena);
    // Sprms without the leading style index (a cleared paragraph format): style 0 goes in front.
    return CopyPropertyBlockWith(ParagraphListWithIstd(writer, 0), second, arena);
}

const ArenaString* ArenaCopyString(DocumentArena& arena, const WCHAR* units, uint32_t count) {
    const uint32_t cb = count * 2;
    size_t size = std::max<size_t>(sizeof(ArenaString), sizeof(uint32_t) + static_cast<size_t>(cb));
    auto* s = static_cast<ArenaString*>(arena.Allocate(size));
    s->cb = cb;
    if (cb != 0) std::memcpy(reinterpret_cast<uint8_t*>(s) + sizeof(uint32_t), units, cb);
    return s;
}

const ArenaString* ArenaCopyString(DocumentArena& arena, const WCHAR* zeroTerminated) {
    uint32_t n = 0;
    while (zeroTerminated[n] != 0) ++n;
    return ArenaCopyString(arena, zeroTerminated, n);
}

}  // namespace txio
