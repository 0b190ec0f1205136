#include "writer/tables/style_sheet_writer.h"

#include <cstring>

#include "writer/structure_writers.h"

namespace txio {

namespace {
// The property lists of a style type in file order (paragraph, character, table slots of the record).
struct UpxLists {
    const PropertyBlock* lists[3];
    unsigned count;
};

UpxLists ListsOf(const StyleRecord& s) {
    switch (s.stk()) {
        case kStkParagraph: return {{s.papx, s.chpx, nullptr}, 2};
        case kStkCharacter: return {{s.chpx, nullptr, nullptr}, 1};
        case kStkTable: return {{s.tapx, s.papx, s.chpx}, 3};
        case kStkList: return {{s.papx, nullptr, nullptr}, 1};
        default: return {{nullptr, nullptr, nullptr}, 0};
    }
}

// The length written for a list: the low 16 bits of its count.
uint16_t ListLength(const PropertyBlock* block) { return static_cast<uint16_t>(block->cb); }

uint32_t ListSize(const PropertyBlock* block) {
    uint32_t n = ListLength(block);
    return 2 + n + (n & 1);
}

void WriteList(TableStreamWriter& table, const PropertyBlock* block) {
    uint16_t n = ListLength(block);
    table.AppendU16ToFibEntry(n);
    if (n != 0) table.AppendToFibEntry(block->bytes(), n);
    if (n & 1) {
        const uint8_t zero = 0;
        table.AppendToFibEntry(&zero, 1);
    }
}

// The prior definition's revision part: its size field, the revision-mark count and 6-byte mark, then the
// prior lists (paragraph styles: paragraph and character; character styles: character).
uint32_t RevisionSize(const StyleRecord& s) {
    const StyleRecord& prior = *s.priorDefinition;
    uint32_t n = 10;
    if (s.stk() == kStkParagraph) n += ListSize(prior.papx);
    if (s.stk() == kStkParagraph || s.stk() == kStkCharacter) n += ListSize(prior.chpx);
    return n;
}
}  // namespace

uint32_t StyleEntrySize(const StyleRecord& s) {
    uint32_t n = stdf::kSize + 2 + s.name->cb + 2;
    UpxLists lists = ListsOf(s);
    for (unsigned i = 0; i < lists.count; ++i) n += ListSize(lists.lists[i]);
    if (s.priorDefinition != nullptr) n += RevisionSize(s);
    return n;
}

void WriteStyleSheet(TableStreamWriter& table, const StyleTable& styles) {
    table.BeginFibEntry(fib::kStshf);
    table.AppendU16ToFibEntry(stshi::kSize);
    table.AppendU16ToFibEntry(static_cast<uint16_t>(styles.count()));  // cstd
    table.AppendU16ToFibEntry(stshi::kCbStdBaseInFile);
    table.AppendU16ToFibEntry(stshi::kFlags);
    table.AppendU16ToFibEntry(stshi::kStiMaxWhenSaved);
    table.AppendU16ToFibEntry(stshi::kIstdMaxFixedWhenSaved);
    table.AppendU16ToFibEntry(stshi::kNVerBuiltInNamesWhenSaved);
    for (uint16_t ftc : styles.rgftcStandardChpStsh) table.AppendU16ToFibEntry(ftc);

    for (const StyleRecord* s : styles.styles) {
        if (s == nullptr) {
            table.AppendU16ToFibEntry(0);
            continue;
        }
        const uint16_t cbStd = static_cast<uint16_t>(StyleEntrySize(*s));
        table.AppendU16ToFibEntry(cbStd);

        StyleRecord stdfCopy{};
        std::memcpy(stdfCopy.stdf, s->stdf, stdf::kSize);
        stdfCopy.SetWord(stdf::kBchUpeWord, cbStd);
        if (s->priorDefinition != nullptr) {
            stdfCopy.SetBits(stdf::kLinkWord, stdf::kHasOriginalStyle, stdf::kHasOriginalStyle);
            stdfCopy.SetBits(stdf::kCupxWord, 0x000F, static_cast<uint16_t>(s->cupx() + 1));
        }
        table.AppendToFibEntry(stdfCopy.stdf, stdf::kSize);

        const uint32_t units = s->name->length();
        table.AppendU16ToFibEntry(static_cast<uint16_t>(units));
        for (uint32_t i = 0; i < units; ++i) table.AppendU16ToFibEntry(s->name->units()[i]);
        table.AppendU16ToFibEntry(0);

        UpxLists lists = ListsOf(*s);
        for (unsigned i = 0; i < lists.count; ++i) WriteList(table, lists.lists[i]);

        if (s->priorDefinition != nullptr) {
            // The model never records a prior definition; its revision mark is written empty.
            const StyleRecord& prior = *s->priorDefinition;
            table.AppendU16ToFibEntry(static_cast<uint16_t>(RevisionSize(*s) - 2));
            table.AppendU16ToFibEntry(6);
            const uint8_t mark[6] = {};
            table.AppendToFibEntry(mark, sizeof mark);
            if (s->stk() == kStkParagraph) WriteList(table, prior.papx);
            if (s->stk() == kStkParagraph || s->stk() == kStkCharacter) WriteList(table, prior.chpx);
        }
    }
    table.EndFibEntry();
}

void WriteStyleSheet(DocumentModel& model, OutputStreams& streams) { WriteStyleSheet(streams.table(), model.styles); }

}  // namespace txio
