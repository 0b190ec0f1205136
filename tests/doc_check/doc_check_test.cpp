// The structural checker on files that LibreOffice writes, on the library's own output, and on saved
// files broken by hand one rule at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/doc_check/doc_check.h"
#include "tests/doc_check/sprm_walk.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/interop/interop.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using doccheck::CheckStreams;
using doccheck::Describe;
using doccheck::DocStreams;
using doccheck::Finding;

bool HasRule(const std::vector<Finding>& findings, const std::string& rule) {
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) { return f.rule == rule; });
}

// Builds a document through the builder; `lists` adds a nine-level list that a paragraph uses.
void BuildDocument(TxioDocument* doc, bool lists) {
    TxioFactory* factory = nullptr;
    doc->get_Factory(&factory);
    TxioSectionFormat* section = nullptr;
    factory->get_SectionFormat(&section);
    section->put_PageWidth(12240);
    section->put_Break(txioNewPage);
    doc->NewSection(section);

    TxioFonts* fonts = nullptr;
    doc->get_Fonts(&fonts);
    LONG arial = 0;
    fonts->AddFont(u"Arial", u"", &arial);

    TxioStyleSheet* sheet = nullptr;
    doc->get_StyleSheet(&sheet);
    TxioStyle* quote = nullptr;
    sheet->Add(&quote, u"Quote", txioParagraphStyle);
    LONG quoteIndex = 0;
    quote->get_Index(&quoteIndex);
    quote->put_BaseStyle(0);
    TxioParagraphFormat* quotePara = nullptr;
    factory->get_ParagraphFormat(&quotePara);
    quotePara->put_StyleId(quoteIndex);
    quotePara->put_LeftIndent(720);
    quote->put_format(1, quotePara);
    TxioSpanFormat* bold = nullptr;
    factory->get_SpanFormat(&bold);
    bold->put_Bold(1);
    bold->put_AsciiFont(arial);
    quote->put_format(2, bold);

    doc->NewNormalParagraph();
    doc->AddText(u"Plain and ", 10);
    doc->NewSpan(bold);
    doc->AddText(u"bold", 4);
    doc->NewNormalSpan();
    doc->AddText(u".\r", 2);
    doc->NewParagraph(quotePara);
    doc->AddText(u"A quote\r", 8);

    // A header, a footnote, a comment, a field and a bookmark.
    doc->EnterHeaderFooter(txioOddHeader);
    doc->AddText(u"Head", 4);
    doc->LeaveHeaderFooter();
    doc->NewNormalParagraph();
    doc->AddText(u"Noted", 5);
    doc->EnterFootnote(0);
    doc->AddFndEndMark();
    doc->AddText(u" note\r", 6);
    doc->LeaveFootnote();
    doc->EnterAnnotation(0, 0, 5);
    doc->AddText(u"remark\r", 7);
    doc->LeaveAnnotation();
    doc->MarkFieldBegin(txioFltPages, 0);
    doc->AddText(u" PAGE ", 6);
    doc->MarkFieldSeparator();
    doc->AddText(u"1", 1);
    doc->MarkFieldEnd();
    doc->AddText(u"\r", 1);
    doc->NewBookmark(u"Noted", 17, 22, nullptr);

    if (lists) {
        TxioLists* listsFacade = nullptr;
        doc->get_Lists(&listsFacade);
        TxioList* list = nullptr;
        listsFacade->NewList(&list, 9);
        TxioLevel* level = nullptr;
        list->get_Level(0, &level);
        level->put_ListFormat(u"%1.");
        level->put_SpanFormat(bold);
        TxioListFormatOverride* override = nullptr;
        listsFacade->NewListFormatOverride(list, &override);
        TxioParagraphFormat* item = nullptr;
        factory->get_ParagraphFormat(&item);
        item->put_ListLevel(0);
        item->put_ListFormatOverride(override);
        doc->NewParagraph(item);
        doc->AddText(u"An item\r", 8);
        item->Release();
        override->Release();
        level->Release();
        list->Release();
    }

    section->Clear();
    section->put_PageOrientation(txioOrientLandscape);
    doc->NewSection(section);
    doc->NewNormalParagraph();
    doc->AddText(u"Second section\r", 15);

    bold->Release();
    quotePara->Release();
    quote->Release();
    section->Release();
}

