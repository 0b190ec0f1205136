// The read side of the table sprms (model/format/table_properties.h writes them): a row's TAP back into a
// RowFormatRecord with its cells, a floating position back into a TablePositionRecord, a paragraph's frame
// position, and the paragraph queries the table scanner asks of a paragraph list. Every list is a plain sprm
// list (a paragraph block behind its style index) walked by the catalogue's iterator; a cut tail ends the
// walk and an operand shorter than a rule needs sets nothing.
#ifndef TXIO_MODEL_FORMAT_TABLE_DECODING_H
#define TXIO_MODEL_FORMAT_TABLE_DECODING_H

#include <cstdint>

#include "model/format/table_records.h"

namespace txio {

// The frame position of a paragraph as the table scanner compares rows: all fields 0 until a sprm sets them.
struct PositionRecord {
    uint8_t heightGiven = 0;
    int16_t horizontal = 0;
    int16_t vertical = 0;
    int16_t width = 0;
    uint8_t positionCode = 0;
    uint8_t wrapCode = 0;
    uint8_t noOverlap = 0;
    int16_t height = 0;
    int16_t distanceHorizontal = 0;
    int16_t distanceVertical = 0;

    bool operator==(const PositionRecord& o) const;
};

PositionRecord DecodePositionSprms(const uint8_t* list, uint32_t count);

// The row properties of a row-end paragraph's list: the cell definitions first, then every sprm in order.
// The record starts from the defaults (no presence, no cells).
void ParseRowProperties(const uint8_t* list, uint32_t count, RowFormatRecord& row);

// The floating position of a row-end paragraph's list, its row properties included.
void ParseTablePosition(const uint8_t* list, uint32_t count, TablePositionRecord& position);

// Whether two rows lie at the same floating position (every position field and presence mark equal).
bool SamePosition(const TablePositionRecord& a, const TablePositionRecord& b);

// The operand byte of sprmPFInTable, 0 when absent.
uint8_t ParaInTable(const uint8_t* list, uint32_t count);
// The paragraph's sprmPItap, or fallback when it has none.
int32_t ParaDepth(const uint8_t* list, uint32_t count, int32_t fallback);
// sprmPFInnerTtp when the depth is 2 or more, else sprmPFTtp; 0 when the flag is absent.
uint8_t ParaRowEnd(const uint8_t* list, uint32_t count);
// Whether the paragraph ends a cell: sprmPFInnerTableCell when present, else whether its last unit is 7.
uint8_t ParaCellEnd(const uint8_t* list, uint32_t count, uint16_t lastUnit);

}  // namespace txio

#endif
