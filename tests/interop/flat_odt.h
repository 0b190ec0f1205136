// Read access to a flat ODT file (LibreOffice's .fodt export) for tests that check what a reader made of a
// document: the paragraphs' text and styles, the effective character and paragraph properties, and the
// page styles that the sections start.
//
//   txio::interop::FlatOdt odt;
//   ASSERT_TRUE(odt.load_file(conv.files[0].output)) << odt.error();
//   const auto* span = odt.find_span("bold words");
//   EXPECT_EQ(odt.text_property(*odt.owner(span), span, "fo:font-weight"), "bold");
#ifndef TXIO_TESTS_INTEROP_FLAT_ODT_H
#define TXIO_TESTS_INTEROP_FLAT_ODT_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace txio::interop {

class FlatOdt {
public:
    // A stretch of a paragraph's text under one character style: `style` is the text:style-name of the
    // innermost enclosing text:span, or empty for text directly in the paragraph.
    struct Span {
        std::string text;
        std::string style;
    };
    struct Paragraph {
        std::string text;   // text:s as spaces, text:tab as TAB, text:line-break as LF; notes left out
        std::string style;  // text:style-name (often an automatic style such as "P3")
        bool heading = false;
        std::vector<Span> spans;
    };
    // The page style that a section starts with, in body order.
    struct PageStyle {
        std::string master;       // style:master-page name ("Standard", "Convert_20_1", ...)
        std::string layout;       // its style:page-layout name
        std::string orientation;  // style:print-orientation, else "landscape" when wider than high
        std::string width;        // fo:page-width as written, e.g. "8.5in"
        std::string height;       // fo:page-height
        std::string margin_left;  // fo:margin-left, a gutter at the left included
        std::string margin_right;
        std::string writing_mode;  // style:writing-mode: "lr-tb", "tb-rl", ...
    };

    FlatOdt();
    ~FlatOdt();
    FlatOdt(const FlatOdt&) = delete;
    FlatOdt& operator=(const FlatOdt&) = delete;

    bool load_file(const std::string& path);
    bool load_string(std::string_view xml);
    const std::string& error() const { return error_; }

    // Every text:p and text:h of the body in document order, nested ones (tables, frames, notes) included.
    const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }
    const Paragraph* find_paragraph(std::string_view containing) const;
    const Span* find_span(std::string_view containing) const;
    const Paragraph* owner(const Span* span) const;

    // The display name of the paragraph's named style: its own style if that is not automatic, else the
    // nearest named ancestor of its automatic style ("Quote Block", "Default Paragraph Style", ...).
    std::string paragraph_style_name(const Paragraph& p) const;
    // The same for a span's character style; empty for text in no character style.
    std::string span_style_name(const Span& span) const;

    // Effective character property `attr` (e.g. "fo:font-weight", "style:font-name", "fo:font-size") of a
    // span: its text style and that style's parents, then the paragraph's style chain, then the default
    // paragraph style. Empty when set nowhere. `span` may be null for the paragraph's own formatting.
    std::string text_property(const Paragraph& p, const Span* span, std::string_view attr) const;
    // Effective paragraph property (e.g. "fo:text-align", "fo:margin-left") through the style chain.
    std::string paragraph_property(const Paragraph& p, std::string_view attr) const;
    // A property of a named or automatic style of `family` in its `element` child ("style:text-properties",
    // "style:paragraph-properties", ...), following style:parent-style-name, then the family's default
    // style when `with_default`.
    std::string style_property(std::string_view family, std::string_view style, std::string_view element,
                               std::string_view attr, bool with_default = true) const;

    // The page styles in body order: the first one of the document, then one for every paragraph or table
    // whose style names a master page (a section starting on a new page). page_styles()[1] is the page
    // style of the second section.
    std::vector<PageStyle> page_styles() const;
    PageStyle master_page(std::string_view name) const;

private:
    struct Impl;
    bool index();
    std::string named_style(std::string_view family, std::string_view style) const;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    std::vector<Paragraph> paragraphs_;
};

// A length as LibreOffice writes it ("1in", "2.5396cm", "25.4mm", "72pt"), in inches.
double Inches(std::string_view length);

}  // namespace txio::interop

#endif
