// The fixed order of a save: streams, finishing of the stories, the structures that precede the text,
// the text of the eight stories, the formatted disk pages, the piece table, the later tables, and the
// File Information Block last, at offset 0 of WordDocument. The steps and their order are the list in
// writer/save_steps.def.
//
// The sequence reads the text and the runs of the document through SaveSource, so the same order serves
// the document model and plain inputs; the writers of the other structures read the model itself and
// are skipped when there is none. A step that has nothing to write leaves its FIB pairs at 0.
#ifndef TXIO_WRITER_SAVE_SEQUENCE_H
#define TXIO_WRITER_SAVE_SEQUENCE_H

#include <cstdint>
#include <exception>

#include "model/document_model.h"
#include "writer/fkp_builder.h"
#include "writer/streams/output_streams.h"

namespace txio {

enum class RunKind { kCharacter, kParagraph };

struct PropertyBytes {
    const uint8_t* bytes = nullptr;
    uint32_t count = 0;
};

// Where the stories start in WordDocument and how long they are, as the text step finds them.
struct TextLayout {
    uint32_t ccp[kStoryCount] = {};
    uint32_t fcStart[kStoryCount + 1] = {};  // fcStart[8]: the final paragraph mark, when there is one
    bool finalMark = false;
    uint32_t fcMac = 0;
    uint32_t totalCP = 0;
};

class SaveSource {
public:
    virtual ~SaveSource() = default;

    // The encryption context of an encrypted save (null for a clear one), and where the document's
    // property sets were kept meanwhile (null: in the target).
    virtual CryptContext* crypt() { return nullptr; }
    virtual IStorage* propertySets() { return nullptr; }
    virtual bool writeReservation() { return false; }

    // The empty main text, trailing property entries, the last comment, the section end.
    virtual void FinishStories() {}
    // Whether the main text did not end with a paragraph mark when the save began.
    virtual bool noFinalParagraphMark() = 0;

    virtual bool StoryExists(uint32_t story) = 0;
    // Writes the UTF-16 text of an existing story and returns its character count.
    virtual uint32_t WriteStoryText(uint32_t story, BufferedStreamWriter& wordDocument) = 0;
    // Feeds every run of an existing story to the builder, at fcStart + 2 x its position.
    virtual void FeedRuns(uint32_t story, RunKind kind, FkpBuilder& builder, uint32_t fcStart) = 0;
    // The last property block of the main text (count 0 and null bytes when there is none).
    virtual PropertyBytes LastMainProps(RunKind kind) = 0;
};

// Runs the whole sequence; the structures of model, when one is given, are written at their places.
// Returns S_OK; the failure of opening the streams (nothing is written then); or TXIO_E_LIMIT when the
// document passes what the format's 32-bit signed offsets can address (its text, its pages, or the end of a
// stream) or a count or length that one of its structures can hold (a writer's UfxException(TXIO_E_LIMIT)),
// in which case the FIB is not written. Every other failure arrives as an exception. The streams stay
// open: the caller closes them.
HRESULT RunSaveSequence(SaveSource& source, OutputStreams& streams, FibRgFcLcb& fibTable, int documentKind,
                        DocumentModel* model = nullptr);

// Raised inside the sequence when an offset or length would pass kMaxStreamOffset; the sequence turns
// it into TXIO_E_LIMIT.
class FormatLimitError : public std::exception {
public:
    const char* what() const noexcept override { return "offset past the format's limit"; }
};

// Whether a structure ending at byte end of a stream is addressable by the format's offsets.
constexpr bool WithinStreamOffsets(uint64_t end) { return end <= kMaxStreamOffset; }

// The text step alone: 0x800 zero bytes for the FIB, the stories, the added paragraph marks (behind every
// sub-story, behind a main text that does not end with one, and one behind all sub-stories). Raises
// FormatLimitError as soon as the text written so far ends past kMaxStreamOffset.
TextLayout WriteTextOfStories(SaveSource& source, BufferedStreamWriter& wordDocument);

}  // namespace txio

#endif
