// The tables of one story, read back from its marks and paragraph properties: CTxioTables (the tables in
// the order they end, an inner table before the table around it), CTxioTable (its rows) and CTxioRow (its
// cells), with the read-only row, cell and table-position formats over the parsed records.
//
// The story keeps no tables while it is built, only cell and row marks with their paragraph lists, so a
// scan reconstructs them once, when the collection is made: paragraphs are grouped by their nesting depth
// (sprmPItap) and their cell-end and row-end flags, a run of rows is split into two tables where the
// floating position changes, and each row-end paragraph's table properties are parsed back into a
// RowFormatRecord with its cells. The collection copies what it reads and does not follow later changes of
// the story.
//
// Every object handed out (a table, a row, a read-only format) holds a reference on the collection, so it
// stays readable after the host released the collection and the story view. A collection made over a
// document's story lives as long as the story: once the save has closed the document, it and its tables
// and rows read as empty, as every other collection of the story does (the read-only formats handed out
// are copies and keep answering).
#ifndef TXIO_FACADES_TABLE_COLLECTION_H
#define TXIO_FACADES_TABLE_COLLECTION_H

#include <cstdint>
#include <deque>
#include <vector>

#include "model/format/table_decoding.h"
#include "model/format/table_records.h"
#include "model/liveness.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"

namespace txio {

class SubDocumentStore;

struct CellRange {
    int32_t start = -1;
    int32_t end = -1;
    int32_t format = -1;  // index of the row's cell format, -1 while the row has not ended
};

struct RowRecord {
    int32_t start = -1;
    int32_t end = -1;
    RowFormatRecord format;
    std::vector<CellRange> cells;
    PositionRecord identity;  // the frame position of the paragraph that opened the row
};

struct TableRecord {
    std::vector<RowRecord*> rows;
    int32_t level = 0;
    int32_t start = 0;
    int32_t end = 0;
    TablePositionRecord position;  // of its first row
    bool rowToOpen = true;
    bool cellToOpen = true;
    bool listed = false;
    // The floating position and the frame position of the last row that ended at this level, which the
    // next row end compares with its own.
    bool hasLast = false;
    TablePositionRecord lastPosition;
    PositionRecord lastIdentity;
};

// The deepest nesting the scan follows; a deeper sprmPItap counts as this depth.
constexpr int32_t kMaxTableDepth = 4096;

class CTxioTables final : public CTxioBase<TxioTables> {
public:
    // Scans the story (null: no tables). Without a token the collection reads what it scanned for as long
    // as it lives; with one, only while the token is alive.
    explicit CTxioTables(const SubDocumentStore* story);
    CTxioTables(const SubDocumentStore* story, LivenessToken alive);

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override;
    HRESULT STDMETHODCALLTYPE get_TablePositionRo(LONG index, TxioTablePositionRo** prop) override;
    HRESULT STDMETHODCALLTYPE get_Table(LONG index, TxioTable** prop) override;
    HRESULT STDMETHODCALLTYPE get_TableRange(LONG index, TxioRange* prop) override;

    const std::vector<const TableRecord*>& tables() const { return listed_; }
    // A digest of everything a scan of the story reads (its text, its paragraph runs and their property
    // blocks, which never change once made): two scans of stories with one digest find the same tables.
    static uint64_t ScanInputDigest(const SubDocumentStore* story);
    // Whether the story the collection was scanned from still exists (always, without a token).
    bool alive() const { return !followsStory_ || alive_.alive(); }

private:
    struct Paragraph {
        int32_t start;
        int32_t end;
        const uint8_t* list;
        uint32_t count;
        uint16_t lastUnit;
    };
    void Scan(const SubDocumentStore& story);
    void Step(const Paragraph& p);
    void SameLevelStep(const Paragraph& p, bool rowEnd, bool cellEnd);
    TableRecord* Push(int32_t level, int32_t start);
    void OpenRow(TableRecord& t, const Paragraph& p);
    void OpenCell(TableRecord& t, const Paragraph& p);
    void CloseCell(TableRecord& t, const Paragraph& p);
    void CloseRow(TableRecord& t, const Paragraph& p);
    void CloseTop(int32_t end);
    // Whether the row ending at p continues the top table; splits the table when it does not.
    void SplitAtPositionChange(const Paragraph& p);
    bool Listed(LONG index) const { return alive() && index >= 0 && size_t(index) < listed_.size(); }

    std::deque<TableRecord> tableStore_;
    std::deque<RowRecord> rowStore_;
    std::vector<TableRecord*> stack_;
    std::vector<const TableRecord*> listed_;
    LivenessToken alive_;
    bool followsStory_ = false;
};

}  // namespace txio

#endif
