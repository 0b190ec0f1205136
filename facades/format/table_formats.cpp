// CTxioRowFormat, CTxioCellFormat and CTxioTablePosition: setters that store a value in their record's
// field and mark it present.
#include "model/format/table_records.h"

#include "facades/format/txio_format.h"
#include "model/object_base.h"

namespace txio {

namespace {

// Asks p for a private id and takes the answer as its record. An object that does not know the id
// fails the query and gives null, as a null p does. The cast from void* is unchecked, so each id
// has to stay paired with the one Record type its class answers with.
template <class Record>
const Record* OwnRecord(IUnknown* p, REFIID id) {
    if (p == nullptr) return nullptr;
    void* record = nullptr;
    // No Release follows a successful query, because the own-id branch of
    // CTxioRecordFormat::QueryInterface adds no reference. The pointer is borrowed and lasts only
    // as long as the object behind p.
    if (FAILED(p->QueryInterface(id, &record))) return nullptr;
    return static_cast<const Record*>(record);
}

// A CTxioBase over a table format interface with its record, answering its own id (a private id, from
// platform/extensions/private_ids.def) with the record, without a reference.
template <class I, class Record, const GUID& Id>
class CTxioRecordFormat : public CTxioBase<I> {
public:
    // Handled before the base class so that the private id never reaches it. What comes back for
    // that id is the address of record_, not an interface pointer: a caller must not call AddRef
    // or Release through it. A null ppv is left to the base class, as is every other id.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (ppv != nullptr && IsEqualIID(riid, Id)) {
            *ppv = &record_;
            return S_OK;
        }
        return CTxioBase<I>::QueryInterface(riid, ppv);
    }

protected:
    // Clone: a copy of the whole record of another of this library's objects; null, a foreign object or
    // this object itself is refused.
    HRESULT CopyFrom(const Record* from) {
        // The callers pass the result of a ...RecordOf function, so null here covers both a null
        // argument and an object that does not answer the private id. On refusal record_ keeps its
        // contents.
        if (from == nullptr || from == &record_) return E_INVALIDARG;
        // Assigns into the existing record_, so its address stays the same. The v_ references of
        // the derived classes and the views already handed out go on referring to valid storage
        // and see the copied values.
        record_ = *from;
        return S_OK;
    }
    // Stores a value, as the field's type, in its field and marks it (part: the side of a sided field).
    template <class T, class V>
    HRESULT Set(typename Record::Field f, T& field, V value, unsigned part = 0) {
        // The conversion to T happens here and may narrow: a LONG put into a smaller field loses
        // its high bits without an error. Setters that need a mask, a flag test or a unit do that
        // work before calling Set.
        field = T(value);
        record_.Mark(f, part);
        return S_OK;
    }
    // The read-only view's getter: a snapshot that make takes of the record, holding a reference on this
    // object.
    template <class Ro>
    HRESULT View(Ro** out, Ro* (*make)(const Record*, IUnknown*)) {
        // make receives the address of record_ itself along with this object as owner. The views
        // it creates read through that address, so a later put on this object shows in a view
        // obtained earlier.
        if (out == nullptr) return E_INVALIDARG;
        *out = make(&record_, this);
        return S_OK;
    }

    // The single store behind the setters, Clone, the private id and the views. Its address is
    // handed out, so it has to stay a direct member that is changed in place, not one that is
    // replaced or reallocated.
    Record record_;
};

// Builds a width whose unit code is 3, the code the read-only views accept as twips: 1440 becomes
// {3, 1440}. The value is held in 16 signed bits, so the usable range is -32768 to 32767; 40000
// would be stored as -25536.
FtsValue Twips(LONG v) { return {3, int16_t(v)}; }

// --- Table position ---

class CTxioTablePosition final : public CTxioRecordFormat<TxioTablePosition, TablePositionRecord, kOwnTablePosition> {
public:
    using Field = PositionField;