DocStreams SaveBuilt(const std::function<void(TxioDocument*)>& build) {
    auto* storage = new testing::MemoryStorage;
    auto* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    EXPECT_EQ(writer->NewWordDocument(storage), S_OK);
    writer->get_data(&doc);
    build(doc);
    EXPECT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();
    DocStreams s;
    s.wordDocument = storage->bytes(u"WordDocument");
    s.table0 = storage->bytes(u"0Table");
    s.data = storage->bytes(u"Data");
    s.hasWordDocument = storage->has(u"WordDocument");
    s.hasTable0 = storage->has(u"0Table");
    s.hasData = storage->has(u"Data");
    storage->Release();
    return s;
}

DocStreams SaveToStreams(bool lists) {
    return SaveBuilt([lists](TxioDocument* doc) { BuildDocument(doc, lists); });
}

// --- Byte helpers over saved streams ---

uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return Get16(b, at) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, static_cast<uint16_t>(v));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

testing::FibPair Pair(const DocStreams& s, int index) {
    return testing::ParseFib(s.wordDocument).pairs.at(static_cast<size_t>(index));
}

// Offset in WordDocument of the FIB's fc/lcb pair `index`.
size_t PairOffset(int index) { return 0x9A + 8 * static_cast<size_t>(index); }

// Offset in the table stream of the LPStd of style `istd` (its cbStd word).
size_t StdAt(const DocStreams& s, uint16_t istd) {
    const testing::FibPair stsh = Pair(s, 1);
    size_t at = stsh.fc + 2 + Get16(s.table0, stsh.fc);
    for (uint16_t i = 0; i < istd; ++i) at += 2 + Get16(s.table0, at);
    return at;
}

// Offset in WordDocument of the properties of the first run of a page that has some (a PAPX: with
// sprms behind its style index): the CHPX's count byte, or the first byte of a PAPX's style index.
size_t FirstProps(const DocStreams& s, bool papx) {
    const testing::FibPair bte = Pair(s, papx ? 13 : 12);
    const uint32_t n = (bte.lcb - 4) / 8;
    const size_t base = 512u * (Get32(s.table0, bte.fc + 4 * (n + 1)) & 0x3FFFFF);
    const unsigned crun = s.wordDocument.at(base + 511);
    for (unsigned r = 0; r < crun; ++r) {
        const size_t b = s.wordDocument.at(base + 4 * (crun + 1) + (papx ? 13 : 1) * r);
        if (b == 0) continue;
        const size_t at = base + 2 * b;
        if (!papx) return at;
        const size_t cb = s.wordDocument.at(at);
        const size_t len = cb != 0 ? 2 * cb - 1 : 2u * s.wordDocument.at(at + 1);
        if (len >= 6) return cb != 0 ? at + 1 : at + 2;
    }
    return 0;
}

// Offset in the table stream of the first LVL (behind the PlfLst).
size_t FirstLvl(const DocStreams& s) {
    const testing::FibPair lst = Pair(s, 73);
    return lst.fc + lst.lcb;
}

// --- The library's own output ---

