#include "writer/save_sequence.h"

#include <memory>

#include "crypt/save_encryption.h"
#include "writer/file_information_block.h"
#include "writer/piece_table.h"
#include "writer/save_steps.h"
#include "streams/ufx_exception.h"

namespace txio {

static_assert(kFcMin == kTextStreamStart, "the model's text limit assumes the text starts at fcMin");

// The shortest WordDocument a save writes: a compound file's regular streams begin at this size.
constexpr uint64_t kMinWordDocumentSize = 4096;

namespace {

const uint8_t kParagraphMark[2] = {0x0D, 0x00};
const uint8_t kNoParagraphProps[2] = {0x00, 0x00};  // style 0, no sprms
// Readers take a FIB pair whose offset is 0 for a structure that is absent, so no structure may begin
// at offset 0 of 0Table: when nothing leads it (the encryption header does), these bytes of no
// structure do.
const uint8_t kTableStreamLead[4] = {};

void RequireWithinStreamOffsets(uint64_t end) {
    if (!WithinStreamOffsets(end)) throw FormatLimitError();
}

// Adds a story's characters to the running count; the text so far must stay addressable.
void CountText(uint64_t& cp, uint64_t n) {
    cp += n;
    RequireWithinStreamOffsets(kFcMin + 2 * cp);
}

void WriteFormattedDiskPages(SaveSource& source, OutputStreams& streams, const TextLayout& t) {
    FkpBuilder builder(streams, t.fcMac);
    uint32_t fcFinal = t.fcStart[kStoryCount];

    builder.Begin(fib::kPlcfBteChpx, kFkpCharacter);
    for (uint32_t i = 0; i < kStoryCount; ++i)
        if (source.StoryExists(i)) source.FeedRuns(i, RunKind::kCharacter, builder, t.fcStart[i]);
    if (t.finalMark) {
        PropertyBytes last = source.LastMainProps(RunKind::kCharacter);
        builder.AddRun(fcFinal, last.bytes, last.count);
    }
    builder.Finish(t.fcMac);

    builder.Begin(fib::kPlcfBtePapx, kFkpParagraph);
    for (uint32_t i = 0; i < kStoryCount; ++i) {
        if (!source.StoryExists(i)) continue;
        source.FeedRuns(i, RunKind::kParagraph, builder, t.fcStart[i]);
        if (i > 0) builder.AddRun(t.fcStart[i + 1] - 2, kNoParagraphProps, sizeof kNoParagraphProps);
    }
    if (t.finalMark) {
        PropertyBytes last = source.LastMainProps(RunKind::kParagraph);
        if (last.count == 0) last = PropertyBytes{kNoParagraphProps, sizeof kNoParagraphProps};
        builder.AddRun(fcFinal, last.bytes, last.count);
    }
    builder.Finish(t.fcMac);
    // The pages are numbered in 512-byte units of WordDocument; the last one must end in reach.
    RequireWithinStreamOffsets(uint64_t{builder.pageNumber()} * kFkpPageSize);
}

}  // namespace

TextLayout WriteTextOfStories(SaveSource& source, BufferedStreamWriter& w) {
    TextLayout t;
    w.WriteZeros(kFibRoomSize);
    // Counted in 64 bits and checked after every story, so that no position below wraps.
    uint64_t cp = 0;
    t.fcStart[0] = kFcMin;
    t.ccp[0] = source.StoryExists(0) ? source.WriteStoryText(0, w) : 0;
    // Readers drop a last paragraph that no mark ends: a main text without a final mark gets one, as every
    // sub-story does, in the properties of the text before it (FIB byte 0x13 still records that it had
    // none).
    if (source.noFinalParagraphMark()) {
        w.Write(kParagraphMark, sizeof kParagraphMark);
        t.ccp[0] += 1;
    }
    CountText(cp, t.ccp[0]);
    bool anySubStory = false;
    for (uint32_t i = 1; i < kStoryCount; ++i) {
        t.fcStart[i] = static_cast<uint32_t>(kFcMin + 2 * cp);
        if (!source.StoryExists(i)) continue;
        anySubStory = true;
        const uint64_t n = source.WriteStoryText(i, w);
        CountText(cp, n + 1);
        w.Write(kParagraphMark, sizeof kParagraphMark);
        t.ccp[i] = static_cast<uint32_t>(n + 1);
    }
    t.fcStart[kStoryCount] = static_cast<uint32_t>(kFcMin + 2 * cp);
    if (anySubStory) {
        CountText(cp, 1);
        w.Write(kParagraphMark, sizeof kParagraphMark);
        t.finalMark = true;
    }
    t.totalCP = static_cast<uint32_t>(cp);
    t.fcMac = static_cast<uint32_t>(kFcMin + 2 * cp);
    return t;
}

void StepTableStreamLead(SaveState& state) {
    TableStreamWriter& table = state.streams.table();
    if (table.fc() == 0) table.AppendOutsideFibEntry(kTableStreamLead, sizeof kTableStreamLead);
}

void StepTextOfStories(SaveState& state) {
    state.text = WriteTextOfStories(state.source, state.streams.wordDocument());
    state.fib.SetTextRange(kFcMin, state.text.fcMac);
    for (uint32_t i = 0; i < kStoryCount; ++i) state.fib.SetCcp(i, state.text.ccp[i]);
}

void StepFormattedDiskPages(SaveState& state) { WriteFormattedDiskPages(state.source, state.streams, state.text); }

void StepPieceTable(SaveState& state) { WritePieceTable(state.streams.table(), state.text.totalCP, kFcMin); }

void StepFileInformationBlock(SaveState& state) {
    OutputStreams& streams = state.streams;
    FibCompletion c;
    c.documentKind = state.documentKind;
    c.writeReservation = state.source.writeReservation();
    c.noFinalParagraphMark = state.source.noFinalParagraphMark();
    if (state.encrypted) {
        c.encrypted = true;
        c.obfuscated = state.obfuscated;
        c.key = state.fibKey;
    }
    // A compound file keeps a stream below 4096 bytes in its mini stream, where readers do not look for
    // WordDocument (antiword refuses the file): a shorter one is made that long with zeros behind its last
    // structure.
    BufferedStreamWriter& wordDocument = streams.wordDocument();
    if (const uint64_t end = wordDocument.GetPosition(); end < kMinWordDocumentSize)
        wordDocument.WriteZeros(static_cast<uint32_t>(kMinWordDocumentSize - end));
    // Every fc of the FIB and of the tables lies below the end of its stream.
    const uint64_t cbMac = wordDocument.GetPosition();
    RequireWithinStreamOffsets(cbMac);
    RequireWithinStreamOffsets(streams.table().GetPosition());
    if (streams.HasDataStream()) RequireWithinStreamOffsets(streams.data().GetPosition());
    c.cbMac = static_cast<uint32_t>(cbMac);
    state.fib.Complete(c);
    state.fib.Write(streams.wordDocument(), state.fibTable);
}

namespace {

// One step of the list: a step of the sequence or the writer of a structure of the model.
struct SaveStepEntry {
    void (*sequence)(SaveState&);
    void (*structure)(DocumentModel&, OutputStreams&, const TextLayout&);
};

const SaveStepEntry kSaveSteps[] = {
#define TXIO_SAVE_SEQUENCE(name) {Step##name, nullptr},
#define TXIO_SAVE_STRUCTURE(name) {nullptr, Save##name},
#include "writer/save_steps.def"
};

HRESULT WriteDocument(SaveState& state) {
    DocumentModel* model = state.source.model();
    for (const SaveStepEntry& step : kSaveSteps) {
        if (step.sequence != nullptr)
            step.sequence(state);
        else if (model != nullptr)
            step.structure(*model, state.streams, state.text);
    }
    return S_OK;
}

}  // namespace

HRESULT RunSaveSequence(SaveSource& source, SaveContext& save, int documentKind) {
    // An encrypted save keys its own encryption first: a context that cannot key fails the save before
    // anything is written.
    std::unique_ptr<crypt::WordSaveEncryption> encryption;
    if (save.crypt != nullptr) {
        HRESULT made = crypt::WordSaveEncryption::Make(save.crypt, save.propertySets, &encryption);
        if (FAILED(made)) return made;
    }
    SaveState state{source, save.streams, save.fibTable, documentKind, TextLayout{}, FileInformationBlock{}};
    if (encryption != nullptr) {
        state.encrypted = true;
        state.obfuscated = encryption->obfuscated();
        state.fibKey = encryption->fibKey();
    }
    HRESULT hr = save.streams.Open(std::move(encryption));
    if (FAILED(hr)) return hr;
    try {
        return WriteDocument(state);
    } catch (const FormatLimitError&) {
        return TXIO_E_LIMIT;
    } catch (const UfxException& e) {
        // A structure past a count or length its fields can hold ends the save with the limit, which is the
        // host's to know; every other failed stream operation goes on to the caller.
        if (e.result() == TXIO_E_LIMIT) return TXIO_E_LIMIT;
        throw;
    }
}

HRESULT SaveContext::CloseStreams() {
    // The streams are released even when a flush raises; the writer commits and releases the target.
    struct Detach {
        OutputStreams& s;
        ~Detach() { s.DetachStorage(); }
    } detach{streams};
    return streams.ReleaseStreams();
}

}  // namespace txio
