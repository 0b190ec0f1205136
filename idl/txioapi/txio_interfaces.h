// The document-side interfaces of TxioApiLib: their ids, the writer class and library ids, and the exported
// creation functions.
//
// Each interface is a struct of pure virtual methods in type-library order after those of its base, with no
// destructor and no data, so that its virtual table is exactly the COM table: a host written in C calls
// through the same slots with the object as the first argument. Property getters and setters are get_ and
// put_ methods. Every method returns an HRESULT unless its declaration says otherwise. Default arguments are
// the values that a caller omitting the optional parameter passes.
//
// The in-process server configuration (TXIO_INPROC_SERVER) has no protected ranges: no NewProtRange, no
// get_ProtRanges and no TxioProtRange or TxioProtRanges. Slots after those methods move up by one.
#ifndef TXIOAPI_TXIO_INTERFACES_H
#define TXIOAPI_TXIO_INTERFACES_H

#include "txioapi/win/types.h"
#include "txioapi/win/com.h"
#include "txioapi/win/storage.h"
#include "txioapi/txio_base.h"
#include "txioapi/txio_types.h"

// The type library {27B637F2-82D8-4689-AD70-E66091347682}, version 1.0, and its one creatable class.
TXIO_DEFINE_GUID(LIBID_TxioApiLib, 0x27B637F2, 0x82D8, 0x4689, 0xAD, 0x70, 0xE6, 0x60, 0x91, 0x34, 0x76, 0x82);
TXIO_DEFINE_GUID(CLSID_CTxioFileWriter, 0x3306E2B3, 0x2726, 0x4968, 0x8F, 0xA5, 0xDA, 0x38, 0x6B, 0xBF, 0x1F, 0x90);

// Interface ids.
TXIO_DEFINE_GUID(IID_TxioFactory, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFE);
TXIO_DEFINE_GUID(IID_TxioSpanFormat, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02);
TXIO_DEFINE_GUID(IID_TxioSpanFormatRo, 0x5C270A00, 0xE855, 0x42A3, 0x87, 0x42, 0x2E, 0x0A, 0x0F, 0x00, 0x65, 0x7F);
TXIO_DEFINE_GUID(IID_TxioParagraphFormat, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01);
TXIO_DEFINE_GUID(IID_TxioListFormatOverride, 0x18037A1B, 0x39F2, 0x4027, 0x9A, 0xD5, 0xDD, 0x23, 0xF3, 0x26, 0xDE,
                 0x47);
TXIO_DEFINE_GUID(IID_TxioList, 0xE8F0D606, 0x20E2, 0x4C09, 0x94, 0x96, 0x07, 0xC3, 0xA8, 0x51, 0x64, 0x79);
TXIO_DEFINE_GUID(IID_TxioLevel, 0x934F73DA, 0x7816, 0x4301, 0x90, 0x65, 0xD9, 0xC5, 0x4E, 0xE8, 0xD4, 0x20);
TXIO_DEFINE_GUID(IID_TxioParagraphFormatRo, 0x2C6393DF, 0xFB2F, 0x4BCD, 0xAE, 0x12, 0x42, 0xBB, 0x35, 0x24, 0x2C, 0x04);
TXIO_DEFINE_GUID(IID_TxioSectionFormat, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03);
TXIO_DEFINE_GUID(IID_TxioTablePosition, 0x0FAF605F, 0x493A, 0x4822, 0x90, 0x5F, 0xDA, 0xB4, 0x13, 0x1F, 0xDD, 0x1F);
TXIO_DEFINE_GUID(IID_TxioTablePositionRo, 0xA480A2E9, 0x8C93, 0x469C, 0xB6, 0xA7, 0x73, 0x54, 0x96, 0xFA, 0x85, 0x51);
TXIO_DEFINE_GUID(IID_TxioRowFormat, 0xEF6E13C9, 0xA061, 0x429D, 0xAE, 0x08, 0x3E, 0x69, 0x1E, 0x67, 0xDE, 0x38);
TXIO_DEFINE_GUID(IID_TxioRowFormatRo, 0x27D97D8D, 0x69A7, 0x485B, 0xBF, 0x1B, 0x62, 0x94, 0x1E, 0x9D, 0xA0, 0x36);
TXIO_DEFINE_GUID(IID_TxioCellFormat, 0xB91A5634, 0x56BB, 0x4536, 0x80, 0xF0, 0xAB, 0x70, 0x1C, 0xD8, 0x0D, 0xA2);
TXIO_DEFINE_GUID(IID_TxioCellFormatRo, 0xD01AC5AE, 0xEF33, 0x4A5D, 0xA0, 0x97, 0x41, 0x95, 0x16, 0x1D, 0x34, 0x20);
TXIO_DEFINE_GUID(IID_TxioFrameFormat, 0xAF841654, 0xDF84, 0x4D16, 0xA5, 0x3A, 0x12, 0x27, 0xE8, 0x86, 0xBB, 0xF9);
TXIO_DEFINE_GUID(IID_TxioSectionFormatRo, 0xBBDD32CE, 0xB367, 0x4465, 0xB2, 0x21, 0x48, 0xF0, 0x9F, 0xE0, 0x2D, 0x18);
TXIO_DEFINE_GUID(IID_TxioDocument, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00);
TXIO_DEFINE_GUID(IID_TxioFonts, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04);
TXIO_DEFINE_GUID(IID_TxioStyleSheet, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06);
TXIO_DEFINE_GUID(IID_TxioStyle, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05);
TXIO_DEFINE_GUID(IID_TxioLists, 0xD50387D8, 0x4468, 0x4116, 0xA3, 0x2F, 0x43, 0x1C, 0xB9, 0xFB, 0xA9, 0x1C);
TXIO_DEFINE_GUID(IID_TxioBookmark, 0xEA658BC3, 0x4DBD, 0x429B, 0x91, 0x0E, 0x16, 0xC7, 0xA7, 0x35, 0xF1, 0xAD);
#ifndef TXIO_INPROC_SERVER
TXIO_DEFINE_GUID(IID_TxioProtRange, 0xBAEC4DC9, 0xF69A, 0x4BEA, 0xAA, 0x8C, 0x0F, 0x1C, 0xBD, 0xF8, 0xD8, 0x4E);
#endif
TXIO_DEFINE_GUID(IID_TxioDocumentSettings, 0xC3BDB4AB, 0x81E8, 0x44D2, 0xAB, 0xB7, 0x09, 0x0F, 0x20, 0xB4, 0xD6, 0x83);
TXIO_DEFINE_GUID(IID_TxioDocumentSettingsRo, 0x04CE7887, 0x073A, 0x484E, 0xA9, 0x9E, 0xF6, 0x26, 0xA6, 0x7B, 0xE0,
                 0x17);
TXIO_DEFINE_GUID(IID_TxioPictureBullet, 0x13FE8D4B, 0x8D58, 0x49EE, 0x99, 0x76, 0x07, 0x73, 0x71, 0x5C, 0xEA, 0xDA);
TXIO_DEFINE_GUID(IID_TxioUsers, 0x9E7108C2, 0x9265, 0x45FD, 0x8E, 0xCC, 0xDF, 0x0D, 0x46, 0x92, 0xF4, 0x4C);
TXIO_DEFINE_GUID(IID_TxioUser, 0x06552533, 0x6DB0, 0x4DF0, 0x9F, 0xDE, 0x40, 0xBF, 0x12, 0x5A, 0x0F, 0x18);
TXIO_DEFINE_GUID(IID_TxioMetas, 0x64F0469F, 0xE41E, 0x41B1, 0x9A, 0xE9, 0x0A, 0xAC, 0x75, 0xEC, 0x3D, 0x6F);
TXIO_DEFINE_GUID(IID_TxioCustomMetas, 0xC4E1D15F, 0x872B, 0x4560, 0xB8, 0x26, 0xC3, 0xDF, 0xA9, 0xC6, 0x55, 0x8F);
TXIO_DEFINE_GUID(IID_TxioSubDocument, 0x95EE0B9A, 0x970C, 0x4599, 0xB2, 0x2B, 0x84, 0xCC, 0xF4, 0x73, 0xA6, 0x2A);
TXIO_DEFINE_GUID(IID_TxioSections, 0x26671EB9, 0x4107, 0x48AB, 0x8C, 0x68, 0xDE, 0x85, 0x71, 0x4F, 0xB0, 0x90);
TXIO_DEFINE_GUID(IID_TxioParagraphs, 0x8D4BE659, 0x1443, 0x4D64, 0x82, 0x44, 0x88, 0xF4, 0xDF, 0x83, 0xCD, 0x6C);
TXIO_DEFINE_GUID(IID_TxioSpans, 0xE5099749, 0xC1F4, 0x4E1F, 0xBE, 0xCF, 0xFD, 0x1D, 0x56, 0x1B, 0x68, 0x64);
TXIO_DEFINE_GUID(IID_TxioBookmarks, 0x2969CC06, 0x3ECB, 0x471D, 0xAA, 0x47, 0x2A, 0x28, 0x74, 0x72, 0x04, 0x48);
#ifndef TXIO_INPROC_SERVER
TXIO_DEFINE_GUID(IID_TxioProtRanges, 0x0EECF1FB, 0xDCE9, 0x488E, 0x81, 0x29, 0xE6, 0xA5, 0x5C, 0x05, 0x16, 0x9C);
#endif
TXIO_DEFINE_GUID(IID_TxioAnnotations, 0xC5078437, 0x8301, 0x4BB8, 0x8F, 0x4B, 0xA1, 0x9D, 0x91, 0x0E, 0x44, 0x9F);
TXIO_DEFINE_GUID(IID_TxioAnnotation, 0x8A4A61CA, 0xBDFD, 0x4B45, 0x96, 0x1B, 0x2D, 0x5E, 0x15, 0x89, 0xEC, 0x8B);
TXIO_DEFINE_GUID(IID_TxioFootnotes, 0x5A885E96, 0x9233, 0x4525, 0xA0, 0x03, 0xE7, 0x49, 0x45, 0x48, 0xB7, 0xBC);
TXIO_DEFINE_GUID(IID_TxioFootnote, 0x27771833, 0x4CA0, 0x4B64, 0x84, 0xE7, 0xFB, 0x70, 0xD2, 0xBF, 0x6F, 0xCD);
TXIO_DEFINE_GUID(IID_TxioEndnotes, 0xA7324A90, 0x177D, 0x46E3, 0xA6, 0x91, 0x4C, 0x89, 0xF5, 0x74, 0x37, 0xDF);
TXIO_DEFINE_GUID(IID_TxioEndnote, 0xD8045F88, 0x430C, 0x489B, 0x95, 0x86, 0x05, 0x94, 0x14, 0x95, 0x01, 0x14);
TXIO_DEFINE_GUID(IID_TxioFieldMarks, 0xEFEB210B, 0xB972, 0x4510, 0xB2, 0x3E, 0x74, 0x4C, 0x36, 0xE7, 0x56, 0x9A);
TXIO_DEFINE_GUID(IID_TxioFieldMark, 0x13A56AC2, 0x75D6, 0x4536, 0xA4, 0x7F, 0xD4, 0x45, 0xFE, 0xDB, 0xA2, 0xE0);
TXIO_DEFINE_GUID(IID_TxioDrawings, 0xBB0B6BD9, 0x6045, 0x43AD, 0xBA, 0xA0, 0xFF, 0x64, 0xB2, 0x08, 0x72, 0xD7);
TXIO_DEFINE_GUID(IID_TxioEmbShapes, 0x0FAAA06C, 0xF3E6, 0x4F26, 0xBE, 0x9B, 0x97, 0xA5, 0x48, 0x99, 0xC7, 0x94);
TXIO_DEFINE_GUID(IID_TxioTables, 0x29BF6B02, 0xAAA5, 0x4960, 0x9D, 0x72, 0xB4, 0xE7, 0x2F, 0x0E, 0xD2, 0xA5);
TXIO_DEFINE_GUID(IID_TxioTable, 0x8CE29260, 0x8590, 0x4539, 0x8D, 0xC2, 0x46, 0x75, 0xAF, 0x47, 0x44, 0x44);
TXIO_DEFINE_GUID(IID_TxioRow, 0x34FA13C9, 0x9B26, 0x4D0F, 0xAF, 0x5E, 0x0A, 0x36, 0xF3, 0x17, 0x29, 0x8F);
TXIO_DEFINE_GUID(IID_TxioFileWriter, 0xD0382388, 0xBF85, 0x4460, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x00);

#ifdef __cplusplus

// Drawing-side interfaces that document methods take or give.
struct DgioShape;
struct DgioBlip;
struct DgioBlipStore;

struct TxioFactory;
struct TxioSpanFormat;
struct TxioSpanFormatRo;
struct TxioParagraphFormat;
struct TxioListFormatOverride;
struct TxioList;
struct TxioLevel;
struct TxioParagraphFormatRo;
struct TxioSectionFormat;
struct TxioTablePosition;
struct TxioTablePositionRo;
struct TxioRowFormat;
struct TxioRowFormatRo;
struct TxioCellFormat;
struct TxioCellFormatRo;
struct TxioFrameFormat;
struct TxioSectionFormatRo;
struct TxioDocument;
struct TxioFonts;
struct TxioStyleSheet;
struct TxioStyle;
struct TxioLists;
struct TxioBookmark;
#ifndef TXIO_INPROC_SERVER
struct TxioProtRange;
#endif
struct TxioDocumentSettings;
struct TxioDocumentSettingsRo;
struct TxioPictureBullet;
struct TxioUsers;
struct TxioUser;
struct TxioMetas;
struct TxioCustomMetas;
struct TxioSubDocument;
struct TxioSections;
struct TxioParagraphs;
struct TxioSpans;
struct TxioBookmarks;
#ifndef TXIO_INPROC_SERVER
struct TxioProtRanges;
#endif
struct TxioAnnotations;
struct TxioAnnotation;
struct TxioFootnotes;
struct TxioFootnote;
struct TxioEndnotes;
struct TxioEndnote;
struct TxioFieldMarks;
struct TxioFieldMark;
struct TxioDrawings;
struct TxioEmbShapes;
struct TxioTables;
struct TxioTable;
struct TxioRow;
struct TxioFileWriter;

