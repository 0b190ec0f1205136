// The read-only character, paragraph and section formats: snapshots of decoded records that report a
// property only when the decoded list set it (E_FAIL otherwise, never a default). Each answers
// PrivateImplIID with its record, so that the library can read back a view it handed out; a view of another
// implementation answers no record.
#ifndef TXIO_FACADES_FORMAT_READ_ONLY_FORMATS_H
#define TXIO_FACADES_FORMAT_READ_ONLY_FORMATS_H

#include <cstdint>

#include "model/format/chp_record.h"
#include "model/format/pap_record.h"
#include "model/format/sep_record.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

struct DocumentProperties;
struct FormatContext;

// Each with one reference that the caller owns.

// A character list decoded onto the initial record; base, when given, is the reference of toggles only.
TxioSpanFormatRo* NewSpanFormatRo(const uint8_t* list, uint32_t count, const ChpRecord* base);
// A copy of a decoded record, presence flags included.
TxioSpanFormatRo* NewSpanFormatRo(const ChpRecord& rec);

// A paragraph block's list behind its style index, or a plain paragraph list (no style index); decoded onto
// the initial record with the context's lists supplying list levels. base, when given, is the reference of
// toggles and decides whether a character-unit indent of the style hides a twips one.
TxioParagraphFormatRo* NewParagraphFormatRoFromBlock(uint32_t cb, const uint8_t* bytes, const FormatContext* context,
                                                     const PapRecord* base);
TxioParagraphFormatRo* NewParagraphFormatRo(const uint8_t* list, uint32_t count, const FormatContext* context,
                                            const PapRecord* base);
TxioParagraphFormatRo* NewParagraphFormatRo(const PapRecord& rec, const FormatContext* context, const PapRecord* base);

// A section list; dop answers whether odd and even pages differ, as the document holds it at each call.
TxioSectionFormatRo* NewSectionFormatRo(const uint8_t* list, uint32_t count, const DocumentProperties* dop);

// The record behind a read-only format of this library; null for another implementation's.
const ChpRecord* SpanFormatRoRecord(IUnknown* view);
const PapRecord* ParagraphFormatRoRecord(IUnknown* view);

}  // namespace txio

#endif
