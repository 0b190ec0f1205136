// The read-only row, cell and table-position formats: getters over a record of a format object or of the
// table read model, each testing the presence mark of its field (the cell view tests only its paddings).
#include "model/format/table_records.h"

#include "facades/format/read_only_format.h"
#include "model/object_base.h"

namespace txio {

namespace {

// A view over a record that belongs to owner, on which it holds a reference.
template <class I, class Record>
class CTxioRecordView : public CTxioBase<I> {
public:
    // Binds to the caller's record without copying it, so record must not be null and the view
    // shows later changes to it. The reference on owner is what keeps that record's memory alive,
    // which is why owner has to be the object that holds the record.
    CTxioRecordView(const Record* record, IUnknown* owner) : rec_(*record) { AssignInterface(owner_, owner); }

protected:
    // value() when present; E_INVALIDARG for a null out pointer first, E_FAIL with the out value untouched
    // for an absent field.
    template <class T, class F>
    static HRESULT Report(T* out, bool present, F&& value) {
        // The null test comes first, so a null pointer gives E_INVALIDARG even for an absent
        // field. The value arrives as a callable and is therefore worked out only once both tests
        // have passed.
        if (out == nullptr) return E_INVALIDARG;
        if (!present) return E_FAIL;
        *out = value();
        return S_OK;
    }

    // A reference and not a copy: reading costs nothing extra, but its validity rests entirely on
    // owner_.
    const Record& rec_;

private:
    // Held for its lifetime alone; no getter reads it. Dropping it would leave rec_ dangling once
    // the host released the format object before the view.
    InterfaceHolder<IUnknown> owner_;
};

// A border as the host reads it: E_FAIL for one never set (second word 0); the nil border (and the BRC80
// nil converted, 0x7FFFFF) reads as no border.
HRESULT ReportBorder(TxioBorder* out, bool present, const Brc& brc) {
    if (out == nullptr) return E_INVALIDARG;
    // A zero second word counts as absent even when the mark is set. That matters for cells, which
    // pass present as true whatever their marks say.
    if (!present || brc.second() == 0) return E_FAIL;
    // The second word sorts the border into three cases: 0 fails above, 1 to 0x7FFFFE is
    // converted, and 0x7FFFFF or more succeeds with an empty border.
    if (brc.second() < 0x7FFFFF) {
        *out = TxioBorderOf(brc);
    } else {
        *out = TxioBorder{};
        // The empty border is all zeros, and a zero colour is not the automatic one, so the colour
        // is filled in separately.
        out->crFore = kAutoColor;
    }
    return S_OK;
}

// A width in twips; any other unit gives the default.
LONG Twips(const FtsValue& w, LONG fallback) { return w.fts == 3 ? LONG(w.value) : fallback; }

// The outer borders have the same index in a row's borders and in a cell's.
static_assert(int(kRowTop) == int(kCellTop) && int(kRowLeft) == int(kCellLeft) && int(kRowBottom) == int(kCellBottom) &&
              int(kRowRight) == int(kCellRight));

// What a row and a cell report alike: the four paddings, each when its presence mark is set, and the four
// outer borders. A row reports a border only when its presence mark is set (kBorderMarks); a cell reports
// each of its borders.
template <class I, class Record, bool kBorderMarks>
class CTxioBoxView : public CTxioRecordView<I, Record> {
public:
    using CTxioRecordView<I, Record>::CTxioRecordView;

    HRESULT STDMETHODCALLTYPE get_TopPadding(LONG* v) override { return Padding(v, kPadTop); }
    HRESULT STDMETHODCALLTYPE get_BottomPadding(LONG* v) override { return Padding(v, kPadBottom); }
    HRESULT STDMETHODCALLTYPE get_LeftPadding(LONG* v) override { return Padding(v, kPadLeft); }
    HRESULT STDMETHODCALLTYPE get_RightPadding(LONG* v) override { return Padding(v, kPadRight); }
    // Uses the row index for cells as well, which the assertion above makes valid.
    HRESULT STDMETHODCALLTYPE get_BorderTop(TxioBorder* v) override { return Border(v, kRowTop); }
    HRESULT STDMETHODCALLTYPE get_BorderLeft(TxioBorder* v) override { return Border(v, kRowLeft); }
    HRESULT STDMETHODCALLTYPE get_BorderBottom(TxioBorder* v) override { return Border(v, kRowBottom); }
    HRESULT STDMETHODCALLTYPE get_BorderRight(TxioBorder* v) override { return Border(v, kRowRight); }

protected:
    HRESULT Border(TxioBorder* v, int side) const {
        // The base class depends on the template parameters, so rec_ is found only through this->.
        // The derived views call this method too, for a row's inside borders and a cell's
        // diagonals.
        const Record& rec = this->rec_;
        // For a cell kBorderMarks is false, so present is true and only the zero test in
        // ReportBorder can make the border absent. For a row both the mark and a nonzero second
        // word are needed.
        return ReportBorder(v, !kBorderMarks || rec.Has(Record::Field::borders, unsigned(side)),
                            rec.values.borders[side]);
    }

private:
    HRESULT Padding(LONG* out, int side) const {
        const Record& rec = this->rec_;
        if (out == nullptr) return E_INVALIDARG;
        // Absent and foreign units differ: an unmarked padding fails and leaves *out alone, while
        // a marked one in a unit other than twips succeeds with the default of its side.
        if (!rec.Has(Record::Field::paddings, unsigned(side))) return E_FAIL;
        *out = Twips(rec.values.paddings[side], kDefaultPadding[side]);
        return S_OK;
    }
};

class CTxioTablePositionRo final : public CTxioRecordView<TxioTablePositionRo, TablePositionRecord> {
public:
    using CTxioRecordView::CTxioRecordView;
    using Field = PositionField;