TEST(DocCheckOwnOutput, ADocumentWithStylesFontsParagraphsAndSectionsIsWellFormed) {
    const DocStreams s = SaveToStreams(false);
    const auto findings = CheckStreams(s);
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// --- Tables ---

// "Before", a row of two cells whose second holds a nested table of one cell, "After". Its CPs: the
// first cell mark at 8, the nested cell's paragraph mark at 12, the outer row mark at 15.
void BuildTables(TxioDocument* doc) {
    TxioFactory* f = nullptr;
    doc->get_Factory(&f);
    TxioCellFormat* cell = nullptr;
    f->get_CellFormat(&cell);
    auto text = [doc](const char16_t* t) {
        doc->NewNormalParagraph();
        doc->AddText(t, static_cast<UINT>(std::char_traits<char16_t>::length(t)));
    };
    text(u"Before\r");
    doc->StartTable(nullptr, 0);
    doc->NewRow(nullptr);
    doc->NewCell(cell);
    text(u"a\r");
    doc->NewCell(cell);
    text(u"b\r");
    doc->StartTable(nullptr, 0);
    doc->NewRow(nullptr);
    doc->NewCell(cell);
    text(u"x\r");
    doc->EndTable();
    text(u"\r");
    doc->EndTable();
    text(u"After\r");
    cell->Release();
}

void PutText(DocStreams& s, uint32_t cp, char16_t unit) { Put16(s.wordDocument, 0x800 + 2 * cp, unit); }

TEST(DocCheckTables, TableMarksAndRowEndsOfTheBuilderAreWellFormed) {
    DocStreams s = SaveBuilt(BuildTables);
    ASSERT_TRUE(CheckStreams(s).empty()) << Describe(CheckStreams(s));
    const struct {
        const char* rule;
        uint32_t cp;
        char16_t unit;
    } cases[] = {
        {"table.cell-mark-outside", 2, 0x07},  // a cell mark in "Before"
        {"table.row-cells", 8, 0x0D},          // the first cell's mark made a paragraph mark
        {"table.row-unended", 15, u'x'},       // the row mark made a letter
        {"table.row-cells", 12, u'x'},         // the nested cell's mark made a letter
    };
    for (const auto& c : cases) {
        DocStreams broken = s;
        PutText(broken, c.cp, c.unit);
        const auto findings = CheckStreams(broken);
        EXPECT_TRUE(HasRule(findings, c.rule)) << c.rule << " at CP " << c.cp << ", got:\n" << Describe(findings);
    }
    // A page break inside the nested cell's paragraph (its letter made one) ends neither the cell nor the
    // row: the paragraph, and the cell, end at its mark.
    DocStreams paged = s;
    PutText(paged, 11, 0x0C);
    EXPECT_TRUE(CheckStreams(paged).empty()) << Describe(CheckStreams(paged));
}

// --- Files broken by hand: each case breaks one rule of a well-formed file ---

struct BrokenCase {
    const char* rule;
    bool lists;
    std::function<void(DocStreams&)> breakIt;
};

// The broken rule stands for the case in test names and messages.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.rule; }

class DocCheckBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(DocCheckBroken, TheBrokenRuleIsReported) {
    const BrokenCase& c = GetParam();
    DocStreams s = SaveToStreams(c.lists);
    ASSERT_FALSE(HasRule(CheckStreams(s), c.rule)) << "the unbroken file already breaks " << c.rule;
    c.breakIt(s);
    const auto findings = CheckStreams(s);
    EXPECT_TRUE(HasRule(findings, c.rule)) << "expected " << c.rule << ", got:\n" << Describe(findings);
}

#ifndef TXIO_INPROC_SERVER
constexpr uint32_t kShortDop = 500;
#else
constexpr uint32_t kShortDop = 496;
#endif

const BrokenCase kBroken[] = {
    // FIB and text.
    {"fib.wident", false, [](DocStreams& s) { Put16(s.wordDocument, 0, 0xA5DC); }},
    {"text.ccp-sum", false, [](DocStreams& s) { Put32(s.wordDocument, 0x4C, Get32(s.wordDocument, 0x4C) + 1); }},
    {"fib.pair-outside-table", false, [](DocStreams& s) { Put32(s.wordDocument, PairOffset(15) + 4, 0x10000); }},
    {"table.structure-at-zero", false, [](DocStreams& s) { Put32(s.wordDocument, PairOffset(15), 0); }},
    {"clx.length", false, [](DocStreams& s) { Put32(s.wordDocument, PairOffset(33) + 4, Pair(s, 33).lcb + 2); }},
    {"text.main-end", false,
     [](DocStreams& s) {
         const uint32_t last = Get32(s.wordDocument, 0x4C) - 1;
         Put16(s.wordDocument, 0x800 + 2 * last, u'x');
     }},
    // Character and paragraph pages: a sprm whose operand runs past its list, a style that is not there.
    {"chpx.grpprl", false,
     [](DocStreams& s) {
         const size_t at = FirstProps(s, false);
         Put16(s.wordDocument, at + 1, 0xCA78);  // a variable-length character sprm
         s.wordDocument.at(at + 3) = 0xFF;
     }},
    {"chpx.grpprl-kind", false, [](DocStreams& s) { Put16(s.wordDocument, FirstProps(s, false) + 1, 0x2406); }},
    {"papx.grpprl", false,
     [](DocStreams& s) {
         const size_t at = FirstProps(s, true);
         Put16(s.wordDocument, at + 2, 0xC60D);
         s.wordDocument.at(at + 4) = 0xFF;
     }},
    {"papx.istd", false, [](DocStreams& s) { Put16(s.wordDocument, FirstProps(s, true), 300); }},
    // Style sheet.
    {"stsh.name-unterminated", false,
     [](DocStreams& s) {
         const size_t normal = StdAt(s, 0) + 2;  // Stdf, name count, "Normal", terminator
         Put16(s.table0, normal + 18 + 2 + 12, u'!');
     }},
    {"stsh.name-past-record", false, [](DocStreams& s) { Put16(s.table0, StdAt(s, 15) + 2 + 18, 500); }},
    {"stsh.base-style", false,
     [](DocStreams& s) {
         const size_t w = StdAt(s, 15) + 2 + 2;
         Put16(s.table0, w, static_cast<uint16_t>((Get16(s.table0, w) & 0x000F) | (200 << 4)));
     }},
    {"stsh.base-cycle", false,
     [](DocStreams& s) {
         const size_t normal = StdAt(s, 0) + 2 + 2;  // Normal based on Quote, which is based on Normal
         Put16(s.table0, normal, static_cast<uint16_t>((Get16(s.table0, normal) & 0x000F) | (15 << 4)));
     }},
    {"stsh.papx-istd", false,
     [](DocStreams& s) {
         // Quote's paragraph list begins behind the Stdf, the name ("Quote") and its terminator.
         Put16(s.table0, StdAt(s, 15) + 2 + 18 + 2 + 10 + 2 + 2, 0);
     }},
    {"stsh.length", false, [](DocStreams& s) { Put32(s.wordDocument, PairOffset(1) + 4, Pair(s, 1).lcb + 2); }},
    // Font table, sections, document properties.
    {"ffn.name-unterminated", false,
     [](DocStreams& s) {
         const testing::FibPair ffn = Pair(s, 15);
         const size_t font0 = ffn.fc + 4, size = s.table0.at(font0) + 1u;
         Put16(s.table0, font0 + size - 2, u'x');
     }},
    {"sepx.grpprl", false,
     [](DocStreams& s) {
         const testing::FibPair sed = Pair(s, 6);
         const uint32_t n = (sed.lcb - 4) / 16;
         const uint32_t fcSepx = Get32(s.table0, sed.fc + 4 * (n + 1) + 2);
         Put16(s.wordDocument, fcSepx, static_cast<uint16_t>(Get16(s.wordDocument, fcSepx) - 1));
     }},
    {"sed.cp-order", false,
     [](DocStreams& s) {
         const testing::FibPair sed = Pair(s, 6);
         Put32(s.table0, sed.fc + 4, Get32(s.table0, sed.fc));
     }},
    // A Dop shorter than the FIB's version takes: the 97 form under the later FIB, one field short of
    // that form under the in-process server's earlier FIB.
    {"dop.length", false, [](DocStreams& s) { Put32(s.wordDocument, PairOffset(31) + 4, kShortDop); }},
    // Story plexes: a field mark moved off its character, a bookmark end before its start.
    {"fld-mom.char", false,
     [](DocStreams& s) {
         const testing::FibPair fld = Pair(s, 16);
         Put32(s.table0, fld.fc, Get32(s.table0, fld.fc) - 1);
     }},
    {"fld-mom.nesting", false,
     [](DocStreams& s) {
         const testing::FibPair fld = Pair(s, 16);
         s.table0.at(fld.fc + 4 * 4) = 0x95;  // the begin made an end
     }},
    {"bkf.ibkl", false,
     [](DocStreams& s) {
         const testing::FibPair bkl = Pair(s, 23);
         Put32(s.table0, bkl.fc, 1);
     }},
    {"fnd-ref.cp-order", false,
     [](DocStreams& s) {
         const testing::FibPair ref = Pair(s, 2);
         Put32(s.table0, ref.fc, 0xFFFFFF);
     }},
    // Lists.
    {"lvl.follow", true, [](DocStreams& s) { s.table0.at(FirstLvl(s) + 15) = 7; }},
    {"lvl.chpx-grpprl", true, [](DocStreams& s) { s.table0.at(FirstLvl(s) + 24) = 1; }},
    {"lvl.placeholder-position", true, [](DocStreams& s) { s.table0.at(FirstLvl(s) + 6) = 40; }},
    {"lfo.lsid", true,
     [](DocStreams& s) {
         const testing::FibPair lfo = Pair(s, 74);
         Put32(s.table0, lfo.fc + 4, 0x12345);
     }},
    {"lst.length", true, [](DocStreams& s) { Put32(s.wordDocument, PairOffset(73) + 4, Pair(s, 73).lcb + 28); }},
};

INSTANTIATE_TEST_SUITE_P(Rules, DocCheckBroken, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             std::string name = info.param.rule;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

TEST(DocCheckBroken, DamagedFilesGiveFindingsNotCrashes) {
    // Cut streams and a foreign file: the checker reports and never reads outside.
    const DocStreams good = SaveToStreams(true);
    for (size_t keep : {size_t{0}, size_t{0x20}, size_t{0x100}, size_t{0x5BA}, good.wordDocument.size() / 2}) {
        DocStreams s = good;
        s.wordDocument.resize(std::min(keep, s.wordDocument.size()));
        EXPECT_FALSE(CheckStreams(s).empty()) << keep;
    }
    for (size_t keep : {size_t{0}, size_t{30}, good.table0.size() / 2}) {
        DocStreams s = good;
        s.table0.resize(keep);
        EXPECT_FALSE(CheckStreams(s).empty()) << keep;
    }
    const std::string notCompound = "plain text, not a compound file";
    const auto f = doccheck::CheckCompoundFile(reinterpret_cast<const uint8_t*>(notCompound.data()),
                                               notCompound.size());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].rule, "cfb.open");
}

