// The drawing interfaces of TxioApiLib: the drawing factory, shape formats (writable and read-only), pictures
// and the picture store, the path parser and unparser, and shapes. DgioBase lives in txio_base.h, and
// DgioLockBuffer in the platform header txioapi/win/lock_buffer.h that txio_base.h includes.
//
// Each interface is a struct of pure virtual methods, so that its table is the method list in declaration
// order after the methods of its base; a C host calls through the same tables with the object as the first
// argument. Properties are get_/put_ methods. Methods that give their value directly are marked so below.
// The in-process server build (TXIO_INPROC_SERVER) declares the earlier, shorter forms of DgioShapeFormat,
// DgioShapeFormatRo and DgioBlip.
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

// The one drawing factory: lock buffers over picture bytes, empty shape formats, path parsers.
struct DgioFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateLBFromStream(DgioLockBuffer** ppLB, IStream* stream,
                                                         ULARGE_INTEGER uliOffset, UINT cbSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateLBFromFile(DgioLockBuffer** ppLB, LPWSTR szFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateLBFromBuffer(DgioLockBuffer** ppLB, void* pData, UINT cbData) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShapeFormat(DgioShapeFormat** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DgioPathUnParser(DgioPathUnParser** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DgioPathParser(DgioPathParser** out) = 0;
};

// A writable set of OfficeArt shape properties, one setter per property, grouped by property block.
// Enumerated properties take their enumeration, the others a signed 32-bit value in OfficeArt units.
struct DgioShapeFormat : DgioBase {
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    // Transform
    virtual HRESULT STDMETHODCALLTYPE put_Rotation(LONG Rotation) = 0;
    // Protection
    virtual HRESULT STDMETHODCALLTYPE put_fLockRotation(LONG fLockRotation) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockAspectRatio(LONG fLockAspectRatio) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockPosition(LONG fLockPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockAgainstSelect(LONG fLockAgainstSelect) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockCropping(LONG fLockCropping) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockVerticies(LONG fLockVerticies) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockText(LONG fLockText) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockAdjustHandles(LONG fLockAdjustHandles) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockAgainstGrouping(LONG fLockAgainstGrouping) = 0;
    // Text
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
    // Geometry text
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
    // Picture (blip)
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
    // Geometry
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
    // Fill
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
    // Line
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
    // Shadow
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
    // Perspective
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
    // 3D object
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
    // 3D style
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
    // Shape
    virtual HRESULT STDMETHODCALLTYPE put_cxstyle(DgioCXSTYLE cxstyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_bWMode(DgioBWMODE bWMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_bWModePureBW(DgioBWMODE bWModePureBW) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_bWModeBW(DgioBWMODE bWModeBW) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fOleIcon(LONG fOleIcon) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fPreferRelativeResize(LONG fPreferRelativeResize) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fLockShapeType(LONG fLockShapeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fDeleteAttachedObject(LONG fDeleteAttachedObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fBackground(LONG fBackground) = 0;
    // Callout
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
    // Group shape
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
    // Group 0x43F
    virtual HRESULT STDMETHODCALLTYPE put_fFakeMaster(LONG fFakeMaster) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fCameFromImgDummy(LONG fCameFromImgDummy) = 0;
    // Group 0x53F
    virtual HRESULT STDMETHODCALLTYPE put_fPseudoInline(LONG fPseudoInline) = 0;
    // Special properties
    virtual HRESULT STDMETHODCALLTYPE put_fInitiator(LONG fInitiator) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_fTextRotate(LONG fTextRotate) = 0;
#ifndef TXIO_INPROC_SERVER
    // Later additions, absent from the in-process server build
    virtual HRESULT STDMETHODCALLTYPE put_fLtoRTtoB0E90WTextFlow(LONG fLtoRTtoB0E90WTextFlow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_wrapPolygonVertices(PointInt32Array* wrapPolygonVertices) = 0;
#endif
};

// The stored shape properties of one shape, read back: a getter per settable property, in the setters'
// order, and the horizontal-line properties that only a reader asks for.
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
    virtual HRESULT STDMETHODCALLTYPE get_fInitiator(LONG* fInitiator) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fTextRotate(LONG* fTextRotate) = 0;
#ifndef TXIO_INPROC_SERVER
    // Later additions, absent from the in-process server build
    virtual HRESULT STDMETHODCALLTYPE get_fHorizontalLine(LONG* fHorizontalLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_horzLineCXWidthRel(UINT* horzLineCXWidthRel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_horzLineCXWidth(UINT* horzLineCXWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_horzLineCYHeight(UINT* horzLineCYHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_horiLineAlignCenter(UINT* horiLineAlignCenter) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_fLtoRTtoB0E90WTextFlow(LONG* fLtoRTtoB0E90WTextFlow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_wrapPolygonVertices(PointInt32Array* wrapPolygonVertices) = 0;
#endif
};

// One picture of the document's picture store.
struct DgioBlip : DgioBase {
#ifndef TXIO_INPROC_SERVER
    virtual LONG STDMETHODCALLTYPE get_blipId() = 0;               // direct result: the 1-based picture id
    virtual DgioBlipType STDMETHODCALLTYPE get_blipType() = 0;     // direct result
    virtual HRESULT STDMETHODCALLTYPE get_blipBits(DgioLockBuffer** blipBits) = 0;
    virtual GUID STDMETHODCALLTYPE get_GUID() = 0;                 // direct result, by value
    virtual LONG STDMETHODCALLTYPE Good() = 0;                     // direct result: 1 with a picture, else 0
#else
    // The earlier form: the bytes cannot be reached (E_NOTIMPL); Good tells whether there is a picture.
    virtual HRESULT STDMETHODCALLTYPE get_blipBits(DgioLockBuffer** blipBits) = 0;
    virtual LONG STDMETHODCALLTYPE Good() = 0;
#endif
};

// Turns VML-style path text into OfficeArt vertex and segment arrays. The arrays stay owned by the parser.
struct DgioPathParser : DgioBase {
    virtual HRESULT STDMETHODCALLTYPE Parse(USHORT* pStart, USHORT* pEnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SegmentInfo(SegmentInfoArray* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Vertices(PointInt32Array* out) = 0;
};

// Turns vertex and segment arrays back into path text, kept by the unparser.
struct DgioPathUnParser : DgioBase {
    virtual HRESULT STDMETHODCALLTYPE UnParse(PointInt32Array* rgVerticie, SegmentInfoArray* rgSegmentInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Path(USHORT** ppPath, LONG* pSize) = 0;
};

// The pictures of one document, by 1-based id or 0-based position.
struct DgioBlipStore : DgioBase {
    virtual HRESULT STDMETHODCALLTYPE NewBlip(DgioBlip** blip) = 0;
    virtual HRESULT STDMETHODCALLTYPE NewBlipFromStream(DgioBlip** blip, IStream* stream, ULARGE_INTEGER uliOffset,
                                                        UINT cbSize, DgioBlipType blipType) = 0;
    virtual HRESULT STDMETHODCALLTYPE NewBlipFromFile(DgioBlip** blip, LPWSTR szImgFile, DgioBlipType blipType) = 0;
    // Copies cbData bytes (zeros without lpData) as a picture of the type. The store keeps the bytes as given and
    // checks nothing: bytes that are no picture of blipType are saved as they are, and a reader may show nothing.
    virtual HRESULT STDMETHODCALLTYPE NewBlipFromBuffer(DgioBlip** blip, void* lpData, UINT cbData,
                                                        DgioBlipType blipType) = 0;
    virtual LONG STDMETHODCALLTYPE get_count() = 0;  // direct result: the number of pictures
    virtual HRESULT STDMETHODCALLTYPE get_blip(DgioBlip** blip, LONG blipId) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Item(DgioBlip** blip, LONG Index) = 0;
};

// A handle on one shape of a document's drawing. The Is/Has/Good methods answer 0 or 1 directly.
struct DgioShape : DgioBase {
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT* spid) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DrawingId(UINT* dgid) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AsOle(LONG fOle) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AsConnector(LONG fConnector) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rule(_TxipFConnectorRule* rule) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Rule(_TxipFConnectorRule* rule) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FlipHorizontal(LONG fFlipH) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FlipVertical(LONG fFlipV) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShapeType(DgioShapeType* spt) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShapeType(DgioShapeType spt) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ZOrder(LONG zOrder) = 0;
    virtual void* STDMETHODCALLTYPE get_Document() = 0;  // direct result: the shape's document model
    virtual LONG STDMETHODCALLTYPE IsBackgroundShape() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_format(DgioShapeFormat* format) = 0;
    virtual LONG STDMETHODCALLTYPE IsChildShape() = 0;
    virtual LONG STDMETHODCALLTYPE Good() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ChildAnchor(RECT anchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ChildAnchor(RECT* anchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TxClientAnchor(TxioShapeAnchor* anchor) = 0;
    virtual LONG STDMETHODCALLTYPE HasTextBox() = 0;
    virtual LONG STDMETHODCALLTYPE GetTextBoxTextStart() = 0;  // direct result: the text box's first position
    virtual LONG STDMETHODCALLTYPE HasPrevShape() = 0;
    virtual LONG STDMETHODCALLTYPE HasNextShape() = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NextShape(DgioShape* next) = 0;
    virtual LONG STDMETHODCALLTYPE IsGroupShape() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ChildCount(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE NewShape(LONG fGroupShape, DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CoordinateSystem(RECT rc) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ChildShape(UINT spid, DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AtChildShape(LONG Index, DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AsOle(LONG* fOle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AsConnector(LONG* fConnector) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FlipHorizontal(LONG* fFlipH) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FlipVertical(LONG* fFlipV) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZOrder(LONG* zOrder) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_format(DgioShapeFormatRo** format) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PrevShape(DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NextShape(DgioShape** shape) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TxClientAnchor(TxioShapeAnchor* anchor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CoordinateSystem(RECT* rc) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(LONG* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RealWidth(double* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(LONG* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RealHeight(double* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShapeSubDocType(TxioSubDocumentType* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OriginalWidth(double* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OriginalHeight(double* height) = 0;
};

// A shape handle that also knows the character position of its anchor.
struct DgioShapeEx : DgioShape {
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
