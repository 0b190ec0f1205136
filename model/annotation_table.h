// The comments of a document: their references in the main text, their records as the saved comment
// tables carry them, where their texts start in the comment story, the ranges they cover, and the state
// of the comment being written.
#ifndef TXIO_MODEL_ANNOTATION_TABLE_H
#define TXIO_MODEL_ANNOTATION_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/binary/record.h"

namespace txio {

class DocumentModel;
struct UserTable;

// The reference record of a comment (ATRD): the author's initials (a count and nine units), the author's
// index and the tag of the comment's bookmark.
namespace atrd {
constexpr uint32_t kSize = 30;
constexpr uint32_t kMaxInitials = 9;
constexpr RecordField kInitialsCount{"cchUsrInitl", 0, 2};
constexpr RecordBytes kInitials{"xstUsrInitl", 2, 2 * kMaxInitials};
constexpr RecordField kIbst{"ibst", 20, 2};
constexpr RecordField kBitsNotUsed{"bitsNotUsed", 22, 2};
constexpr RecordField kGrfNotUsed{"grfNotUsed", 24, 2};
constexpr RecordField kTagBkmk{"lTagBkmk", 26, 4, 0, 0, true};
constexpr RecordField kFields[] = {kInitialsCount, kIbst, kBitsNotUsed, kGrfNotUsed, kTagBkmk};
static_assert(FieldsFit(kFields, kSize) && kInitials.end() == kIbst.offset, "ATRD layout");
}  // namespace atrd

// The extra record of a comment (AtrdExtra): its date; the rest 0.
namespace atrd_extra {
constexpr uint32_t kSize = 18;
constexpr RecordField kDttm{"dttm", 0, 4};
constexpr RecordField kFields[] = {kDttm};
static_assert(FieldsFit(kFields, kSize), "AtrdExtra layout");
}  // namespace atrd_extra

// The record of a comment's bookmark in SttbfAtnBkmk.
namespace atnbe {
constexpr uint32_t kSize = 10;
constexpr RecordField kBmc{"bmc", 0, 2};
constexpr RecordField kTag{"lTag", 2, 4};
constexpr RecordField kTagOld{"lTagOld", 6, 4};
constexpr RecordField kFields[] = {kBmc, kTag, kTagOld};
static_assert(FieldsFit(kFields, kSize), "ATNBE layout");
constexpr FieldValue kConstants[] = {{kBmc, 0x0100}, {kTagOld, 0xFFFFFFFF}};
}  // namespace atnbe

struct AnnotationTable {
    DocumentModel* model = nullptr;      // set at each open
    UserTable* users = nullptr;          // the comment authors, set at each open
    std::vector<uint32_t> refPositions;  // main-story position of each reference
    std::vector<FixedRecord<atrd::kSize>> refRecords;
    std::vector<uint32_t> textStarts;   // start of each comment's text in the comment story
    std::vector<uint32_t> rangeStarts;  // the commented ranges in the main story
    std::vector<uint32_t> rangeEnds;
    std::vector<uint32_t> ordinals;  // 0, 1, 2, ...
    std::vector<uint32_t> tags;      // ordinal + 1
    std::vector<FixedRecord<atrd_extra::kSize>> dateRecords;
    std::vector<FixedRecord<atnbe::kSize>> bookmarkRecords;
    uint32_t textEnd = 0;  // end of the comment text in the comment story

    // The comment being written.
    uint32_t author = 0;
    uint32_t date = 0;    // DTTM
    uint32_t length = 0;  // of the commented range
    uint32_t textStart = 0;
    uint32_t open = 0;  // a comment is being written

    // Records the end of the comment text when the comment story exists.
    void MarkTextEnd();
    // Appends the records of one more comment: by author (initials: up to 9 units of them, none when
    // initials is null), dated dttm, over [start, start + length) of the main text, whose text begins at
    // textStart of the comment story.
    void AddRecords(uint32_t authorIndex, const char16_t* initials, uint32_t initialsLength, uint32_t dttm,
                    uint32_t start, uint32_t rangeLength, uint32_t commentTextStart);
    size_t count() const { return refPositions.size(); }
};

}  // namespace txio

#endif