// --- Operand lengths of the format ---

TEST(SprmWalk, OperandSizesFollowTheSpraBitsAndTheCountedForms) {
    struct Case {
        std::vector<uint8_t> bytes;
        size_t sprms;
        bool ok;
    };
    const Case cases[] = {
        {{0x35, 0x08, 0x01}, 1, true},                                   // spra 0: toggle byte
        {{0x43, 0x4A, 0x15, 0x00}, 1, true},                             // spra 2: 2 bytes
        {{0x70, 0x68, 1, 2, 3, 4}, 1, true},                             // spra 3: 4 bytes
        {{0x03, 0xF2, 1, 2, 3}, 1, true},                                // spra 7: 3 bytes
        {{0x0D, 0xC6, 0x02, 0xAA, 0xBB}, 1, true},                       // spra 6: count byte
        {{0x08, 0xD6, 0x03, 0x00, 0xAA, 0xBB}, 1, true},                 // table definition: 16-bit count + 1
        {{0x15, 0xC6, 0xFF, 0x01, 0, 0, 0, 0, 0x01, 0, 0, 0}, 1, true},  // tab change, count 255: 1 deleted, 1 added
        {{0x43, 0x4A, 0x15}, 0, false},                                  // operand cut
        {{0x35, 0x08, 0x01, 0x36}, 1, false},                            // code cut
        {{0x0D, 0xC6, 0x05, 0xAA}, 0, false},                            // counted operand past the end
    };
    for (const Case& c : cases) {
        const doccheck::SprmWalk w = doccheck::WalkSprms(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(w.sprms.size(), c.sprms) << doccheck::Hex(c.bytes[0] | (c.bytes[1] << 8));
        EXPECT_EQ(w.error.empty(), c.ok) << doccheck::Hex(c.bytes[0] | (c.bytes[1] << 8)) << ": " << w.error;
    }
}

// --- Files that LibreOffice writes, and its re-save of ours ---

constexpr const char* kRichFodt = R"fodt(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls><style:font-face style:name="Arial" svg:font-family="Arial"/></office:font-face-decls>
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph"
   style:parent-style-name="Standard" style:default-outline-level="1">
   <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Strong" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <text:list-style style:name="L1">
   <text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix="."/>
   <text:list-level-style-number text:level="2" style:num-format="a" style:num-suffix=")"/>
  </text:list-style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties style:font-name="Arial"
   fo:font-style="italic" fo:color="#ff0000"/></style:style>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"
   style:master-page-name="Wide"><style:paragraph-properties fo:margin-left="0.5in" fo:text-align="center"/></style:style>
  <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in"/></style:page-layout>
  <style:page-layout style:name="pm2"><style:page-layout-properties fo:page-width="11in" fo:page-height="8.5in"
   style:print-orientation="landscape"/></style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1"/>
  <style:master-page style:name="Wide" style:page-layout-name="pm2"/>
 </office:master-styles>
 <office:body><office:text>
  <text:h text:style-name="Heading_20_1" text:outline-level="1">A heading</text:h>
  <text:p text:style-name="Standard">Plain and <text:span text:style-name="Strong">strong</text:span> and
   <text:span text:style-name="T1">red italic Arial</text:span>.</text:p>
  <text:list text:style-name="L1">
   <text:list-item><text:p text:style-name="Standard">First item</text:p>
    <text:list><text:list-item><text:p text:style-name="Standard">Nested item</text:p></text:list-item></text:list>
   </text:list-item>
   <text:list-item><text:p text:style-name="Standard">Second item</text:p></text:list-item>
  </text:list>
  <table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>a1</text:p></table:table-cell><table:table-cell><text:p>b1</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell><text:p>a2</text:p></table:table-cell><table:table-cell><text:p>b2</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p text:style-name="P1">On a landscape page, centred.</text:p>
 </office:text></office:body>
</office:document>
)fodt";

