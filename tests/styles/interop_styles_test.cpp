// A document with a user paragraph style based on Normal with bold, and a run in an added font, saved to
// a .doc file and opened by LibreOffice, wvWare, antiword and Apache POI.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/doc_reader/doc_reader.h"
#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"
#include "txioapi/win/storage.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using namespace txio::interop;

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// About 4000 characters of body text (antiword refuses very short text).
std::u16string Filler(const char* tag) {
    std::u16string t;
    for (int i = 0; i < 30; ++i)
        t += Wide(std::string(tag) + " line " + std::to_string(i) +
                  ": the quick brown fox jumps over the lazy dog, again and again.\r");
    return t;
}

void Build(const std::string& path) {
    CTxioFileWriter* writer = new CTxioFileWriter;
    std::u16string wide = Wide(path);
    ASSERT_EQ(writer->NewWordDocfile(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE), S_OK);
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;
    ASSERT_EQ(writer->get_data(&doc), S_OK);
    ASSERT_EQ(doc->get_Factory(&factory), S_OK);

    TxioStyleSheet* sheet = nullptr;
    ASSERT_EQ(doc->get_StyleSheet(&sheet), S_OK);
    TxioStyle* quote = nullptr;
    ASSERT_EQ(sheet->Add(&quote, u"Quote Block", txioParagraphStyle, txioStyleUser), S_OK);
    quote->put_BaseStyle(0);
    quote->put_NextStyle(0);
    TxioSpanFormat* bold = nullptr;
    ASSERT_EQ(factory->get_SpanFormat(&bold), S_OK);
    bold->put_Bold(1);
    ASSERT_EQ(quote->put_format(2, bold), S_OK);
    TxioParagraphFormat* quotePara = nullptr;
    ASSERT_EQ(factory->get_ParagraphFormat(&quotePara), S_OK);
    quotePara->put_StyleId(15);
    ASSERT_EQ(quote->put_format(1, quotePara), S_OK);
    LONG istd = 0;
    quote->get_Index(&istd);
    ASSERT_EQ(istd, 15);

    TxioFonts* fonts = nullptr;
    ASSERT_EQ(doc->get_Fonts(&fonts), S_OK);
    LONG arial = 0;
    ASSERT_EQ(fonts->AddFont(u"Arial", u"", &arial), S_OK);
    ASSERT_EQ(arial, 2);

    doc->NewNormalSection();
    doc->NewNormalParagraph();
    doc->NewNormalSpan();
    std::u16string intro = Filler("Intro");
    doc->AddText(intro.c_str(), UINT(intro.size()));

    TxioParagraphFormat* styled = nullptr;
    ASSERT_EQ(factory->get_ParagraphFormat(&styled), S_OK);
    styled->put_StyleId(istd);
    ASSERT_EQ(doc->NewParagraph(styled), S_OK);
    doc->AddText(u"Quoted words in the user style\r", 31);

    doc->NewNormalParagraph();
    TxioSpanFormat* inArial = nullptr;
    ASSERT_EQ(factory->get_SpanFormat(&inArial), S_OK);
    inArial->put_AsciiFont(arial);
    ASSERT_EQ(doc->NewSpan(inArial), S_OK);
    doc->AddText(u"Words set in Arial", 18);
    doc->NewNormalSpan();
    std::u16string outro = u"\r" + Filler("Outro");
    doc->AddText(outro.c_str(), UINT(outro.size()));

    for (IUnknown* p : std::initializer_list<IUnknown*>{bold, quotePara, styled, inArial, quote}) p->Release();
    EXPECT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();
}

TEST(StylesInterop, UserStyleAndAddedFontInFourReaders) {
    TempDir dir("txio-styles");
    const std::string path = dir.file("styles.doc");
    Build(path);
    if (HasFatalFailure()) return;

    ConvertResult conv = libreoffice_fodt({path}, dir.path());
    ASSERT_TRUE(conv.ok) << conv.error;
    FlatOdt odt;
    ASSERT_TRUE(odt.load_file(conv.files[0].output)) << odt.error();
    const FlatOdt::Paragraph* quoted = odt.find_paragraph("Quoted words");
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(odt.paragraph_style_name(*quoted), "Quote Block");
    EXPECT_EQ(odt.text_property(*quoted, nullptr, "fo:font-weight"), "bold");
    const FlatOdt::Paragraph* intro = odt.find_paragraph("Intro line 3");
    ASSERT_NE(intro, nullptr);
    EXPECT_NE(odt.text_property(*intro, nullptr, "fo:font-weight"), "bold");
    EXPECT_EQ(odt.paragraph_property(*intro, "fo:text-align"), "justify");  // Normal is justified
    EXPECT_EQ(odt.text_property(*intro, nullptr, "fo:font-size"), "10.5pt");
    const FlatOdt::Span* arialSpan = odt.find_span("Words set in Arial");
    ASSERT_NE(arialSpan, nullptr);
    EXPECT_EQ(odt.text_property(*odt.owner(arialSpan), arialSpan, "style:font-name"), "Arial");

    TextResult wv = wvware_text(path);
    ASSERT_TRUE(wv.ok) << wv.error;
    EXPECT_NE(wv.text.find("Quoted words in the user style"), std::string::npos);
    TextResult aw = antiword_text(path);
    ASSERT_TRUE(aw.ok) << aw.error;
    EXPECT_NE(aw.text.find("Words set in Arial"), std::string::npos);

    PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    EXPECT_NE(poi.text.find("Quoted words in the user style"), std::string::npos);
    bool sawBold = false, sawArial = false;
    for (const PoiRun& r : poi.run_list) {
        if (r.text.find("Quoted words") != std::string::npos) sawBold = r.bold;
        if (r.text.find("Words set in Arial") != std::string::npos) sawArial = r.font == "Arial";
    }
    EXPECT_TRUE(sawBold);
    EXPECT_TRUE(sawArial);
}

}  // namespace
}  // namespace txio
