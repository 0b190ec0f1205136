// The steps of the save, declared from their list in writer/save_steps.def (which also draws the map of
// what each writes, where, in which file and under which test).
#ifndef TXIO_WRITER_SAVE_STEPS_H
#define TXIO_WRITER_SAVE_STEPS_H

#include "model/document_model.h"
#include "streams/output_streams.h"
#include "writer/file_information_block.h"
#include "writer/save_sequence.h"

namespace txio {

// What the steps of one save share.
struct SaveState {
    SaveSource& source;
    OutputStreams& streams;
    FibRgFcLcb& fibTable;
    int documentKind;
    TextLayout text;  // empty until TextOfStories
    FileInformationBlock fib;
    // The FIB's encryption fields of an encrypted save (its key, and whether it is XOR obfuscation).
    bool encrypted = false;
    bool obfuscated = false;
    uint32_t fibKey = 0;
};

#define TXIO_SAVE_SEQUENCE(name) void Step##name(SaveState& state);
#define TXIO_SAVE_STRUCTURE(name) void Save##name(DocumentModel& model, OutputStreams& streams, const TextLayout& text);
#include "writer/save_steps.def"

}  // namespace txio

#endif