    // The interface has a Clear, but a view must not change the record it shares with its owner.
    // This view and the cell view answer differently: E_NOTIMPL here, S_OK without effect there.
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DistanceLeft(LONG* v) override {
        return Get(v, Field::distanceLeft, v_.distanceLeft);
    }
    HRESULT STDMETHODCALLTYPE get_DistanceRight(LONG* v) override {
        return Get(v, Field::distanceRight, v_.distanceRight);
    }
    HRESULT STDMETHODCALLTYPE get_DistanceTop(LONG* v) override { return Get(v, Field::distanceTop, v_.distanceTop); }
    HRESULT STDMETHODCALLTYPE get_DistanceBottom(LONG* v) override {
        return Get(v, Field::distanceBottom, v_.distanceBottom);
    }
    HRESULT STDMETHODCALLTYPE get_CanOverlap(LONG* v) override { return Get(v, Field::canOverlap, v_.canOverlap); }
    HRESULT STDMETHODCALLTYPE get_RelativeHorizontalPosition(enumTxioRelativeHorizontalPosition* v) override {
        // Tests the mark of its own part, so a position given just a horizontal anchor reports
        // that one and fails for the vertical.
        return Report(v, rec_.Has(Field::anchors, kAnchorHorizontal),
                      [&] { return enumTxioRelativeHorizontalPosition(v_.anchors.horizontal); });
    }
    HRESULT STDMETHODCALLTYPE get_RelativeVerticalPosition(enumTxioRelativeVerticalPosition* v) override {
        return Report(v, rec_.Has(Field::anchors, kAnchorVertical),
                      [&] { return enumTxioRelativeVerticalPosition(v_.anchors.vertical); });
    }
    // The absolute position or the special one, whichever was given last.
    HRESULT STDMETHODCALLTYPE get_HorizontalPosition(LONG* v) override {
        // value() is called before the mark is tested, since it is an argument of Get; for an
        // absent field its result is dropped.
        return Get(v, Field::horizontal, v_.horizontal.value());
    }
    HRESULT STDMETHODCALLTYPE get_VerticalPosition(LONG* v) override {
        return Get(v, Field::vertical, v_.vertical.value());
    }

private:
    // Widens a field of any numeric type to the host's LONG. Fields that need an enumeration call
    // Report directly.
    template <class T>
    HRESULT Get(LONG* v, Field f, T field) const {
        return Report(v, rec_.Has(f), [&] { return LONG(field); });
    }

    // Refers into the owner's record, like rec_, so it follows later puts and Clear calls on the
    // format object.
    const TablePositionValues& v_ = rec_.values;
};

class CTxioRowFormatRo final : public CTxioBoxView<TxioRowFormatRo, RowFormatRecord, true> {
public:
    using CTxioBoxView::CTxioBoxView;
    using Field = RowField;