// Creates empty format objects; reached through get_Factory of any document object. Each getter makes a new object
// with one reference, which the caller releases, and answers E_INVALIDARG for a null pointer. A new paragraph
// format holds style index 0 (Normal). The factory itself is static: AddRef and Release do nothing.
struct TxioFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_SpanFormat(TxioSpanFormat** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParagraphFormat(TxioParagraphFormat** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SectionFormat(TxioSectionFormat** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TablePosition(TxioTablePosition** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowFormat(TxioRowFormat** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CellFormat(TxioCellFormat** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FrameFormat(TxioFrameFormat** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SectionFormatRo(TxioSectionFormatRo** prop) = 0;  // E_NOTIMPL
};

// Character properties to apply to a run (NewSpan, SetCurrentSpanFormat), a style or a list level. Every setter
// appends its modifiers: a property set twice is kept twice and the later value wins. A value is cut to the width
// of its field (one byte for the on/off properties and codes, 16 bits for sizes, lengths and indexes), with no
// range check. The modifiers of one format hold at most 255 bytes, what a run's saved form can carry: a setter that
// would pass that answers TXIO_E_LIMIT and adds nothing; every other put answers S_OK. The document copies the
// properties when the format is passed, so the format may be changed, reused or released afterwards. Clear removes
// every property. On/off properties (bold, italic, caps...) take 1 for on, 0 for off; 128 keeps the value of the
// style underneath and 129 gives its opposite.
struct TxioSpanFormat : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_StyleId(LONG prop) = 0;   // character style index (istd)
    virtual HRESULT STDMETHODCALLTYPE put_FontSize(LONG prop) = 0;  // half-points: 21 is 10.5 pt
    // COLORREF 0x00BBGGRR, 0xFF000000 automatic; Word's nearest of 16 colours is saved beside it for older readers.
    virtual HRESULT STDMETHODCALLTYPE put_Color(UINT prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Bold(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Italic(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Strike(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Outline(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Shadow(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SmallCaps(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Caps(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Vanish(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DoubleStrike(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Imprint(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Emboss(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Underline(TxioUnderline prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UnderlineColor(UINT prop) = 0;  // COLORREF 0x00BBGGRR, 0xFF000000 automatic
    // An index into Word's 16-colour palette, not a COLORREF: 0 automatic, 1 black, 2 blue, 3 turquoise, 4 bright
    // green, 5 pink, 6 red, 7 yellow, 8 white, 9 dark blue, 10 teal, 11 green, 12 violet, 13 dark red, 14 dark yellow,
    // 15 gray 50 %, 16 gray 25 %. The low byte is stored as it is.
    virtual HRESULT STDMETHODCALLTYPE put_Highlight(UINT prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Border(TxioBorder prop) = 0;  // a border around the characters
    // Twips added between characters; negative condenses.
    virtual HRESULT STDMETHODCALLTYPE put_CharaterSpace(LONG prop) = 0;
    // Half-points above the baseline; negative lowers.
    virtual HRESULT STDMETHODCALLTYPE put_SpanPosition(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CharaterScale(LONG prop) = 0;  // percent of the normal width: 100 is normal
    // On/off: the characters snap to the section's document grid (on unless set).
    virtual HRESULT STDMETHODCALLTYPE put_CharaterSnapToGrid(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TextAnimation(LONG prop) = 0;  // Word's text animation code, 0 none
    // Tracked revisions: RevisionMarkDelete marks the text as deleted, RevisionMark as inserted (any value but 0
    // is on). The author is an index into get_RevisionUsers; the date an OLE DATE, saved to the minute (a date
    // that cannot be broken down into calendar fields is saved as no date).
    virtual HRESULT STDMETHODCALLTYPE put_RevisionMarkDelete(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RevisionMarkDeleteAuthorId(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RevisionMarkDeleteDateTime(DATE prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RevisionMark(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RevisionMarkAuthorId(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RevisionMarkDateTime(DATE prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Fill(TxioShading prop) = 0;  // the shading behind the characters
    virtual HRESULT STDMETHODCALLTYPE put_AsciiFont(LONG prop) = 0;    // index in the font table (TxioFonts)
    virtual HRESULT STDMETHODCALLTYPE put_FarEastFont(LONG prop) = 0;  // index in the font table (TxioFonts)
    virtual HRESULT STDMETHODCALLTYPE put_OtherFont(LONG prop) = 0;    // index in the font table (TxioFonts)
    virtual HRESULT STDMETHODCALLTYPE put_SSScript(TxioSSSubscript prop) = 0;
    // Windows language id, e.g. 0x0409, saved in the older and the current form; not read back.
    virtual HRESULT STDMETHODCALLTYPE put_NonFarEastLanguageID(TxioLanguageID prop) = 0;
    // Windows language id, e.g. 0x0804, saved in the older and the current form; not read back.
    virtual HRESULT STDMETHODCALLTYPE put_FarEastLanguageID(TxioLanguageID prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Emphasize(TxioEmphasisMark prop) = 0;
    // Half-points: text of this size and larger is kerned.
    virtual HRESULT STDMETHODCALLTYPE put_Kerning(LONG prop) = 0;
    // A read-only copy of the properties as they are now; later puts do not show in it.
    virtual HRESULT STDMETHODCALLTYPE get_TxioSpanFormatRo(TxioSpanFormatRo** prop) = 0;
    // The bytes of the format's modifiers (0 to 255): the value itself, not an HRESULT.
    virtual LONG STDMETHODCALLTYPE get_Size() = 0;
    // Word's font hint, one byte: 1 shows the characters that both the ASCII and the East Asian font hold in the
    // East Asian font.
    virtual HRESULT STDMETHODCALLTYPE put_UseFarEastFont(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AsianLoyout(TxioAsianLayout prop) = 0;
    // A new format holding a copy of these properties, with one reference for the caller; E_FAIL for a null pointer.
    virtual HRESULT STDMETHODCALLTYPE get_Clone(TxioSpanFormat** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Symbol(TxioSymbol prop) = 0;  // the run is that symbol of that font
    // A 32-bit shortcut key, kept in the library's private modifier, which other readers skip.
    virtual HRESULT STDMETHODCALLTYPE put_ShortKey(UINT prop) = 0;
};

// Read-only character properties, in the units of TxioSpanFormat: a copy of the properties of a format, a run, a
// style (merged along its base styles where the getter says so) or a list level, taken when the view was made. A
// getter answers E_INVALIDARG for a null pointer and E_FAIL, leaving *prop as it was, for a property never set.
// The on/off properties read 0 or 1, with 128 and 129 resolved against the style underneath (or the value before
// them); RevisionMark and RevisionMarkDelete read 1 for any value but 0. Colours read the COLORREF, never the
// 16-colour index; a border set to none reads as txioBorderNone with the automatic colour; dates read the saved
// minute broken down (1899-12-30 00:00 for no date). Signed values (spacing, position, kerning) are
// sign-extended.
struct TxioSpanFormatRo : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_StyleId(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FontSize(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Color(UINT* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bold(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Italic(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Strike(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Outline(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Shadow(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SmallCaps(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Caps(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Vanish(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DoubleStrike(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Imprint(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Emboss(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Underline(TxioUnderline* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UnderlineColor(UINT* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Highlight(UINT* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Border(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharaterSpace(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SpanPosition(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharaterScale(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharaterSnapToGrid(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextAnimation(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RevisionMarkDelete(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RevisionMarkDeleteAuthorId(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RevisionMarkDeleteDateTime(TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RevisionMark(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RevisionMarkAuthorId(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RevisionMarkDateTime(TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Fill(TxioShading* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AsciiFont(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FarEastFont(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OtherFont(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SSScript(TxioSSSubscript* prop) = 0;
    // 1 for the run of a special character: a field mark, a note or comment reference, a picture, a shape anchor.
    virtual HRESULT STDMETHODCALLTYPE get_fSpecial(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Emphasize(TxioEmphasisMark* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Kerning(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Symbol(TxioSymbol* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UseFarEastFont(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AsianLoyout(TxioAsianLayout* prop) = 0;  // lFELayoutID reads 0
    virtual HRESULT STDMETHODCALLTYPE get_ShortKey(UINT* prop) = 0;                // not merged along styles
};

// Paragraph properties to apply to a paragraph (NewParagraph, SetCurrentParagraphFormat), a style or a list level,
// under the rules of TxioSpanFormat, except that the modifiers may hold 16290 bytes (a paragraph whose list is too
// long for a page is saved in the Data stream) before a setter answers TXIO_E_LIMIT. Lengths are in twips (1440 to
// the inch, 567 to the centimetre) and saved as 16-bit values unless a setter says otherwise. The properties begin
// with the paragraph's style index: a new format and Reset give style 0 (Normal), put_StyleId replaces it, and
// Clear removes it with everything else, so use Reset, not Clear, to empty a format for the next paragraph. A
// non-zero character-unit indent or spacing, or automatic spacing, takes the place of the twips value of the same
// property. On/off properties (keep, widow control, kinsoku...) take 1 for on and 0 for off, as the span format's.
struct TxioParagraphFormat : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual void STDMETHODCALLTYPE Clear() = 0;  // returns nothing
    // Paragraph style index (istd), 12 bits; appends nothing, and changes nothing on a cleared format (which has no
    // index: a paragraph built from it is in style 0). A paragraph whose style the style sheet lacks at Save is
    // saved in Normal.
    virtual HRESULT STDMETHODCALLTYPE put_StyleId(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FirstLineIndent(LONG prop) = 0;  // twips from the left indent; negative hangs
    virtual HRESULT STDMETHODCALLTYPE put_CharacterUnitFirstLineIndent(LONG prop) = 0;  // hundredths of a character
    virtual HRESULT STDMETHODCALLTYPE put_LeftIndent(LONG prop) = 0;                    // twips
    virtual HRESULT STDMETHODCALLTYPE put_CharacterUnitLeftIndent(LONG prop) = 0;       // hundredths of a character
    virtual HRESULT STDMETHODCALLTYPE put_RightIndent(LONG prop) = 0;                   // twips
    virtual HRESULT STDMETHODCALLTYPE put_CharacterUnitRightIndent(LONG prop) = 0;      // hundredths of a character
    // The paragraph's borders; Between is the line between paragraphs of the same borders.
    virtual HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderBottom(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderLeft(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderRight(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderBetween(TxioBorder prop) = 0;
    // Saved in the older and the current form, one byte.
    virtual HRESULT STDMETHODCALLTYPE put_ParagraphAlignment(TxioParagraphAlignment prop) = 0;
    // The vertical alignment of characters of different sizes on a line (font alignment); auto unless set.
    virtual HRESULT STDMETHODCALLTYPE put_TextAlignment(TextAlignment prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SpacingBefore(LONG prop) = 0;               // twips
    virtual HRESULT STDMETHODCALLTYPE put_CharacterUnitSpacingBefore(LONG prop) = 0;  // hundredths of a line
    virtual HRESULT STDMETHODCALLTYPE put_SpacingBeforeAuto(LONG prop) = 0;           // 1: automatic space before
    virtual HRESULT STDMETHODCALLTYPE put_SpacingAfter(LONG prop) = 0;                // twips
    virtual HRESULT STDMETHODCALLTYPE put_CharacterUnitSpacingAfter(LONG prop) = 0;   // hundredths of a line
    virtual HRESULT STDMETHODCALLTYPE put_SpacingAfterAuto(LONG prop) = 0;            // 1: automatic space after
    // 1: no space between paragraphs of one style; not read back.
    virtual HRESULT STDMETHODCALLTYPE put_SpacingContext(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LineSpacing(TxioLineSpacing prop) = 0;  // single spacing unless set
    // On/off, on unless set: the lines snap to the section's document grid.
    virtual HRESULT STDMETHODCALLTYPE put_SnapToGrid(LONG prop) = 0;
    // On/off: extra space between East Asian text and digits, and between East Asian and Latin text.
    virtual HRESULT STDMETHODCALLTYPE put_AddSpaceBetweenFarEastAndDigit(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AddSpaceBetweenFarEastAndAlpha(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WidowControl(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_KeepFollow(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_KeepLine(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageBreakBefore(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_OutLineLevel(LONG prop) = 0;  // 0-8 for levels 1-9, 9 for body text
    virtual HRESULT STDMETHODCALLTYPE put_NoLineNumber(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NoAutoHyphens(LONG prop) = 0;
    // East Asian line breaking, on/off: WordWrap (on unless set) lets Latin words break anywhere when off,
    // OverflowPunct (on unless set) lets punctuation hang past the margin, TopLinePunct compresses punctuation at
    // the start of a line, Kinsoku (on unless set) applies the rules on characters that may not begin or end a
    // line, AdjustRight adjusts the right indent to the document grid.
    virtual HRESULT STDMETHODCALLTYPE put_WordWrap(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_OverflowPunct(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TopLinePunct(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Kinsoku(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AdjustRight(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Fill(TxioShading prop) = 0;  // the paragraph's shading
    // Adds and removes tab stops at positions in twips. One call's change must fit 255 bytes: 2 + 2 * removals + 3 *
    // additions; E_INVALIDARG beyond, and for a null array with a count. The alignment and the leader are kept in
    // three bits each.
    virtual HRESULT STDMETHODCALLTYPE put_TabStops(const tagTxioTabStop* arrayTabStopPosToAdd, UINT cTabStopPosToAdd,
                                                   const LONG* arrayTabStopPosToDel = 0, UINT cTabStopPosToDel = 0) = 0;
    // The paragraph's list, by its override: the override's get_Index is saved, and its failure is answered;
    // E_INVALIDARG for null.
    virtual HRESULT STDMETHODCALLTYPE put_ListFormatOverride(TxioListFormatOverride* prop) = 0;
    // The override's 1-based index (its get_Index); 0 for none.
    virtual HRESULT STDMETHODCALLTYPE put_ListFormatOverrideId(LONG prop) = 0;
    // The list level, 0 (level 1) to 8; E_INVALIDARG, adding nothing, for a higher one.
    virtual HRESULT STDMETHODCALLTYPE put_ListLevel(UINT prop) = 0;
    // The paragraph as a frame (TxioFrameFormat builds the same properties for EnterFrame): the text wrapping
    // around it (one byte); what its position counts from (tagPositionCode); the position in twips from there, or
    // Word's special positions as TxioFrameFormat takes them; whether its anchor is locked (on/off); its width and
    // height; its horizontal distance from the text.
    virtual HRESULT STDMETHODCALLTYPE put_Around(enumWrapCode prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RelativePosition(tagPositionCode prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalPositions(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_VerticalPositions(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Locked(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FrameWith(LONG prop) = 0;  // frame width, twips
    // Twips in bits 0-14; bit 15 set: at least, clear: exact.
    virtual HRESULT STDMETHODCALLTYPE put_FrameHeight(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalFromText(LONG prop) = 0;  // twips
    // The drop cap and the number of lines it drops (0-31), each saved in its bits (the type's low three, the lines'
    // low five); E_FAIL for null.
    virtual HRESULT STDMETHODCALLTYPE put_DropCap(const tagDropCapSpecifier* prop) = 0;
    // Non-zero marks the paragraph as a diagonal separator (a slash-header text), in the library's private
    // modifier, which other readers skip; 0 adds nothing and answers S_FALSE. Not read back.
    virtual HRESULT STDMETHODCALLTYPE put_DiagonalSep(LONG prop) = 0;
    // Numbering revision mark: uid is a revision author index (get_RevisionUsers, 16 bits), time an OLE DATE saved
    // to the minute; E_FAIL for a time of 0.
    virtual HRESULT STDMETHODCALLTYPE put_NumRMData(LONG uid, DATE time) = 0;
    // A new format holding a copy of these properties, style index included, with one reference for the caller;
    // E_FAIL for a null pointer.
    virtual HRESULT STDMETHODCALLTYPE get_Clone(TxioParagraphFormat** prop) = 0;
    // A 32-bit shortcut key, kept in the library's private modifier, which other readers skip; not read back.
    virtual HRESULT STDMETHODCALLTYPE put_ShortKey(UINT prop) = 0;
};

// A list override (lfo) over one list, made by TxioLists::NewListFormatOverride. Paragraphs join the list through
// the override, by its 1-based index (TxioParagraphFormat::put_ListFormatOverride or put_ListFormatOverrideId) and
// a level (put_ListLevel). The list, level and override objects are views of the document's records: every object
// of one record sees the others' changes. Once Save (or the release of the writer and the document) has freed the
// records, every call that reaches one answers E_ACCESSDENIED (IsOverrided 0), while get_Index still answers.
struct TxioListFormatOverride : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_Index(LONG* prop) = 0;  // 1-based
    // The override's own copy of its list, made on the first call from the list as it is then, with no start
    // number set: the start numbers put on the copy's levels (TxioLevel::put_StartAt) are saved as this
    // override's restart values; the copy's other properties are not saved.
    virtual HRESULT STDMETHODCALLTYPE Override(TxioList** prop) = 0;
    virtual LONG STDMETHODCALLTYPE IsOverrided() = 0;  // 1 once Override made the copy: the value itself
    virtual HRESULT STDMETHODCALLTYPE get_OriginList(TxioList** prop) = 0;  // the list the override was made over
    // The copy that Override made; E_ACCESSDENIED before the first Override.
    virtual HRESULT STDMETHODCALLTYPE get_OverrideList(TxioList** prop) = 0;
};

// A list definition with its levels, counted from 0 (level 1) to 8, made by TxioLists::NewList. Only lists that an
// override refers to are saved: a list of one level as a simple list, any other with nine levels (the ones it
// lacks as defaults). Once its records are freed, E_ACCESSDENIED as for TxioListFormatOverride.
struct TxioList : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_ListId(LONG* prop) = 0;  // the list's index in TxioLists, also its id
    // Level from 0; E_FAIL at or past the list's level count.
    virtual HRESULT STDMETHODCALLTYPE get_Level(LONG Level, TxioLevel** prop) = 0;
    // Up to 255 UTF-16 units (TXIO_E_LIMIT beyond); null is an empty name.
    virtual HRESULT STDMETHODCALLTYPE put_Name(LPCWSTR prop) = 0;
    // A picture-bullet id per level ilvl 0-8 (E_FAIL outside), kept by this object only: not saved, and not seen
    // by other objects of the same list. get_PicBulletId answers E_FAIL when the level has none, and for null.
    virtual HRESULT STDMETHODCALLTYPE put_PicBulletId(LONG ilvl, LPCWSTR id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PicBulletId(LONG ilvl, BSTR* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* prop) = 0;  // E_NOTIMPL: the name is not read back
    // Keeps the first nLevels levels, 1 to the current count; E_ACCESSDENIED for any other count.
    virtual HRESULT STDMETHODCALLTYPE ShrinkLevels(LONG nLevels) = 0;
};

// One level of a list: its numbering and the properties of its paragraphs. A new level starts at 1, numbers in
// arabic, has no number text, a tab after the number and no linked style. Every call answers E_ACCESSDENIED once
// the records are freed (see TxioListFormatOverride) and E_INVALIDARG for a null out pointer; the other puts answer
// S_OK unless they say otherwise.
struct TxioLevel : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE put_StartAt(LONG prop) = 0;  // the level's first number
    // The first number of another level of this library; E_INVALIDARG for null or another implementation's level.
    virtual HRESULT STDMETHODCALLTYPE put_StartAs(TxioLevel* prop) = 0;
    // Paragraph style index (istd) of a style that exists, or 0xFFF for none; TXIO_E_LIMIT past the style sheet's
    // last slot, E_ACCESSDENIED for an empty slot.
    virtual HRESULT STDMETHODCALLTYPE put_LinkedStyle(LONG prop) = 0;
    // Non-zero: legal numbering (the numbers of all levels shown in arabic).
    virtual HRESULT STDMETHODCALLTYPE put_Legal(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NumberFormat(TxioNumberFormat prop) = 0;  // one byte
    // The number text: %1 to %9 stand for the numbers of levels 1 to 9 ("%1.%2."), %% for a percent sign (a % before
    // any other character gives that character, a final % is dropped). Nine placeholders are kept, the later ones
    // dropped; a bullet is its character (put_NumberFormat(txioNFBullet) with the text U+2022). Null is an empty
    // text; TXIO_E_LIMIT, the text unchanged, beyond 65535 units.
    virtual HRESULT STDMETHODCALLTYPE put_ListFormat(LPCWSTR prop) = 0;
    // Alignment of the number: left, centre or right (two bits).
    virtual HRESULT STDMETHODCALLTYPE put_Alignment(TxioParagraphAlignment prop) = 0;
    // Tab, space or nothing; E_INVALIDARG for any other value.
    virtual HRESULT STDMETHODCALLTYPE put_TrailingCharacter(TxioTrailingCharacterType prop) = 0;
    // Character properties of the number, copied; E_INVALIDARG for null, another implementation's format, or more
    // than 255 bytes of modifiers with the picture bullet's 10.
    virtual HRESULT STDMETHODCALLTYPE put_SpanFormat(TxioSpanFormat* prop) = 0;
    // Paragraph properties of the level's paragraphs (indents, tab stops), copied; the format's style index is not
    // kept, and LinkedStyle becomes none. E_INVALIDARG for null, another implementation's format, or more than 255
    // bytes of modifiers.
    virtual HRESULT STDMETHODCALLTYPE put_ParaFormat(TxioParagraphFormat* prop) = 0;
    // Non-zero sets Word's no-restart flag of the level; put_RestartAfterLevel gives the level after which it
    // restarts.
    virtual HRESULT STDMETHODCALLTYPE put_NoRestart(LONG prop) = 0;
    // 16 bits, saved as they are: the low byte is Word's restart limit (the level after which the numbering
    // restarts), the high byte Word's grfhic flags.
    virtual HRESULT STDMETHODCALLTYPE put_RestartAfterLevel(LONG prop) = 0;
    // A picture of this document that NewPictureBullet registered; E_INVALIDARG for null, another document's picture,
    // one never registered, or one whose bullet would pass the level's 255 bytes of character properties.
    virtual HRESULT STDMETHODCALLTYPE put_PictureBullet(DgioBlip* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StartAt(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LinkedStyle(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Legal(LONG* prop) = 0;  // 0 or 1
    virtual HRESULT STDMETHODCALLTYPE get_NumberFormat(TxioNumberFormat* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ListFormat(BSTR* prop) = 0;  // as put_ListFormat writes it; empty for none
    virtual HRESULT STDMETHODCALLTYPE get_Alignment(TxioParagraphAlignment* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TrailingCharacter(TxioTrailingCharacterType* prop) = 0;
    // Copies of the level's character and paragraph properties as they are now.
    virtual HRESULT STDMETHODCALLTYPE get_SpanFormatRo(TxioSpanFormatRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParaFormatRo(TxioParagraphFormatRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NoRestart(LONG* prop) = 0;          // 0 or 1
    virtual HRESULT STDMETHODCALLTYPE get_RestartAfterLevel(LONG* prop) = 0;  // sign-extended from 16 bits
    // A new handle on the level's picture bullet; E_FAIL when it has none.
    virtual HRESULT STDMETHODCALLTYPE get_PictureBullet(DgioBlip** prop) = 0;
};

// Read-only paragraph properties, in the units of TxioParagraphFormat: a copy of the properties of a paragraph run
// (TxioParagraphs), a style (merged along its base styles where the getter says so) or a list level, taken when
// the view was made. A getter answers E_INVALIDARG for a null pointer and E_FAIL, leaving *prop as it was, for a
// property never set. The on/off properties read 0 or 1, with 128 and 129 resolved against the style underneath
// (or the value before them). A twips indent reads E_FAIL where a non-zero character-unit indent hides it (the
// paragraph's own, or its style's when the paragraph gives none); a character-unit indent of 0 answers only where
// it overrides a non-zero one of the style and no twips indent is given. A twips spacing reads E_FAIL where
// automatic spacing or a non-zero spacing in lines hides it; a spacing in lines of 0 answers only where no twips
// spacing is given. A paragraph that names a list override and a level reads the level's left and first-line
// indents and tab stops, where the level gives them; when the override or the level does not exist, those three
// read E_FAIL.
struct TxioParagraphFormatRo : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_StyleId(LONG* prop) = 0;  // always answers: 0 unless set
    virtual HRESULT STDMETHODCALLTYPE get_FirstLineIndent(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharacterUnitFirstLineIndent(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LeftIndent(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharacterUnitLeftIndent(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RightIndent(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharacterUnitRightIndent(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderTop(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderBottom(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderLeft(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderRight(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderBetween(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParagraphAlignment(TxioParagraphAlignment* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextAlignment(TextAlignment* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SpacingBefore(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharacterUnitSpacingBefore(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SpacingBeforeAuto(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SpacingAfter(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharacterUnitSpacingAfter(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SpacingAfterAuto(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SpacingContext(LONG* prop) = 0;  // E_NOTIMPL: not read back
    virtual HRESULT STDMETHODCALLTYPE get_LineSpacing(TxioLineSpacing* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SnapToGrid(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AddSpaceBetweenFarEastAndDigit(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AddSpaceBetweenFarEastAndAlpha(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WidowControl(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_KeepFollow(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_KeepLine(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageBreakBefore(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OutLineLevel(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NoLineNumber(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NoAutoHyphens(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WordWrap(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OverflowPunct(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TopLinePunct(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Kinsoku(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AdjustRight(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Fill(TxioShading* prop) = 0;
    // The stops added and the positions removed by the paragraph's last tab change (or its level's), at most
    // txioMaxTabNum (65) of each: give arrays of that length. E_INVALIDARG for any null pointer.
    virtual HRESULT STDMETHODCALLTYPE get_TabStops(tagTxioTabStop* arrayTabStopPosToAdd, UINT* cTabStopPosToAdd,
                                                   LONG* arrayTabStopPosToDel, UINT* cTabStopPosToDel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ListFormatOverrideId(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ListLevel(UINT* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Around(enumWrapCode* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RelativePosition(tagPositionCode* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontalPositions(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VerticalPositions(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FrameWith(LONG* prop) = 0;
    // Twips without the at-least flag (bit 15), sign-extended from 15 bits.
    virtual HRESULT STDMETHODCALLTYPE get_FrameHeight(LONG* prop) = 0;
    // 1: the frame may not overlap another frame; no setter of this library gives it.
    virtual HRESULT STDMETHODCALLTYPE get_AbsNoOverlap(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontalFromText(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VerticalFromText(LONG* prop) = 0;  // TxioFrameFormat's, twips
    // Word's text flow of the frame; no setter of this library gives it.
    virtual HRESULT STDMETHODCALLTYPE get_TextFlow(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Locked(LONG* prop) = 0;
    // The drop cap type and lines of put_DropCap as saved: the type 0-7 and the lines 0-31 (the low three and five
    // bits of the values put).
    virtual HRESULT STDMETHODCALLTYPE get_DropCap(tagDropCapSpecifier* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_InTable(LONG* prop) = 0;      // 1 for a paragraph in a table
    virtual HRESULT STDMETHODCALLTYPE get_ListRestart(LONG* prop) = 0;  // E_FAIL: no property carries it
    // The numbering revision of put_NumRMData: NumRMMark answers 1 when the paragraph has one, else 0 (never
    // E_FAIL); NumRMIns is its mark, NumRMfNumRM, NumRMAuthorId and NumRMDate its saved fields.
    virtual HRESULT STDMETHODCALLTYPE get_NumRMMark(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NumRMIns(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NumRMfNumRM(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NumRMAuthorId(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NumRMDate(TxioDate* prop) = 0;
    // E_FAIL: the shortcut key and the diagonal separator are not read back.
    virtual HRESULT STDMETHODCALLTYPE get_ShortKey(UINT* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DiagonalSep(LONG* prop) = 0;
};

// Section properties for NewSection and SetCurrentSectionFormat, under the rules of TxioSpanFormat. Lengths are in
// twips (1440 to the inch): US Letter is 12240 x 15840, A4 11906 x 16838. A section given no page size or margins
// takes the format's defaults (US Letter; 1-inch top and bottom, 1.25-inch left and right margins); give the page
// width and height to match the orientation. Lengths are saved as 16-bit values, flags and codes as one byte,
// unless a setter says otherwise. The modifiers of one format hold at most 32767 bytes (TXIO_E_LIMIT beyond). The
// properties that the Word format has no field for (put_OddAndEvenPagesHeaderFooter, put_ManuScript,
// put_fLtoRTtoB0E90WTextFlow, the separator line) are kept in a private modifier that other readers skip.
struct TxioSectionFormat : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EvenlySpaced(LONG prop) = 0;  // 1: columns of equal width
    virtual HRESULT STDMETHODCALLTYPE put_Columns(LONG prop) = 0;       // number of columns, saved less one
    virtual HRESULT STDMETHODCALLTYPE put_ColumnsWidth(LONG prop) = 0;  // E_NOTIMPL: give each put_ColumnWidth
    // icol from 0 (a byte; the read-only view keeps columns 0-89); width and space after the column in twips.
    virtual HRESULT STDMETHODCALLTYPE put_ColumnWidth(LONG icol, LONG width) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ColumnSpaceAfter(LONG icol, LONG space) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LineBetween(LONG prop) = 0;     // 1: a line between columns
    virtual HRESULT STDMETHODCALLTYPE put_PageWidth(LONG prop) = 0;       // twips
    virtual HRESULT STDMETHODCALLTYPE put_PageHeight(LONG prop) = 0;      // twips
    virtual HRESULT STDMETHODCALLTYPE put_LeftMargin(LONG prop) = 0;      // twips
    virtual HRESULT STDMETHODCALLTYPE put_RightMargin(LONG prop) = 0;     // twips
    virtual HRESULT STDMETHODCALLTYPE put_TopMargin(LONG prop) = 0;       // twips
    virtual HRESULT STDMETHODCALLTYPE put_BottomMargin(LONG prop) = 0;    // twips
    virtual HRESULT STDMETHODCALLTYPE put_HeaderDistance(LONG prop) = 0;  // twips from the page's top edge
    virtual HRESULT STDMETHODCALLTYPE put_FooterDistance(LONG prop) = 0;  // twips from the page's bottom edge
    virtual HRESULT STDMETHODCALLTYPE put_Gutter(LONG prop) = 0;          // twips
    // txioGutterPosLeft: the gutter at the left edge of the page (saved as Word's right-to-left gutter flag off).
    // The gutter at the top is a setting of the whole document (TxioDocumentSettings::put_GutterPos), which a section
    // cannot hold: E_INVALIDARG, with nothing saved, for txioGutterPosTop and any other value.
    virtual HRESULT STDMETHODCALLTYPE put_GutterPos(TxioGutterStyle prop) = 0;
    // 1: the section's first page has its own header and footer (txioFirstHeader, txioFirstFooter).
    virtual HRESULT STDMETHODCALLTYPE put_DifferentFirstPageHeaderFooter(LONG prop) = 0;
    // Private, one byte, not read back: readers take odd and even headers from
    // TxioDocumentSettings::put_OddAndEvenPagesHeaderFooter.
    virtual HRESULT STDMETHODCALLTYPE put_OddAndEvenPagesHeaderFooter(LONG prop) = 0;
    // The document grid: none (the default), lines and characters, lines only, or characters snapped to it; 16 bits.
    virtual HRESULT STDMETHODCALLTYPE put_LayoutMode(TxioLayoutMode prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LinePitch(LONG prop) = 0;  // twips between lines of the document grid
    // Word's character pitch of the document grid, 32 bits as given.
    virtual HRESULT STDMETHODCALLTYPE put_CharSpace(LONG prop) = 0;
    // The direction of the section's text, saved as the number given (16 bits): Word numbers a section's text flows
    // as TxioTextOrientation does (a cell's orientation, TxioCellFormat::put_Orientation, is saved in the other
    // numbering of Word's cells). LibreOffice lays pages out horizontally or top to bottom only: it shows the
    // vertical East Asian, upward and downward flows top to bottom and the other two horizontal.
    virtual HRESULT STDMETHODCALLTYPE put_TextOrientation(TxioTextOrientation prop) = 0;
    // First page number (16 bits), with put_PageNumberRestart(1); the section's pages are numbered in
    // put_PageNumberFormat (one byte), with the number of the chapter heading of level put_HeadingLevelForChapter
    // before it, joined by put_ChapterPageSeparator.
    virtual HRESULT STDMETHODCALLTYPE put_PageNumberStart(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ChapterPageSeparator(TxioSeparatorType prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HeadingLevelForChapter(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageNumberFormat(TxioNumberFormat prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageNumberRestart(LONG prop) = 0;
    // Notes: the first number (16 bits), where footnotes go, when numbering restarts (one byte), and the number
    // style (16 bits; the read-only view reads its low byte).
    virtual HRESULT STDMETHODCALLTYPE put_FootNoteNumberStart(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FootNoteLocation(TxioFootnoteLocation prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FootNoteNumberingRule(txioNumberingRule prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FootNoteNumberStyle(TxioNoteNumberStyle prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EndNoteNumberStart(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EndNoteNumberingRule(txioNumberingRule prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EndNoteNumberStyle(TxioNoteNumberStyle prop) = 0;
    // The printer's paper source of the first and of the other pages, 16 bits.
    virtual HRESULT STDMETHODCALLTYPE put_FirstPageTray(TxioPaperTray prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_OtherPagesTray(TxioPaperTray prop) = 0;
    // Where the section starts: on the same page, a new column, a new (the default), an even or an odd page.
    virtual HRESULT STDMETHODCALLTYPE put_Break(TxioSectionBreakCode prop) = 0;
    // The orientation does not turn the page: give the page width and height to match it.
    virtual HRESULT STDMETHODCALLTYPE put_PageOrientation(TxioOrientation prop) = 0;
    // The manuscript (grid paper) settings, the 19 bytes of the record as given; private.
    virtual HRESULT STDMETHODCALLTYPE put_ManuScript(TxioOperandManuscript prop) = 0;
    // The page borders.
    virtual HRESULT STDMETHODCALLTYPE put_PageLeftBorderEX(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageRightBorderEX(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageTopBorderEX(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageBottomBorderEX(TxioBorder prop) = 0;
    // Word's page border options, 16 bits as given; the read-only view reads their low byte.
    virtual HRESULT STDMETHODCALLTYPE put_PageBorderProp(TxiotagSpgbProp prop) = 0;
    // Non-zero saves the private text flow 9 (top to bottom, East Asian characters turned); 0 saves nothing.
    virtual HRESULT STDMETHODCALLTYPE put_fLtoRTtoB0E90WTextFlow(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DxaColumns(LONG prop) = 0;  // twips between columns
    // The line between columns, private: width and height one byte each (a negative value saves 0), the position
    // top, bottom or centre (any other value), the colour a COLORREF 0x00BBGGRR.
    virtual HRESULT STDMETHODCALLTYPE put_SeparateLineWidth(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SeparateLineHeight(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SeparateLinePosition(TxioSeparatorLinePosition prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SeparateLineColor(UINT prop) = 0;
};

// The floating position of a table, for StartTable, which copies its values: later changes of the object do not
// reach the table. Unlike the list-based formats it keeps one value per property (the later put wins), and every
// put answers S_OK. Lengths are twips, saved as 16-bit values. Clear sets every value back to its default
// (CanOverlap 1, everything else 0); the read-only view still answers S_OK, with the default, for what was put
// before.
struct TxioTablePosition : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    // Distance between the table and the text around it, twips; 0 (the default) saves nothing.
    virtual HRESULT STDMETHODCALLTYPE put_DistanceLeft(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DistanceRight(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DistanceTop(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DistanceBottom(LONG prop) = 0;
    // 1 (the default): the table may overlap other floating tables; 0 saves that it may not. Cut to a byte.
    virtual HRESULT STDMETHODCALLTYPE put_CanOverlap(LONG prop) = 0;
    // What the positions count from: column (the default) or margin or page across, margin (the default) or page
    // or paragraph down. Saved in two bits each.
    virtual HRESULT STDMETHODCALLTYPE put_RelativeHorizontalPosition(enumTxioRelativeHorizontalPosition prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RelativeVerticalPosition(enumTxioRelativeVerticalPosition prop) = 0;
    // Twips from the reference, or one of Word's special positions: -4 centre, -8 right, -12 inside, -16 outside.
    // Any other value, a negative one too, is a position in twips; 0 (the default) saves nothing.
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalPosition(LONG prop) = 0;
    // Twips from the reference, or -4 top, -8 centre, -12 bottom, -16 inside, -20 outside; as put_HorizontalPosition.
    virtual HRESULT STDMETHODCALLTYPE put_VerticalPosition(LONG prop) = 0;
    // A view of this object's values that follows its later puts; it holds a reference on this object.
    virtual HRESULT STDMETHODCALLTYPE get_TxioTablePositionRo(TxioTablePositionRo** prop) = 0;
};

// Read-only table position, in the units of TxioTablePosition: the values put into a position object, or those a
// table read back from a story saved with its first row (TxioTables). A getter answers E_INVALIDARG for a null
// pointer and E_FAIL for a value never put (or not saved: a zero distance or position, an allowed overlap). The
// positions answer the value given last, a special one or twips.
struct TxioTablePositionRo : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;  // E_NOTIMPL
    virtual HRESULT STDMETHODCALLTYPE get_DistanceLeft(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DistanceRight(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DistanceTop(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DistanceBottom(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanOverlap(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RelativeHorizontalPosition(enumTxioRelativeHorizontalPosition* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RelativeVerticalPosition(enumTxioRelativeVerticalPosition* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontalPosition(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VerticalPosition(LONG* prop) = 0;
};

// Table row properties, for NewRow, which copies the values at the call; a row given no format takes the last one
// given at its table level. One value per property, the later put wins, and every put answers S_OK unless it says
// otherwise. Lengths are twips (spacing, indents, paddings, height) and are saved as 16-bit values; the preferred
// width is in the unit of put_PreferredType: twips, or fiftieths of a percent of the 6-inch line (8640 twips: 5000
// is the whole line) for txioPreferredWidthPercent. put_PreferredCellWidthType gives the unit of the cells'
// preferred widths. Clear sets every value back to its default; the read-only view still answers S_OK, with the
// default, for what was put before.
struct TxioRowFormat : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    // Copies every value of another row format of this library; E_INVALIDARG for null, this object itself, or an
    // object of another implementation.
    virtual HRESULT STDMETHODCALLTYPE Clone(TxioRowFormat* other) = 0;
    // The table's preferred width, also the width that percent cell widths share. A width put before any type is
    // twips; a type put afterwards changes the unit of the width already given.
    virtual HRESULT STDMETHODCALLTYPE put_PreferredWidth(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PreferredType(TxioPreferredWidthType prop) = 0;
    // The row between the margins: left (the default), centre or right.
    virtual HRESULT STDMETHODCALLTYPE put_Alignment(TxioRowAlignment prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Spacing(LONG prop) = 0;  // twips between the cells
    // Twips from the margin to the left edge of the first cell; put_TableIndent sets the same value.
    virtual HRESULT STDMETHODCALLTYPE put_LeftIndent(LONG prop) = 0;
    // The paddings of the cells that give none of their own, twips. A side never given is saved as Word's default,
    // 108 left and right and 0 above and below, which every reader then shows. In a row of percent cell widths
    // the left padding of the first cell and the right padding of the last (their own, or the row's, as given: a
    // side never given adds nothing) add to the width the cells share.
    virtual HRESULT STDMETHODCALLTYPE put_TopPadding(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BottomPadding(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LeftPadding(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RightPadding(LONG prop) = 0;
    // The outer borders, and the inside lines between rows (Horizontal) and between cells (Vertical). A border of
    // type txioBorderNone saves no line.
    virtual HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderLeft(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderBottom(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderRight(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderHorizontal(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderVertical(TxioBorder prop) = 0;
    // E_NOTIMPL: a row has no diagonal borders; give them to its cells.
    virtual HRESULT STDMETHODCALLTYPE put_BorderDiagonalDown(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderDiagonalUp(TxioBorder prop) = 0;
    // The row's shading, which every cell given no shading of its own takes; automatic (the default) saves nothing.
    virtual HRESULT STDMETHODCALLTYPE put_Shading(TxioShading prop) = 0;
    // Non-zero: fixed column widths, the cells' own; 0: the columns are resized to fit their contents. Saved as Word's
    // autofit flag, off or on; a row never given a layout saves none, which readers take as fixed widths.
    virtual HRESULT STDMETHODCALLTYPE put_FixedLayout(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CantSplit(LONG prop) = 0;  // bit 0 set: the row is not split over pages
    // Bit 0 set: the row repeats at the top of each page (give it to the table's first rows).
    virtual HRESULT STDMETHODCALLTYPE put_Header(LONG prop) = 0;
    // txioPreferredWidthPercent: the cells' preferred widths are shares of the table width; any other value (the
    // default): they are twips. It shapes the saved cell widths and is not saved itself.
    virtual HRESULT STDMETHODCALLTYPE put_PreferredCellWidthType(TxioPreferredWidthType prop) = 0;
    // The row height in twips, at least (txioFrameAtLeast) or exact (txioFrameExact); a height put before any rule
    // is an at-least height. No rule (the default): the height fits the text and nothing is saved.
    virtual HRESULT STDMETHODCALLTYPE put_HeightRule(TxioFrameSizeRule prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Height(LONG prop) = 0;
    // A view of this object's values that follows its later puts; it holds a reference on this object.
    virtual HRESULT STDMETHODCALLTYPE get_TxioRowFormatRo(TxioRowFormatRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TableIndent(LONG prop) = 0;  // the same value as put_LeftIndent
};

// Read-only table row properties, in the units of TxioRowFormat: the values put into a row format, or those of a
// row read back from its saved properties (TxioTable). A getter answers E_INVALIDARG for a null pointer and E_FAIL
// for a value never put (or not saved; PreferredCellWidthType never is). PreferredWidth and PreferredType answer
// together, as do Height and HeightRule. Spacing and the indents read 0, a padding its default (108 left and
// right, 0 above and below), when the value was saved in a unit other than twips. A border set to none reads as
// txioBorderNone with the automatic colour from a row format, and E_FAIL, as no border, from a row read back.
struct TxioRowFormatRo : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_PreferredWidth(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PreferredType(TxioPreferredWidthType* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Alignment(TxioRowAlignment* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Spacing(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LeftIndent(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TopPadding(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BottomPadding(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LeftPadding(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RightPadding(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderTop(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderLeft(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderBottom(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderRight(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderHorizontal(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderVertical(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderDiagonalDown(TxioBorder* prop) = 0;  // E_NOTIMPL
    virtual HRESULT STDMETHODCALLTYPE get_BorderDiagonalUp(TxioBorder* prop) = 0;    // E_NOTIMPL
    virtual HRESULT STDMETHODCALLTYPE get_Shading(TxioShading* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FixedLayout(LONG* prop) = 0;  // 1 fixed, 0 resized to fit the contents
    virtual HRESULT STDMETHODCALLTYPE get_CantSplit(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Header(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PreferredCellWidthType(TxioPreferredWidthType* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HeightRule(TxioFrameSizeRule* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TableIndent(LONG* prop) = 0;  // the same value as get_LeftIndent
};

// Table cell properties, for NewCell, which copies the values at the call (not the slash-header lines: see
// put_SlashHeaderStyle). One value per property, the later put wins, and every put answers S_OK unless it says
// otherwise. Paddings are in twips; the preferred width (360 twips unless put) is the cell's width in twips, or,
// when its row's put_PreferredCellWidthType is txioPreferredWidthPercent, its share of the table width in
// proportion to the row's other cells. Lengths are saved as 16-bit values. A merge is built cell by cell: the first
// cell across gets put_HorizontalMerge(txioTcHoriFirstMerge) and each cell it covers txioTcHoriMerged; down a
// column the top cell gets put_VerticalMerge(txioTcVertFirstMerge) and the cells below it txioTcVertMerged. Every
// covered cell is still a NewCell with its own paragraph. Clear sets every value back to its default and removes
// the slash-header lines; the read-only view still answers S_OK, with the default, for a padding put before.
struct TxioCellFormat : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    // Copies every value and line of another cell format of this library; E_INVALIDARG for null, this object
    // itself, or an object of another implementation.
    virtual HRESULT STDMETHODCALLTYPE Clone(TxioCellFormat* other) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WordWrap(LONG prop) = 0;  // 0: the text does not wrap; the default wraps
    virtual HRESULT STDMETHODCALLTYPE put_FitText(LONG prop) = 0;   // bit 0 set: the text is fitted to the width
    // The cell's width. A cell given none is 360 twips wide, a quarter of an inch (LibreOffice shows a column a
    // few letters wide): give every cell its width.
    virtual HRESULT STDMETHODCALLTYPE put_PreferredWidth(LONG prop) = 0;
    // The cell's own borders; a border of type txioBorderNone saves no line. The file keeps the exact colour of
    // the four sides for the first 63 cells of a row, and Word's nearest of 16 colours for every cell.
    virtual HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderLeft(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderBottom(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderRight(TxioBorder prop) = 0;
    // The diagonals from the top left corner down and from the bottom left corner up; none saves nothing.
    virtual HRESULT STDMETHODCALLTYPE put_BorderDiagonalDown(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderDiagonalUp(TxioBorder prop) = 0;
    // The cell's shading; a cell never given one takes its row's.
    virtual HRESULT STDMETHODCALLTYPE put_Shading(TxioShading prop) = 0;
    // Twips; a side not put takes the row's padding.
    virtual HRESULT STDMETHODCALLTYPE put_TopPadding(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BottomPadding(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LeftPadding(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RightPadding(LONG prop) = 0;
    // The direction of the cell's text, 0-5 of TxioTextOrientation; any other value is horizontal.
    virtual HRESULT STDMETHODCALLTYPE put_Orientation(TxioTextOrientation prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_VerticalAlignment(TxioCellVerticalAlignment prop) = 0;  // top by default
    virtual HRESULT STDMETHODCALLTYPE put_VerticalMerge(TxioVerticalMergeType prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalMerge(TxioHorizontalMergeType prop) = 0;
    // Dxa, iCell and colSpan (1 unless put) record a value that the read-only format gives back; they merge nothing
    // and size nothing.
    virtual HRESULT STDMETHODCALLTYPE put_Dxa(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_iCell(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_colSpan(LONG prop) = 0;
    // A view of this object's values that follows its later puts; it holds a reference on this object.
    virtual HRESULT STDMETHODCALLTYPE get_TxioCellFormatRo(TxioCellFormatRo** prop) = 0;
    // The slash-header lines of the format: style 1-8 replaces them with one of eight patterns of one to three
    // single lines (half a point wide, automatic colour); E_FAIL, with the lines unchanged, for any other style.
    // NewCell saves the lines of its pDiagonal array, not these: read them with get_SlashHeaderContent and pass
    // them to NewCell.
    virtual HRESULT STDMETHODCALLTYPE put_SlashHeaderStyle(UINT style) = 0;
    // Adds one line as given, a type txioBorderNone included; E_INVALIDARG for null.
    virtual HRESULT STDMETHODCALLTYPE put_SlashHeaderStyle2(const TxioDiagonal* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SlashHeaderCount(UINT* prop) = 0;  // the number of lines
    // Fills the array *ppDiagonal of count entries, count being exactly the number of lines; E_FAIL for a count of 0
    // or of another number, or a null ppDiagonal or *ppDiagonal.
    virtual HRESULT STDMETHODCALLTYPE get_SlashHeaderContent(UINT count, TxioDiagonal** ppDiagonal) = 0;
};

// Read-only table cell properties, in the units of TxioCellFormat: the values put into a cell format, or those of
// a cell read back from its row's saved properties (TxioRow), whose PreferredWidth is its width in twips between
// the row's cell boundaries and whose Dxa is its left boundary (iCell reads 0 and colSpan 1). A getter answers
// E_INVALIDARG for a null pointer and S_OK with the value, the default for one never put, except: a padding never
// put, a border never put and a diagonal set to none answer E_FAIL. An outer border set to none reads as
// txioBorderNone with the automatic colour; the shading of a cell given none (or, read back, saved with none)
// reads as txiopatNil with automatic colours.
struct TxioCellFormatRo : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;  // does nothing: S_OK
    virtual HRESULT STDMETHODCALLTYPE get_WordWrap(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FitText(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PreferredWidth(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderTop(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderLeft(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderBottom(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderRight(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderDiagonalDown(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderDiagonalUp(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Shading(TxioShading* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TopPadding(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BottomPadding(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LeftPadding(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RightPadding(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Orientation(TxioTextOrientation* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VerticalAlignment(TxioCellVerticalAlignment* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VerticalMerge(TxioVerticalMergeType* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontalMerge(TxioHorizontalMergeType* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Dxa(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_iCell(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_colSpan(LONG* prop) = 0;
    // The pattern 1-8 whose line positions the cell's lines have, in order; E_FAIL, with 0, when none has.
    virtual HRESULT STDMETHODCALLTYPE get_SlashHeaderStyle(UINT* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SlashHeaderCount(UINT* prop) = 0;
    // Line index from 0; E_FAIL past the last.
    virtual HRESULT STDMETHODCALLTYPE get_SlashHeaderStyle2(UINT index, TxioDiagonal* prop) = 0;
};

// Frame properties, for EnterFrame: a positioned frame around the paragraphs built until LeaveFrame, under the rules
// of TxioSpanFormat, except that the modifiers may hold 16290 bytes before a setter answers TXIO_E_LIMIT. EnterFrame
// copies them, and every paragraph started until LeaveFrame carries them. Lengths are in twips, saved as 16-bit
// values.
struct TxioFrameFormat : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Width(LONG prop) = 0;  // twips
    // Twips, up to 32767; at least (the default) or exact.
    virtual HRESULT STDMETHODCALLTYPE put_Height(LONG height, TxioFrameSizeRule rule = txioFrameAtLeast) = 0;
    // Twips from the reference, or -4 centre, -8 right, -12 inside, -16 outside; another negative value gives 0.
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalPosition(LONG prop) = 0;
    // Twips from the reference, or -4 top, -8 centre, -12 bottom, -16 inside, -20 outside; another negative value gives
    // 0.
    virtual HRESULT STDMETHODCALLTYPE put_VerticalPosition(LONG prop) = 0;
    // What the positions count from; two bits each.
    virtual HRESULT STDMETHODCALLTYPE put_RelativePosition(enumTxioRelativeHorizontalPosition horizontal,
                                                           enumTxioRelativeVerticalPosition vertical) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HorizontalDistanceFromText(LONG prop) = 0;  // twips
    virtual HRESULT STDMETHODCALLTYPE put_VerticalDistanceFromText(LONG prop) = 0;    // twips
    // Non-zero: text wraps around the frame; 0: no text beside it.
    virtual HRESULT STDMETHODCALLTYPE put_TextWrap(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LockAnchor(LONG prop) = 0;  // on/off: the frame's anchor is locked
    virtual HRESULT STDMETHODCALLTYPE put_Shading(TxioShading prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderTop(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderLeft(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderBottom(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderRight(TxioBorder prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderBetween(TxioBorder prop) = 0;
};

// Read-only section properties, in the units of TxioSectionFormat: a copy of a section's properties from
// TxioSections::get_data (TxioFactory offers none). A getter answers E_INVALIDARG for a null pointer and E_FAIL,
// leaving *prop as it was, for a property the section was not given. Lengths and page numbers are read as saved
// (16 bits); the page borders read a border set to none as txioBorderNone with the automatic colour.
struct TxioSectionFormatRo : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_EvenlySpaced(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Columns(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnsWidth(LONG* prop) = 0;  // E_FAIL: no property carries it
    // icol 0-89 (E_INVALIDARG outside).
    virtual HRESULT STDMETHODCALLTYPE get_ColumnWidth(LONG icol, LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ColumnSpaceAfter(LONG icol, LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LineBetween(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageWidth(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageHeight(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LeftMargin(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RightMargin(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TopMargin(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BottomMargin(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HeaderDistance(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FooterDistance(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Gutter(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GutterPos(TxioGutterStyle* prop) = 0;  // txioGutterPosLeft once put
    virtual HRESULT STDMETHODCALLTYPE get_DifferentFirstPageHeaderFooter(LONG* prop) = 0;
    // The document's setting (TxioDocumentSettings::put_OddAndEvenPagesHeaderFooter) as it is at the call, 0 or 1;
    // never E_FAIL.
    virtual HRESULT STDMETHODCALLTYPE get_OddAndEvenPagesHeaderFooter(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LayoutMode(TxioLayoutMode* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LinePitch(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharSpace(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextOrientation(TxioTextOrientation* prop) = 0;  // the value put, 16 bits
    virtual HRESULT STDMETHODCALLTYPE get_PageNumberStart(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ChapterPageSeparator(TxioSeparatorType* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HeadingLevelForChapter(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageNumberFormat(TxioNumberFormat* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageNumberRestart(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FootNoteNumberStart(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FootNoteLocation(TxioFootnoteLocation* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FootNoteNumberingRule(txioNumberingRule* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FootNoteNumberStyle(TxioNoteNumberStyle* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndNoteNumberStart(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndNoteNumberingRule(txioNumberingRule* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndNoteNumberStyle(TxioNoteNumberStyle* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FirstPageTray(TxioPaperTray* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OtherPagesTray(TxioPaperTray* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Break(TxioSectionBreakCode* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageOrientation(TxioOrientation* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ManuScript(TxioOperandManuscript* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageLeftBorder(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageRightBorder(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageTopBorder(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageBottomBorder(TxioBorder* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageBorderProp(TxiotagSpgbProp* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLtoRTtoB0E90WTextFlow(LONG* prop) = 0;  // 1 when the flag was saved
    virtual HRESULT STDMETHODCALLTYPE get_DxaColumns(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SeparateLineWidth(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SeparateLineHeight(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SeparateLinePosition(TxioSeparatorLinePosition* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SeparateLineColor(UINT* prop) = 0;
};

// The document builder: stories, sections, paragraphs, runs, text, fields, tables, notes and shapes. Each call works
// at the end of the current story (the main text, or the header, note, comment or text-box story entered last); a
// format passed in is copied, so it may be changed or released afterwards. A format of another implementation is
// refused with E_INVALIDARG (NewSpan alone answers S_OK and changes nothing for one).
// - Sections belong to the main story. NewSection (or NewNormalSection) opens a section at the current end of the
//   main text: its format holds for the text that follows, up to the next NewSection or the end. Give the first
//   section its properties with a NewSection on the still empty main text. A NewSection with no text since the
//   previous one answers S_FALSE and records nothing (SetCurrentSectionFormat changes the open section instead).
// - A paragraph ends with the character 13 in the text. NewParagraph sets the properties of the paragraph the
//   current position is in, from its start, and of the paragraphs after it until the next NewParagraph; NewSpan
//   sets those of the characters from the current position on.
// - InsertBreak resets the character format as NewNormalSpan does: the break and the text after it have no
//   character properties until the next NewSpan.
// - Headers and footers belong to the open section: EnterHeaderFooter answers E_ACCESSDENIED, and enters nothing,
//   before the first NewSection (text added then goes into the body), outside the main story, and for a type not
//   above the one entered last in the section: enter them in the order of TxioHeaderFooterType.
// - Text is refused whole with TXIO_E_LIMIT once the text of all stories would pass about a thousand million
//   UTF-16 units, by AddText, AddChar and every call that writes a mark. Once Save has ended the document, every
//   building call answers E_ACCESSDENIED.
// - One document per writer: Save ends it, and the objects reached through it (styles, lists) serve only until
//   then.
// - Lifetimes. The document is counted: release it once per get_data. Its references, and those of the story
//   views it hands out, keep the writer it belongs to, so the writer and the document may be released in either
//   order; the last release closes the target. The factories are static, and the document's parts (metadata and
//   custom metadata, fonts, style sheet, lists, settings, users) are uncounted: AddRef and Release do nothing,
//   and they serve while the writer, the document or a story view is held. Every other object it hands out is
//   counted and keeps only itself: one that looks into the document's records reads as empty or answers a
//   failure once the save or the last release has freed them.
struct TxioDocument : TxioBase {
    // A section without properties of its own, as NewSection with an empty format.
    virtual HRESULT STDMETHODCALLTYPE NewNormalSection() = 0;
    // The mark that ends the previous section's last paragraph becomes the section break (12); after other text a
    // break is added. S_FALSE when no text came since the previous section; E_ACCESSDENIED outside the main story.
    virtual HRESULT STDMETHODCALLTYPE NewSection(TxioSectionFormat* format) = 0;
    // Replaces the open section's properties, from any story; E_ACCESSDENIED before the first section.
    virtual HRESULT STDMETHODCALLTYPE SetCurrentSectionFormat(TxioSectionFormat* format) = 0;
    // A paragraph of style 0 (Normal) with no other properties, as NewParagraph with a new format.
    virtual HRESULT STDMETHODCALLTYPE NewNormalParagraph() = 0;
    virtual HRESULT STDMETHODCALLTYPE NewParagraph(TxioParagraphFormat* format) = 0;
    // Replaces the properties of the story's last paragraph run; E_ACCESSDENIED when the story has none yet.
    virtual HRESULT STDMETHODCALLTYPE SetCurrentParagraphFormat(TxioParagraphFormat* format) = 0;
    // No character properties from the current position on.
    virtual HRESULT STDMETHODCALLTYPE NewNormalSpan() = 0;
    virtual HRESULT STDMETHODCALLTYPE NewSpan(TxioSpanFormat* format) = 0;
    // Replaces the properties of the story's last character run; E_ACCESSDENIED when the story has none yet.
    virtual HRESULT STDMETHODCALLTYPE SetCurrentSpanFormat(TxioSpanFormat* format) = 0;
    // The text as written, count UTF-16 units: 13 ends a paragraph, 7 is a cell mark, 12 a page break, 11 a line
    // break, 14 a column break. A line feed (10) is no line break: it is saved as it is, and LibreOffice and
    // antiword join the lines around it; write 11 for a new line in the paragraph. E_INVALIDARG for a null text
    // with a count.
    virtual HRESULT STDMETHODCALLTYPE AddText(const WCHAR* text, UINT count) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddChar(WCHAR wch) = 0;
    // The current story's length: where the next character goes.
    virtual HRESULT STDMETHODCALLTYPE get_CharacterPosition(LONG* prop) = 0;
    // The document's parts, uncounted (see Lifetimes).
    virtual HRESULT STDMETHODCALLTYPE get_Fonts(TxioFonts** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StyleSheet(TxioStyleSheet** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Lists(TxioLists** prop) = 0;
    // E_ACCESSDENIED before the first NewSection: see the rules above. E_INVALIDARG for a type past
    // txioFirstFooter. The text that follows goes into the header and footer story.
    virtual HRESULT STDMETHODCALLTYPE EnterHeaderFooter(TxioHeaderFooterType headerfooterType) = 0;
    // Ends the header or footer with a paragraph mark (an empty one is two paragraph marks), ends the tables left
    // open in it, and goes back to the main text; E_ACCESSDENIED outside a header or footer.
    virtual HRESULT STDMETHODCALLTYPE LeaveHeaderFooter() = 0;
    // A note at the current end of the main text (entered from the main text or from another note, which is left
    // as LeaveFootnote leaves it). bUsedCustomMark 0: the reference is an automatic number, the character 2 written
    // there; otherwise nothing is written and the reference is the next character of the main text, the host's own
    // mark. The note's text follows, starting with a Normal paragraph, until LeaveFootnote. E_FAIL from a header or
    // footer and while a comment is open.
    virtual HRESULT STDMETHODCALLTYPE EnterFootnote(LONG bUsedCustomMark = 0) = 0;
    // Ends the note's tables left open and its last paragraph, and goes back to the main text. A note whose text
    // does not end with a paragraph mark (13), an empty note too, gets one here, with the character and paragraph
    // properties in force at its end, as the host's own 13 would: readers otherwise run the note on into the next
    // one. A text that ends with 13 gets nothing more. Save ends a note left open the same way. E_FAIL outside the
    // footnote story; TXIO_E_LIMIT, with the note still open, when the document's text is full.
    virtual HRESULT STDMETHODCALLTYPE LeaveFootnote() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnterEndnote(LONG bUsedCustomMark = 0) = 0;  // as EnterFootnote
    virtual HRESULT STDMETHODCALLTYPE LeaveEndnote() = 0;                          // as LeaveFootnote
    // Writes the automatic note mark (the character 2) in the current story, as the number in a note's text.
    virtual HRESULT STDMETHODCALLTYPE AddFndEndMark() = 0;
    // Drawings need the drawing layer linked into the library (E_UNEXPECTED without it). Each answers E_INVALIDARG
    // for a null out pointer and gives a new counted handle.
    // An inline picture at the current position, the character 1 with the current character properties. Width and
    // Height in twips, kept in 16 bits: the picture's size on the page (1440 is an inch).
    virtual HRESULT STDMETHODCALLTYPE AddInlinePicture(LONG Width, LONG Height, DgioShape** shape) = 0;
    // A SHAPE field at the current position holding a floating shape (a group with fGroupShape non-zero) and an
    // inline picture of Width x Height twips that keeps its place; the handle is the floating shape's.
    // E_ACCESSDENIED, with only the picture written, outside the main and the header and footer story.
    virtual HRESULT STDMETHODCALLTYPE AddInlineShape(LONG Width, LONG Height, LONG fGroupShape, DgioShape** shape) = 0;
    // A floating shape (a group with fGroupShape non-zero) anchored at the current position of the main or the
    // header and footer story; E_ACCESSDENIED in any other story.
    virtual HRESULT STDMETHODCALLTYPE AddShape(LONG fGroupShape, DgioShape** shape) = 0;
    // The text that follows goes into the shape's text box until LeaveTextBox. E_INVALIDARG for null or a shape of
    // another implementation; E_ACCESSDENIED while a text box is open, for a shape that has one already, or one
    // that is not of the current story's drawing.
    virtual HRESULT STDMETHODCALLTYPE EnterTextBox(DgioShape* shape) = 0;
    // Ends the text box with its paragraph marks and goes back to the shape's story; E_ACCESSDENIED when no text box
    // is open.
    virtual HRESULT STDMETHODCALLTYPE LeaveTextBox() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BlipStore(DgioBlipStore** prop) = 0;  // the document's picture store
    // Marks the characters lStart to lEnd (the one after the last) of the current story. E_INVALIDARG for a null
    // name, a negative start, an end before the start, or a name of more than 65535 units. prop, when given,
    // receives a bookmark object (counted) holding a copy of the bookmark.
    virtual HRESULT STDMETHODCALLTYPE NewBookmark(LPCWSTR Name, LONG lStart, LONG lEnd, TxioBookmark** prop = 0) = 0;
#ifndef TXIO_INPROC_SERVER
    // A protected range of the current story under the rules of NewBookmark, with its attributes (copied;
    // E_INVALIDARG for null). It is saved in the library's own store in the file, which Word does not read; the
    // name there is cut to 259 units.
    virtual HRESULT STDMETHODCALLTYPE NewProtRange(LPCWSTR Name, LONG lStart, LONG lEnd, const TxioProtrangeAttr* pProp,
                                                   TxioProtRange** prop = 0) = 0;
#endif
    // Fields of the current story: MarkFieldBegin writes the begin mark (19), then the host writes the field's
    // instruction, MarkFieldSeparator the separator (20), the host the field's result, MarkFieldEnd the end mark
    // (21). The marks take the current character properties. Fields nest up to 32 deep (E_FAIL beyond); a separator
    // or an end with no field open answers E_FAIL. flt is kept in a byte; bit 0 of fLock locks the field's result.
    // A hyperlink is a txioFltHyperlink field (there is no other kind) whose instruction the host writes between
    // the begin and the separator: u" HYPERLINK \"https://example.com/\" ", or u" HYPERLINK \\l \"Mark\" " for
    // the bookmark Mark; the text shown goes between the separator and the end. A page number is txioFltPages with
    // u" PAGE ", the page count txioFltNumPages with u" NUMPAGES ".
    virtual HRESULT STDMETHODCALLTYPE MarkFieldBegin(TxioFieldType flt = txioFltBookmark, LONG fLock = 0) = 0;
    // The type of the innermost open field; with none open, of the last field ended; 0 for a story with no field.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentFieldType(TxioFieldType* flt) = 0;
    // Changes that field's type; E_ACCESSDENIED in a story with no field.
    virtual HRESULT STDMETHODCALLTYPE SetCurrentFieldType(TxioFieldType flt) = 0;
    // A check box or a list box has no result: S_OK and nothing written. The separator of an embedded object stands
    // for its picture. A field has one separator: a second one in the same field is written too (S_OK), and
    // readers then differ (LibreOffice shows the text after the last, antiword and wvWare the whole result, POI
    // no field at all, its instruction as text).
    virtual HRESULT STDMETHODCALLTYPE MarkFieldSeparator() = 0;
    virtual HRESULT STDMETHODCALLTYPE MarkFieldEnd() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Settings(TxioDocumentSettings** prop) = 0;      // uncounted
    virtual HRESULT STDMETHODCALLTYPE get_SettingsRo(TxioDocumentSettingsRo** prop) = 0;  // uncounted
    // Tables. StartTable opens a table in the current story, nested in the open cell when a table is open there;
    // then per row NewRow, per cell NewCell followed by the cell's paragraphs (start each with NewParagraph or
    // NewNormalParagraph and end it with 13), then EndTable. At the outer level a cell's last paragraph mark
    // becomes its cell mark 7 (a cell ending without one gets a cell mark added); a row ends at the next NewRow and
    // at EndTable, with a row mark that carries the row's properties. Start the paragraph after a table anew.
    // Finalize and Save end the tables left open. With no open table (or, for NewCell, no NewRow yet) the table
    // calls answer E_FAIL and change nothing; after Save they answer E_ACCESSDENIED.
    // prop: null for a table in the text flow, or a floating position (its values are copied); E_INVALIDARG for a
    // position of another implementation. tblStyle is not used: the table saves no table style (give its look with
    // the row and cell formats).
    virtual HRESULT STDMETHODCALLTYPE StartTable(TxioTablePosition* prop = 0, LONG tblStyle = 0) = 0;
    // Ends the open row of the innermost table, if any, and opens the next. prop: the row's properties (copied), or
    // null for those given last at this table level; E_INVALIDARG for a format of another implementation. A row
    // without cells or text writes nothing. TXIO_E_LIMIT when the document's text is full.
    virtual HRESULT STDMETHODCALLTYPE NewRow(TxioRowFormat* prop = 0) = 0;
    // Ends the open cell and opens the next, with the character format reset as by NewNormalSpan. prop is required
    // (E_INVALIDARG for null or a format of another implementation); its values are copied. pDiagonal holds the
    // cell's cDiagonal slash-header lines (null: none), at most 21 (E_INVALIDARG beyond). A row holds at most 64
    // cells: TXIO_E_LIMIT for the 65th, and when the document's text is full; a refused cell changes nothing (the
    // open cell stays open, with its character format).
    virtual HRESULT STDMETHODCALLTYPE NewCell(TxioCellFormat* prop, const TxioDiagonal* pDiagonal = 0,
                                              UINT cDiagonal = 0) = 0;
    // Marks the current paragraph of the story as a diagonal separator, as TxioParagraphFormat::put_DiagonalSep
    // does; E_FAIL when the story has no paragraph yet.
    virtual HRESULT STDMETHODCALLTYPE NewDiagonal() = 0;
    // Ends the innermost open table with its open row. TXIO_E_LIMIT when the document's text is full.
    virtual HRESULT STDMETHODCALLTYPE EndTable() = 0;
    // Every paragraph that the current story starts until LeaveFrame carries the frame's properties (copied).
    // E_INVALIDARG for null or a format of another implementation; E_FAIL while a table is open in the story.
    virtual HRESULT STDMETHODCALLTYPE EnterFrame(TxioFrameFormat* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE LeaveFrame() = 0;  // E_FAIL while a table is open in the story
    // Registers a picture of this document's store as a list's picture bullet (a picture registered before keeps
    // its place) and gives a new bullet object; E_INVALIDARG for null or another document's picture, TXIO_E_LIMIT
    // past 65535 bullets.
    virtual HRESULT STDMETHODCALLTYPE NewPictureBullet(DgioBlip* blip, TxioPictureBullet** bullet) = 0;
    // The comment and the revision authors, uncounted.
    virtual HRESULT STDMETHODCALLTYPE get_CommentUsers(TxioUsers** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RevisionUsers(TxioUsers** prop) = 0;
    // The metadata, uncounted; the pointer is given even when the result is E_FAIL: the target's property sets
    // cannot be opened (there is no target, or they are damaged).
    virtual HRESULT STDMETHODCALLTYPE get_Metas(TxioMetas** prop) = 0;
    // A comment on the cchRef characters before the current end of the main text (all of them when there are
    // fewer), by the author UserId of get_CommentUsers (an index outside gives the first author), dated time (OLE
    // DATE, saved to the minute). Its text follows, in the comment story, until LeaveAnnotation. E_ACCESSDENIED
    // outside the main story and while a comment is open.
    virtual HRESULT STDMETHODCALLTYPE EnterAnnotation(LONG UserId, DATE time, UINT cchRef) = 0;
    // Ends the comment's tables left open and its last paragraph as LeaveFootnote ends a note's (a paragraph mark
    // when its text does not end with one, an empty comment included), goes back to the main text and writes the
    // comment's reference mark (5) at its end. Save ends a comment left open the same way. E_ACCESSDENIED with no
    // comment open; TXIO_E_LIMIT, with the comment still open, when the document's text is full.
    virtual HRESULT STDMETHODCALLTYPE LeaveAnnotation() = 0;
    // txioPageBreak (0) writes a page break, the character 12; txioColumnBreak (1) a column break, 14;
    // txioTextWrappingBreak (2) a text-wrapping break, 11; each with no character properties. Any other value (12
    // among them) adds nothing and answers S_OK, but still resets the character format.
    virtual HRESULT STDMETHODCALLTYPE InsertBreak(TxioBreakType breaktype) = 0;
    // The read-only view of one story, counted; the document keeps one view per story and hands it out again.
    // E_FAIL for a story the document has not entered yet (or a type outside TxioSubDocumentType).
    virtual HRESULT STDMETHODCALLTYPE get_SubDocument(TxioSubDocumentType subdoc, TxioSubDocument** prop) = 0;
    // Ends the open tables and closes the stories' runs at their ends; building may go on, and Save closes the
    // stories again.
    virtual HRESULT STDMETHODCALLTYPE Finalize() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unfinalize() = 0;  // E_NOTIMPL
    // The number of tables open in the current story (0: none, 2: a table nested in a table).
    virtual HRESULT STDMETHODCALLTYPE get_TableLayer(LONG* prop) = 0;
    virtual TxioSubDocumentType STDMETHODCALLTYPE get_CurSubdocType() = 0;  // the value itself, not an HRESULT
};

// The font table. A new document has two fonts: 0 "Times New Roman" and 1 the Chinese SongTi face (alternate name
// "SimSun"). AddFont answers the font's index: 0 or 1 for those two names, else a new entry, even for a name
// added before (names compare exactly). Character properties name fonts by this index. The Save frees the fonts
// added: the table holds the two first fonts again.
struct TxioFonts : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // The font's character set; -1 for an unknown index.
    virtual HRESULT STDMETHODCALLTYPE get_Charset(LONG fontId, LONG* Charset) = 0;
    // The font record holds the name and the alternate name (null or empty: none) with their terminators in 108
    // UTF-16 units: a longer name is cut, an alternate name that does not fit as well is dropped. The entry's
    // family, character set, PANOSE and signature are 0 and it is not TrueType. Adding "Times New Roman" leaves
    // font 0 as it is; adding the SongTi name replaces font 1 by such an entry: its character set GB2312 (134)
    // becomes 0, its PANOSE and signature go, and so does its alternate name "SimSun" unless altername gives it
    // again. To use the seeded SongTi, name font 1 without adding it. E_INVALIDARG for a null Name or fontId;
    // TXIO_E_LIMIT, adding nothing, once the table holds 32752 fonts.
    virtual HRESULT STDMETHODCALLTYPE AddFont(LPCWSTR Name, LPCWSTR altername, LONG* fontId) = 0;
    // The font's record unpacked; E_FAIL, with *font cleared, for an unknown index.
    virtual HRESULT STDMETHODCALLTYPE get_Font(LONG fontId, TxioFont* font) = 0;
};

// The style sheet, with the merged properties of style chains. Styles are numbered by their style index (istd):
// 0 Normal, 1-9 Heading 1-9, 10 Default Paragraph Font, 11 Normal Table and 12 No List (filled when added with
// that built-in id), 13 and 14 never filled, user styles from 15. get_count counts empty slots too. 0xFFF stands
// for no style. A new document's Normal is justified, 10.5 points, kerned from 1 point, with East Asian font 1.
// The style objects handed out are counted views of the style records; the Save frees the records, and the sheet
// is then fifteen empty slots.
struct TxioStyleSheet : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // The first style whose whole name is exactly StyleName (null: empty); S_FALSE, with no object, for none.
    virtual HRESULT STDMETHODCALLTYPE get_Style(LPCWSTR StyleName, TxioStyle** prop) = 0;
    // E_ACCESSDENIED for an empty slot, TXIO_E_LIMIT past the last.
    virtual HRESULT STDMETHODCALLTYPE Item(LONG Index, TxioStyle** prop) = 0;
    // Style: the built-in id, or txioStyleUser for a style of the host's own. E_INVALIDARG for a type other than
    // the four, an empty name, or a name another style has (the part before the first comma counts; the style a
    // built-in id replaces does not). A built-in id gives the style that id, so readers know it as that style,
    // and the style keeps StyleName as given (LibreOffice shows such a style under its own name for the id, a
    // Title under StyleName, POI under StyleName); it gives no look: a heading added so has no size and no bold until
    // put_format gives it its formats. The ids of the fixed slots (txioStyleNormal, the headings,
    // txioStyleDefaultParagraphFont, txioStyleNormalTable, txioStyleNoList) replace the style in their slot; every
    // other id adds a style behind the last. TXIO_E_LIMIT, adding nothing, when the sheet holds 4093 slots or the name
    // makes the style's saved entry pass 32767 bytes.
    virtual HRESULT STDMETHODCALLTYPE Add(TxioStyle** prop, LPCWSTR StyleName, TxioStyleType styleType,
                                          TxioBuiltinStyle Style = txioStyleUser) = 0;
    // The merged getters give read-only copies of the properties a style has with its base styles: a style's own
    // properties over those of its base, down to the defaults (the default fonts of get_DefaultFont). 0xFFF (or
    // an index that names no style) stands for no style where a getter takes it. Each request merges the styles as
    // they are then.
    // The character properties of text in character style istdChpx inside a paragraph of style istdPara: the
    // character style's merged properties in place of the paragraph style's, then the character style's own on
    // top, its on/off values resolved against the paragraph style's.
    virtual HRESULT STDMETHODCALLTYPE get_MergedChpx(TxioSpanFormatRo** prop, LONG istdChpx, LONG istdPara) = 0;
    // As get_MergedChpx, over the properties of baseon (a read-only character format of this library;
    // E_INVALIDARG for another) in place of a paragraph style's; null: the defaults.
    virtual HRESULT STDMETHODCALLTYPE get_MergedChpxEx(TxioSpanFormatRo** prop, LONG istdChpx,
                                                       TxioSpanFormatRo* baseon) = 0;
    // The paragraph properties of style istd merged along its bases; E_FAIL, with no object, for no such style.
    virtual HRESULT STDMETHODCALLTYPE get_MergedPapx(TxioParagraphFormatRo** prop, LONG istd) = 0;
    // The character properties of paragraph style istdPara merged along its bases; E_FAIL for no such style.
    virtual HRESULT STDMETHODCALLTYPE get_MergedChpxAtPStyle(TxioSpanFormatRo** prop, LONG istdPara) = 0;
    // The default font's index in the font table, for idx 0 (ASCII), 1 (East Asian) or 2 (other); E_FAIL for
    // another idx or a null pointer.
    virtual HRESULT STDMETHODCALLTYPE get_DefaultFont(LONG idx, UINT* prop) = 0;
    // As get_MergedChpx, with the character style's merged properties merged over the paragraph style's (a property
    // the character style does not set keeps the paragraph style's value).
    virtual HRESULT STDMETHODCALLTYPE get_MergedChpxAll(TxioSpanFormatRo** prop, LONG istdChpx, LONG istdPara) = 0;
};

// One style of the style sheet: a counted view of its record, shared with every other object of the same style.
// Once the Save (or the release of the writer and the document) has freed the records, every call that reaches the
// record answers E_ACCESSDENIED; get_Index still answers. Getters answer E_INVALIDARG for a null pointer.
struct TxioStyle : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_Index(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_type(TxioStyleType* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BuiltinStyle(TxioBuiltinStyle* prop) = 0;
    // The index setters keep the low 12 bits, which must name a style of the sheet (TXIO_E_LIMIT past the last
    // slot, E_ACCESSDENIED for an empty one) or the field's none.
    // Style index (istd); its own index or 0xFFF: none. E_INVALIDARG for a base whose own bases lead back here.
    virtual HRESULT STDMETHODCALLTYPE put_BaseStyle(LONG prop) = 0;
    // Style index (istd) of the next paragraph's style; there is no none. A new style is its own next style.
    virtual HRESULT STDMETHODCALLTYPE put_NextStyle(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LinkStyle(LONG prop) = 0;  // style index (istd) of the linked style; 0: none
    virtual HRESULT STDMETHODCALLTYPE put_HiddenUI(LONG prop) = 0;   // non-zero: hidden from the user interface
    // Non-zero: semi-hidden, left out of the style lists a reader offers until the style is used (saved as the style's
    // semi-hidden flag).
    virtual HRESULT STDMETHODCALLTYPE put_SemiHidden(LONG prop) = 0;
    // Non-zero: the style is redefined by a change of a paragraph in it.
    virtual HRESULT STDMETHODCALLTYPE put_AutoRedefine(LONG prop) = 0;
    // SubType 1 paragraph (a paragraph or frame format; saved with the style's own index), 2 span (character),
    // 3 table format (the table properties of any list-based format: no format of this library holds any, so the
    // style's table properties become empty). Each call replaces the style's properties of that kind, copied.
    // E_INVALIDARG for a format of another kind, another implementation's, or another subType; TXIO_E_LIMIT, the
    // style unchanged, when the properties would make its saved entry pass 32767 bytes.
    virtual HRESULT STDMETHODCALLTYPE put_format(LONG subType, TxioBase* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BaseStyle(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NextStyle(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LinkStyle(LONG* prop) = 0;
    // 0 or 1, each.
    virtual HRESULT STDMETHODCALLTYPE get_HiddenUI(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SemiHidden(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoRedefine(LONG* prop) = 0;
    // SubType 1 paragraph, 2 span: the style's own properties, as a TxioParagraphFormatRo or a TxioSpanFormatRo;
    // E_FAIL for a style without properties of that kind and for another subType. They are read at the call, so
    // a later put_format (through any object of the style) shows.
    virtual HRESULT STDMETHODCALLTYPE get_format(LONG subType, TxioBase** format) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StyleName(BSTR* prop) = 0;
};

// The lists and list overrides of the document. Indexes count from 0; every getter hands out a new counted object
// over the record, and answers E_ACCESSDENIED for an index outside the lists or the overrides. The Save frees the
// lists and the overrides: both counts are then 0.
struct TxioLists : TxioBase {
    // A list of nLevels (0 to 9; E_INVALIDARG outside) new levels (see TxioLevel).
    virtual HRESULT STDMETHODCALLTYPE NewList(TxioList** prop, LONG nLevels = 9) = 0;
    // An override of a list of this document, with the next 1-based index. Its paragraphs go on with the numbering
    // of the list's earlier overrides; to count from the start again, put the first number on the override's copy
    // of the list (Override, then TxioLevel::put_StartAt on its level). E_INVALIDARG for null or a list of
    // another implementation or document; TXIO_E_LIMIT once the document holds 2046 overrides.
    virtual HRESULT STDMETHODCALLTYPE NewListFormatOverride(TxioList* listOrg, TxioListFormatOverride** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ListCount(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_List(LONG Index, TxioList** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ListFormatOverrideCount(LONG* prop) = 0;
    // The override of 1-based index Index + 1.
    virtual HRESULT STDMETHODCALLTYPE get_ListFormatOverride(LONG Index, TxioListFormatOverride** prop) = 0;
};

// A bookmark, from NewBookmark or TxioBookmarks: a copy of its name and its character positions, made with the
// object. The puts change this object only: the document keeps the bookmark as it was made. E_INVALIDARG for a null
// pointer, and for a start past the end: put_Start and put_End compare them as unsigned numbers, put_Range as
// signed ones.
struct TxioBookmark : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE put_Start(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_End(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Range(TxioRange prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Range(TxioRange* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* prop) = 0;
};

#ifndef TXIO_INPROC_SERVER
// A protected range, from NewProtRange or TxioProtRanges, under the rules of TxioBookmark (put_Start and put_End
// refuse a negative position as well); put_prop reaches the document, and get_prop reads the document's
// attributes, until the Save (or the release of the writer and the document) frees them: E_ACCESSDENIED from then
// on.
struct TxioProtRange : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Start(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_End(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Start(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_End(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Range(TxioRange* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Range(TxioRange prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_prop(TxioProtrangeAttr* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_prop(const TxioProtrangeAttr* prop) = 0;
};
#endif

// Document-wide settings, write side: fields of the document properties the Save writes. A value is cut to the
// width of its field, with no error: flags keep bit 0, codes their two or three bits, lengths 16 bits. Every put
// answers S_OK unless it says otherwise.
struct TxioDocumentSettings : TxioBase {
    // Hundredths of a percent: 10000 is 100 %; kept in whole percent, 0-511.
    virtual HRESULT STDMETHODCALLTYPE put_ZoomPercentage(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ZoomPageFit(TxioPageFitType prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ViewType(TxioViewType prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultTabStop(LONG prop) = 0;  // twips; 420 in a new document
    virtual HRESULT STDMETHODCALLTYPE put_TrackRevisions(LONG prop) = 0;  // 1: revisions are tracked
    // Characters that may not begin a line; up to 101 units (the rest is cut; null is none). Either rule makes
    // the document's line-breaking level the custom one.
    virtual HRESULT STDMETHODCALLTYPE put_PunctuateRuleBefore(LPCWSTR prop) = 0;
    // Characters that may not end a line; up to 51 units.
    virtual HRESULT STDMETHODCALLTYPE put_PunctuateRuleAfter(LPCWSTR prop) = 0;
    // 1 (a new document's value): punctuation is kerned.
    virtual HRESULT STDMETHODCALLTYPE put_KerningByAlgorithm(LONG prop) = 0;
    // Character spacing of East Asian text; txioJustificationModeCompress in a new document.
    virtual HRESULT STDMETHODCALLTYPE put_JustificationMode(TxioJustificationMode prop) = 0;
    // 1: odd and even pages have headers and footers of their own.
    virtual HRESULT STDMETHODCALLTYPE put_OddAndEvenPagesHeaderFooter(LONG prop) = 0;
    // E_NOTIMPL: neither is kept.
    virtual HRESULT STDMETHODCALLTYPE put_SnapToGrid(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SnapToShapes(LONG prop) = 0;
    // The drawing grid: the size of its squares and its origin in twips, the origin from the margins when
    // GridOriginFromMargin is 1, and how many squares lie between the grid lines shown (7 bits each).
    virtual HRESULT STDMETHODCALLTYPE put_GridDistanceHorizontal(LONG prop) = 0;  // twips
    virtual HRESULT STDMETHODCALLTYPE put_GridDistanceVertical(LONG prop) = 0;    // twips
    virtual HRESULT STDMETHODCALLTYPE put_GridOriginFromMargin(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GridOriginHorizontal(LONG prop) = 0;  // twips
    virtual HRESULT STDMETHODCALLTYPE put_GridOriginVertical(LONG prop) = 0;    // twips
    virtual HRESULT STDMETHODCALLTYPE put_GridSpaceBetweenHorizontalLines(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GridSpaceBetweenVerticalLines(LONG prop) = 0;
    // A value other than 0 sets the option, 0 clears it; E_NOTIMPL for a type outside 0 to 47. All are clear in a
    // new document (see TxioCompatibility for the names that read the other way round).
    virtual HRESULT STDMETHODCALLTYPE put_Compatibility(TxioCompatibility type, LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GutterPos(TxioGutterStyle prop) = 0;  // the gutter at the left or the top
    virtual HRESULT STDMETHODCALLTYPE put_MirrorMargins(LONG prop) = 0;         // 1: facing pages mirror their margins
    virtual HRESULT STDMETHODCALLTYPE put_TwoPagesOnOne(LONG prop) = 0;         // 1: two pages printed on one sheet
    // The end of each section or of the document (the default).
    virtual HRESULT STDMETHODCALLTYPE put_EndNoteLocation(TxioEndnoteLocation prop) = 0;
    // Book fold printing has three states: none, book fold, reverse book fold. A non-zero value turns its kind
    // on (and the other off); 0 turns its kind off and leaves the other kind as it is.
    virtual HRESULT STDMETHODCALLTYPE put_BookFoldPrint(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BookFoldRevPrint(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BookFoldPrintSheets(SHORT prop) = 0;  // sheets of a booklet
};

// Document-wide settings, read side, in the units of TxioDocumentSettings: the values as they stand (a new
// document's defaults until changed). E_INVALIDARG for a null pointer; get_SnapToGrid and get_SnapToShapes answer
// E_NOTIMPL, get_Compatibility E_NOTIMPL for a type outside 0 to 47. get_ZoomPercentage reads whole percents times
// 100; the book fold getters read 1 for their own kind only.
struct TxioDocumentSettingsRo : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_ZoomPercentage(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZoomPageFit(TxioPageFitType* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ViewType(TxioViewType* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultTabStop(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TrackRevisions(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PunctuateRuleBefore(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PunctuateRuleAfter(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_KerningByAlgorithm(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_JustificationMode(TxioJustificationMode* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OddAndEvenPagesHeaderFooter(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SnapToGrid(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SnapToShapes(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GridDistanceHorizontal(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GridDistanceVertical(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GridOriginFromMargin(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GridOriginHorizontal(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GridOriginVertical(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GridSpaceBetweenHorizontalLines(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GridSpaceBetweenVerticalLines(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Compatibility(TxioCompatibility type, LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GutterPos(TxioGutterStyle* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MirrorMargins(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TwoPagesOnOne(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndNoteLocation(TxioEndnoteLocation* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BookFoldPrint(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BookFoldRevPrint(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BookFoldPrintSheets(SHORT* prop) = 0;
};

// A picture registered as a list bullet (NewPictureBullet), for TxioLevel::put_PictureBullet.
struct TxioPictureBullet : TxioBase {
    // A new handle on the picture; E_FAIL once the Save (or the release of the writer and the document) has freed
    // the picture store.
    virtual HRESULT STDMETHODCALLTYPE get_blip(DgioBlip** prop) = 0;
};

// The comment authors or the revision authors: revision marks and comments name an author by its index here, from
// 0. The authors stay after the Save.
struct TxioUsers : TxioBase {
    // The index of the author with this name and abbreviation (null: none; compared exactly), added when no author
    // has both; E_FAIL for a null UserId.
    virtual HRESULT STDMETHODCALLTYPE Add(LPCWSTR userName, LPCWSTR userNameAbbr, LONG* UserId) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // A copy of the author; E_FAIL for an index outside the table.
    virtual HRESULT STDMETHODCALLTYPE get_Item(LONG Index, TxioUser** prop) = 0;
};

// One author, a copy: its name and abbreviation (empty for none).
struct TxioUser : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NameAbbr(BSTR* prop) = 0;
};

// Summary and document-summary properties of the target file. They are not kept by the document: each put writes the
// target's property set at once (a set the target lacks is made by its first put), and each get reads it. The calls
// answer E_FAIL until get_Metas has opened the target's sets and after the Save has closed the target, and E_FAIL for a
// property the set lacks. The strings (null puts an empty one) are written in the set's code page when it holds them; a
// string of a page the platform cannot convert reads as HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION). Dates are
// saved as given, with no time zone, to the second; a date before 1601 or one that does not exist gives E_FAIL, a null
// date E_INVALIDARG, and a stored value that is no date reads as E_FAIL. Numbers are 32-bit; a number read back is the
// low 32 bits of the stored value (0 for one that is no number). Manager, Company and Category belong to the
// document-summary set, which get_Customs takes over: after get_Customs their puts and gets answer E_FAIL (the values
// put before stay in the target), so set them first.
struct TxioMetas : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE put_Title(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Subject(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Author(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Keywords(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Comments(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Template(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LastAuthor(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RevisionNumber(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EditTime(const TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LastPrinted(const TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CreateTime(const TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LastSaveTime(const TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageCount(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WordCount(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CharCount(LONG prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ThumbNail(LPCWSTR prop) = 0;  // saved as a string
    virtual HRESULT STDMETHODCALLTYPE put_ApplicationName(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Security(LONG prop) = 0;  // the summary's document security flags
    virtual HRESULT STDMETHODCALLTYPE put_Manager(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Company(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Category(LPCWSTR prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Title(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Subject(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Author(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Keywords(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Comments(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Template(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LastAuthor(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RevisionNumber(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EditTime(TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LastPrinted(TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CreateTime(TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LastSaveTime(TxioDate* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageCount(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WordCount(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CharCount(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ThumbNail(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ApplicationName(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Security(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Manager(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Company(BSTR* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Category(BSTR* prop) = 0;
    // The user-defined properties, uncounted; on the first call their set is read, and Manager, Company and Category
    // answer E_FAIL from then on. The pointer is given even when the result is a failure: E_FAIL before get_Metas
    // opened the sets (or for a null pointer), or the failure of reading the set.
    virtual HRESULT STDMETHODCALLTYPE get_Customs(TxioCustomMetas** prop) = 0;
};

// User-defined document properties: those the target had when get_Customs first read them, then those added, in
// order. Each value is given and read as text.
struct TxioCustomMetas : TxioBase {
    // Adds an entry (always: count grows even when the result is not S_OK) and writes it to the target's set.
    // type: VT_R8 a number read from the text's start (0 when none), VT_DATE the text year-month-day (three
    // numbers, each after one separator, saved as that midnight), VT_BSTR the text (null: none), VT_BOOL true for
    // "true" or "1" in any case. S_FALSE when nothing is written: another type, a text that is no date, a null
    // text, or a write the set refuses; E_FAIL when there is no set to write to (the target's sets are not open, or
    // cannot make the set).
    virtual HRESULT STDMETHODCALLTYPE Add(BSTR bstrName, LONG type, BSTR val) = 0;
    virtual HRESULT STDMETHODCALLTYPE count(LONG* prop) = 0;
    // The entry's name, variant type and value as text: for an entry added, the type and the text as they were
    // given; for one read from the target, numbers with six decimals, booleans as true or false, strings as they
    // are, and dates (type VT_FILETIME) as year-month-day, the date of the nearest midnight: programs save a date as
    // the instant its day began where they ran, in UTC, which is the afternoon before east of UTC (16:00 in China)
    // and the morning of the day west of it, so a time from noon on reads as the next day. E_FAIL for an index
    // outside, E_INVALIDARG for a null pointer, or the failure of a value whose text could not be read.
    virtual HRESULT STDMETHODCALLTYPE get_Item(LONG Index, BSTR* Name, LONG* type, BSTR* value) = 0;
};

// Read-only view of one story (TxioDocument::get_SubDocument). It reads the story as it is at each call; once the
// Save (or the release of the writer and the document) has freed the stories, it reads as an empty story. The
// collections it hands out are new counted objects (E_INVALIDARG for a null pointer); each says how it follows
// the story, and each reads as empty once the stories are freed. Character positions (cp) count from 0 at the
// story's first character.
struct TxioSubDocument : TxioBase {
    // The index of the character run (span) or paragraph run that holds cp: the last run that starts at or before
    // it; -1 before the first run, for a negative cp, and in a story without runs. The value itself, not an
    // HRESULT.
    virtual LONG STDMETHODCALLTYPE get_SpanIndex(LONG cp) = 0;
    virtual LONG STDMETHODCALLTYPE get_ParaIndex(LONG cp) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SubDocmentType(TxioSubDocumentType* prop) = 0;
    // The main story's sections; E_FAIL for any other story.
    virtual HRESULT STDMETHODCALLTYPE get_Sections(TxioSections** prop) = 0;
    // The paragraph runs and the character runs of the story, read up to its length at this call.
    virtual HRESULT STDMETHODCALLTYPE get_Paragraphs(TxioParagraphs** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Spans(TxioSpans** prop) = 0;
    // E_ACCESSDENIED for a cp outside the story.
    virtual HRESULT STDMETHODCALLTYPE get_Char(LONG cp, WCHAR* prop) = 0;
    // Copies up to cch units from cp into text, with no terminator, and returns the number of units copied in place
    // of a result code: 0 when cp lies outside the story or nothing is asked; E_INVALIDARG for a negative cch, or
    // a null text when there is something to copy.
    virtual HRESULT STDMETHODCALLTYPE get_text(LONG cp, LONG cch, WCHAR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_count(UINT* prop) = 0;  // the story's length in UTF-16 units
    // E_FAIL, with *prop null, when the story has no bookmark yet; the collection counts bookmarks added later.
    virtual HRESULT STDMETHODCALLTYPE get_Bookmarks(TxioBookmarks** prop) = 0;
#ifndef TXIO_INPROC_SERVER
    // E_FAIL when the story has no protected range yet; the collection counts ranges added later.
    virtual HRESULT STDMETHODCALLTYPE get_ProtRanges(TxioProtRanges** prop) = 0;
#endif
    // The comments, footnotes and endnotes of the document, from the main story's view only (E_FAIL for any
    // other); the collections count those added later.
    virtual HRESULT STDMETHODCALLTYPE get_Annotations(TxioAnnotations** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Footnotes(TxioFootnotes** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Endnotes(TxioEndnotes** prop) = 0;
    // The story's field marks; E_FAIL when the story has no field yet. The collection counts marks added later.
    virtual HRESULT STDMETHODCALLTYPE get_Fields(TxioFieldMarks** prop) = 0;
    // The floating shapes of the main or the header and footer story; E_FAIL for a story without shapes (any other
    // story among them). The collection counts shapes added later.
    virtual HRESULT STDMETHODCALLTYPE get_Drawings(TxioDrawings** prop) = 0;
    // The inline pictures of the document; E_FAIL, with *prop null, while it has none.
    virtual HRESULT STDMETHODCALLTYPE get_EmbShapes(TxioEmbShapes** prop) = 0;
    // The story's tables as they are at the call: the same collection as the call before while the story has not
    // changed since, else a new one (a collection already handed out keeps showing the tables it was made with).
    virtual HRESULT STDMETHODCALLTYPE get_Tables(TxioTables** prop) = 0;
};

// The sections of the main story, read at each call (sections added later count). Indexes from 0; E_FAIL for one
// outside.
struct TxioSections : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // A copy of the section's properties.
    virtual HRESULT STDMETHODCALLTYPE get_data(LONG index, TxioSectionFormatRo** prop) = 0;
    // From the section's start to the next section's. The last section is open until Finalize (or the Save) closes
    // the text: before that its range ends where it begins, {start, start}; after Finalize it runs to the end of the
    // main text as Finalize found it (text added later counts from the next Finalize on).
    virtual HRESULT STDMETHODCALLTYPE get_Range(LONG index, TxioRange* prop) = 0;
    // The range of the section's header or footer in the header and footer story (empty for one not written);
    // E_FAIL, with the range {0, 0}, for a type outside 0 to 5 or a section whose headers were never entered.
    virtual HRESULT STDMETHODCALLTYPE get_HeaderFooterRange(LONG index, TxioHeaderFooterType headerfooterType,
                                                            TxioRange* prop) = 0;
};

// The paragraph runs of a story. A run starts at each paragraph call (NewParagraph and the others, and the marks
// the table builder adds) and holds the paragraphs up to the next: text written with several marks and no
// NewParagraph between is one run. The collection counts every run, those added later too, but reads them up to
// the story's length when it was made: a run that starts there or later reads the range {-1, -1} and no
// properties. Indexes from 0; E_FAIL for one outside, E_INVALIDARG for a null pointer. Each format handed out is a
// new copy of the run's own properties.
struct TxioParagraphs : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // As get_data, read against the merged properties of the run's style in styleSheet (null: as get_data): its
    // on/off values resolve against the style's, and the style's character-unit indents hide its twips indents
    // (see TxioParagraphFormatRo); the style's other values are not copied in. *pIstd, when given, receives the
    // run's style index.
    virtual HRESULT STDMETHODCALLTYPE get_MergeData(TxioStyleSheet* styleSheet, LONG index, LONG* pIstd,
                                                    TxioParagraphFormatRo** prop) = 0;
    // The run's own properties.
    virtual HRESULT STDMETHODCALLTYPE get_data(LONG index, TxioParagraphFormatRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Range(LONG index, TxioRange* prop) = 0;
};

// The character runs of a story, under the rules of TxioParagraphs: a run starts where NewSpan, NewNormalSpan, a
// break or a special character changes the properties.
struct TxioSpans : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // As get_data, with the run's on/off values resolved against the merged properties of its character style in
    // a paragraph of style istdPara (TxioStyleSheet::get_MergedChpxAll), or of that paragraph style alone when the
    // run names no character style; styleSheet null: as get_data. The style's other values are not copied in.
    virtual HRESULT STDMETHODCALLTYPE get_MergeData(TxioStyleSheet* styleSheet, LONG istdPara, LONG index,
                                                    TxioSpanFormatRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_data(LONG index, TxioSpanFormatRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Range(LONG index, TxioRange* prop) = 0;
};

// The mark collections below (bookmarks, protected ranges, comments, notes, field marks) read the document at each
// call. Indexes from 0: E_ACCESSDENIED for one outside, E_INVALIDARG for a null pointer. Each item is a new
// counted object.

// The bookmarks of a story, in the order they were made; each item a copy (TxioBookmark).
struct TxioBookmarks : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bookmark(LONG index, TxioBookmark** prop) = 0;
};

#ifndef TXIO_INPROC_SERVER
// The protected ranges of a story, in the order they were made.
struct TxioProtRanges : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ProtRange(LONG index, TxioProtRange** prop) = 0;
};
#endif

// The comments of the main story, in the order they were entered.
struct TxioAnnotations : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Annotation(LONG index, TxioAnnotation** prop) = 0;
};

// One comment, read from the document at each call; E_ACCESSDENIED once the stories are freed.
struct TxioAnnotation : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_UserId(LONG* prop) = 0;         // the author's index in get_CommentUsers
    virtual HRESULT STDMETHODCALLTYPE get_datetime(TxioDate* prop) = 0;   // to the minute
    virtual HRESULT STDMETHODCALLTYPE get_RefRange(TxioRange* prop) = 0;  // the commented text, in the main story
    // The comment's text in the comment story; the comment being written runs to the story's end.
    virtual HRESULT STDMETHODCALLTYPE get_TxtRange(TxioRange* prop) = 0;
};

// The footnotes of the main story, in the order they were entered.
struct TxioFootnotes : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Footnote(LONG index, TxioFootnote** prop) = 0;
};

// One footnote, a copy made with the object.
struct TxioFootnote : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_Position(LONG* prop) = 0;  // the reference's cp in the main story
    // The note's 1-based number among the automatically numbered notes of its kind; 0 for a custom mark.
    virtual HRESULT STDMETHODCALLTYPE get_AutoNumber(LONG* prop) = 0;
    // The note's text in the footnote story, to the next note's start; the last note's to the story's length when
    // the collection was made.
    virtual HRESULT STDMETHODCALLTYPE get_TxtRange(TxioRange* prop) = 0;
};

// The endnotes of the main story, in the order they were entered.
struct TxioEndnotes : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Endnote(LONG index, TxioEndnote** prop) = 0;
};

// One endnote, as TxioFootnote (its text in the endnote story).
struct TxioEndnote : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_Position(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoNumber(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TxtRange(TxioRange* prop) = 0;
};

// The field marks (begin, separator, end) of a story, in text order.
struct TxioFieldMarks : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FieldMark(LONG index, TxioFieldMark** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Position(LONG index, LONG* prop) = 0;  // the mark's cp
};

// One field mark, a copy of its two saved bytes: its kind, and the field's type on a begin mark, 0xFF on a
// separator, or the field's flags on an end mark (0x80 it has a separator, 0x40 it is nested, 0x10 locked).
struct TxioFieldMark : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_FieldType(TxioFieldType* prop) = 0;  // the second byte
    virtual HRESULT STDMETHODCALLTYPE get_MarkType(TxioFieldMarkType* prop) = 0;
    // Bit 4 (0x10) of the second byte: on an end mark, whether the field is locked.
    virtual HRESULT STDMETHODCALLTYPE get_LockFlag(LONG* prop) = 0;
};

// The floating shapes of the main or the header/footer story: the top-level shapes and groups of its drawing,
// read at each call. Each shape is a new counted handle; E_INVALIDARG for a null pointer.
struct TxioDrawings : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetShapeByIndex(LONG index, DgioShape** shape) = 0;  // E_FAIL outside
    // The shape of the first anchor at or after cp; E_FAIL when there is none.
    virtual HRESULT STDMETHODCALLTYPE GetShapeByCP(LONG cp, DgioShape** shape) = 0;
    // E_FAIL when no top-level shape has the shape id spid.
    virtual HRESULT STDMETHODCALLTYPE GetShapeById(UINT spid, DgioShape** shape) = 0;
};

// The inline pictures of the document, of every story, in the order they were added, read at each call. Each
// picture is a new counted handle; E_INVALIDARG for a null pointer.
struct TxioEmbShapes : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetShapeByIndex(LONG index, DgioShape** shape) = 0;  // E_FAIL outside
    // The first picture at cp in the story of the view that made the collection; E_FAIL when there is none.
    virtual HRESULT STDMETHODCALLTYPE GetShapeByCP(LONG cp, DgioShape** shape) = 0;
};

// The tables of a story, read back from its cell and row marks and the properties saved with them when the collection
// is made: the collection does not show what the story gains later (a later TxioSubDocument::get_Tables does). Tables
// are listed in the order they end, an inner table before the table around it; a run of rows whose floating position
// changes is two tables. Indexes count from 0: E_FAIL for one outside, E_INVALIDARG for a null pointer. Ranges run from
// the first character of the table to the one after its last row mark. The tables, rows and read-only formats handed
// out hold a reference on the collection; once the save (or the release of the writer and the document) has freed the
// stories, the collection, its tables and rows read as empty, while the read-only formats keep answering.
struct TxioTables : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // The floating position saved with the table's first row.
    virtual HRESULT STDMETHODCALLTYPE get_TablePositionRo(LONG index, TxioTablePositionRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Table(LONG index, TxioTable** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TableRange(LONG index, TxioRange* prop) = 0;
};

// One table of TxioTables and its rows, under the same rules. A row's range ends after its row mark.
struct TxioTable : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // The row's properties as saved with its row mark.
    virtual HRESULT STDMETHODCALLTYPE get_RowFormatRo(LONG index, TxioRowFormatRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Row(LONG index, TxioRow** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RowRange(LONG index, TxioRange* prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Layer(LONG* prop) = 0;  // nesting depth: 1 for a table in no other
};

// One row of a TxioTable and its cells, under the same rules. A cell's range ends after its cell mark.
struct TxioRow : TxioBase {
    virtual HRESULT STDMETHODCALLTYPE get_count(LONG* prop) = 0;
    // The cell as the row's saved cell definitions give it; E_FAIL for a cell mark they do not describe.
    virtual HRESULT STDMETHODCALLTYPE get_CellFormatRo(LONG index, TxioCellFormatRo** prop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CellRange(LONG index, TxioRange* prop) = 0;
};

// The writer: opens a target, gives the document builder and saves (default interface of CTxioFileWriter).
// One writer serves one document: open a target, build through get_data, Save once, release the writer. Save ends
// the document; use a new writer for the next one. A writer opens one target in its life: a second open answers
// E_ACCESSDENIED, after a Save too. A writer released without a Save commits the empty document into its target.
// The library starts no thread: the build and the Save run on the thread that calls them, and have done all their
// work when they return. Writers on several threads at once each serve their own document; a writer and the objects
// of its document are used by one thread at a time.
struct TxioFileWriter : IUnknown {
    // A compound file in memory, which nothing outside the writer sees.
    virtual HRESULT STDMETHODCALLTYPE NewDocument() = 0;
    // The host's own storage, which the writer holds until the Save, and commits at the end of a Save that
    // succeeds. The Save removes what an earlier Word document left there and the new one does not write again
    // (1Table, Data, encryption) and keeps the storage's other elements.
    virtual HRESULT STDMETHODCALLTYPE NewWordDocument(IStorage* storage) = 0;
    // The path in file is zero-terminated UTF-16 (E_INVALIDARG for null); grfMode holds STGM_ flags, and the file
    // is always opened transacted: it changes only when a Save succeeds. Without STGM_CREATE an existing compound
    // file is opened and its elements all replaced by the new document, a missing file is created, and the
    // storage's failure is answered for a file that does not open; with STGM_CREATE the file is created or
    // replaced.
    // An open that fails attaches nothing and starts no document: check its result, since the building calls
    // after it keep nothing and most still answer S_OK, until Save answers E_ACCESSDENIED.
    virtual HRESULT STDMETHODCALLTYPE NewWordDocfile(const WCHAR* file, UINT grfMode) = 0;
    // The builder, with one reference for the caller; the same object on every call.
    virtual HRESULT STDMETHODCALLTYPE get_data(TxioDocument** prop) = 0;
    // Ends the open tables and stories, writes the document (WordDocument, 0Table, Data when needed, the property
    // sets) into the target, commits it and closes it. The document is ended whatever the result; on a failure
    // nothing is committed, so that a file NewWordDocfile opened is left as it was. E_ACCESSDENIED without an open
    // target (none opened, or a Save already made).
    virtual HRESULT STDMETHODCALLTYPE Save() = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveAsRtf(IStream* stream) = 0;  // answers S_OK and writes nothing
};

TXIO_INTERFACE_ID(TxioFactory, IID_TxioFactory);
TXIO_INTERFACE_ID(TxioSpanFormat, IID_TxioSpanFormat);
TXIO_INTERFACE_ID(TxioSpanFormatRo, IID_TxioSpanFormatRo);
TXIO_INTERFACE_ID(TxioParagraphFormat, IID_TxioParagraphFormat);
TXIO_INTERFACE_ID(TxioListFormatOverride, IID_TxioListFormatOverride);
TXIO_INTERFACE_ID(TxioList, IID_TxioList);
TXIO_INTERFACE_ID(TxioLevel, IID_TxioLevel);
TXIO_INTERFACE_ID(TxioParagraphFormatRo, IID_TxioParagraphFormatRo);
TXIO_INTERFACE_ID(TxioSectionFormat, IID_TxioSectionFormat);
TXIO_INTERFACE_ID(TxioTablePosition, IID_TxioTablePosition);
TXIO_INTERFACE_ID(TxioTablePositionRo, IID_TxioTablePositionRo);
TXIO_INTERFACE_ID(TxioRowFormat, IID_TxioRowFormat);
TXIO_INTERFACE_ID(TxioRowFormatRo, IID_TxioRowFormatRo);
TXIO_INTERFACE_ID(TxioCellFormat, IID_TxioCellFormat);
TXIO_INTERFACE_ID(TxioCellFormatRo, IID_TxioCellFormatRo);
TXIO_INTERFACE_ID(TxioFrameFormat, IID_TxioFrameFormat);
TXIO_INTERFACE_ID(TxioSectionFormatRo, IID_TxioSectionFormatRo);
TXIO_INTERFACE_ID(TxioDocument, IID_TxioDocument);
TXIO_INTERFACE_ID(TxioFonts, IID_TxioFonts);
TXIO_INTERFACE_ID(TxioStyleSheet, IID_TxioStyleSheet);
TXIO_INTERFACE_ID(TxioStyle, IID_TxioStyle);
TXIO_INTERFACE_ID(TxioLists, IID_TxioLists);
TXIO_INTERFACE_ID(TxioBookmark, IID_TxioBookmark);
#ifndef TXIO_INPROC_SERVER
TXIO_INTERFACE_ID(TxioProtRange, IID_TxioProtRange);
#endif
TXIO_INTERFACE_ID(TxioDocumentSettings, IID_TxioDocumentSettings);
TXIO_INTERFACE_ID(TxioDocumentSettingsRo, IID_TxioDocumentSettingsRo);
TXIO_INTERFACE_ID(TxioPictureBullet, IID_TxioPictureBullet);
TXIO_INTERFACE_ID(TxioUsers, IID_TxioUsers);
TXIO_INTERFACE_ID(TxioUser, IID_TxioUser);
TXIO_INTERFACE_ID(TxioMetas, IID_TxioMetas);
TXIO_INTERFACE_ID(TxioCustomMetas, IID_TxioCustomMetas);
TXIO_INTERFACE_ID(TxioSubDocument, IID_TxioSubDocument);
TXIO_INTERFACE_ID(TxioSections, IID_TxioSections);
TXIO_INTERFACE_ID(TxioParagraphs, IID_TxioParagraphs);
TXIO_INTERFACE_ID(TxioSpans, IID_TxioSpans);
TXIO_INTERFACE_ID(TxioBookmarks, IID_TxioBookmarks);
#ifndef TXIO_INPROC_SERVER
TXIO_INTERFACE_ID(TxioProtRanges, IID_TxioProtRanges);
#endif
TXIO_INTERFACE_ID(TxioAnnotations, IID_TxioAnnotations);
TXIO_INTERFACE_ID(TxioAnnotation, IID_TxioAnnotation);
TXIO_INTERFACE_ID(TxioFootnotes, IID_TxioFootnotes);
TXIO_INTERFACE_ID(TxioFootnote, IID_TxioFootnote);
TXIO_INTERFACE_ID(TxioEndnotes, IID_TxioEndnotes);
TXIO_INTERFACE_ID(TxioEndnote, IID_TxioEndnote);
TXIO_INTERFACE_ID(TxioFieldMarks, IID_TxioFieldMarks);
TXIO_INTERFACE_ID(TxioFieldMark, IID_TxioFieldMark);
TXIO_INTERFACE_ID(TxioDrawings, IID_TxioDrawings);
TXIO_INTERFACE_ID(TxioEmbShapes, IID_TxioEmbShapes);
TXIO_INTERFACE_ID(TxioTables, IID_TxioTables);
TXIO_INTERFACE_ID(TxioTable, IID_TxioTable);
TXIO_INTERFACE_ID(TxioRow, IID_TxioRow);
TXIO_INTERFACE_ID(TxioFileWriter, IID_TxioFileWriter);

namespace txio {
class DocumentModel;
}

// Creates a writer with its own document model; *out receives it with one reference owned by the caller.
// E_INVALIDARG for a null out, E_OUTOFMEMORY when the writer cannot be made.
TXIO_WINAPI HRESULT STDAPICALLTYPE _txio_CreateFileWriter(TxioFileWriter** out);
// Puts a new document facade over a model that the caller keeps alive longer than the facade.
TXIO_WINAPI HRESULT STDAPICALLTYPE _txio_CreateDocument(txio::DocumentModel* model, TxioDocument** out);

#endif

#endif
