#include "facades/table_collection.h"

#include <algorithm>
#include <utility>

#include "model/property_block.h"
#include "model/sub_document_store.h"

namespace txio {

namespace {

template <class I>
HRESULT Hand(I* object, I** out) {
    *out = object;
    return S_OK;
}

// A row of a listed table, holding a reference on the collection; it reads as empty once the collection's
// story is gone.
class CTxioRow final : public CTxioBase<TxioRow> {
public:
    CTxioRow(const RowRecord* row, CTxioTables* owner) : row_(row), tables_(owner) {
        AssignInterface(owner_, static_cast<TxioTables*>(owner));
    }

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = tables_->alive() ? LONG(row_->cells.size()) : 0;
        return S_OK;
    }
    // A cell mark the row's cell definitions do not describe (more marks than cells) has no format: E_FAIL.
    HRESULT STDMETHODCALLTYPE get_CellFormatRo(LONG index, TxioCellFormatRo** prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        if (!Has(index)) return E_FAIL;
        const int32_t f = row_->cells[size_t(index)].format;
        if (f < 0) return E_FAIL;
        return Hand(NewCellFormatRo(&row_->format.cells[size_t(f)], owner_.get()), prop);
    }
    HRESULT STDMETHODCALLTYPE get_CellRange(LONG index, TxioRange* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        if (!Has(index)) return E_FAIL;
        const CellRange& c = row_->cells[size_t(index)];
        *prop = {c.start, c.end};
        return S_OK;
    }

private:
    bool Has(LONG index) const { return tables_->alive() && index >= 0 && size_t(index) < row_->cells.size(); }

    const RowRecord* row_;
    const CTxioTables* tables_;
    InterfaceHolder<TxioTables> owner_;
};

// A listed table, holding a reference on the collection; it reads as empty once the collection's story is
// gone.
class CTxioTable final : public CTxioBase<TxioTable> {
public:
    CTxioTable(const TableRecord* table, CTxioTables* owner) : table_(table), tables_(owner) {
        AssignInterface(owner_, static_cast<TxioTables*>(owner));
    }

