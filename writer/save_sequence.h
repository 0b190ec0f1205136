// The fixed order of a save: streams, the structures that precede the text, the text of the eight stories,
// the formatted disk pages, the piece table, the later tables, and the File Information Block last, at
// offset 0 of WordDocument. The steps and their order are the list in writer/save_steps.def.
//
// The sequence reads the document through one SaveSource: the text and the runs of the stories, and the
// document model whose structures the other steps write (none for plain inputs, whose structure steps are
// skipped). The document's text is closed before the sequence starts and does not change while it runs. What
// the save itself holds (the streams, the FIB's table, the encryption) is its SaveContext. A step that has
// nothing to write leaves its FIB pairs at 0.
#ifndef TXIO_WRITER_SAVE_SEQUENCE_H
#define TXIO_WRITER_SAVE_SEQUENCE_H

#include <cstdint>
#include <exception>

#include "model/document_model.h"
#include "streams/output_streams.h"
#include "writer/fkp_builder.h"

namespace txio {

struct CryptContext;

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

    // The model whose structures the structure steps write; null for plain inputs. Its text and runs are
    // closed: the steps only complete the records they write (the inline pictures' copies in Data take
    // their shape ids from the drawing group).
    virtual DocumentModel* model() const { return nullptr; }
    virtual bool writeReservation() const { return false; }
    // Whether the main text did not end with a paragraph mark when it was closed.
    virtual bool noFinalParagraphMark() const = 0;

    virtual bool StoryExists(uint32_t story) const = 0;
    // Writes the UTF-16 text of an existing story and returns its character count.
    virtual uint32_t WriteStoryText(uint32_t story, BufferedStreamWriter& wordDocument) = 0;
    // Feeds every run of an existing story to the builder, at fcStart + 2 x its position.
    virtual void FeedRuns(uint32_t story, RunKind kind, FkpBuilder& builder, uint32_t fcStart) = 0;
    // The last property block of the main text (count 0 and null bytes when there is none).
    virtual PropertyBytes LastMainProps(RunKind kind) = 0;
};

// What one save works with besides the document it reads: the FIB's fc/lcb table, the output streams that
// fill it, and for an encrypted save its context and the storage in memory where the document's property
// sets wait for the end of the save (both borrowed: the writer holds them). The writer makes one for each
// Save and closes its streams after the document's pieces are freed.
struct SaveContext {
    FibRgFcLcb fibTable;
    OutputStreams streams{&fibTable};
    CryptContext* crypt = nullptr;
    IStorage* propertySets = nullptr;

    SaveContext() = default;
    SaveContext(const SaveContext&) = delete;
    SaveContext& operator=(const SaveContext&) = delete;

    // Flushes and releases the streams and, for an encrypted save, finishes its encryption (the streams
    // were enciphered as they were written); the storage is released without a commit, which is the
    // writer's. Returns the encryption's failure (the document's streams are then gone); an exception a
    // flush raises is passed on after everything is released.
    HRESULT CloseStreams();
};

// Runs the whole sequence over source into save's streams, which must have their storage attached.
// Returns S_OK; the failure of keying the encryption or of opening the streams (nothing is written then);
// or TXIO_E_LIMIT when the document passes what the format's 32-bit signed offsets can address (its text,
// its pages, or the end of a stream) or a count or length that one of its structures can hold (a writer's
// UfxException(TXIO_E_LIMIT)), in which case the FIB is not written. Every other failure arrives as an
// exception. The streams stay open: the caller closes them.
HRESULT RunSaveSequence(SaveSource& source, SaveContext& save, int documentKind);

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