std::vector<Finding> CheckFile(const std::string& path) {
    const interop::BytesResult b = interop::read_file(path);
    EXPECT_TRUE(b.ok) << b.error;
    return doccheck::CheckCompoundFile(b.bytes.data(), b.bytes.size());
}

TEST(DocCheckLibreOffice, FilesLibreOfficeWritesAndItsResaveOfOursAreWellFormed) {
    interop::TempDir dir("txio-doc-check");
    const std::string in = dir.file("in"), out = dir.file("out");
    ASSERT_EQ(interop::run_process({"mkdir", "-p", in, out}, interop::Seconds(10)).exit_code, 0);
    interop::write_text_file(in + "/rich.fodt", kRichFodt);
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + " of plain text with Zw\xC3\xB6lf.\n";
    interop::write_text_file(in + "/plain.txt", text);

    // Our own document, saved to a path, goes through LibreOffice too.
    auto* writer = new CTxioFileWriter;
    const std::string ours = in + "/ours.doc";
    std::u16string path(ours.begin(), ours.end());
    ASSERT_EQ(writer->NewWordDocfile(reinterpret_cast<const WCHAR*>(path.c_str()),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE),
              S_OK);
    TxioDocument* doc = nullptr;
    writer->get_data(&doc);
    BuildDocument(doc, false);
    ASSERT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();
    auto findings = CheckFile(ours);
    EXPECT_TRUE(findings.empty()) << "ours.doc:\n" << Describe(findings);

    const interop::ConvertResult c = interop::soffice_convert({in + "/rich.fodt", in + "/plain.txt", ours}, "doc", out);
    ASSERT_TRUE(c.ok) << c.error;
    for (const interop::Converted& f : c.files) {
        findings = CheckFile(f.output);
        EXPECT_TRUE(findings.empty()) << f.output << ":\n" << Describe(findings);
    }
}

}  // namespace
}  // namespace txio
