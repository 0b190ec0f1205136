// The drawing interfaces of TxioApiLib: the drawing factory, shape formats (writable and read-only), pictures
// and the picture store, the path parser and unparser, and shapes. DgioBase lives in txio_base.h, and
// DgioLockBuffer in the platform header txioapi/win/lock_buffer.h that txio_base.h includes.
//
// Each interface is a struct of pure virtual methods, so that its table is the method list in declaration
// order after the methods of its base; a C host calls through the same tables with the object as the first
// argument. Properties are get_/put_ methods. Methods that give their value directly are marked so below.
// The in-process server build (TXIO_INPROC_SERVER) declares the earlier, shorter forms of DgioShapeFormat,
// DgioShapeFormatRo and DgioBlip.
//
// Unless a comment says otherwise, a method answers S_OK, and E_INVALIDARG for a null out pointer or for a null
// or foreign object argument (an object of another implementation). Every object handed out carries one
// reference for the host, which releases it once; the drawing factory alone is static. Strings handed out are
// BSTRs that the host frees with SysFreeString. Handles that look into a document (the picture store,
// pictures, shapes and their read-only formats) do not keep it: once its records are gone (at the end of
// Save, or when the writer and its document are released) they read as empty, as each interface says.
//
// Units: a floating shape's anchor and an inline picture's size are twips (1440 an inch); the OfficeArt shape
// properties keep OfficeArt's own units, which DgioShapeFormat gives.
#ifndef TXIOAPI_DGIO_INTERFACES_H
#define TXIOAPI_DGIO_INTERFACES_H

#include "txioapi/win/types.h"
#include "txioapi/win/com.h"
#include "txioapi/win/oleauto.h"
#include "txioapi/win/storage.h"
#include "txioapi/txio_base.h"
#include "txioapi/dgio_types.h"
#include "txioapi/txio_types.h"

TXIO_DEFINE_GUID(IID_DgioFactory, 0xD0382388, 0xBF85, 0x0000, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFE);
TXIO_DEFINE_GUID(IID_DgioShape, 0xD0382388, 0xBF85, 0x0000, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01);
TXIO_DEFINE_GUID(IID_DgioShapeFormat, 0xD0382388, 0xBF85, 0x0000, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02);
TXIO_DEFINE_GUID(IID_DgioBlipStore, 0xD0382388, 0xBF85, 0x0000, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03);
TXIO_DEFINE_GUID(IID_DgioBlip, 0xD0382388, 0xBF85, 0x0000, 0xA3, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04);
TXIO_DEFINE_GUID(IID_DgioShapeEx, 0x3BA2226F, 0xB31D, 0x472C, 0x8F, 0xE0, 0x3F, 0xA6, 0xD5, 0x54, 0x94, 0x36);
TXIO_DEFINE_GUID(IID_DgioShapeFormatRo, 0xFD5F23B7, 0x646F, 0x436A, 0x87, 0xA5, 0x7F, 0x9E, 0x4C, 0xD2, 0x47, 0x0D);
TXIO_DEFINE_GUID(IID_DgioPathParser, 0xA6FE2165, 0xF96F, 0x4C80, 0xB1, 0x9A, 0xC2, 0x94, 0x01, 0xAA, 0xE6, 0xBB);
TXIO_DEFINE_GUID(IID_DgioPathUnParser, 0x9C92821D, 0x4967, 0x41E1, 0xBA, 0x9A, 0xEE, 0xC0, 0xFA, 0xB3, 0x0A, 0x2D);

#ifdef __cplusplus
struct DgioShapeFormat;
struct DgioShapeFormatRo;
struct DgioBlip;
struct DgioBlipStore;
struct DgioPathParser;
struct DgioPathUnParser;
struct DgioShape;
struct DgioShapeEx;