    HRESULT STDMETHODCALLTYPE get_count(LONG* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = tables_->alive() ? LONG(table_->rows.size()) : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RowFormatRo(LONG index, TxioRowFormatRo** prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        if (!Has(index)) return E_FAIL;
        return Hand(NewRowFormatRo(&table_->rows[size_t(index)]->format, owner_.get()), prop);
    }
    HRESULT STDMETHODCALLTYPE get_Row(LONG index, TxioRow** prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        if (!Has(index)) return E_FAIL;
        return Hand<TxioRow>(new CTxioRow(table_->rows[size_t(index)], tables_), prop);
    }
    HRESULT STDMETHODCALLTYPE get_RowRange(LONG index, TxioRange* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        if (!Has(index)) return E_FAIL;
        const RowRecord* r = table_->rows[size_t(index)];
        *prop = {r->start, r->end};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Layer(LONG* prop) override {
        if (prop == nullptr) return E_INVALIDARG;
        *prop = table_->level;
        return S_OK;
    }

private:
    bool Has(LONG index) const { return tables_->alive() && index >= 0 && size_t(index) < table_->rows.size(); }

    const TableRecord* table_;
    CTxioTables* tables_;
    InterfaceHolder<TxioTables> owner_;
};

bool IsParagraphMark(uint16_t unit) { return unit == 13 || unit == 7; }

}  // namespace

CTxioTables::CTxioTables(const SubDocumentStore* story) {
    if (story != nullptr) Scan(*story);
}

CTxioTables::CTxioTables(const SubDocumentStore* story, LivenessToken alive)
    : alive_(std::move(alive)), followsStory_(true) {
    if (story != nullptr) Scan(*story);
}

uint64_t CTxioTables::ScanInputDigest(const SubDocumentStore* story) {
    // FNV-1a over the bytes of each value in turn.
    uint64_t h = 0xCBF29CE484222325u;
    const auto mix = [&h](uint64_t v, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 0x100000001B3u;
    };
    mix(reinterpret_cast<uintptr_t>(story), sizeof(uintptr_t));
    if (story == nullptr) return h;
    const StoryTextBuffer& text = story->text;
    mix(text.count(), 4);
    // Page by page: the units of one page lie side by side.
    for (uint32_t index = 0; index < text.pageCount(); ++index) {
        const StoryTextBuffer::PageView page = text.Page(index);
        for (uint32_t i = 0; i < page.count; ++i) mix(page.narrow != nullptr ? page.narrow[i] : page.wide[i], 2);
    }
    const RunTable& runs = story->paragraphs;
    mix(runs.runCount(), 8);
    for (uint32_t position : runs.positions()) mix(position, 4);
    for (const PropertyBlock* block : runs.props()) mix(reinterpret_cast<uintptr_t>(block), sizeof(uintptr_t));
    return h;
}

// Paragraphs are the story's paragraph runs cut after each paragraph or cell mark (a run may cover several
// paragraphs when the host did not start each one); the last run, still open while the story is built,
// ends at the end of the text.
void CTxioTables::Scan(const SubDocumentStore& story) {
    Push(0, 0);
    const RunTable& runs = story.paragraphs;
    const auto& positions = runs.positions();
    const uint32_t length = story.text.count();
    for (size_t i = 0; i < runs.runCount(); ++i) {
        const uint32_t from = std::min(positions[i], length);
        const uint32_t to = i + 1 < runs.runCount() ? std::min(positions[i + 1], length) : length;
        const PropertyBlock* block = runs.props()[i];
        const uint8_t* list = block != nullptr && block->cb > 2 ? block->bytes() + 2 : nullptr;
        const uint32_t count = list != nullptr ? block->cb - 2 : 0;
        uint32_t start = from;
        for (uint32_t cp = from; cp < to; ++cp) {
            const uint16_t unit = story.text.At(cp);
            if (!IsParagraphMark(unit) && cp + 1 < to) continue;
            Step({int32_t(start), int32_t(cp + 1), list, count, unit});
            start = cp + 1;
        }
    }
    while (stack_.size() > 1) CloseTop(int32_t(length));
}

TableRecord* CTxioTables::Push(int32_t level, int32_t start) {
    TableRecord& t = tableStore_.emplace_back();
    t.level = level;
    t.start = start;
    t.end = start;
    stack_.push_back(&t);
    return &t;
}

void CTxioTables::Step(const Paragraph& p) {
    TableRecord* top = stack_.back();
    const bool inTable = ParaInTable(p.list, p.count) != 0 || stack_.size() > 2;
    if (!inTable) {
        if (top->level > 0) CloseTop(p.start);
        return;
    }
    // A paragraph in a table lies at depth 1 at least, however its depth is given.
    const int32_t depth = std::clamp(ParaDepth(p.list, p.count, top->level), int32_t(1), kMaxTableDepth);
    const bool rowEnd = ParaRowEnd(p.list, p.count) != 0;
    const bool cellEnd = ParaCellEnd(p.list, p.count, p.lastUnit) != 0;
    if (depth > top->level) {
        if (top->level > 0) {
            if (top->rowToOpen) OpenRow(*top, p);
            if (top->cellToOpen) OpenCell(*top, p);
        }
        for (int32_t level = top->level + 1; level <= depth; ++level) {
            TableRecord* t = Push(level, p.start);
            OpenRow(*t, p);
            OpenCell(*t, p);
        }
        if (cellEnd) CloseCell(*stack_.back(), p);
        return;
    }
    // Back out of nested tables down to the paragraph's depth; it then belongs to the table there.
    while (depth < stack_.back()->level) CloseTop(p.start);
    SameLevelStep(p, rowEnd, cellEnd);
}

void CTxioTables::SameLevelStep(const Paragraph& p, bool rowEnd, bool cellEnd) {
    TableRecord& t = *stack_.back();
    if (rowEnd) {
        if (t.rowToOpen) OpenRow(t, p);
        SplitAtPositionChange(p);
        CloseRow(*stack_.back(), p);
        return;
    }
    if (t.rowToOpen) OpenRow(t, p);
    if (t.cellToOpen) OpenCell(t, p);
    if (cellEnd) CloseCell(t, p);
}

void CTxioTables::OpenRow(TableRecord& t, const Paragraph& p) {
    RowRecord& r = rowStore_.emplace_back();
    r.start = p.start;
    r.identity = DecodePositionSprms(p.list, p.count);
    t.rows.push_back(&r);
    t.rowToOpen = false;
    t.cellToOpen = true;
}

void CTxioTables::OpenCell(TableRecord& t, const Paragraph& p) {
    CellRange c;
    c.start = p.start;
    t.rows.back()->cells.push_back(c);
    t.cellToOpen = false;
}

void CTxioTables::CloseCell(TableRecord& t, const Paragraph& p) {
    RowRecord& r = *t.rows.back();
    if (!r.cells.empty()) r.cells.back().end = p.end;
    t.cellToOpen = true;
}

void CTxioTables::CloseRow(TableRecord& t, const Paragraph& p) {
    RowRecord& r = *t.rows.back();
    r.end = p.end;
    ParseRowProperties(p.list, p.count, r.format);
    if (t.rows.size() == 1) ParseTablePosition(p.list, p.count, t.position);
    const size_t linked = std::min(r.cells.size(), r.format.cells.size());
    for (size_t i = 0; i < linked; ++i) r.cells[i].format = int32_t(i);
    t.rowToOpen = true;
    t.cellToOpen = true;
}

void CTxioTables::CloseTop(int32_t end) {
    TableRecord* t = stack_.back();
    stack_.pop_back();
    t->end = end;
    if (!t->rows.empty() && !t->listed) {
        t->listed = true;
        listed_.push_back(t);
    }
}

// Rows of one table share their floating position and, when the row's first paragraph gives a frame
// height, its frame position; a row that differs from the row before it starts a new table.
void CTxioTables::SplitAtPositionChange(const Paragraph& p) {
    TableRecord* t = stack_.back();
    TablePositionRecord position;
    ParseTablePosition(p.list, p.count, position);
    const PositionRecord& identity = t->rows.back()->identity;
    if (t->hasLast) {
        const bool same = SamePosition(t->lastPosition, position) &&
                          t->lastIdentity.heightGiven == identity.heightGiven &&
                          (identity.heightGiven == 0 || t->lastIdentity == identity);
        if (!same && t->rows.size() > 1) {
            RowRecord* moved = t->rows.back();
            t->rows.pop_back();
            const int32_t end = t->rows.back()->end;
            CloseTop(end);
            t = Push(t->level, moved->start);
            t->rows.push_back(moved);
            t->rowToOpen = false;
            t->cellToOpen = true;
        }
    }
    t->hasLast = true;
    t->lastPosition = position;
    t->lastIdentity = identity;
}

HRESULT CTxioTables::get_count(LONG* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = alive() ? LONG(listed_.size()) : 0;
    return S_OK;
}

HRESULT CTxioTables::get_TablePositionRo(LONG index, TxioTablePositionRo** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!Listed(index)) return E_FAIL;
    return Hand(NewTablePositionRo(&listed_[size_t(index)]->position, this), prop);
}

HRESULT CTxioTables::get_Table(LONG index, TxioTable** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!Listed(index)) return E_FAIL;
    return Hand<TxioTable>(new CTxioTable(listed_[size_t(index)], this), prop);
}

HRESULT CTxioTables::get_TableRange(LONG index, TxioRange* prop) {
    if (prop == nullptr) return E_INVALIDARG;
    if (!Listed(index)) return E_FAIL;
    const TableRecord* t = listed_[size_t(index)];
    *prop = {t->start, t->end};
    return S_OK;
}

}  // namespace txio
