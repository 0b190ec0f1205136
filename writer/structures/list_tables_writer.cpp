#include "writer/structures/list_tables_writer.h"

#include <cstring>
#include <vector>

#include "model/document_model.h"
#include "model/format/sprm_catalogue.h"
#include "model/grpprl_writer.h"
#include "platform/binary/byte_order.h"
#include "platform/binary/record.h"
#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "streams/sttb_writer.h"
#include "streams/ufx_exception.h"
#include "writer/save_steps.h"

namespace txio {

namespace {

// LSTF: one list definition of PlfLst.
namespace lstf {
constexpr uint32_t kSize = 28;
constexpr RecordField kLsid{"lsid", 0, 4};
constexpr RecordField kTplc{"tplc", 4, 4};
constexpr RecordField kRgistdPara[kMaxListLevels] = {
    {"rgistdPara[0]", 8, 2},  {"rgistdPara[1]", 10, 2}, {"rgistdPara[2]", 12, 2},
    {"rgistdPara[3]", 14, 2}, {"rgistdPara[4]", 16, 2}, {"rgistdPara[5]", 18, 2},
    {"rgistdPara[6]", 20, 2}, {"rgistdPara[7]", 22, 2}, {"rgistdPara[8]", 24, 2},
};
constexpr RecordField kFSimpleList{"fSimpleList", 26, 1, 0, 1};
constexpr RecordField kGrfhic{"grfhic", 27, 1};
static_assert(FieldsFit(kRgistdPara, kSize) && kGrfhic.end() == kSize, "the fields lie in the LSTF");
}  // namespace lstf

// LFO: one list format override of PlfLfo.
namespace lfo {
constexpr uint32_t kSize = 16;
constexpr RecordField kLsid{"lsid", 0, 4};
constexpr RecordField kClfolvl{"clfolvl", 12, 1};
static_assert(kClfolvl.end() <= kSize, "the fields lie in the LFO");
}  // namespace lfo

// LFOLVL: one level of an override's LFOData.
namespace lfolvl {
constexpr uint32_t kSize = 8;
constexpr RecordField kIStartAt{"iStartAt", 0, 4, 0, 32, true};
constexpr RecordField kILvl{"iLvl", 4, 4, 0, 4};
constexpr RecordField kFStartAt{"fStartAt", 4, 4, 4, 1};
static_assert(kFStartAt.end() == kSize, "the fields lie in the LFOLVL");
}  // namespace lfolvl

template <size_t N>
void Append(std::vector<uint8_t>& out, const FixedRecord<N>& record) {
    out.insert(out.end(), record.bytes, record.bytes + N);
}

// A picture bullet adds these two sprms to the level's character list, and their bytes to its count.
static_assert(FixedSprmLength(sprmCPbiIBullet) + FixedSprmLength(sprmCPbiGrf) == kPictureBulletBytes);

// A reader takes one LVL for a simple list and nine for any other; a list with another level count
// gets default levels for the missing ones.
uint32_t LevelsInFile(const ListRecord& list) { return list.levelCount == 1 ? 1 : kMaxListLevels; }

}  // namespace

void WriteListLevel(TableStreamWriter& table, const LevelRecord& level) {
    FixedRecord<lvlf::kSize> saved;
    std::memcpy(saved.bytes, level.lvlf, lvlf::kSize);
    saved.Set(lvlf::kCbGrpprlChpx, level.cbChpx() + level.pictureBulletBytes);
    std::vector<uint8_t> lvl(saved.bytes, saved.bytes + saved.kSize);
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
        for (uint32_t i = 0; i <= n; ++i) le::AppendU16(lvl, level.numberText[i]);
    } else {
        le::AppendU16(lvl, 0);
    }
    table.AppendOutsideFibEntry(lvl.data(), uint32_t(lvl.size()));
}

bool ListsInUse(const ListTable& lists) {
    for (const ListRecord* list : lists.lists)
        if (list->hasOverride != 0) return true;
    return false;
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
    le::AppendU16(plf, uint16_t(used.size()));
    for (const ListRecord* list : used) {
        FixedRecord<lstf::kSize> lst{};
        lst.Set(lstf::kLsid, list->index);
        lst.Set(lstf::kTplc, list->index);
        // Levels the list does not have link no style, as the padding levels in the file do.
        for (uint32_t i = 0; i < kMaxListLevels; ++i)
            lst.Set(lstf::kRgistdPara[i], i < list->levelCount ? list->levels()[i].linkedStyle : kNoLinkedStyle);
        lst.Set(lstf::kFSimpleList, list->levelCount == 1);
        Append(plf, lst);
    }
    table.WriteFibEntry(fib::kPlfLst, plf);

    LevelRecord padding;
    padding.InitDefault();
    for (const ListRecord* list : used)
        for (uint32_t i = 0; i < LevelsInFile(*list); ++i)
            WriteListLevel(table, i < list->levelCount ? list->levels()[i] : padding);

    // PlfLfo: every override, then the LFOData of each with the levels whose start number was set.
    std::vector<uint8_t> plfLfo;
    le::AppendU32(plfLfo, uint32_t(lists.overrides.size()));
    for (const OverrideRecord* o : lists.overrides) {
        uint32_t clfolvl = 0;
        if (const ListRecord* ov = o->overrideList)
            for (uint32_t i = 0; i < ov->levelCount; ++i) clfolvl += ov->levels()[i].startSet != 0;
        FixedRecord<lfo::kSize> entry{};
        entry.Set(lfo::kLsid, o->origin->index);
        entry.Set(lfo::kClfolvl, clfolvl);
        Append(plfLfo, entry);
    }
    for (const OverrideRecord* o : lists.overrides) {
        le::AppendU32(plfLfo, 0xFFFFFFFF);
        if (const ListRecord* ov = o->overrideList)
            for (uint32_t i = 0; i < ov->levelCount; ++i) {
                const LevelRecord& level = ov->levels()[i];
                if (level.startSet == 0) continue;
                FixedRecord<lfolvl::kSize> entry{};
                entry.Set(lfolvl::kIStartAt, uint32_t(level.StartAt()));
                entry.Set(lfolvl::kILvl, i);
                entry.Set(lfolvl::kFStartAt, 1);
                Append(plfLfo, entry);
            }
    }
    table.WriteFibEntry(fib::kPlfLfo, plfLfo);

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