// The one drawing factory, which every get_Factory of the drawing objects and TxioBase::get_DgioFactory answer:
// a static object (AddRef and Release do nothing; QueryInterface answers E_NOTIMPL for every id and leaves its
// out pointer alone) that makes lock buffers over picture bytes, empty shape formats and path parsers.
struct DgioFactory : IUnknown {
    // Lock buffers over a copy of the bytes, taken at the call (the source may change or go away afterwards);
    // the buffer's Lock gives the copy and its byte count, and its last Release frees it. E_OUTOFMEMORY when
    // the copy cannot be had. FromStream: cbSize bytes from uliOffset, counted from the stream's start (the
    // stream is left after them); the stream's own code when its Seek or Read fails, E_UNEXPECTED when it ends
    // before cbSize bytes. FromFile: the whole file at the UTF-16 path; the code of its open when it cannot be
    // read (STG_E_FILENOTFOUND, STG_E_PATHNOTFOUND, STG_E_ACCESSDENIED for a folder, ...), E_OUTOFMEMORY for
    // 4 GiB or more. FromBuffer: cbData bytes at pData (E_INVALIDARG for a null pData with a non-zero cbData).
    virtual HRESULT STDMETHODCALLTYPE CreateLBFromStream(DgioLockBuffer** ppLB, IStream* stream,
                                                         ULARGE_INTEGER uliOffset, UINT cbSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateLBFromFile(DgioLockBuffer** ppLB, LPWSTR szFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateLBFromBuffer(DgioLockBuffer** ppLB, void* pData, UINT cbData) = 0;
    // A new, empty shape format, a new path unparser and a new path parser (E_OUTOFMEMORY without memory).
    virtual HRESULT STDMETHODCALLTYPE get_ShapeFormat(DgioShapeFormat** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DgioPathUnParser(DgioPathUnParser** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DgioPathParser(DgioPathParser** out) = 0;
};

// A writable set of OfficeArt shape properties, one setter per property, grouped by property block, that
// DgioShape::put_format gives a shape. Each setter stores the property of its name with the argument as given:
// no range is checked, and an enumerated property takes any 32-bit value. The units are OfficeArt's, named in
// each block: EMUs (914400 an inch, 12700 a point); 16.16 fixed point (0x10000 is 1.0: one degree for angles,
// the whole for fractions of a shape or picture, 100 % for scales and opacities); OfficeArt colours, COLORREF
// 0x00BBGGRR whose high byte 0 marks a plain colour (a non-zero high byte names a scheme, system or special
// colour; 0xFFFFFFFF is the default of most ...CrMod colour modifiers); geometry coordinates of the shape's
// own space (geoLeft to geoBottom).
//
// - A value property whose argument equals its default, given with each block (0 where none is named), stores
//   nothing: a reader then assumes that default, and DgioShapeFormatRo answers E_FAIL for it. adjustValue to
//   adjust10Value and lineStyle store every argument.
// - Setters only append: a property put twice is stored twice, in put order, and DgioShapeFormatRo reads the
//   first. Clear empties the format; DgioShape::put_format leaves it empty too.
// - A boolean property (a flag that its block calls one) is set by a non-zero argument, and 0 stores nothing:
//   it cannot be turned off. Except where its block says otherwise: a boolean with a default (1, or -1) stores
//   nothing for that value and is turned off by 0 and on by any other; a set-or-clear boolean is turned on or
//   off by every argument.
// - Results: S_OK; E_INVALIDARG for a null string, picture or array as each says; TXIO_E_LIMIT, storing
//   nothing, when the property's record already holds 4095 entries (each stored value, string, picture and
//   array counts one, and so does each group of 16 booleans in use). A shape has two such records: the second
//   takes wzTooltip to fScriptAnchor of the group-shape block, fRecolorFillAsPicture, fUseShapeAnchor,
//   fFakeMaster, fCameFromImgDummy, fPseudoInline and the two private properties; the first all others.
// - Strings are UTF-16, stored up to and with their terminating NUL.
struct DgioShapeFormat : DgioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    // Transform: Rotation, clockwise in 16.16 degrees.
    virtual HRESULT STDMETHODCALLTYPE put_Rotation(LONG Rotation) = 0;
    // Protection: booleans that only set; fLockAspectRatio is set-or-clear (it only sets in the in-process server
    // build).
    virtual HRESULT STDMETHODCALLTYPE put_fLockRotation(LONG fLockRotation) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockAspectRatio(LONG fLockAspectRatio) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockPosition(LONG fLockPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockAgainstSelect(LONG fLockAgainstSelect) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockCropping(LONG fLockCropping) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockVerticies(LONG fLockVerticies) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockText(LONG fLockText) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockAdjustHandles(LONG fLockAdjustHandles) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockAgainstGrouping(LONG fLockAgainstGrouping) = 0;
    // Text: the inner margins of the shape's text in EMUs (dxTextLeft and dxTextRight default to 91440, a tenth of
    // an inch; dyTextTop and dyTextBottom to 45720); scaleText stored as given. The enumerations default to 0
    // (dgwrapSquare, dganchorTop, dgtxflHorzN, dgcdir0). fSelectText defaults to 1; the other booleans only set.
    virtual HRESULT STDMETHODCALLTYPE put_dxTextLeft(LONG dxTextLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dyTextTop(LONG dyTextTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dxTextRight(LONG dxTextRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dyTextBottom(LONG dyTextBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WrapText(DgioWRAPMODE WrapText) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_scaleText(LONG scaleText) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_anchorText(DgioANCHORTEXT anchorText) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_txflTextFlow(DgioTXFLTEXTFLOW txflTextFlow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_cdirFont(DgioCDIRFONT cdirFont) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fSelectText(LONG fSelectText) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fAutoTextMargin(LONG fAutoTextMargin) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fRotateText(LONG fRotateText) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fFitShapeToText(LONG fFitShapeToText) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fFitTextToShape(LONG fFitTextToShape) = 0;
    // Geometry text (WordArt): gtextUNICODE the text, gtextRTF the same as RTF, gtextFont the font's name
    // (E_INVALIDARG for a null string); gtextAlign defaults to dgalignTextCenter; gtextSize is the font size in
    // 16.16 points (default 0x240000, 36 pt), gtextSpacing the letter spacing as a 16.16 scale (default
    // 0x10000, 100 %). fGtext and the gtextF... flags are booleans that only set.
    virtual HRESULT STDMETHODCALLTYPE put_gtextUNICODE(LPWSTR gtextUNICODE) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextRTF(LPWSTR gtextRTF) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextAlign(DgioGTEXTALIGN gtextAlign) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextSize(LONG gtextSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextSpacing(LONG gtextSpacing) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFont(LPWSTR gtextFont) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFReverseRows(LONG gtextFReverseRows) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fGtext(LONG fGtext) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFVertical(LONG gtextFVertical) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFKern(LONG gtextFKern) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFTight(LONG gtextFTight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFStretch(LONG gtextFStretch) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFShrinkFit(LONG gtextFShrinkFit) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFBestFit(LONG gtextFBestFit) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFNormalize(LONG gtextFNormalize) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFDxMeasure(LONG gtextFDxMeasure) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFBold(LONG gtextFBold) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFItalic(LONG gtextFItalic) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFUnderline(LONG gtextFUnderline) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFShadow(LONG gtextFShadow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFSmallcaps(LONG gtextFSmallcaps) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_gtextFStrikethrough(LONG gtextFStrikethrough) = 0;
    // Picture (blip): the crops are 16.16 fractions of the picture's height (top, bottom) or width (left,
    // right). pib (the picture shown) and pibPrint (the one printed) name a picture of the store of the
    // document whose shape takes the format; E_INVALIDARG for null, a foreign object or a handle whose Good is 0.
    // The picture counts as used from the call on: the save writes its bytes even when the format is cleared or
    // never applied. pibName and pibPrintName: its file name or description, as pibFlags and pibPrintFlags
    // (default dgblipflagDefault) say; E_INVALIDARG for null. pictureTransparent is the COLORREF shown
    // transparent (default 0xFFFFFFFF, none), pictureContrast a 16.16 scale (default 0x10000),
    // pictureBrightness and pictureGamma are stored as given; the modifiers default to 0x100000F4
    // (pictureDblCrMod) and 0xFFFFFFFF. fNoHitTestPicture, pictureGray, pictureBiLevel and pictureActive are
    // booleans that only set.
    virtual HRESULT STDMETHODCALLTYPE put_cropFromTop(LONG cropFromTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_cropFromBottom(LONG cropFromBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_cropFromLeft(LONG cropFromLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_cropFromRight(LONG cropFromRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pib(DgioBlip* pib) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pibName(LPWSTR pibName) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pibFlags(DgioBLIPFLAGS pibFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureTransparent(LONG pictureTransparent) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureContrast(LONG pictureContrast) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureBrightness(LONG pictureBrightness) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureGamma(LONG pictureGamma) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureDblCrMod(LONG pictureDblCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureFillCrMod(LONG pictureFillCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureLineCrMod(LONG pictureLineCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pibPrint(DgioBlip* pibPrint) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pibPrintName(LPWSTR pibPrintName) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pibPrintFlags(DgioBLIPFLAGS pibPrintFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fNoHitTestPicture(LONG fNoHitTestPicture) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureGray(LONG pictureGray) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureBiLevel(LONG pictureBiLevel) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pictureActive(LONG pictureActive) = 0;
    // Geometry, in the shape's own coordinate space, which geoLeft, geoTop, geoRight and geoBottom bound
    // (defaults 0, 0, 21600, 21600): shapePath defaults to dgshapeLinesClosed; adjustValue to adjust10Value, the
    // adjust handles of the preset shape type, store every argument; xLimo and yLimo are a point of the space;
    // cxk defaults to dgconnectionSiteNone. fShadowOK, f3DOK, fLineOK and fFillOK default to 1; fGtextOK and
    // fFillShadeShapeOK only set.
    // The arrays are copied, at most 65535 elements each (E_INVALIDARG past that, and for a null record or a
    // null array with a count): pVerticies the path's points (E_INVALIDARG for a count of 0), pSegmentInfo its
    // segment entries as DgioPathParser makes them, pConnectionSites count points (a count of 0 stores an empty
    // array, for these two).
    virtual HRESULT STDMETHODCALLTYPE put_geoLeft(LONG geoLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_geoTop(LONG geoTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_geoRight(LONG geoRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_geoBottom(LONG geoBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shapePath(DgioSHAPEPATH shapePath) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pVerticies(PointInt32Array* pVerticies) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pSegmentInfo(SegmentInfoArray* pSegmentInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjustValue(LONG adjustValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust2Value(LONG adjust2Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust3Value(LONG adjust3Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust4Value(LONG adjust4Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust5Value(LONG adjust5Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust6Value(LONG adjust6Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust7Value(LONG adjust7Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust8Value(LONG adjust8Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust9Value(LONG adjust9Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_adjust10Value(LONG adjust10Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_pConnectionSites(POINT* pConnectionSites, UINT count) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_xLimo(LONG xLimo) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_yLimo(LONG yLimo) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_cxk(DgioCXK cxk) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fShadowOK(LONG fShadowOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_f3DOK(LONG f3DOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLineOK(LONG fLineOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fGtextOK(LONG fGtextOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fFillShadeShapeOK(LONG fFillShadeShapeOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fFillOK(LONG fFillOK) = 0;
    // Fill: fillType defaults to dgfillSolid. fillColor and fillBackColor are colours (default 0xFFFFFF, white),
    // fillOpacity and fillBackOpacity 16.16 (default 0x10000, opaque), fillCrMod a modifier (default
    // 0xFFFFFFFF). fillBlip (a picture, as pib) and fillBlipName (as pibName; fillBlipFlags as pibFlags) fill
    // with a picture, which fillWidth and fillHeight size in the unit fillDztype names. fillAngle is the
    // gradient's angle in 16.16 degrees, fillFocus the place of its focus in percent (-100 to 100);
    // fillToLeft to fillToBottom (the focus rectangle) are 16.16 fractions of the shape, fillRectLeft to
    // fillRectBottom the fill's bounds in EMUs (used with fillUseRect); fillOriginX and fillOriginY (from the
    // picture's centre) and fillShapeOriginX and fillShapeOriginY (from the shape's centre) place a picture
    // fill's origin as 16.16 fractions; fillShadePreset is a preset gradient's number; fillShadeType defaults
    // to dgshadeDefault. fRecolorFillAsPicture and fUseShapeAnchor are booleans with the default 1; fFilled and
    // fHitTestFill have the default -1, so 0 turns them off and every other value (1 too) on; fillShape,
    // fillUseRect and fNoFillHitTest only set.
    virtual HRESULT STDMETHODCALLTYPE put_fillType(DgioFILLTYPE fillType) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillColor(LONG fillColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillOpacity(LONG fillOpacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillBackColor(LONG fillBackColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillBackOpacity(LONG fillBackOpacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillCrMod(LONG fillCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillBlip(DgioBlip* fillBlip) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillBlipName(LPWSTR fillBlipName) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillBlipFlags(DgioBLIPFLAGS fillBlipFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillWidth(LONG fillWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillHeight(LONG fillHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillAngle(LONG fillAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillFocus(LONG fillFocus) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillToLeft(LONG fillToLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillToTop(LONG fillToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillToRight(LONG fillToRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillToBottom(LONG fillToBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillRectLeft(LONG fillRectLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillRectTop(LONG fillRectTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillRectRight(LONG fillRectRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillRectBottom(LONG fillRectBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillDztype(DgioDZTYPE fillDztype) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillShadePreset(LONG fillShadePreset) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillOriginX(LONG fillOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillOriginY(LONG fillOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillShapeOriginX(LONG fillShapeOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillShapeOriginY(LONG fillShapeOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillShadeType(DgioFILLSHADETYPE fillShadeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fRecolorFillAsPicture(LONG fRecolorFillAsPicture) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fUseShapeAnchor(LONG fUseShapeAnchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fFilled(LONG fFilled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fHitTestFill(LONG fHitTestFill) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillShape(LONG fillShape) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fillUseRect(LONG fillUseRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fNoFillHitTest(LONG fNoFillHitTest) = 0;
    // Line: lineColor (default 0, black) and lineBackColor (default 0xFFFFFF) are colours, lineOpacity 16.16
    // (default 0x10000), lineCrMod a modifier (default 0xFFFFFFFF); lineFillBlip (a picture, as pib) and
    // lineFillBlipName draw the line with a picture, which lineFillWidth and lineFillHeight size in the unit
    // lineFillDztype names. lineWidth is in EMUs (default 9525, 0.75 pt), lineMiterLimit a 16.16 ratio (default
    // 0x80000, 8). lineStyle stores every argument; the other enumerations default to 0 but the arrowhead
    // widths and lengths (dglineMediumWidthArrow, dglineMediumLenArrow), lineJoinStyle (dglineJoinRound) and
    // lineEndCapStyle (dglineEndCapFlat). fLine is set-or-clear; fHitTestLine defaults to 1; fArrowheadsOK and
    // fNoLineDrawDash only set.
    virtual HRESULT STDMETHODCALLTYPE put_lineColor(LONG lineColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineOpacity(LONG lineOpacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineBackColor(LONG lineBackColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineCrMod(LONG lineCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineType(DgioLINETYPE lineType) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineFillBlip(DgioBlip* lineFillBlip) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineFillBlipName(LPWSTR lineFillBlipName) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineFillWidth(LONG lineFillWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineFillHeight(LONG lineFillHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineFillDztype(DgioDZTYPE lineFillDztype) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineWidth(LONG lineWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineMiterLimit(LONG lineMiterLimit) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineStyle(DgioLINESTYLE lineStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineDashing(DgioLINEDASHING lineDashing) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineStartArrowhead(DgioLINEEND lineStartArrowhead) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineEndArrowhead(DgioLINEEND lineEndArrowhead) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineStartArrowWidth(DgioLINEENDWIDTH lineStartArrowWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineStartArrowLength(DgioLINEENDLENGTH lineStartArrowLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineEndArrowWidth(DgioLINEENDWIDTH lineEndArrowWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineEndArrowLength(DgioLINEENDLENGTH lineEndArrowLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineJoinStyle(DgioLINEJOIN lineJoinStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lineEndCapStyle(DgioLINEENDCAPSTYLE lineEndCapStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fArrowheadsOK(LONG fArrowheadsOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLine(LONG fLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fHitTestLine(LONG fHitTestLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fNoLineDrawDash(LONG fNoLineDrawDash) = 0;
    // Shadow: shadowColor (default 0x808080) and shadowHighlight (default 0xCBCBCB) are colours, shadowCrMod a
    // modifier (default 0xFFFFFFFF), shadowOpacity 16.16 (default 0x10000). The offsets are EMUs
    // (shadowOffsetX and shadowOffsetY default to 25400, 2 pt). The scales are 16.16 (shadowScaleXToX and
    // shadowScaleYToY default to 0x10000), the perspective terms are counted in parts of shadowWeight (default
    // 0x100), and the origins are 16.16 fractions of the shape. fShadow and fshadowObscured only set.
    virtual HRESULT STDMETHODCALLTYPE put_shadowColor(LONG shadowColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowHighlight(LONG shadowHighlight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowCrMod(LONG shadowCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowOpacity(LONG shadowOpacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowOffsetX(LONG shadowOffsetX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowOffsetY(LONG shadowOffsetY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowSecondOffsetX(LONG shadowSecondOffsetX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowSecondOffsetY(LONG shadowSecondOffsetY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowScaleXToX(LONG shadowScaleXToX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowScaleYToX(LONG shadowScaleYToX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowScaleXToY(LONG shadowScaleXToY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowScaleYToY(LONG shadowScaleYToY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowPerspectiveX(LONG shadowPerspectiveX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowPerspectiveY(LONG shadowPerspectiveY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowWeight(LONG shadowWeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowOriginX(LONG shadowOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_shadowOriginY(LONG shadowOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fShadow(LONG fShadow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fshadowObscured(LONG fshadowObscured) = 0;
    // Perspective, the shape's own transform: perspectiveType defaults to dgxformShape; the offsets are EMUs, the
    // scales 16.16 (perspectiveScaleXToX and perspectiveScaleYToY default to 0x10000), the perspective terms
    // counted in parts of perspectiveWeight (default 0x100), the origins 16.16 fractions of the shape (default
    // 0x8000, the middle). fPerspective only sets.
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveType(DgioPERSPECTIVETYPE perspectiveType) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveOffsetX(LONG perspectiveOffsetX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveOffsetY(LONG perspectiveOffsetY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveScaleXToX(LONG perspectiveScaleXToX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveScaleYToX(LONG perspectiveScaleYToX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveScaleXToY(LONG perspectiveScaleXToY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveScaleYToY(LONG perspectiveScaleYToY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectivePerspectiveX(LONG perspectivePerspectiveX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectivePerspectiveY(LONG perspectivePerspectiveY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveWeight(LONG perspectiveWeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveOriginX(LONG perspectiveOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_perspectiveOriginY(LONG perspectiveOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fPerspective(LONG fPerspective) = 0;
    // 3D object: c3DSpecularAmt and c3DDiffuseAmt (default 0x10000) are 16.16, c3DShininess a plain number
    // (default 5); c3DEdgeThickness (default 12700, 1 pt), c3DExtrudeForward and c3DExtrudeBackward (default
    // 457200, half an inch) are EMUs; c3DExtrusionColor is a colour (default 0x100000F7), c3DCrMod a modifier
    // (default 0xFFFFFFFF). fc3DLightFace defaults to 1; f3D, fc3DMetallic and fc3DUseExtrusionColor only set.
    virtual HRESULT STDMETHODCALLTYPE put_c3DSpecularAmt(LONG c3DSpecularAmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DDiffuseAmt(LONG c3DDiffuseAmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DShininess(LONG c3DShininess) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DEdgeThickness(LONG c3DEdgeThickness) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DExtrudeForward(LONG c3DExtrudeForward) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DExtrudeBackward(LONG c3DExtrudeBackward) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DExtrusionColor(LONG c3DExtrusionColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DCrMod(LONG c3DCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_f3D(LONG f3D) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fc3DMetallic(LONG fc3DMetallic) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fc3DUseExtrusionColor(LONG fc3DUseExtrusionColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fc3DLightFace(LONG fc3DLightFace) = 0;
    // 3D style: c3DYRotationAngle, c3DXRotationAngle, c3DRotationAngle and c3DSkewAngle (default 0xFF790000,
    // -135 degrees) are 16.16 degrees; c3DRotationAxisX, Y and Z a direction (defaults 100, 0, 0), and
    // c3DRotationCenterX, Y and Z the centre of rotation; c3DRenderMode a Dgio3DRENDERMODE value; c3DTolerance
    // a plain number (default 30000); the viewpoint c3DXViewpoint, Y and Z in EMUs (defaults 1250000, -1250000,
    // 9000000); c3DOriginX and c3DOriginY 16.16 fractions of the shape (defaults 0x8000, -0x8000);
    // c3DSkewAmount a percentage (default 50); the light directions c3DKeyX, Y, Z (defaults 50000, 0, 10000)
    // and c3DFillX, Y, Z (defaults -50000, 0, 10000) and the intensities (c3DAmbientIntensity default 20000,
    // c3DKeyIntensity and c3DFillIntensity 38000) 16.16. fc3DConstrainRotation and fc3DKeyHarsh default to 1;
    // fc3DParallel is set-or-clear (it only sets in the in-process server build); the others only set.
    virtual HRESULT STDMETHODCALLTYPE put_c3DYRotationAngle(LONG c3DYRotationAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DXRotationAngle(LONG c3DXRotationAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DRotationAxisX(LONG c3DRotationAxisX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DRotationAxisY(LONG c3DRotationAxisY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DRotationAxisZ(LONG c3DRotationAxisZ) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DRotationAngle(LONG c3DRotationAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DRotationCenterX(LONG c3DRotationCenterX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DRotationCenterY(LONG c3DRotationCenterY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DRotationCenterZ(LONG c3DRotationCenterZ) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DRenderMode(LONG c3DRenderMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DTolerance(LONG c3DTolerance) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DXViewpoint(LONG c3DXViewpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DYViewpoint(LONG c3DYViewpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DZViewpoint(LONG c3DZViewpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DOriginX(LONG c3DOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DOriginY(LONG c3DOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DSkewAngle(LONG c3DSkewAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DSkewAmount(LONG c3DSkewAmount) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DAmbientIntensity(LONG c3DAmbientIntensity) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DKeyX(LONG c3DKeyX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DKeyY(LONG c3DKeyY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DKeyZ(LONG c3DKeyZ) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DKeyIntensity(LONG c3DKeyIntensity) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DFillX(LONG c3DFillX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DFillY(LONG c3DFillY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DFillZ(LONG c3DFillZ) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_c3DFillIntensity(LONG c3DFillIntensity) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fc3DConstrainRotation(LONG fc3DConstrainRotation) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fc3DRotationCenterAuto(LONG fc3DRotationCenterAuto) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fc3DParallel(LONG fc3DParallel) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fc3DKeyHarsh(LONG fc3DKeyHarsh) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fc3DFillHarsh(LONG fc3DFillHarsh) = 0;
    // Shape: cxstyle, a connector's style, defaults to dgcxstyleNone; bWMode, bWModePureBW and bWModeBW, its
    // black-and-white renderings, to dgbwAutomatic. fPreferRelativeResize is set-or-clear (it only sets in the
    // in-process server build); the other booleans only set.
    virtual HRESULT STDMETHODCALLTYPE put_cxstyle(DgioCXSTYLE cxstyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_bWMode(DgioBWMODE bWMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_bWModePureBW(DgioBWMODE bWModePureBW) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_bWModeBW(DgioBWMODE bWModeBW) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fOleIcon(LONG fOleIcon) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fPreferRelativeResize(LONG fPreferRelativeResize) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockShapeType(LONG fLockShapeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fDeleteAttachedObject(LONG fDeleteAttachedObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fBackground(LONG fBackground) = 0;
    // Callout: spcot defaults to dgspcotTwoSegment, spcoa to dgspcoaAny, spcod to dgspcodSpecified;
    // dxyCalloutGap (default 76200, 1/12 inch), dxyCalloutDropSpecified (default 114300, 1/8 inch) and
    // dxyCalloutLengthSpecified are EMUs. fCalloutTextBorder defaults to 1; the other booleans only set.
    virtual HRESULT STDMETHODCALLTYPE put_spcot(DgioSPCOT spcot) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dxyCalloutGap(LONG dxyCalloutGap) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_spcoa(DgioSPCOA spcoa) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_spcod(DgioSPCOD spcod) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dxyCalloutDropSpecified(LONG dxyCalloutDropSpecified) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dxyCalloutLengthSpecified(LONG dxyCalloutLengthSpecified) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCallout(LONG fCallout) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCalloutAccentBar(LONG fCalloutAccentBar) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCalloutTextBorder(LONG fCalloutTextBorder) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCalloutMinusX(LONG fCalloutMinusX) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCalloutMinusY(LONG fCalloutMinusY) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCalloutDropAuto(LONG fCalloutDropAuto) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCalloutLengthSpecified(LONG fCalloutLengthSpecified) = 0;
    // Group shape, the shape's own properties: wzName, wzDescription and wzTooltip (E_INVALIDARG for a null
    // string); the distances between the shape and the text wrapped around it in EMUs (dxWrapDistLeft and
    // dxWrapDistRight default to 114300, 1/8 inch); lidRegroup an id. posh and posv store every enumerated
    // value (only -1 stores nothing); posrelh and posrelv default to dgposrelhColumn and dgposrelvParagraph
    // (DgioShape::put_TxClientAnchor sets them too). borderTopColor to borderRightColor are colours.
    // fLayoutInCell and fAllowOverlap default to 1, fPrint is set-or-clear; the other booleans only set.
    virtual HRESULT STDMETHODCALLTYPE put_wzName(LPWSTR wzName) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_wzDescription(LPWSTR wzDescription) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dxWrapDistLeft(LONG dxWrapDistLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dyWrapDistTop(LONG dyWrapDistTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dxWrapDistRight(LONG dxWrapDistRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_dyWrapDistBottom(LONG dyWrapDistBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_lidRegroup(LONG lidRegroup) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_wzTooltip(LPWSTR wzTooltip) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_posh(DgioPOSH posh) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_posrelh(DgioPOSRELH posrelh) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_posv(DgioPOSV posv) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_posrelv(DgioPOSRELV posrelv) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_borderTopColor(LONG borderTopColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_borderLeftColor(LONG borderLeftColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_borderBottomColor(LONG borderBottomColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_borderRightColor(LONG borderRightColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLayoutInCell(LONG fLayoutInCell) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fIsBullet(LONG fIsBullet) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fAllowOverlap(LONG fAllowOverlap) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fReallyHidden(LONG fReallyHidden) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fScriptAnchor(LONG fScriptAnchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fEditedWrap(LONG fEditedWrap) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fBehindDocument(LONG fBehindDocument) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fOnDblClickNotify(LONG fOnDblClickNotify) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fIsButton(LONG fIsButton) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fOneD(LONG fOneD) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fHidden(LONG fHidden) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fPrint(LONG fPrint) = 0;
    // Group 0x43F: booleans that only set.
    virtual HRESULT STDMETHODCALLTYPE put_fFakeMaster(LONG fFakeMaster) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCameFromImgDummy(LONG fCameFromImgDummy) = 0;
    // Group 0x53F: a boolean that only sets.
    virtual HRESULT STDMETHODCALLTYPE put_fPseudoInline(LONG fPseudoInline) = 0;
    // Special properties: fInitiator is accepted and stores nothing; fTextRotate stores its value (default 0) as a
    // private property of the second record.
    virtual HRESULT STDMETHODCALLTYPE put_fInitiator(LONG fInitiator) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fTextRotate(LONG fTextRotate) = 0;
#ifndef TXIO_INPROC_SERVER
    // Later additions, absent from the in-process server build: put_fLtoRTtoB0E90WTextFlow stores the private
    // text-flow property for a non-zero argument and nothing for 0; wrapPolygonVertices, the points of the
    // polygon the text wraps around, are copied as pVerticies are (1 to 65535 points; E_INVALIDARG for none, a
    // null record or a null array).
    virtual HRESULT STDMETHODCALLTYPE put_fLtoRTtoB0E90WTextFlow(LONG fLtoRTtoB0E90WTextFlow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_wrapPolygonVertices(PointInt32Array* wrapPolygonVertices) = 0;
#endif
};

// The stored shape properties of one shape, read back: a getter per settable property, in the setters'
// order and units (DgioShapeFormat), and the horizontal-line properties that only a reader asks for.
// DgioShape::get_format hands it out. Only what is stored is read, and no default is supplied: a property that
// was never put, or was put with its default (which stores nothing), answers E_FAIL and leaves the out value
// alone; a null out pointer answers E_FAIL as well. A property put twice reads as its first put. Booleans read
// 0 or 1. Strings come as new BSTRs (the stored units up to the first NUL), pictures as new DgioBlip handles
// (whose Good is 0 when the store holds no picture of the stored id). The arrays point into the shape's stored
// record: not copied, and valid only while the document's records live. Once they are gone every getter that
// reads a property answers E_FAIL.
struct DgioShapeFormatRo : DgioBase {
    // Transform
    virtual HRESULT STDMETHODCALLTYPE get_Rotation(LONG* Rotation) = 0;
    // Protection
    virtual HRESULT STDMETHODCALLTYPE get_fLockRotation(LONG* fLockRotation) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockAspectRatio(LONG* fLockAspectRatio) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockPosition(LONG* fLockPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockAgainstSelect(LONG* fLockAgainstSelect) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockCropping(LONG* fLockCropping) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockVerticies(LONG* fLockVerticies) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockText(LONG* fLockText) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockAdjustHandles(LONG* fLockAdjustHandles) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockAgainstGrouping(LONG* fLockAgainstGrouping) = 0;
    // Text
    virtual HRESULT STDMETHODCALLTYPE get_dxTextLeft(LONG* dxTextLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dyTextTop(LONG* dyTextTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dxTextRight(LONG* dxTextRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dyTextBottom(LONG* dyTextBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WrapText(DgioWRAPMODE* WrapText) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_scaleText(LONG* scaleText) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_anchorText(DgioANCHORTEXT* anchorText) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_txflTextFlow(DgioTXFLTEXTFLOW* txflTextFlow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_cdirFont(DgioCDIRFONT* cdirFont) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fSelectText(LONG* fSelectText) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fAutoTextMargin(LONG* fAutoTextMargin) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fRotateText(LONG* fRotateText) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fFitShapeToText(LONG* fFitShapeToText) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fFitTextToShape(LONG* fFitTextToShape) = 0;
    // Geometry text
    virtual HRESULT STDMETHODCALLTYPE get_gtextUNICODE(BSTR* gtextUNICODE) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextRTF(BSTR* gtextRTF) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextAlign(DgioGTEXTALIGN* gtextAlign) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextSize(LONG* gtextSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextSpacing(LONG* gtextSpacing) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFont(BSTR* gtextFont) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFReverseRows(LONG* gtextFReverseRows) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fGtext(LONG* fGtext) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFVertical(LONG* gtextFVertical) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFKern(LONG* gtextFKern) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFTight(LONG* gtextFTight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFStretch(LONG* gtextFStretch) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFShrinkFit(LONG* gtextFShrinkFit) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFBestFit(LONG* gtextFBestFit) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFNormalize(LONG* gtextFNormalize) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFDxMeasure(LONG* gtextFDxMeasure) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFBold(LONG* gtextFBold) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFItalic(LONG* gtextFItalic) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFUnderline(LONG* gtextFUnderline) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFShadow(LONG* gtextFShadow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFSmallcaps(LONG* gtextFSmallcaps) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_gtextFStrikethrough(LONG* gtextFStrikethrough) = 0;
    // Picture (blip)
    virtual HRESULT STDMETHODCALLTYPE get_cropFromTop(LONG* cropFromTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_cropFromBottom(LONG* cropFromBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_cropFromLeft(LONG* cropFromLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_cropFromRight(LONG* cropFromRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pib(DgioBlip** pib) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pibName(BSTR* pibName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pibFlags(DgioBLIPFLAGS* pibFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureTransparent(LONG* pictureTransparent) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureContrast(LONG* pictureContrast) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureBrightness(LONG* pictureBrightness) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureGamma(LONG* pictureGamma) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureDblCrMod(LONG* pictureDblCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureFillCrMod(LONG* pictureFillCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureLineCrMod(LONG* pictureLineCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pibPrint(DgioBlip** pibPrint) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pibPrintName(BSTR* pibPrintName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pibPrintFlags(DgioBLIPFLAGS* pibPrintFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fNoHitTestPicture(LONG* fNoHitTestPicture) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureGray(LONG* pictureGray) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureBiLevel(LONG* pictureBiLevel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pictureActive(LONG* pictureActive) = 0;
    // Geometry
    virtual HRESULT STDMETHODCALLTYPE get_geoLeft(LONG* geoLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_geoTop(LONG* geoTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_geoRight(LONG* geoRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_geoBottom(LONG* geoBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shapePath(DgioSHAPEPATH* shapePath) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pVerticies(PointInt32Array* pVerticies) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_pSegmentInfos(SegmentInfoArray* pSegmentInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjustValue(LONG* adjustValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust2Value(LONG* adjust2Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust3Value(LONG* adjust3Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust4Value(LONG* adjust4Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust5Value(LONG* adjust5Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust6Value(LONG* adjust6Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust7Value(LONG* adjust7Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust8Value(LONG* adjust8Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust9Value(LONG* adjust9Value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_adjust10Value(LONG* adjust10Value) = 0;
    // The stored connection sites, as get_wrapPolygonVertices reads its points; E_FAIL when none are stored.
    virtual HRESULT STDMETHODCALLTYPE get_pConnectionSites(DgioPointArray* pConnectionSites) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_xLimo(LONG* xLimo) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_yLimo(LONG* yLimo) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_cxk(DgioCXK* cxk) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fShadowOK(LONG* fShadowOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_f3DOK(LONG* f3DOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLineOK(LONG* fLineOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fGtextOK(LONG* fGtextOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fFillShadeShapeOK(LONG* fFillShadeShapeOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fFillOK(LONG* fFillOK) = 0;
    // Fill
    virtual HRESULT STDMETHODCALLTYPE get_fillType(DgioFILLTYPE* fillType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillColor(LONG* fillColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillOpacity(LONG* fillOpacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillBackColor(LONG* fillBackColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillBackOpacity(LONG* fillBackOpacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillCrMod(LONG* fillCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillBlip(DgioBlip** fillBlip) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillBlipName(BSTR* fillBlipName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillBlipFlags(DgioBLIPFLAGS* fillBlipFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillWidth(LONG* fillWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillHeight(LONG* fillHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillAngle(LONG* fillAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillFocus(LONG* fillFocus) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillToLeft(LONG* fillToLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillToTop(LONG* fillToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillToRight(LONG* fillToRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillToBottom(LONG* fillToBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillRectLeft(LONG* fillRectLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillRectTop(LONG* fillRectTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillRectRight(LONG* fillRectRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillRectBottom(LONG* fillRectBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillDztype(DgioDZTYPE* fillDztype) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillShadePreset(LONG* fillShadePreset) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillOriginX(LONG* fillOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillOriginY(LONG* fillOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillShapeOriginX(LONG* fillShapeOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillShapeOriginY(LONG* fillShapeOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillShadeType(DgioFILLSHADETYPE* fillShadeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fRecolorFillAsPicture(LONG* fRecolorFillAsPicture) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fUseShapeAnchor(LONG* fUseShapeAnchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fFilled(LONG* fFilled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fHitTestFill(LONG* fHitTestFill) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillShape(LONG* fillShape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fillUseRect(LONG* fillUseRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fNoFillHitTest(LONG* fNoFillHitTest) = 0;
    // Line
    virtual HRESULT STDMETHODCALLTYPE get_lineColor(LONG* lineColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineOpacity(LONG* lineOpacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineBackColor(LONG* lineBackColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineCrMod(LONG* lineCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineType(DgioLINETYPE* lineType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineFillBlip(DgioBlip** lineFillBlip) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineFillBlipName(BSTR* lineFillBlipName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineFillWidth(LONG* lineFillWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineFillHeight(LONG* lineFillHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineFillDztype(DgioDZTYPE* lineFillDztype) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineWidth(LONG* lineWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineMiterLimit(LONG* lineMiterLimit) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineStyle(DgioLINESTYLE* lineStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineDashing(DgioLINEDASHING* lineDashing) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineStartArrowhead(DgioLINEEND* lineStartArrowhead) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineEndArrowhead(DgioLINEEND* lineEndArrowhead) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineStartArrowWidth(DgioLINEENDWIDTH* lineStartArrowWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineStartArrowLength(DgioLINEENDLENGTH* lineStartArrowLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineEndArrowWidth(DgioLINEENDWIDTH* lineEndArrowWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineEndArrowLength(DgioLINEENDLENGTH* lineEndArrowLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineJoinStyle(DgioLINEJOIN* lineJoinStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lineEndCapStyle(DgioLINEENDCAPSTYLE* lineEndCapStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fArrowheadsOK(LONG* fArrowheadsOK) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLine(LONG* fLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fHitTestLine(LONG* fHitTestLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fNoLineDrawDash(LONG* fNoLineDrawDash) = 0;
    // Shadow
    virtual HRESULT STDMETHODCALLTYPE get_shadowColor(LONG* shadowColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowHighlight(LONG* shadowHighlight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowCrMod(LONG* shadowCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowOpacity(LONG* shadowOpacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowOffsetX(LONG* shadowOffsetX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowOffsetY(LONG* shadowOffsetY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowSecondOffsetX(LONG* shadowSecondOffsetX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowSecondOffsetY(LONG* shadowSecondOffsetY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowScaleXToX(LONG* shadowScaleXToX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowScaleYToX(LONG* shadowScaleYToX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowScaleXToY(LONG* shadowScaleXToY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowScaleYToY(LONG* shadowScaleYToY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowPerspectiveX(LONG* shadowPerspectiveX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowPerspectiveY(LONG* shadowPerspectiveY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowWeight(LONG* shadowWeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowOriginX(LONG* shadowOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_shadowOriginY(LONG* shadowOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fShadow(LONG* fShadow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fshadowObscured(LONG* fshadowObscured) = 0;
    // Perspective
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveType(DgioPERSPECTIVETYPE* perspectiveType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveOffsetX(LONG* perspectiveOffsetX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveOffsetY(LONG* perspectiveOffsetY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveScaleXToX(LONG* perspectiveScaleXToX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveScaleYToX(LONG* perspectiveScaleYToX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveScaleXToY(LONG* perspectiveScaleXToY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveScaleYToY(LONG* perspectiveScaleYToY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectivePerspectiveX(LONG* perspectivePerspectiveX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectivePerspectiveY(LONG* perspectivePerspectiveY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveWeight(LONG* perspectiveWeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveOriginX(LONG* perspectiveOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_perspectiveOriginY(LONG* perspectiveOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fPerspective(LONG* fPerspective) = 0;
    // 3D object
    virtual HRESULT STDMETHODCALLTYPE get_c3DSpecularAmt(LONG* c3DSpecularAmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DDiffuseAmt(LONG* c3DDiffuseAmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DShininess(LONG* c3DShininess) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DEdgeThickness(LONG* c3DEdgeThickness) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DExtrudeForward(LONG* c3DExtrudeForward) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DExtrudeBackward(LONG* c3DExtrudeBackward) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DExtrusionColor(LONG* c3DExtrusionColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DCrMod(LONG* c3DCrMod) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_f3D(LONG* f3D) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fc3DMetallic(LONG* fc3DMetallic) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fc3DUseExtrusionColor(LONG* fc3DUseExtrusionColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fc3DLightFace(LONG* fc3DLightFace) = 0;
    // 3D style
    virtual HRESULT STDMETHODCALLTYPE get_c3DYRotationAngle(LONG* c3DYRotationAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DXRotationAngle(LONG* c3DXRotationAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DRotationAxisX(LONG* c3DRotationAxisX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DRotationAxisY(LONG* c3DRotationAxisY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DRotationAxisZ(LONG* c3DRotationAxisZ) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DRotationAngle(LONG* c3DRotationAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DRotationCenterX(LONG* c3DRotationCenterX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DRotationCenterY(LONG* c3DRotationCenterY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DRotationCenterZ(LONG* c3DRotationCenterZ) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DRenderMode(LONG* c3DRenderMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DTolerance(LONG* c3DTolerance) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DXViewpoint(LONG* c3DXViewpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DYViewpoint(LONG* c3DYViewpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DZViewpoint(LONG* c3DZViewpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DOriginX(LONG* c3DOriginX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DOriginY(LONG* c3DOriginY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DSkewAngle(LONG* c3DSkewAngle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DSkewAmount(LONG* c3DSkewAmount) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DAmbientIntensity(LONG* c3DAmbientIntensity) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DKeyX(LONG* c3DKeyX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DKeyY(LONG* c3DKeyY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DKeyZ(LONG* c3DKeyZ) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DKeyIntensity(LONG* c3DKeyIntensity) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DFillX(LONG* c3DFillX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DFillY(LONG* c3DFillY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DFillZ(LONG* c3DFillZ) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_c3DFillIntensity(LONG* c3DFillIntensity) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fc3DConstrainRotation(LONG* fc3DConstrainRotation) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fc3DRotationCenterAuto(LONG* fc3DRotationCenterAuto) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fc3DParallel(LONG* fc3DParallel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fc3DKeyHarsh(LONG* fc3DKeyHarsh) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fc3DFillHarsh(LONG* fc3DFillHarsh) = 0;
    // Shape
    virtual HRESULT STDMETHODCALLTYPE get_cxstyle(DgioCXSTYLE* cxstyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_bWMode(DgioBWMODE* bWMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_bWModePureBW(DgioBWMODE* bWModePureBW) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_bWModeBW(DgioBWMODE* bWModeBW) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fOleIcon(LONG* fOleIcon) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fPreferRelativeResize(LONG* fPreferRelativeResize) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLockShapeType(LONG* fLockShapeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fDeleteAttachedObject(LONG* fDeleteAttachedObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fBackground(LONG* fBackground) = 0;
    // Callout
    virtual HRESULT STDMETHODCALLTYPE get_spcot(DgioSPCOT* spcot) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dxyCalloutGap(LONG* dxyCalloutGap) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_spcoa(DgioSPCOA* spcoa) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_spcod(DgioSPCOD* spcod) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dxyCalloutDropSpecified(LONG* dxyCalloutDropSpecified) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dxyCalloutLengthSpecified(LONG* dxyCalloutLengthSpecified) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fCallout(LONG* fCallout) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fCalloutAccentBar(LONG* fCalloutAccentBar) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fCalloutTextBorder(LONG* fCalloutTextBorder) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fCalloutMinusX(LONG* fCalloutMinusX) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fCalloutMinusY(LONG* fCalloutMinusY) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fCalloutDropAuto(LONG* fCalloutDropAuto) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fCalloutLengthSpecified(LONG* fCalloutLengthSpecified) = 0;
    // Group shape
    virtual HRESULT STDMETHODCALLTYPE get_wzName(BSTR* wzName) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_wzDescription(BSTR* wzDescription) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dxWrapDistLeft(LONG* dxWrapDistLeft) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dyWrapDistTop(LONG* dyWrapDistTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dxWrapDistRight(LONG* dxWrapDistRight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_dyWrapDistBottom(LONG* dyWrapDistBottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_lidRegroup(LONG* lidRegroup) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_wzTooltip(BSTR* wzTooltip) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_posh(DgioPOSH* posh) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_posrelh(DgioPOSRELH* posrelh) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_posv(DgioPOSV* posv) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_posrelv(DgioPOSRELV* posrelv) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_borderTopColor(LONG* borderTopColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_borderLeftColor(LONG* borderLeftColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_borderBottomColor(LONG* borderBottomColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_borderRightColor(LONG* borderRightColor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLayoutInCell(LONG* fLayoutInCell) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fIsBullet(LONG* fIsBullet) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fAllowOverlap(LONG* fAllowOverlap) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fReallyHidden(LONG* fReallyHidden) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fScriptAnchor(LONG* fScriptAnchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fEditedWrap(LONG* fEditedWrap) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fBehindDocument(LONG* fBehindDocument) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fOnDblClickNotify(LONG* fOnDblClickNotify) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fIsButton(LONG* fIsButton) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fOneD(LONG* fOneD) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fHidden(LONG* fHidden) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fPrint(LONG* fPrint) = 0;
    // Group 0x43F
    virtual HRESULT STDMETHODCALLTYPE get_fFakeMaster(LONG* fFakeMaster) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fCameFromImgDummy(LONG* fCameFromImgDummy) = 0;
    // Group 0x53F
    virtual HRESULT STDMETHODCALLTYPE get_fPseudoInline(LONG* fPseudoInline) = 0;
    // Special properties
    // fInitiator is never stored: E_FAIL, the out value left alone.
    virtual HRESULT STDMETHODCALLTYPE get_fInitiator(LONG* fInitiator) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fTextRotate(LONG* fTextRotate) = 0;
#ifndef TXIO_INPROC_SERVER
    // Later additions, absent from the in-process server build. No setter stores the five horizontal-line
    // properties, so they answer E_FAIL for every record this library makes. get_fLtoRTtoB0E90WTextFlow reads 1
    // where the private text-flow property is stored; get_wrapPolygonVertices reads only an array of 8-byte
    // points.
    virtual HRESULT STDMETHODCALLTYPE get_fHorizontalLine(LONG* fHorizontalLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_horzLineCXWidthRel(UINT* horzLineCXWidthRel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_horzLineCXWidth(UINT* horzLineCXWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_horzLineCYHeight(UINT* horzLineCYHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_horiLineAlignCenter(UINT* horiLineAlignCenter) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLtoRTtoB0E90WTextFlow(LONG* fLtoRTtoB0E90WTextFlow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_wrapPolygonVertices(PointInt32Array* wrapPolygonVertices) = 0;
#endif
};

// A handle on one picture of a document's picture store (DgioBlipStore), or on none: Good answers 1 while it
// names a picture, 0 for a handle made over none (an id or position past the store's end) and for every handle
// once the document's records are gone. The handle does not keep the picture, which ends with its document.
struct DgioBlip : DgioBase {
#ifndef TXIO_INPROC_SERVER
    // The picture's id, its 1-based position in the store; 0 over no picture.
    virtual LONG STDMETHODCALLTYPE get_blipId() = 0;  // direct result: the 1-based picture id
    // The type the picture was made with; dgblipERROR over no picture.
    virtual DgioBlipType STDMETHODCALLTYPE get_blipType() = 0;  // direct result
    // A new lock buffer over the picture's bytes, as the store keeps them (as they were given, also across
    // Save); it holds them after the document has ended. Over a picture without bytes (NewBlip) or over no
    // picture its Lock answers E_ACCESSDENIED and its Unlock S_FALSE.
    virtual HRESULT STDMETHODCALLTYPE get_blipBits(DgioLockBuffer** blipBits) = 0;
    // The picture's unique id, drawn at random when it was made and written with its bytes; the null GUID over
    // no picture.
    virtual GUID STDMETHODCALLTYPE get_GUID() = 0;  // direct result, by value
    virtual LONG STDMETHODCALLTYPE Good() = 0;      // direct result: 1 with a picture, else 0
#else
    // The earlier form: the bytes cannot be reached (E_NOTIMPL); Good tells whether there is a picture.
    virtual HRESULT STDMETHODCALLTYPE get_blipBits(DgioLockBuffer** blipBits) = 0;
    virtual LONG STDMETHODCALLTYPE Good() = 0;
#endif
};

// Turns VML-style path text ("m 0,0 l 100,0 100,100 x e") into OfficeArt vertex and segment arrays, for
// DgioShapeFormat::put_pVerticies and put_pSegmentInfo. The text is UTF-16, read within [pStart, pEnd) only (no
// NUL is needed); its commands are ASCII letters of either case, its numbers decimal, read whatever the locale
// and truncated toward zero, a number beyond the 32-bit range held at its nearest end. A segment entry is
// (code << 8) | count, one per command: a move-to gives one entry of count 0 per point, the arcs at, ar, wa
// and wr one entry of count 4, and a run of more than 255 repetitions of another command several entries. The
// list ends with the end entry 0x8000 when the text does not end with "e". The relative commands t, r and v
// add the last point before them to each of their points.
struct DgioPathParser : DgioBase {
    // Replaces both arrays with those of the text. E_FAIL, with both arrays empty, for a command word it does
    // not know; E_INVALIDARG for a null pointer or pEnd before pStart.
    virtual HRESULT STDMETHODCALLTYPE Parse(USHORT* pStart, USHORT* pEnd) = 0;
    // The arrays, owned by the parser and valid until its next Parse or its release: a count and the first
    // element (null for none).
    virtual HRESULT STDMETHODCALLTYPE get_SegmentInfo(SegmentInfoArray* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Vertices(PointInt32Array* out) = 0;
};

// Turns vertex and segment arrays back into path text, kept by the unparser: for each segment entry its command
// word ("M", "L", "C", "Z", "nf", "ae", "al", "at", "ar", "wa", "wr", "qx", "qy" or "qb"; the end entry and the
// codes without a word write nothing) and a space, then the points the command takes, each coordinate a
// signed decimal and a space. A word repeats as often as its entry counts (once for an entry of count 0, and
// for "wa" and "at").
struct DgioPathUnParser : DgioBase {
    // E_FAIL for no points or no segments, after which get_Path gives an empty path; E_INVALIDARG for a null
    // record, or a null array with a count, which changes nothing.
    virtual HRESULT STDMETHODCALLTYPE UnParse(PointInt32Array* rgVerticie, SegmentInfoArray* rgSegmentInfo) = 0;
    // The text, NUL-terminated and owned by the unparser, valid until its next UnParse or its release, and its
    // length in UTF-16 units (0 before the first UnParse).
    virtual HRESULT STDMETHODCALLTYPE get_Path(USHORT** ppPath, LONG* pSize) = 0;
};

// The pictures of one document (TxioDocument::get_BlipStore), in creation order: picture i of get_Item (0-based)
// has the id i + 1 of get_blip. A New... call records a new picture of the given type over its own copy of the
// bytes and hands out its handle; blipType says how the save writes them (DgioBlipType). The save writes the
// bytes of the pictures that shape formats name (DgioShapeFormat's pib) and of the picture bullets in use.
// Once the document's records are gone the store counts 0, hands out handles over no picture, and its New...
// calls fail, recording nothing (E_ACCESSDENIED where the bytes could be read).
struct DgioBlipStore : DgioBase {
    // A picture without bytes: its lock buffer holds none, and the save writes none.
    virtual HRESULT STDMETHODCALLTYPE NewBlip(DgioBlip** blip) = 0;
    // cbSize bytes from uliOffset of the stream, counted from its start, or the whole file at the UTF-16 path
    // szImgFile, read at the call (as DgioFactory's lock buffers read them). Bytes that cannot be read (a missing
    // file, a failing or short stream) fail the call with E_INVALIDARG, whatever the reader's own code, and
    // nothing is recorded.
    virtual HRESULT STDMETHODCALLTYPE NewBlipFromStream(DgioBlip** blip, IStream* stream, ULARGE_INTEGER uliOffset,
                                                        UINT cbSize, DgioBlipType blipType) = 0;
    virtual HRESULT STDMETHODCALLTYPE NewBlipFromFile(DgioBlip** blip, LPWSTR szImgFile, DgioBlipType blipType) = 0;
    // Copies cbData bytes (zeros without lpData) as a picture of the type. The store keeps the bytes as given and
    // checks nothing: bytes that are no picture of blipType are saved as they are, and a reader may show nothing.
    virtual HRESULT STDMETHODCALLTYPE NewBlipFromBuffer(DgioBlip** blip, void* lpData, UINT cbData,
                                                        DgioBlipType blipType) = 0;
    virtual LONG STDMETHODCALLTYPE get_count() = 0;  // direct result: the number of pictures
    // A new handle on the picture of the 1-based id (get_blip) or the 0-based position (get_Item); where there is
    // none, a handle over no picture (Good 0), still with S_OK.
    virtual HRESULT STDMETHODCALLTYPE get_blip(DgioBlip** blip, LONG blipId) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Item(DgioBlip** blip, LONG Index) = 0;
};

// A handle on one shape of a document: a floating shape or group of a story's drawing (TxioDocument::AddShape
// and AddInlineShape, TxioDrawings), a child of a group (NewShape), or an inline picture (AddInlinePicture,
// TxioEmbShapes). Several handles may name one shape, and none keeps it. The Is/Has/Good methods answer 0 or 1
// directly. Good answers 0 for a handle over no shape (an empty result of get_ChildShape or get_AtChildShape,
// and every handle once the document's records are gone); such a handle answers E_FAIL from the methods that
// need the shape, unless noted.
//
// Where shapes stand: a floating shape where its anchor puts it (put_TxClientAnchor, in twips; a new one has
// the rectangle 0, 0, 256, 256), a child of a group at its child anchor in the group's coordinate system
// (put_ChildAnchor, put_CoordinateSystem), an inline picture in the text at its picture character.
struct DgioShape : DgioBase {
    // The shape id, unique among the document's drawings; 0 for an inline picture, which has none.
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT* spid) = 0;
    // The shape's drawing: 1 that of the main story, 2 that of the headers and footers, 0 for an inline picture.
    virtual HRESULT STDMETHODCALLTYPE get_DrawingId(UINT* dgid) = 0;
    // The shape's flags: a put stores the low bit of its argument (2 clears, 3 sets), a get answers 0 or 1.
    // AsOle marks the shape of an OLE object, AsConnector a connector; the flips mirror the shape.
    virtual HRESULT STDMETHODCALLTYPE put_AsOle(LONG fOle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AsConnector(LONG fConnector) = 0;
    // The connector rules of the shape's own drawing (that of the main text, or of the headers and footers),
    // whatever story is current, written with that drawing in the order they were put: put_Rule adds the rule as
    // given, whichever shapes it names; get_Rule copies the first rule whose connector (spidC) is this shape.
    // E_FAIL for a null rule, and from get_Rule when no rule names the shape; E_ACCESSDENIED for an inline
    // picture, which belongs to no drawing.
    virtual HRESULT STDMETHODCALLTYPE put_Rule(_TxipFConnectorRule* rule) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Rule(_TxipFConnectorRule* rule) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FlipHorizontal(LONG fFlipH) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FlipVertical(LONG fFlipV) = 0;
    // The preset shape type, stored as given; the file keeps its low 12 bits. New floating shapes and children
    // have 0 (dgiosptNotPrimitive), inline pictures dgiosptPictureFrame.
    virtual HRESULT STDMETHODCALLTYPE get_ShapeType(DgioShapeType* spt) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShapeType(DgioShapeType spt) = 0;
    // The place among the floating shapes of the drawing: the save writes them by ascending z-order (equal values
    // in creation order), and a shape written later lies above. Shapes start with the drawing's running count,
    // in creation order. The children of a group keep their creation order.
    virtual HRESULT STDMETHODCALLTYPE put_ZOrder(LONG zOrder) = 0;
    // The library's own record of the shape's document, for its internal use; null over no shape.
    virtual void* STDMETHODCALLTYPE get_Document() = 0;  // direct result: the shape's document model
    virtual LONG STDMETHODCALLTYPE IsBackgroundShape() = 0;
    // Gives the shape the format's properties, replacing all it had, and leaves the format empty (as Clear). After
    // put_TxClientAnchor on this handle, an xRel or yRel other than 2 is added to them as posrelh or posrelv.
    // E_INVALIDARG for a null or foreign format or a handle over no shape; TXIO_E_LIMIT, with shape and format
    // unchanged, for a format whose first record holds more than 4093 entries (the save adds up to two to a
    // shape of a text-box chain); E_INVALIDARG, with shape and format unchanged, for a format that names a picture
    // of another document's store.
    virtual HRESULT STDMETHODCALLTYPE put_format(DgioShapeFormat* format) = 0;
    virtual LONG STDMETHODCALLTYPE IsChildShape() = 0;
    virtual LONG STDMETHODCALLTYPE Good() = 0;
    // The rectangle of a child of a group (IsChildShape 1), in the group's coordinate system: it replaces the
    // shape's anchor. put_ChildAnchor answers E_FAIL, changing nothing, for a floating shape, whose anchor is
    // its place in the text; get_ChildAnchor answers E_FAIL unless the shape has a child anchor.
    virtual HRESULT STDMETHODCALLTYPE put_ChildAnchor(RECT anchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ChildAnchor(RECT* anchor) = 0;
    // The anchor of a floating shape (TxioShapeAnchor: its rectangle in twips from the frames that xRel and yRel
    // name, its wrapping and its lock), which the document lists at the shape's anchor character. Only a
    // floating shape takes one: on any other put_TxClientAnchor answers E_FAIL and nothing changes. xRel and yRel
    // are also kept by this handle for its next put_format. get_TxClientAnchor answers E_FAIL for a shape
    // without a floating anchor (a child of a group, an inline picture); its xRel and yRel are this handle's: 2
    // unless put, or unless the shape's properties held them when the handle was made.
    virtual HRESULT STDMETHODCALLTYPE put_TxClientAnchor(TxioShapeAnchor* anchor) = 0;
    // The shape's text box, entered with TxioDocument::EnterTextBox; its text starts at the character position
    // GetTextBoxTextStart of the text-box story of the shape's drawing (0 without a box).
    virtual LONG STDMETHODCALLTYPE HasTextBox() = 0;
    virtual LONG STDMETHODCALLTYPE GetTextBoxTextStart() = 0;  // direct result: the text box's first position
    // A chain of shapes whose text flows from one into the next; the first shape of the chain holds the text box.
    virtual LONG STDMETHODCALLTYPE HasPrevShape() = 0;
    virtual LONG STDMETHODCALLTYPE HasNextShape() = 0;
    // Links next after this shape (and this shape before next), unlinking the shape this one led to before and
    // the shape that led to next. E_INVALIDARG, with nothing changed, for a null or foreign handle, either over no
    // shape, a shape of another drawing, or a link that would close a loop.
    virtual HRESULT STDMETHODCALLTYPE put_NextShape(DgioShape* next) = 0;
    virtual LONG STDMETHODCALLTYPE IsGroupShape() = 0;
    // The children of a group, in creation order: 0 for a shape that is no group, and over no shape.
    virtual HRESULT STDMETHODCALLTYPE get_ChildCount(LONG* count) = 0;
    // A new child of this group: a group for a non-zero fGroupShape, else a shape, with the drawing's next id.
    // E_FAIL, making nothing, when this shape is no group of a drawing.
    virtual HRESULT STDMETHODCALLTYPE NewShape(LONG fGroupShape, DgioShape** shape) = 0;
    // The coordinate system of a group, the rectangle its children's child anchors are given in. Without one the
    // save takes the rectangle that holds all of them; get_CoordinateSystem answers (0, 0, 0, 0) until one is
    // put. E_FAIL for a shape that is no group.
    virtual HRESULT STDMETHODCALLTYPE put_CoordinateSystem(RECT rc) = 0;
    // A new handle on the direct child with the id, or at the 0-based position; a handle over no shape (Good 0)
    // when there is none, still with S_OK.
    virtual HRESULT STDMETHODCALLTYPE get_ChildShape(UINT spid, DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AtChildShape(LONG Index, DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AsOle(LONG* fOle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AsConnector(LONG* fConnector) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FlipHorizontal(LONG* fFlipH) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FlipVertical(LONG* fFlipV) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZOrder(LONG* zOrder) = 0;
    // The shape's stored properties as they are now, read-only; one more reference for the host each call. The
    // same object while the properties are unchanged, a new one after a put_format; a view obtained earlier
    // keeps showing the earlier properties.
    virtual HRESULT STDMETHODCALLTYPE get_format(DgioShapeFormatRo** format) = 0;
    // A new handle on the shape before or after this one in its chain; E_FAIL without one.
    virtual HRESULT STDMETHODCALLTYPE get_PrevShape(DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NextShape(DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TxClientAnchor(TxioShapeAnchor* anchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CoordinateSystem(RECT* rc) = 0;
    // The size of an inline picture. get_Width and get_Height: in twips as given to AddInlinePicture, known to
    // the handles of TxioEmbShapes only (E_FAIL for others). The real size (the size at the picture's scale, 100 %
    // for the pictures a host adds) and the original size (the size grown by the picture's crops) are doubles in
    // twips, known to every handle of an inline picture, and those of the picture at the time of the call (its
    // scales and the crops of its format); for a shape without a size they answer E_FAIL, having
    // stored the width or height the handle knows (0 when it knows none).
    virtual HRESULT STDMETHODCALLTYPE get_Width(LONG* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RealWidth(double* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(LONG* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RealHeight(double* height) = 0;
    // The story of an inline picture, known to the handles of TxioEmbShapes; txioSubdocMax (8) for others.
    virtual HRESULT STDMETHODCALLTYPE get_ShapeSubDocType(TxioSubDocumentType* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OriginalWidth(double* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OriginalHeight(double* height) = 0;
};

// A shape handle that also knows the character position of its anchor: every DgioShape answers it.
struct DgioShapeEx : DgioShape {
    // The position of an inline picture's character in its story, known to the handles of TxioEmbShapes;
    // E_FAIL for others.
    virtual HRESULT STDMETHODCALLTYPE get_cp(LONG* cp) = 0;
};

TXIO_INTERFACE_ID(DgioFactory, IID_DgioFactory);
TXIO_INTERFACE_ID(DgioShapeFormat, IID_DgioShapeFormat);
TXIO_INTERFACE_ID(DgioShapeFormatRo, IID_DgioShapeFormatRo);
TXIO_INTERFACE_ID(DgioBlip, IID_DgioBlip);
TXIO_INTERFACE_ID(DgioPathParser, IID_DgioPathParser);
TXIO_INTERFACE_ID(DgioPathUnParser, IID_DgioPathUnParser);
TXIO_INTERFACE_ID(DgioBlipStore, IID_DgioBlipStore);
TXIO_INTERFACE_ID(DgioShape, IID_DgioShape);
TXIO_INTERFACE_ID(DgioShapeEx, IID_DgioShapeEx);
#endif

#endif
