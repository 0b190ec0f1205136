#include "tests/fuzz/sprm_walkers.h"

#include <vector>

#include "model/format/sprm_iterator.h"
#include "writer/fkp_builder.h"
#include "writer/structures/section_table_writer.h"

namespace txio::sprmfuzz {

namespace {

// The whole walk of a list: sprms that follow each other from `from`, each inside the list with its
// operand inside it, and a stop that is either the end or a tail that does not hold a sprm.
std::string CheckWalk(const uint8_t* bytes, uint32_t count, uint32_t from) {
    SprmIterator it(bytes, count, from);
    SprmRef sprm;
    uint32_t expected = from;
    while (it.Next(sprm)) {
        if (sprm.at != expected) return "a sprm does not start where the previous one ends";
        if (sprm.length < 2 || sprm.at + uint64_t(sprm.length) > count) return "a sprm runs past the list";
        if (sprm.code != (bytes[sprm.at] | bytes[sprm.at + 1] << 8)) return "a sprm's code is not its first bytes";
        if (sprm.operand < bytes + sprm.at + 2 || sprm.operand + sprm.operandLength != bytes + sprm.at + sprm.length)
            return "an operand lies outside its sprm";
        expected = sprm.at + sprm.length;
    }
    if (it.position() != expected) return "the walk stops away from its last sprm";
    SprmRef tail;
    if (it.position() < count && ReadSprm(bytes + it.position(), count - it.position(), tail))
        return "the walk stops before a readable sprm";
    return {};
}

bool WholeSprms(const std::vector<uint8_t>& list) {
    SprmIterator it(list.data(), uint32_t(list.size()));
    SprmRef sprm;
    while (it.Next(sprm)) {
    }
    return it.position() == list.size();
}

uint32_t Orientations(const std::vector<uint8_t>& list) {
    SprmIterator it(list.data(), uint32_t(list.size()));
    SprmRef sprm;
    uint32_t n = 0;
    while (it.Next(sprm)) n += sprm.code == sprmSBOrientation;
    return n;
}

}  // namespace

std::string CheckWalkers(const uint8_t* bytes, size_t size) {
    const uint32_t count = static_cast<uint32_t>(size);
    for (uint32_t from : {0u, 2u}) {
        if (from > count) continue;
        std::string walk = CheckWalk(bytes, count, from);
        if (!walk.empty()) return walk + " (from " + std::to_string(from) + ")";
    }

    std::vector<uint8_t> out;
    const uint32_t cut = CutCharacterList(bytes, count, out);
    if (cut != out.size() || cut > kMaxChpxList) return "a cut character list is longer than a page holds";
    if (!WholeSprms(out)) return "a cut character list holds a part of a sprm";

    out.clear();
    if (LevelBeforeListReference(bytes, count, out) && out.size() != count)
        return "reordering the list levels changes the list's length";

    out.clear();
    if (SepxForReaders(bytes, count, out)) {
        if (out.size() > count) return "the orientation rewrite lengthens the list";
        if (Orientations(out) > 1) return "the orientation rewrite keeps more than one orientation";
    }
    return {};
}

}  // namespace txio::sprmfuzz
