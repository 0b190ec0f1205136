// The document settings: the fields of the document properties record (those the settings facades reach
// and those of a new document's defaults, kDefaults). The facades over the record are in
// facades/settings/settings_facades.h.
#ifndef TXIO_MODEL_SETTINGS_DOCUMENT_SETTINGS_H
#define TXIO_MODEL_SETTINGS_DOCUMENT_SETTINGS_H

#include <cstdint>

#include "model/document_properties.h"

namespace txio {

namespace dop {
// Fields of the record, in the names of the Word format.
constexpr RecordField kFacingPages{"fFacingPages", 0, 2, 0, 1};
constexpr RecordField kFpc{"fpc", 0, 2, 5, 2};
constexpr RecordField kNFtn{"nFtn", 2, 2, 2, 14};
constexpr RecordField kOutlineDirtySave{"fOutlineDirtySave", 4, 2, 0, 1};
constexpr RecordField kHyphCapitals{"fHyphCapitals", 4, 2, 11, 1};
constexpr RecordField kRevMarking{"fRevMarking", 4, 2, 15, 1};
constexpr RecordField kPagResults{"fPagResults", 6, 2, 3, 1};
constexpr RecordField kMirrorMargins{"fMirrorMargins", 6, 2, 5, 1};
constexpr RecordField kDfltTrueType{"fDfltTrueType", 6, 2, 7, 1};
constexpr RecordField kRMView{"fRMView", 6, 2, 11, 1};
constexpr RecordField kRMPrint{"fRMPrint", 6, 2, 12, 1};
constexpr RecordField kCopts60{"copts60", 8, 2};
constexpr RecordField kDxaTab{"dxaTab", 10, 2};
constexpr RecordField kDxaHotZ{"dxaHotZ", 14, 2};
constexpr RecordField kNRevision{"nRevision", 32, 2};
constexpr RecordField kCPg{"cPg", 46, 2};
constexpr RecordField kCParas{"cParas", 48, 4};
constexpr RecordField kNEdn{"nEdn", 52, 2, 2, 14};
constexpr RecordField kEpc{"epc", 54, 2, 0, 2};
// Older four-bit copies of nfcFtnRef and nfcEdnRef (below).
constexpr RecordField kNfcFtnRef1{"nfcFtnRef1", 54, 2, 2, 4};
constexpr RecordField kNfcEdnRef1{"nfcEdnRef1", 54, 2, 6, 4};
constexpr RecordField kCLines{"cLines", 56, 4};
constexpr RecordField kCPgWithSubdocs{"cPgWithSubdocs", 68, 2};
constexpr RecordField kCParasWithSubdocs{"cParasWithSubdocs", 70, 4};
constexpr RecordField kCLinesWithSubdocs{"cLinesWithSubdocs", 74, 4};
constexpr RecordField kWvkoSaved{"wvkoSaved", 82, 2, 0, 3};
constexpr RecordField kPctWwdSaved{"pctWwdSaved", 82, 2, 3, 9};
constexpr RecordField kZkSaved{"zkSaved", 82, 2, 12, 2};
constexpr RecordField kGutterPos{"fGutterPos", 82, 2, 15, 1};
constexpr RecordField kCopts80{"Copts80", 0x54, 4};
constexpr RecordField kKerningPunct{"fKerningPunct", 90, 2, 0, 1};
constexpr RecordField kJustification{"iJustification", 90, 2, 1, 2};
constexpr RecordField kLevelOfKinsoku{"iLevelOfKinsoku", 90, 2, 3, 2};
constexpr RecordField k2on1{"f2on1", 90, 2, 5, 1};
constexpr RecordField kFarEastLineBreak{"fFarEastLineBreak", 90, 2, 6, 1};
constexpr RecordField kCustomKsu{"iCustomKsu", 90, 2, 7, 3};
constexpr RecordField kTypographyRest{"typography bits 10-15", 90, 2, 10, 6};
constexpr RecordField kCchFollowingPunct{"cchFollowingPunct", 92, 2};
constexpr RecordField kCchLeadingPunct{"cchLeadingPunct", 94, 2};
constexpr RecordBytes kRgxchFPunct{"rgxchFPunct", 96, 2 * 101};
constexpr RecordBytes kRgxchLPunct{"rgxchLPunct", 298, 2 * 51};
constexpr uint32_t kFPunctUnits = kRgxchFPunct.size / 2;
constexpr uint32_t kLPunctUnits = kRgxchLPunct.size / 2;
constexpr RecordField kXaGrid{"xaGrid", 400, 2, 0, 16, true};
constexpr RecordField kYaGrid{"yaGrid", 402, 2, 0, 16, true};
constexpr RecordField kDxaGrid{"dxaGrid", 404, 2, 0, 16, true};
constexpr RecordField kDyaGrid{"dyaGrid", 406, 2, 0, 16, true};
constexpr RecordField kDyGridDisplay{"dyGridDisplay", 408, 2, 0, 7};
constexpr RecordField kDxGridDisplay{"dxGridDisplay", 408, 2, 8, 7};
constexpr RecordField kFollowMargins{"fFollowMargins", 408, 2, 15, 1};
// The footnote and endnote number formats of the document, at the end of the Dop97 part.
constexpr RecordField kNfcFtnRef{"nfcFtnRef", 492, 2};
constexpr RecordField kNfcEdnRef{"nfcEdnRef", 494, 2};
// The Dop2000 copts; its first 48 bits are the compatibility options, 16 to a word.
constexpr RecordField kCopts{"copts", 508, 4};
constexpr uint32_t kCompatibilityCount = 48;
constexpr RecordField kDop2002Flags{"Dop2002 flags", 548, 2};
constexpr RecordField kFolioPrint{"fFolioPrint", 548, 1, 6, 1};
constexpr RecordField kReverseFolio{"fReverseFolio", 548, 1, 7, 1};
constexpr RecordField kIstdTableDflt{"istdTableDflt", 550, 2};
constexpr RecordField kVerCompat{"verCompat", 552, 2};
constexpr RecordField kGrfFmtFilter{"grfFmtFilter", 554, 2};
constexpr RecordField kFolioPages{"iFolioPages", 556, 2};
constexpr RecordField kCpgText{"cpgText", 558, 4};
constexpr RecordField kCpMinRM[7] = {
    {"cpMinRMText", 562, 4}, {"cpMinRMFtn", 566, 4},  {"cpMinRMHdd", 570, 4},     {"cpMinRMAtn", 574, 4},
    {"cpMinRMEdn", 578, 4},  {"cpMinRMTxbx", 582, 4}, {"cpMinRMHdrTxbx", 586, 4},
};
constexpr RecordField kRsidRoot{"rsidRoot", 590, 4};
constexpr RecordField kDocProtWord{"fAcetateShowInkAtn and iDocProtCur", 598, 2};

// The record of a new document.
constexpr FieldValue kDefaults[] = {
    {kFpc, 1},  // footnotes at the bottom of the page
    {kNFtn, 1},
    {kOutlineDirtySave, 1},
    {kHyphCapitals, 1},
    {kPagResults, 1},
    {kDfltTrueType, 1},
    {kRMView, 1},
    {kRMPrint, 1},
    {kDxaTab, 420},
    {kDxaHotZ, 360},
    {kNRevision, 1},
    {kCPg, 1},
    {kCParas, 1},
    {kNEdn, 1},
    {kEpc, 3},  // endnotes at the end of the document
    {kCLines, 1},
    {kCPgWithSubdocs, 1},
    {kCParasWithSubdocs, 1},
    {kCLinesWithSubdocs, 1},
    {kKerningPunct, 1},
    {kJustification, 1},
    {kDop2002Flags, 0xF029},
    {kIstdTableDflt, 0x0FFF},
    {kVerCompat, 1},
    {kGrfFmtFilter, 0x3F01},
    {kCpgText, 936},
    {kCpMinRM[0], 0x7FFFFFFF},
    {kCpMinRM[1], 0x7FFFFFFF},
    {kCpMinRM[2], 0x7FFFFFFF},
    {kCpMinRM[3], 0x7FFFFFFF},
    {kCpMinRM[4], 0x7FFFFFFF},
    {kCpMinRM[5], 0x7FFFFFFF},
    {kCpMinRM[6], 0x7FFFFFFF},
    {kRsidRoot, 0x00172A27},
    {kDocProtWord, 0x0032},  // fAcetateShowInkAtn, iDocProtCur 3
};
static_assert(FieldsFit(kDefaults, DocumentProperties::kSize), "the defaults lie in the record");
static_assert(kRgxchLPunct.end() <= kXaGrid.offset, "the punctuation arrays end before the grid");

// The compatibility option n (below kCompatibilityCount): bit n % 16 of copts word n / 16.
constexpr RecordField CompatibilityOption(uint32_t n) {
    return RecordField{"copts option", uint16_t(kCopts.offset + 2 * (n / 16)), 2, uint8_t(n % 16), 1};
}
}  // namespace dop

}  // namespace txio

#endif
