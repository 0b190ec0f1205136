// The sample host's document, as the independent readers show it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"

namespace txio::interop {
namespace {

TEST(SampleHost, EveryReaderShowsWhatTheHostBuilt) {
    TempDir dir("txio-sample");
    const std::string path = dir.file("sample.doc");
    ProcessResult run = run_process({TXIO_SAMPLE_HOST, path}, Seconds(60));
    ASSERT_TRUE(run.succeeded()) << run.err;

    for (const TextResult& t : {wvware_text(path), antiword_text(path)}) {
        ASSERT_TRUE(t.ok) << t.error;
        EXPECT_NE(t.text.find("Writing a Word document through txioapi"), std::string::npos);
        EXPECT_NE(t.text.find("words set in Arial"), std::string::npos);
        EXPECT_NE(t.text.find("This table of two rows"), std::string::npos);
    }
    PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    EXPECT_EQ(poi.sections, 2);
    ASSERT_EQ(poi.tables.size(), 2u);
    EXPECT_EQ(poi.tables[0],
              (std::vector<std::vector<std::string>>{{"Reader\x07", "What it shows\x07"},
                                                     {"Every reader\x07", "This table of two rows\x07"}}));
    // The merged cells are cells of their own, empty.
    EXPECT_EQ(poi.tables[1],
              (std::vector<std::vector<std::string>>{{"Across two columns\x07", "\x07", "Down two rows\x07"},
                                                     {"Left\x07", "Middle\x07", "\x07"}}));
    // The header, the footnote, the comment, the page field and the bookmark.
    for (const auto& [story, text] : {std::pair<std::string, std::string>{"header", "The txioapi sample host"},
                                      {"footnote", "A footnote written by the sample host."},
                                      {"comment", "A comment on these two words."}}) {
        bool found = false;
        for (const auto& [name, range] : poi.stories)
            found = found || (name == story && range.find(text) != std::string::npos);
        EXPECT_TRUE(found) << story;
    }
    EXPECT_EQ(poi.fields, (std::vector<std::pair<std::string, int>>{{"main", 33}}));
    ASSERT_EQ(poi.bookmarks.size(), 1u);
    EXPECT_EQ(poi.bookmarks[0].name, "Title");
    EXPECT_EQ(poi.bookmarks[0].end, 39);
    EXPECT_NE(poi.text.find("\u0420\u0443\u0441\u0441\u043a\u0438\u0439"), std::string::npos);
    // The inline picture: a PNG of 74 bytes, one inch square.
    ASSERT_EQ(poi.pictures.size(), 1u);
    EXPECT_EQ(poi.pictures[0].mime, "image/png");
    EXPECT_EQ(poi.pictures[0].bytes.size(), 74u);
    EXPECT_EQ(poi.pictures[0].dxa_goal, 1440);
    EXPECT_EQ(poi.pictures[0].dya_goal, 1440);

    ConvertResult conv = libreoffice_fodt({path}, dir.path());
    ASSERT_TRUE(conv.ok) << conv.error;
    FlatOdt odt;
    ASSERT_TRUE(odt.load_file(conv.files[0].output)) << odt.error();
    // Text beyond the Basic Multilingual Plane survives.
    EXPECT_NE(odt.find_paragraph("Plane: \U0001D11E."), nullptr);
    // The bold run, the run in Arial and the user style.
    const FlatOdt::Span* boldRun = odt.find_span("a bold run");
    ASSERT_NE(boldRun, nullptr);
    EXPECT_EQ(odt.text_property(*odt.owner(boldRun), boldRun, "fo:font-weight"), "bold");
    const FlatOdt::Span* arialRun = odt.find_span("words set in Arial");
    ASSERT_NE(arialRun, nullptr);
    EXPECT_EQ(odt.text_property(*odt.owner(arialRun), arialRun, "style:font-name"), "Arial");
    const FlatOdt::Paragraph* quoted = odt.find_paragraph("the user style Sample Quote");
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(odt.paragraph_style_name(*quoted), "Sample Quote");
    EXPECT_EQ(odt.text_property(*quoted, nullptr, "fo:font-weight"), "bold");
    // The table's cells are paragraphs of their own.
    for (const char* cell : {"Reader", "What it shows", "Every reader", "This table of two rows"}) {
        const FlatOdt::Paragraph* p = odt.find_paragraph(cell);
        ASSERT_NE(p, nullptr) << cell;
        EXPECT_EQ(p->text, cell);
    }
    // The header row's clear shading shows its background colour; the second table merges a cell across two
    // columns and one down two rows.
    const std::string fodt = read_text_file(conv.files[0].output);
    EXPECT_NE(fodt.find("fo:background-color=\"#d9d9d9\""), std::string::npos);
    EXPECT_NE(fodt.find("table:number-columns-spanned=\"2\""), std::string::npos);
    EXPECT_NE(fodt.find("table:number-rows-spanned=\"2\""), std::string::npos);
    // The inline picture in its paragraph, and the floating ellipse beside its own.
    EXPECT_NE(odt.find_paragraph("A picture in the text:"), nullptr);
    EXPECT_NE(read_text_file(conv.files[0].output).find("<draw:image draw:mime-type=\"image/png\""), std::string::npos);
    EXPECT_NE(odt.find_paragraph("An ellipse floats beside this paragraph"), nullptr);
    EXPECT_NE(read_text_file(conv.files[0].output).find("draw:type=\"ellipse\""), std::string::npos);
    // Two sections, the second on landscape pages.
    auto pages = odt.page_styles();
    ASSERT_GE(pages.size(), 2u);
    auto inches = [](const std::string& v) { return std::stod(v); };
    EXPECT_GT(inches(pages[0].height), inches(pages[0].width));
    EXPECT_EQ(pages[0].orientation, "portrait");
    EXPECT_GT(inches(pages[1].width), inches(pages[1].height));
    EXPECT_EQ(pages[1].orientation, "landscape");
    // The numbered list starts at 3: LibreOffice's text export shows the numbers.
    TextResult text = libreoffice_text(path);
    ASSERT_TRUE(text.ok) << text.error;
    EXPECT_NE(text.text.find("3. The first item"), std::string::npos) << text.text;
    EXPECT_NE(text.text.find("5. The third item"), std::string::npos);
    // The bulleted list shows its bullet.
    EXPECT_NE(text.text.find("\xE2\x80\xA2 A point of a bulleted list"), std::string::npos) << text.text;
}

}  // namespace
}  // namespace txio::interop
