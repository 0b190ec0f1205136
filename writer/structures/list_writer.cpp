#include "writer/structures/list_writer.h"

#include <cstring>
#include <vector>

#include "model/document_model.h"
#include "model/format/sprm_catalogue.h"
#include "model/grpprl_writer.h"
#include "writer/streams/fib_table.h"
#include "writer/streams/output_streams.h"
#include "writer/streams/sttb_writer.h"
#include "writer/save_steps.h"
#include "writer/streams/ufx_exception.h"

namespace txio {

namespace {

constexpr uint8_t kSimpleList = 0x01;
constexpr uint32_t kLfoLvlStartAt = 0x10;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, uint16_t(v));
    PutU16(out, uint16_t(v >> 16));
}

// A picture bullet adds these two sprms to the level's character list, and their bytes to its count.
static_assert(FixedSprmLength(sprmCPbiIBullet) + FixedSprmLength(sprmCPbiGrf) == kPictureBulletBytes);

// A reader takes one LVL for a simple list and nine for any other; a list with another level count
// gets default levels for the missing ones.
uint32_t LevelsInFile(const ListRecord& list) { return list.levelCount == 1 ? 1 : kMaxListLevels; }

}  // namespace

void WriteListLevel(TableStreamWriter& table, const LevelRecord& level) {
    std::vector<uint8_t> lvl(level.lvlf, level.lvlf + lvlf::kSize);
    lvl[lvlf::kCbGrpprlChpx] = uint8_t(level.cbChpx() + level.pictureBulletBytes);
    if (level.papx != nullptr) lvl.insert(lvl.end(), level.papx, level.papx + level.cbPapx());
    if (level.chpx != nullptr) lvl.insert(lvl.end(), level.chpx, level.chpx + level.cbChpx());
    if (level.pictureBulletBytes != 0) {
        GrpprlWriter bullet;
        bullet.AddSprm(sprmCPbiIBullet, uint32_t(level.pictureBullet));
        bullet.AddSprm(sprmCPbiGrf, 1);
        lvl.insert(lvl.end(), bullet.main().begin(), bullet.main().end());
    }
    if (level.numberText != nullptr) {
        const uint16_t n = level.numberText[0];
        for (uint32_t i = 0; i <= n; ++i) PutU16(lvl, level.numberText[i]);
    } else {
        PutU16(lvl, 0);
    }
    table.AppendOutsideFibEntry(lvl.data(), uint32_t(lvl.size()));
}

bool WriteListTables(TableStreamWriter& table, const ListTable& lists) {
    std::vector<const ListRecord*> used;
    for (const ListRecord* list : lists.lists)
        if (list->hasOverride != 0) used.push_back(list);
    if (used.empty()) return false;
    // The model keeps within this limit, which also bounds the lists in use (each has an override); a
    // table beyond it fails the save rather than wrap a count.
    if (lists.overrides.size() > kMaxListOverrides) throw UfxException(TXIO_E_LIMIT);

    // PlfLst: the count and one LSTF per list in use.
    std::vector<uint8_t> plf;
    PutU16(plf, uint16_t(used.size()));
    for (const ListRecord* list : used) {
        PutU32(plf, list->index);  // lsid
        PutU32(plf, list->index);  // tplc
        // Levels the list does not have link no style, as the padding levels in the file do.
        for (uint32_t i = 0; i < kMaxListLevels; ++i)
            PutU16(plf, i < list->levelCount ? list->levels()[i].linkedStyle : kNoLinkedStyle);
        plf.push_back(list->levelCount == 1 ? kSimpleList : 0);
        plf.push_back(0);  // grfhic
    }
    table.BeginFibEntry(fib::kPlfLst);
    table.AppendToFibEntry(plf.data(), uint32_t(plf.size()));
    table.EndFibEntry();

    LevelRecord padding;
    padding.InitDefault();
    for (const ListRecord* list : used)
        for (uint32_t i = 0; i < LevelsInFile(*list); ++i)
            WriteListLevel(table, i < list->levelCount ? list->levels()[i] : padding);

    // PlfLfo: every override, then the LFOData of each with the levels whose start number was set.
    std::vector<uint8_t> lfo;
    PutU32(lfo, uint32_t(lists.overrides.size()));
    for (const OverrideRecord* o : lists.overrides) {
        uint32_t clfolvl = 0;
        if (const ListRecord* ov = o->overrideList)
            for (uint32_t i = 0; i < ov->levelCount; ++i) clfolvl += ov->levels()[i].startSet != 0;
        PutU32(lfo, o->origin->index);
        PutU32(lfo, 0);
        PutU32(lfo, 0);
        lfo.push_back(uint8_t(clfolvl));
        lfo.insert(lfo.end(), 3, 0);
    }
    for (const OverrideRecord* o : lists.overrides) {
        PutU32(lfo, 0xFFFFFFFF);
        if (const ListRecord* ov = o->overrideList)
            for (uint32_t i = 0; i < ov->levelCount; ++i) {
                const LevelRecord& level = ov->levels()[i];
                if (level.startSet == 0) continue;
                PutU32(lfo, uint32_t(level.StartAt()));
                PutU32(lfo, (i & 0x0F) | kLfoLvlStartAt);
            }
    }
    table.BeginFibEntry(fib::kPlfLfo);
    table.AppendToFibEntry(lfo.data(), uint32_t(lfo.size()));
    table.EndFibEntry();

    // SttbListNames: extended strings, one per list in use.
    BeginSttbExtended(table, fib::kSttbListNames, uint32_t(used.size()), 0);
    for (const ListRecord* list : used) {
        const uint32_t n = list->name != nullptr ? list->name->length() : 0;
        if (n > kMaxListNameUnits) throw UfxException(TXIO_E_LIMIT);
        WriteSttbString(table, n == 0 ? nullptr : list->name->units(), n);
    }
    table.EndFibEntry();
    return true;
}

void SaveListTables(DocumentModel& model, OutputStreams& streams, const TextLayout&) {
    WriteListTables(streams.table(), model.lists);
}

}  // namespace txio