    HRESULT STDMETHODCALLTYPE get_PreferredWidth(LONG* v) override {
        // Gives the bare number whatever its unit, without the twips test used for the indent and
        // the spacing. A caller needs get_PreferredType to interpret it: 5000 put without a type
        // reads as 5000 with type 3.
        return Report(v, rec_.Has(Field::preferredWidth), [&] { return LONG(v_.preferredWidth.value); });
    }
    HRESULT STDMETHODCALLTYPE get_PreferredType(TxioPreferredWidthType* v) override {
        return Report(v, rec_.Has(Field::preferredWidth),
                      [&] { return TxioPreferredWidthType(v_.preferredWidth.fts); });
    }
    HRESULT STDMETHODCALLTYPE get_Alignment(TxioRowAlignment* v) override {
        return Report(v, rec_.Has(Field::alignment), [&] { return TxioRowAlignment(v_.alignment); });
    }
    HRESULT STDMETHODCALLTYPE get_Spacing(LONG* v) override {
        // A marked spacing in another unit succeeds with 0; only a missing mark gives E_FAIL. The
        // left indent behaves the same way.
        return Report(v, rec_.Has(Field::cellSpacing), [&] { return Twips(v_.cellSpacing, 0); });
    }
    HRESULT STDMETHODCALLTYPE get_LeftIndent(LONG* v) override {
        return Report(v, rec_.Has(Field::leftIndent), [&] { return Twips(v_.leftIndent, 0); });
    }
    HRESULT STDMETHODCALLTYPE get_BorderHorizontal(TxioBorder* v) override { return Border(v, kRowInsideH); }
    HRESULT STDMETHODCALLTYPE get_BorderVertical(TxioBorder* v) override { return Border(v, kRowInsideV); }
    HRESULT STDMETHODCALLTYPE get_BorderDiagonalDown(TxioBorder*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BorderDiagonalUp(TxioBorder*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Shading(TxioShading* v) override {
        return Report(v, rec_.Has(Field::shading), [&] { return TxioShadingOf(v_.shading); });
    }
    HRESULT STDMETHODCALLTYPE get_FixedLayout(LONG* v) override {
        // Compares with the fixed code instead of returning the stored byte, so the host gets 1 or
        // 0 and any other layout code reads as not fixed.
        return Report(v, rec_.Has(Field::fixedLayout), [&] { return LONG(v_.fixedLayout == kLayoutFixed ? 1 : 0); });
    }
    HRESULT STDMETHODCALLTYPE get_CantSplit(LONG* v) override {
        return Report(v, rec_.Has(Field::cantSplit), [&] { return LONG(v_.cantSplit); });
    }
    HRESULT STDMETHODCALLTYPE get_Header(LONG* v) override {
        return Report(v, rec_.Has(Field::header), [&] { return LONG(v_.header); });
    }
    HRESULT STDMETHODCALLTYPE get_PreferredCellWidthType(TxioPreferredWidthType* v) override {
        return Report(v, rec_.Has(Field::preferredCellWidthType),
                      [&] { return TxioPreferredWidthType(v_.preferredCellWidthType); });
    }
    HRESULT STDMETHODCALLTYPE get_HeightRule(TxioFrameSizeRule* v) override {
        // Shares its mark with get_Height, so after either put both getters succeed. A height of
        // 400 put alone reads back with rule 1.
        return Report(v, rec_.Has(Field::height), [&] { return TxioFrameSizeRule(v_.height.rule); });
    }
    HRESULT STDMETHODCALLTYPE get_Height(LONG* v) override {
        return Report(v, rec_.Has(Field::height), [&] { return LONG(v_.height.value); });
    }
    HRESULT STDMETHODCALLTYPE get_TableIndent(LONG* v) override { return get_LeftIndent(v); }

private:
    const RowFormatValues& v_ = rec_.values;
};

// The host's orientation of a stored orientation code (code 1 is the text flow a cell definition gives a
// vertical left-to-right cell).
TxioTextOrientation OrientationOfCode(uint8_t code) {
    // Undoes kOrientationCodes, the table put_Orientation stores from, so the two must be changed
    // together: 13 gives 1, 3 gives 2 and 5 gives 3. Code 0 and unlisted codes give 0.
    switch (code) {
        case 13: return TxioTextOrientation(1);
        case 3: return TxioTextOrientation(2);
        case 5: return TxioTextOrientation(3);
        case 8: return TxioTextOrientation(4);
        // Two codes share orientation 5, so the mapping does not run both ways: a cell holding
        // code 1 reads as 5, and putting 5 back stores 9.
        case 9:
        case 1: return TxioTextOrientation(5);
        default: return TxioTextOrientation(0);
    }
}

// Apart from borders, paddings and the slash-header lines, a getter here succeeds whenever its out
// pointer is valid, even if no setter ran. A caller cannot tell a default from a value that was
// put.
class CTxioCellFormatRo final : public CTxioBoxView<TxioCellFormatRo, CellFormatRecord, false> {
public:
    using CTxioBoxView::CTxioBoxView;

    HRESULT STDMETHODCALLTYPE Clear() override { return S_OK; }
    // Turns the stored noWrap back into the host's flag: 0 reads as 1 and anything else as 0.
    HRESULT STDMETHODCALLTYPE get_WordWrap(LONG* v) override { return Value(v, rec_.values.noWrap == 0 ? 1 : 0); }
    HRESULT STDMETHODCALLTYPE get_FitText(LONG* v) override { return Value(v, rec_.values.fitText); }
    HRESULT STDMETHODCALLTYPE get_PreferredWidth(LONG* v) override { return Value(v, rec_.values.preferredWidth); }
    HRESULT STDMETHODCALLTYPE get_BorderDiagonalDown(TxioBorder* v) override { return Border(v, kCellDiagonalDown); }
    HRESULT STDMETHODCALLTYPE get_BorderDiagonalUp(TxioBorder* v) override { return Border(v, kCellDiagonalUp); }
    HRESULT STDMETHODCALLTYPE get_Shading(TxioShading* v) override {
        return Report(v, true, [&] { return TxioShadingOf(rec_.values.shading); });
    }
    HRESULT STDMETHODCALLTYPE get_Orientation(TxioTextOrientation* v) override {
        return Report(v, true, [&] { return OrientationOfCode(rec_.values.orientation); });
    }
    HRESULT STDMETHODCALLTYPE get_VerticalAlignment(TxioCellVerticalAlignment* v) override {
        return Report(v, true, [&] { return TxioCellVerticalAlignment(rec_.values.verticalAlignment); });
    }
    HRESULT STDMETHODCALLTYPE get_VerticalMerge(TxioVerticalMergeType* v) override {
        return Report(v, true, [&] { return TxioVerticalMergeType(rec_.values.verticalMerge); });
    }
    HRESULT STDMETHODCALLTYPE get_HorizontalMerge(TxioHorizontalMergeType* v) override {
        return Report(v, true, [&] { return TxioHorizontalMergeType(rec_.values.horizontalMerge); });
    }
    HRESULT STDMETHODCALLTYPE get_Dxa(LONG* v) override { return Value(v, rec_.values.dxa); }
    // Read as a signed 16-bit number before widening, so a stored 0xFFFF comes out as -1 and not
    // 65535. get_colSpan does the same.
    HRESULT STDMETHODCALLTYPE get_iCell(LONG* v) override { return Value(v, int16_t(rec_.values.iCell)); }
    HRESULT STDMETHODCALLTYPE get_colSpan(LONG* v) override { return Value(v, int16_t(rec_.values.colSpan)); }
    // The slash-header pattern whose lines, in order, are the cell's (only their positions compared).
    HRESULT STDMETHODCALLTYPE get_SlashHeaderStyle(UINT* v) override {
        // The out value is set to 0 before the search, so unlike the getters built on Report a
        // failed call still writes it. A cell without lines fails as well, since each pattern has
        // at least one.
        if (v == nullptr) return E_INVALIDARG;
        *v = 0;
        const auto& d = rec_.diagonals;
        for (UINT style = 1; style <= 8; ++style) {
            const SlashPattern& p = kSlashPatterns[style - 1];
            // Equal counts are required before any line is compared, which also keeps d[i] below
            // within the list.
            if (p.count != d.size()) continue;
            bool same = true;
            // Stops at the first line that differs. Order counts: the lines of style 5 held in
            // reverse order match no pattern.
            for (uint32_t i = 0; i < p.count && same; ++i)
                same = d[i].from == p.lines[i][0] && d[i].to == p.lines[i][1];
            if (same) {
                *v = style;
                return S_OK;
            }
        }
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_SlashHeaderCount(UINT* v) override {
        return Report(v, true, [&] { return UINT(rec_.diagonals.size()); });
    }
    HRESULT STDMETHODCALLTYPE get_SlashHeaderStyle2(UINT index, TxioDiagonal* v) override {
        if (v == nullptr) return E_INVALIDARG;
        // index counts from 0, and a refused index leaves *v untouched. With two lines, 0 and 1
        // are valid and 2 fails.
        if (index >= rec_.diagonals.size()) return E_FAIL;
        const DiagonalEntry& e = rec_.diagonals[index];
        v->from = e.from;
        v->to = e.to;
        // Converted directly and not through ReportBorder, so a line whose border has a zero
        // second word is still reported.
        v->brc = TxioBorderOf(e.brc);
        return S_OK;
    }

private:
    template <class T>
    HRESULT Value(LONG* v, T field) const {
        // Passes present as true, which leaves the null pointer test as the one way to fail.
        return Report(v, true, [&] { return LONG(field); });
    }
};

}  // namespace

// Has the signature that View expects for its make argument, as do the two functions below. The
// record has to live at least as long as owner, because the view keeps a reference on owner and
// just the address of the record.
TxioRowFormatRo* NewRowFormatRo(const RowFormatRecord* record, IUnknown* owner) {
    return new CTxioRowFormatRo(record, owner);
}
TxioCellFormatRo* NewCellFormatRo(const CellFormatRecord* record, IUnknown* owner) {
    return new CTxioCellFormatRo(record, owner);
}
TxioTablePositionRo* NewTablePositionRo(const TablePositionRecord* record, IUnknown* owner) {
    return new CTxioTablePositionRo(record, owner);
}

}  // namespace txio