    HRESULT STDMETHODCALLTYPE Clear() override {
        // Assigning a fresh value set keeps the object and its address, so v_ and existing views
        // stay bound and read the defaults from here on.
        record_.values = TablePositionValues{};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_DistanceLeft(LONG v) override { return Set(Field::distanceLeft, v_.distanceLeft, v); }
    HRESULT STDMETHODCALLTYPE put_DistanceRight(LONG v) override {
        return Set(Field::distanceRight, v_.distanceRight, v);
    }
    HRESULT STDMETHODCALLTYPE put_DistanceTop(LONG v) override { return Set(Field::distanceTop, v_.distanceTop, v); }
    HRESULT STDMETHODCALLTYPE put_DistanceBottom(LONG v) override {
        return Set(Field::distanceBottom, v_.distanceBottom, v);
    }
    HRESULT STDMETHODCALLTYPE put_CanOverlap(LONG v) override {
        // Passes on the low byte of v without reducing it to one bit, unlike the row flags that
        // use v & 1; 256 therefore arrives as 0.
        return Set(Field::canOverlap, v_.canOverlap, uint8_t(v));
    }
    HRESULT STDMETHODCALLTYPE put_RelativeHorizontalPosition(enumTxioRelativeHorizontalPosition v) override {
        // Both anchors belong to one field, and the part passed last says which of them was given,
        // so that the view can report one and refuse the other. The unsigned cast comes before the
        // mask, which keeps the low four bits: 2 stays 2, 18 becomes 2 and -1 becomes 15.
        return Set(Field::anchors, v_.anchors.horizontal, uint8_t(uint32_t(v) & 15), kAnchorHorizontal);
    }
    HRESULT STDMETHODCALLTYPE put_RelativeVerticalPosition(enumTxioRelativeVerticalPosition v) override {
        return Set(Field::anchors, v_.anchors.vertical, uint8_t(uint32_t(v) & 15), kAnchorVertical);
    }
    // A special position or an absolute one (TablePlace): the later put wins.
    HRESULT STDMETHODCALLTYPE put_HorizontalPosition(LONG v) override {
        // Does not go through Set, since Store needs the verdict of IsSpecialHorizontal next to
        // the value. The mark must therefore be made by hand; without it get_HorizontalPosition
        // would not report the position.
        v_.horizontal.Store(v, IsSpecialHorizontal(v));
        record_.Mark(Field::horizontal);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_VerticalPosition(LONG v) override {
        v_.vertical.Store(v, IsSpecialVertical(v));
        record_.Mark(Field::vertical);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TxioTablePositionRo(TxioTablePositionRo** prop) override {
        return View(prop, NewTablePositionRo);
    }

private:
    // A short name for the values inside the inherited record_, which is constructed before this
    // member. It is a reference, so contents are copied through the record and not by copying the
    // whole object, whose v_ would then refer to the source's values.
    TablePositionValues& v_ = record_.values;
};

// --- Row format ---

class CTxioRowFormat final : public CTxioRecordFormat<TxioRowFormat, RowFormatRecord, kOwnRowFormat> {
public:
    using Field = RowField;

    HRESULT STDMETHODCALLTYPE Clear() override {
        record_.values = RowFormatValues{};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(TxioRowFormat* other) override { return CopyFrom(RowFormatRecordOf(other)); }
    // The width and its type are one field: a width without a type is in twips.
    HRESULT STDMETHODCALLTYPE put_PreferredWidth(LONG v) override {
        // Keeps a unit chosen earlier and supplies 3 when there is none. On an empty field 5000
        // gives {3, 5000}; after put_PreferredType(2) it gives {2, 5000}. A type put later
        // replaces only fts, so the two calls may come in either order as long as the type is not
        // 0.
        FtsValue& w = v_.preferredWidth;
        return Set(Field::preferredWidth, w, FtsValue{w.fts == 0 ? uint8_t(3) : w.fts, int16_t(v)});
    }
    HRESULT STDMETHODCALLTYPE put_PreferredType(TxioPreferredWidthType v) override {
        // Changes the unit and leaves the number alone, yet marks the joint field. From then on
        // get_PreferredWidth succeeds too, with whatever number is stored.
        return Set(Field::preferredWidth, v_.preferredWidth.fts, uint8_t(v));
    }
    HRESULT STDMETHODCALLTYPE put_Alignment(TxioRowAlignment v) override {
        return Set(Field::alignment, v_.alignment, uint8_t(v));
    }
    HRESULT STDMETHODCALLTYPE put_Spacing(LONG v) override { return Set(Field::cellSpacing, v_.cellSpacing, Twips(v)); }
    HRESULT STDMETHODCALLTYPE put_LeftIndent(LONG v) override {
        return Set(Field::leftIndent, v_.leftIndent, Twips(v));
    }
    // The table indent and the left indent are the same stored field, so the later of the two puts
    // wins.
    HRESULT STDMETHODCALLTYPE put_TableIndent(LONG v) override { return put_LeftIndent(v); }
    HRESULT STDMETHODCALLTYPE put_TopPadding(LONG v) override { return Pad(kPadTop, v); }
    HRESULT STDMETHODCALLTYPE put_BottomPadding(LONG v) override { return Pad(kPadBottom, v); }
    HRESULT STDMETHODCALLTYPE put_LeftPadding(LONG v) override { return Pad(kPadLeft, v); }
    HRESULT STDMETHODCALLTYPE put_RightPadding(LONG v) override { return Pad(kPadRight, v); }
    HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder b) override { return Border(kRowTop, b); }
    HRESULT STDMETHODCALLTYPE put_BorderLeft(TxioBorder b) override { return Border(kRowLeft, b); }
    HRESULT STDMETHODCALLTYPE put_BorderBottom(TxioBorder b) override { return Border(kRowBottom, b); }
    HRESULT STDMETHODCALLTYPE put_BorderRight(TxioBorder b) override { return Border(kRowRight, b); }
    HRESULT STDMETHODCALLTYPE put_BorderHorizontal(TxioBorder b) override { return Border(kRowInsideH, b); }
    HRESULT STDMETHODCALLTYPE put_BorderVertical(TxioBorder b) override { return Border(kRowInsideV, b); }
    // Not offered: a row has no diagonal borders (a cell has).
    HRESULT STDMETHODCALLTYPE put_BorderDiagonalDown(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_BorderDiagonalUp(TxioBorder) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Shading(TxioShading s) override {
        return Set(Field::shading, v_.shading, ShdFromShading(ShadingOf(s)));
    }
    HRESULT STDMETHODCALLTYPE put_FixedLayout(LONG v) override {
        // Any nonzero value counts as true here, 2 included, whereas put_CantSplit and put_Header
        // look at the lowest bit.
        return Set(Field::fixedLayout, v_.fixedLayout, v != 0 ? kLayoutFixed : kLayoutAutofit);
    }
    // Takes the lowest bit: 1 and -1 store 1, while 0 and 2 store 0. This accepts both usual forms
    // of a true flag, 1 and the all-ones value.
    HRESULT STDMETHODCALLTYPE put_CantSplit(LONG v) override { return Set(Field::cantSplit, v_.cantSplit, v & 1); }
    HRESULT STDMETHODCALLTYPE put_Header(LONG v) override { return Set(Field::header, v_.header, v & 1); }
    HRESULT STDMETHODCALLTYPE put_PreferredCellWidthType(TxioPreferredWidthType v) override {
        return Set(Field::preferredCellWidthType, v_.preferredCellWidthType, uint8_t(v));
    }
    // The height and its rule are one field; a height given without a rule is an at-least height.
    HRESULT STDMETHODCALLTYPE put_HeightRule(TxioFrameSizeRule v) override {
        // Marks the joint height field, so get_Height also succeeds after a rule alone and gives
        // the stored number.
        return Set(Field::height, v_.height.rule, uint8_t(v));
    }
    HRESULT STDMETHODCALLTYPE put_Height(LONG v) override {
        // Rule 0 counts as not given and becomes 1. On an empty field 400 gives {1, 400}; with
        // rule 2 already stored it gives {2, 400}. A rule put afterwards replaces the 1, and the
        // number is cut to 16 signed bits.
        RowHeight& h = v_.height;
        return Set(Field::height, h, RowHeight{h.rule == 0 ? uint8_t(1) : h.rule, int16_t(v)});
    }
    HRESULT STDMETHODCALLTYPE get_TxioRowFormatRo(TxioRowFormatRo** prop) override {
        return View(prop, NewRowFormatRo);
    }

private:
    // side does two jobs: it picks the array element and names the part to mark. Both have to use
    // the same kPad numbering, or a view would test the mark of one side and read the value of
    // another.
    HRESULT Pad(int side, LONG v) { return Set(Field::paddings, v_.paddings[side], Twips(v), unsigned(side)); }
    HRESULT Border(int side, const TxioBorder& b) {
        return Set(Field::borders, v_.borders[side], EncodeBrc(BorderOf(b)), unsigned(side));
    }

    RowFormatValues& v_ = record_.values;
};

// --- Cell format ---

// The stored orientation code of each TxioTextOrientation 0 to 5.
constexpr uint8_t kOrientationCodes[6] = {0, 13, 3, 5, 8, 9};

// Beside the values it shares in form with the other formats, a cell keeps a list of slash-header
// lines in record_.diagonals. The list has no presence mark; its size alone says whether there are
// lines. It is also separate from the two diagonal borders, which are elements of the borders
// array, so setting one does not change the other.
class CTxioCellFormat final : public CTxioRecordFormat<TxioCellFormat, CellFormatRecord, kOwnCellFormat> {
public:
    using Field = CellField;

    HRESULT STDMETHODCALLTYPE Clear() override {
        record_.values = CellFormatValues{};
        // The lines lie outside values, so they need their own reset; without it
        // get_SlashHeaderCount would still report the old ones.
        record_.diagonals.clear();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(TxioCellFormat* other) override { return CopyFrom(CellFormatRecordOf(other)); }
    // The host's flag is the opposite of the stored one: 0 stores noWrap 1 and any other value
    // stores 0. get_WordWrap turns it back.
    HRESULT STDMETHODCALLTYPE put_WordWrap(LONG v) override { return Set(Field::noWrap, v_.noWrap, v == 0 ? 1 : 0); }
    HRESULT STDMETHODCALLTYPE put_FitText(LONG v) override { return Set(Field::fitText, v_.fitText, v); }
    HRESULT STDMETHODCALLTYPE put_PreferredWidth(LONG v) override {
        // A plain number with no unit beside it, unlike the row's preferred width.
        return Set(Field::preferredWidth, v_.preferredWidth, v);
    }
    HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder b) override { return Border(kCellTop, EncodeBrc(BorderOf(b))); }
    HRESULT STDMETHODCALLTYPE put_BorderLeft(TxioBorder b) override {
        return Border(kCellLeft, EncodeBrc(BorderOf(b)));
    }
    HRESULT STDMETHODCALLTYPE put_BorderBottom(TxioBorder b) override {
        return Border(kCellBottom, EncodeBrc(BorderOf(b)));
    }
    HRESULT STDMETHODCALLTYPE put_BorderRight(TxioBorder b) override {
        return Border(kCellRight, EncodeBrc(BorderOf(b)));
    }
    // A diagonal set to none is stored as no line at all ({automatic, 0}), so that no diagonal is written.
    HRESULT STDMETHODCALLTYPE put_BorderDiagonalDown(TxioBorder b) override {
        return Border(kCellDiagonalDown, Diagonal(b));
    }
    HRESULT STDMETHODCALLTYPE put_BorderDiagonalUp(TxioBorder b) override {
        return Border(kCellDiagonalUp, Diagonal(b));
    }
    HRESULT STDMETHODCALLTYPE put_Shading(TxioShading s) override {
        return Set(Field::shading, v_.shading, ShdFromShading(ShadingOf(s)));
    }
    HRESULT STDMETHODCALLTYPE put_TopPadding(LONG v) override { return Pad(kPadTop, v); }
    HRESULT STDMETHODCALLTYPE put_BottomPadding(LONG v) override { return Pad(kPadBottom, v); }
    HRESULT STDMETHODCALLTYPE put_LeftPadding(LONG v) override { return Pad(kPadLeft, v); }
    HRESULT STDMETHODCALLTYPE put_RightPadding(LONG v) override { return Pad(kPadRight, v); }
    HRESULT STDMETHODCALLTYPE put_Orientation(TxioTextOrientation v) override {
        const int32_t i = int32_t(v);
        // The range test guards the table index. Orientation 1 stores code 13 and 5 stores code 9;
        // values outside 0 to 5, such as -1 or 6, store 0 and still return S_OK with the field
        // marked.
        return Set(Field::orientation, v_.orientation, i >= 0 && i < 6 ? kOrientationCodes[i] : 0);
    }
    HRESULT STDMETHODCALLTYPE put_VerticalAlignment(TxioCellVerticalAlignment v) override {
        return Set(Field::verticalAlignment, v_.verticalAlignment, v);
    }
    HRESULT STDMETHODCALLTYPE put_VerticalMerge(TxioVerticalMergeType v) override {
        return Set(Field::verticalMerge, v_.verticalMerge, v);
    }
    HRESULT STDMETHODCALLTYPE put_HorizontalMerge(TxioHorizontalMergeType v) override {
        return Set(Field::horizontalMerge, v_.horizontalMerge, v);
    }
    HRESULT STDMETHODCALLTYPE put_Dxa(LONG v) override { return Set(Field::dxa, v_.dxa, v); }
    HRESULT STDMETHODCALLTYPE put_iCell(LONG v) override { return Set(Field::iCell, v_.iCell, v); }
    HRESULT STDMETHODCALLTYPE put_colSpan(LONG v) override { return Set(Field::colSpan, v_.colSpan, v); }
    HRESULT STDMETHODCALLTYPE get_TxioCellFormatRo(TxioCellFormatRo** prop) override {
        return View(prop, NewCellFormatRo);
    }
    HRESULT STDMETHODCALLTYPE put_SlashHeaderStyle(UINT style) override {
        // Styles count from 1 and the table from 0, hence style - 1 below. The test comes before
        // anything is changed, so a refused style leaves the cell's lines as they were.
        if (style < 1 || style > 8) return E_FAIL;
        const SlashPattern& pattern = kSlashPatterns[style - 1];
        Brc single;
        single.cv = kAutoColor;
        single.dptLineWidth = 4;
        single.brcType = 1;
        // A style replaces the whole list, including lines added by put_SlashHeaderStyle2. Style 2
        // leaves exactly two lines, 2500 to 15000 and 7500 to 15000, both drawn with the same
        // border.
        record_.diagonals.clear();
        for (uint32_t i = 0; i < pattern.count; ++i)
            record_.diagonals.push_back({pattern.lines[i][0], pattern.lines[i][1], single});
        return S_OK;
    }
    // The line as given, a type 0 border included.
    HRESULT STDMETHODCALLTYPE put_SlashHeaderStyle2(const TxioDiagonal* d) override {
        if (d == nullptr) return E_INVALIDARG;
        // Appends, so repeated calls build up a list and order counts. Adding 5000 to 12500 after
        // style 1 leaves the two lines of style 5, and get_SlashHeaderStyle then reports 5. Both
        // positions are cut to 16 bits.
        record_.diagonals.push_back({uint16_t(d->from), uint16_t(d->to), BrcOf(BorderOf(d->brc))});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_SlashHeaderCount(UINT* count) override {
        if (count == nullptr) return E_INVALIDARG;
        *count = UINT(record_.diagonals.size());
        return S_OK;
    }
    // Fills the caller's array of exactly as many lines as the cell has.
    HRESULT STDMETHODCALLTYPE get_SlashHeaderContent(UINT count, TxioDiagonal** lines) override {
        // The caller allocates the array and passes its address through lines; the method fills it
        // in place and does not replace the pointer. A count of 0 fails, so a cell without lines
        // gives E_FAIL here while get_SlashHeaderCount succeeds with 0.
        if (count == 0 || lines == nullptr || *lines == nullptr) return E_FAIL;
        if (count != record_.diagonals.size()) return E_FAIL;
        TxioDiagonal* out = *lines;
        for (UINT i = 0; i < count; ++i) {
            const DiagonalEntry& e = record_.diagonals[i];
            out[i].from = e.from;
            out[i].to = e.to;
            out[i].brc.borderType = TxioBorderType(e.brc.brcType);
            out[i].brc.crFore = e.brc.cv;
            out[i].brc.dptLineWidth = e.brc.dptLineWidth;
            // flags packs three values: the space in bits 0 to 4, the shadow in bit 5 and the
            // frame in bit 6. For example 0x24 gives space 4, shadow 1 and frame 0.
            out[i].brc.dptSpace = e.brc.flags & 31;
            out[i].brc.fShadow = (e.brc.flags >> 5) & 1;
            out[i].brc.fFrame = (e.brc.flags >> 6) & 1;
        }
        return S_OK;
    }

private:
    static Brc Diagonal(const TxioBorder& b) {
        Brc brc = EncodeBrc(BorderOf(b));
        // Tests the host's border type, not the encoded one. A zero second word is what
        // ReportBorder takes for a border never set, so a diagonal put as none reads back as
        // E_FAIL although the field is marked.
        if (b.borderType == 0) brc.setSecond(0);
        return brc;
    }
    HRESULT Border(int side, const Brc& brc) { return Set(Field::borders, v_.borders[side], brc, unsigned(side)); }
    HRESULT Pad(int side, LONG v) { return Set(Field::paddings, v_.paddings[side], Twips(v), unsigned(side)); }

    CellFormatValues& v_ = record_.values;
};

}  // namespace

// Entry n - 1 holds style n: the number of lines, then the from and to position of each.
// put_SlashHeaderStyle copies an entry and get_SlashHeaderStyle compares in order, so entries must
// differ from one another for a style to read back as itself. The bound 8 is also written out in
// both methods and has to change with the table.
const SlashPattern kSlashPatterns[8] = {
    {1, {{5000, 15000}}},
    {2, {{2500, 15000}, {7500, 15000}}},
    {2, {{5000, 17500}, {5000, 12500}}},
    {2, {{5000, 17500}, {5000, 15000}}},
    {2, {{5000, 15000}, {5000, 12500}}},
    {3, {{2500, 17500}, {2500, 15000}, {7500, 15000}}},
    {3, {{2500, 15000}, {7500, 15000}, {7500, 12500}}},
    {3, {{5000, 17500}, {5000, 15000}, {5000, 12500}}},
};

// Lets other code reach the record behind a host interface pointer. The result is null for a null
// or foreign format; otherwise it is borrowed from the format and must not be used after the
// format is released.
const RowFormatRecord* RowFormatRecordOf(TxioRowFormat* format) {
    return OwnRecord<RowFormatRecord>(format, kOwnRowFormat);
}
const CellFormatRecord* CellFormatRecordOf(TxioCellFormat* format) {
    return OwnRecord<CellFormatRecord>(format, kOwnCellFormat);
}
const TablePositionRecord* TablePositionRecordOf(TxioTablePosition* position) {
    return OwnRecord<TablePositionRecord>(position, kOwnTablePosition);
}

// The concrete classes are in the unnamed namespace, so code elsewhere creates them through these
// three functions and sees just their interfaces.
TxioRowFormat* NewRowFormat() { return new CTxioRowFormat; }
TxioCellFormat* NewCellFormat() { return new CTxioCellFormat; }
TxioTablePosition* NewTablePosition() { return new CTxioTablePosition; }

}  // namespace txio
