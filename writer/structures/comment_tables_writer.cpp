// The comments and revision marks, in 0Table: the comment authors GrpXstAtnOwners (FIB id 36), the
// comments PlcfandRef, AtrdExtra, PlcfandTxt, SttbfAtnBkmk, PlcfAtnBkf, PlcfAtnBkl (4, 112, 5, 37, 42, 43)
// and the revision authors SttbfRMark (51).
//
// A comment still open when the save begins was closed, with its reference in the text, before the text
// was written (DocumentModel::FinishStories).
#include <algorithm>
#include <numeric>
#include <vector>

#include "streams/fib_table.h"
#include "streams/output_streams.h"
#include "streams/plc_writer.h"
#include "streams/sttb_writer.h"
#include "writer/save_steps.h"
#include "writer/structures/header_table_writer.h"

namespace txio {

namespace {
constexpr uint32_t kBkfSize = 4;
constexpr uint32_t kNoBookmark = 0xFFFFFFFF;
// Past the last comment bookmark position of the main text.
constexpr uint32_t kBookmarkTail = 2;

void WriteUserName(TableStreamWriter& table, const UserName& name) {
    WriteSttbString(table, reinterpret_cast<const WCHAR*>(name.units.data()), static_cast<uint32_t>(name.units.size()));
}

void WriteAnnotationOwners(const UserTable& authors, TableStreamWriter& table) {
    if (authors.count() == 0) return;
    table.BeginFibEntry(fib::kGrpXstAtnOwners);
    for (const UserEntry& user : authors.users) WriteUserName(table, user.name);
    table.EndFibEntry();
}

void WriteRevisionAuthors(const UserTable& authors, TableStreamWriter& table) {
    if (authors.count() == 0) return;
    BeginSttbExtended(table, fib::kSttbfRMark, static_cast<uint32_t>(authors.count()), 0);
    for (const UserEntry& user : authors.users) WriteUserName(table, user.name);
    table.EndFibEntry();
}

void WriteAnnotations(const AnnotationTable& a, TableStreamWriter& table, uint32_t totalCP, uint32_t mainLength,
                      uint32_t textLength) {
    const size_t n = a.count();
    if (n == 0) return;
    WritePlc(
        table, fib::kPlcfandRef, n, atrd::kSize, [&](size_t i) { return i < n ? a.refPositions[i] : totalCP; },
        [&](size_t i, PlcRecord& r) {
            FixedRecord<atrd::kSize> record = a.refRecords[i];
            // A comment over an empty range has no bookmark.
            if (a.rangeStarts[i] == a.rangeEnds[i]) record.Set(atrd::kTagBkmk, kNoBookmark);
            r.Add(record.bytes, atrd::kSize);
        });

    table.BeginFibEntry(fib::kAtrdExtra);
    for (const auto& record : a.dateRecords) table.AppendToFibEntry(record.bytes, atrd_extra::kSize);
    table.EndFibEntry();

    WritePlc(
        table, fib::kPlcfandTxt, n + 1, 0,
        [&](size_t i) { return i < n    ? a.textStarts[i]
                               : i == n ? textLength
                                        : textLength + 3; },
        [](size_t, PlcRecord&) {});

    // The comment bookmarks: their starts in ascending order (equal starts in recorded order), each
    // linked to its end, which stays in recorded order.
    BeginSttbExtended(table, fib::kSttbfAtnBkmk, static_cast<uint32_t>(n), atnbe::kSize);
    for (const auto& record : a.bookmarkRecords) WriteSttbEntry(table, nullptr, 0, record.bytes, atnbe::kSize);
    table.EndFibEntry();

    std::vector<size_t> byStart(n);
    std::iota(byStart.begin(), byStart.end(), size_t{0});
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](size_t x, size_t y) { return a.rangeStarts[x] < a.rangeStarts[y]; });
    const uint32_t closing = mainLength + kBookmarkTail;
    WritePlc(
        table, fib::kPlcfAtnBkf, n, kBkfSize, [&](size_t i) { return i < n ? a.rangeStarts[byStart[i]] : closing; },
        [&](size_t i, PlcRecord& bkf) {
            bkf.AddU16(static_cast<uint16_t>(byStart[i]));
            bkf.AddU16(0);
        });
    WritePlc(
        table, fib::kPlcfAtnBkl, n, 0, [&](size_t i) { return i < n ? a.rangeEnds[i] : closing; },
        [](size_t, PlcRecord&) {});
}
}  // namespace

void SaveCommentTables(DocumentModel& model, OutputStreams& streams, const TextLayout& text) {
    TableStreamWriter& table = streams.table();
    WriteAnnotationOwners(model.commentUsers, table);
    WriteAnnotations(model.annotations, table, text.totalCP, StoryLength(model, kMainStory),
                     StoryLength(model, kCommentStory));
    WriteRevisionAuthors(model.revisionUsers, table);
}

}  // namespace txio
