/*
 * Runs one byte list through the character, paragraph, section and table decoders, then through
 * the read-only views built on their results, and returns the first broken promise. Decoders are
 * checked by decoding twice and comparing the records. For the views most values are ignored,
 * since reading them is the test and a sanitizer sees a bad access. CheckDecoders prepares the
 * list, the base records and a small document model, and ends with CheckTables, which takes the
 * same list as one row and then spreads slices of it over a story.
 */
#include "tests/fuzz/sprm_decoders.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "facades/format/read_only_formats.h"
#include "facades/format_context.h"
#include "facades/table_collection.h"
#include "model/document_model.h"
#include "model/format/table_decoding.h"
#include "model/lists/list_table.h"
#include "model/property_block.h"
#include "model/sub_document_store.h"

namespace txio::sprmfuzz {

namespace {

// Field-by-field equality of decoded records (their padding is no part of them).
template <class T>
bool Same(const T& a, const T& b) {
    // Serves scalars and types with their own ==. The overloads below win for borders, shadings
    // and arrays; without the array one, == would compare addresses.
    return a == b;
}
bool Same(const Brc& a, const Brc& b) { return a.bytes() == b.bytes(); }
bool Same(const Shd& a, const Shd& b) { return a.bytes() == b.bytes(); }
template <class T, size_t N>
bool Same(const T (&a)[N], const T (&b)[N]) {
    // Compares the whole array as raw bytes, so it suits only element types without padding.
    return std::memcmp(a, b, sizeof a) == 0;
}
// Each use begins with &&, so a field list can follow the last comparison written by hand: an
// entry named f adds &&Same(a.f, b.f).
#define TXIO_SAME_FIELD(NAME, TYPE, INITIAL, SPRM, RULE) &&Same(a.NAME, b.NAME)

// A field added to the list macro is compared without a change here. A member outside the list
// must be added by hand, or its differences go unseen; the same holds for the two overloads below.
bool Same(const ChpRecord& a, const ChpRecord& b) {
    return a.present.bits == b.present.bits && a.shortKey == b.shortKey TXIO_CHP_FIELDS(TXIO_SAME_FIELD);
}
// The tab arrays are compared in full, beyond their counts too, so unused entries must also come
// out equal.
bool Same(const PapRecord& a, const PapRecord& b) {
    return a.present.bits == b.present.bits && a.ilvl == b.ilvl && a.ilfo == b.ilfo &&
           a.tabs.deleteCount == b.tabs.deleteCount && a.tabs.addCount == b.tabs.addCount &&
           Same(a.tabs.deleted, b.tabs.deleted) && Same(a.tabs.added, b.tabs.added) &&
           Same(a.tabs.descriptors, b.tabs.descriptors) &&
           Same(a.numRM.bytes, b.numRM.bytes) TXIO_PAP_FIELDS(TXIO_SAME_FIELD);
}
// CheckDecoders uses this for its test of a reused record as well, where a width left in a column
// the second list does not set counts as a difference.
bool Same(const SepRecord& a, const SepRecord& b) {
    return a.present.bits == b.present.bits && Same(a.manuscript, b.manuscript) && a.textFlowCode == b.textFlowCode &&
           a.separatorWidth == b.separatorWidth && a.separatorHeight == b.separatorHeight &&
           a.separatorPosition == b.separatorPosition && a.separatorColor == b.separatorColor &&
           Same(a.columnWidth, b.columnWidth) && Same(a.columnSpacing, b.columnSpacing) &&
           Same(a.hasColumnWidth, b.hasColumnWidth) &&
           Same(a.hasColumnSpacing, b.hasColumnSpacing) TXIO_SEP_FIELDS(TXIO_SAME_FIELD);
}
#undef TXIO_SAME_FIELD

// The same bytes decoded twice give the same fields and flags.
template <class Record, class Decode>
std::string Deterministic(const char* what, Decode&& decode) {
    // Two new records, so the second decoding cannot lean on the first. Fields the decoder leaves
    // alone must get equal values from the record's own initialization.
    Record a, b;
    decode(a);
    decode(b);
    if (!Same(a, b)) return std::string(what) + " decodes one list two ways";
    return {};
}

// Every getter of a paragraph view, the tab stops into arrays of exactly the 65 entries the host holds.
std::string ReadParagraph(TxioParagraphFormatRo* ro) {
    auto add = std::make_unique<tagTxioTabStop[]>(65);
    auto del = std::make_unique<LONG[]>(65);
    UINT addCount = 0, delCount = 0;
    // The counts are checked only on success. A write past the arrays themselves is left to the
    // sanitizer, which is why they have exactly 65 entries.
    if (ro->get_TabStops(add.get(), &addCount, del.get(), &delCount) == S_OK && (addCount > 65 || delCount > 65))
        return "the tab stops pass the host's arrays";
    TxioDate date;
    ro->get_NumRMDate(&date);
    TxioBorder border;
    ro->get_BorderTop(&border);
    LONG v;
    ro->get_LeftIndent(&v);
    ro->get_CharacterUnitLeftIndent(&v);
    ro->get_SpacingBefore(&v);
    ro->get_CharacterUnitSpacingBefore(&v);
    return {};
}

// Every getter of the table views over records parsed from the bytes.
void ReadRow(TxioRowFormatRo* ro) {
    LONG v;
    TxioBorder b;
    TxioShading s;
    TxioPreferredWidthType t;
    TxioRowAlignment a;
    TxioFrameSizeRule r;
    ro->get_PreferredWidth(&v), ro->get_PreferredType(&t), ro->get_Alignment(&a), ro->get_Spacing(&v);
    ro->get_LeftIndent(&v), ro->get_TopPadding(&v), ro->get_BottomPadding(&v), ro->get_LeftPadding(&v);
    ro->get_RightPadding(&v), ro->get_BorderTop(&b), ro->get_BorderLeft(&b), ro->get_BorderBottom(&b);
    ro->get_BorderRight(&b), ro->get_BorderHorizontal(&b), ro->get_BorderVertical(&b), ro->get_Shading(&s);
    ro->get_FixedLayout(&v), ro->get_CantSplit(&v), ro->get_Header(&v), ro->get_PreferredCellWidthType(&t);
    ro->get_HeightRule(&r), ro->get_Height(&v), ro->get_TableIndent(&v);
}
void ReadCell(TxioCellFormatRo* ro) {
    LONG v;
    TxioBorder b;
    TxioShading s;
    TxioTextOrientation o;
    // The zero start keeps the loop below short should the count getter fail without setting it.
    UINT u, lines = 0;
    TxioDiagonal d;
    ro->get_WordWrap(&v), ro->get_FitText(&v), ro->get_PreferredWidth(&v), ro->get_BorderTop(&b);
    ro->get_BorderLeft(&b), ro->get_BorderBottom(&b), ro->get_BorderRight(&b), ro->get_BorderDiagonalDown(&b);
    ro->get_BorderDiagonalUp(&b), ro->get_Shading(&s), ro->get_TopPadding(&v), ro->get_LeftPadding(&v);
    ro->get_Orientation(&o), ro->get_Dxa(&v), ro->get_SlashHeaderStyle(&u), ro->get_SlashHeaderCount(&lines);
    // Runs one index past the count on purpose: with 2 lines it asks for 0, 1 and 2, so the getter
    // has to refuse the last by itself.
    for (UINT i = 0; i <= lines; ++i) ro->get_SlashHeaderStyle2(i, &d);
}
void ReadPosition(TxioTablePositionRo* ro) {
    LONG v;
    enumTxioRelativeHorizontalPosition h;
    enumTxioRelativeVerticalPosition w;
    ro->get_DistanceLeft(&v), ro->get_DistanceBottom(&v), ro->get_CanOverlap(&v);
    ro->get_RelativeHorizontalPosition(&h), ro->get_RelativeVerticalPosition(&w);
    ro->get_HorizontalPosition(&v), ro->get_VerticalPosition(&v);
}

// The row and position parsers over the bytes as one row-end list, and the table scan over a story whose
// paragraphs carry slices of them behind cell and row marks. Rows of a listed table hold no more linked
// cells than their definitions.
std::string CheckTables(const uint8_t* p, uint32_t count) {
    TablePositionRecord position;
    ParseTablePosition(p, count, position);
    TablePositionRecord again;
    ParseTablePosition(p, count, again);
    // The number of cells is compared beside SamePosition, since the walk over the cells below
    // depends on it.
    if (!SamePosition(position, again) || position.row.cells.size() != again.row.cells.size())
        return "the table position parser decodes one list two ways";
    if (position.row.cells.size() > 255) return "more cells than a cell count byte names";
    if (!(DecodePositionSprms(p, count) == DecodePositionSprms(p, count)))
        return "the frame position decoder decodes one list two ways";
    // The views get pointers to the record and its cells, so position has to stay unchanged until
    // they are released.
    TxioRowFormatRo* row = NewRowFormatRo(&position.row, nullptr);
    ReadRow(row);
    row->Release();
    for (const CellFormatRecord& cell : position.row.cells) {
        TxioCellFormatRo* ro = NewCellFormatRo(&cell, nullptr);
        ReadCell(ro);
        ro->Release();
    }
    TxioTablePositionRo* pos = NewTablePositionRo(&position, nullptr);
    ReadPosition(pos);
    pos->Release();

    // The property blocks come from this model's arena. Declared before the story, the model is
    // destroyed after it.
    DocumentModel model;
    SubDocumentStore story;
    const char16_t units[] = u"a\x07\r\x07z\r\x07\x07\rq";
    // Leaves out the closing zero of the literal: 11 units less 1 give 10.
    const uint32_t n = uint32_t(std::size(units) - 1);
    for (uint32_t i = 0; i < n; ++i) {
        // Paragraph i carries the bytes from i on behind a style index.
        const uint32_t from = count == 0 ? 0 : i % count;
        // With 4 bytes, unit 5 starts at 5 % 4 = 1 and gets a block of 2 + 3 bytes. An empty list
        // gives blocks of the 2 index bytes alone.
        PropertyBlock* block = AllocatePropertyBlock(model.arena, 2 + count - from);
        block->bytes()[0] = block->bytes()[1] = 0;
        if (count > from) std::memcpy(block->bytes() + 2, p + from, count - from);
        story.SetParaProps(block);
        story.text.Append(WCHAR(units[i]));
    }
    CTxioTables* tables = new CTxioTables(&story);
    // A finding is kept and not returned at once, so the views are still walked and the tables
    // released.
    std::string broken;
    for (const TableRecord* t : tables->tables())
        for (const RowRecord* r : t->rows)
            for (const CellRange& c : r->cells)
                if (c.format >= int32_t(r->format.cells.size())) broken = "a cell range names a cell the row lacks";
    LONG tableCount = 0;
    tables->get_count(&tableCount);
    for (LONG i = 0; i < tableCount; ++i) {
        TxioTable* t = nullptr;
        tables->get_Table(i, &t);
        LONG rows = 0;
        t->get_count(&rows);
        for (LONG r = 0; r < rows; ++r) {
            TxioRow* rowView = nullptr;
            t->get_Row(r, &rowView);
            LONG cells = 0;
            rowView->get_count(&cells);
            for (LONG c = 0; c < cells; ++c) {
                TxioCellFormatRo* ro = nullptr;
                // Only S_OK is taken to hand out a view; after any other code there is nothing to
                // read or release.
                if (rowView->get_CellFormatRo(c, &ro) == S_OK) {
                    ReadCell(ro);
                    ro->Release();
                }
            }
            rowView->Release();
        }
        t->Release();
    }
    // Releases the tables while the story they were built over is still alive.
    tables->Release();
    return broken;
}

}  // namespace

std::string CheckDecoders(const uint8_t* bytes, size_t size) {
    const uint32_t count = static_cast<uint32_t>(size);
    // The list in an allocation of its own size, so that a read past it is seen by the sanitizer.
    auto list = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    if (size != 0) std::memcpy(list.get(), bytes, size);
    const uint8_t* p = list.get();

    ChpRecord chpBase;
    // Decoded once without a base, then used as the base of the two compared decodings, so these
    // start from values the input itself chose.
    DecodeChpx(p, count, chpBase, nullptr);
    std::string broken = Deterministic<ChpRecord>("the character decoder",
                                                  [&](ChpRecord& r) { DecodeChpx(p, count, r, &chpBase); });
    if (!broken.empty()) return broken;

    // A document whose override 1 names a list whose levels hold the same bytes as their paragraph list.
    DocumentModel model;
    ListRecord* lists = model.lists.NewList(9);
    // A level's list is held to 255 bytes: of 300 bytes it sees the first 255.
    const uint32_t levelBytes = count > 255 ? 255 : count;
    for (uint32_t i = 0; i < 9; ++i) {
        // The levels point into the list without a copy. It is declared before the model and so
        // outlives it.
        lists->levels()[i].papx = p;
        lists->levels()[i].Set(lvlf::kCbGrpprlPapx, levelBytes);
    }
    model.lists.NewOverride(lists, nullptr);
    const FormatContext context{&model.styles, &model.lists};

    PapRecord papBase;
    // Given the lists, the decoder can follow a paragraph that names override 1 into the levels
    // set up above.
    DecodePapx(p, count, papBase, &model.lists, nullptr);
    broken = Deterministic<PapRecord>("the paragraph decoder",
                                      [&](PapRecord& r) { DecodePapx(p, count, r, &model.lists, &papBase); });
    if (!broken.empty()) return broken;
    if (papBase.tabs.deleteCount > kMaxTabStops || papBase.tabs.addCount > kMaxTabStops)
        return "the tab record passes its arrays";

    // A record decoded from another list first (the list behind its first byte) holds nothing of it after.
    SepRecord dirty;
    // With fewer than two bytes this step is skipped, and the comparison below is between two
    // plain decodings. The section decoder takes no base, so clearing an old record is its own
    // task.
    if (count > 1) DecodeSepx(p + 1, count - 1, dirty);
    DecodeSepx(p, count, dirty);
    SepRecord fresh;
    DecodeSepx(p, count, fresh);
    if (!Same(dirty, fresh)) return "the section decoder keeps an earlier list";

    TxioSpanFormatRo* span = NewSpanFormatRo(p, count, &chpBase);
    TxioDate date;
    span->get_RevisionMarkDateTime(&date);
    span->get_RevisionMarkDeleteDateTime(&date);
    span->Release();
    // The two paragraph views are made in different ways: this one takes the count first and has a
    // base, the next takes the bytes first and has none.
    TxioParagraphFormatRo* block = NewParagraphFormatRoFromBlock(count, p, &context, &papBase);
    broken = ReadParagraph(block);
    block->Release();
    if (!broken.empty()) return broken;
    TxioParagraphFormatRo* plain = NewParagraphFormatRo(p, count, &context, nullptr);
    broken = ReadParagraph(plain);
    plain->Release();
    if (!broken.empty()) return broken;
    TxioSectionFormatRo* section = NewSectionFormatRo(p, count, &model.dop);
    TxioOperandManuscript manuscript;
    section->get_ManuScript(&manuscript);
    LONG v;
    // Begins before the first column, so the getter must reject a negative index by itself. The
    // widths are ignored.
    for (LONG icol = -1; icol <= 90; ++icol) section->get_ColumnWidth(icol, &v);
    section->Release();
    return CheckTables(p, count);
}

}  // namespace txio::sprmfuzz
