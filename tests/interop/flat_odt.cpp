/*
 * Reads a flat ODT document with pugixml and answers questions about its text, styles and page
 * layouts. Both load functions parse the XML and then call index(), which walks the body once and
 * fills the paragraph and page-start lists that the queries use, so a load must succeed first.
 * Style queries begin at the name stored in a paragraph or span and climb the parent styles. Page
 * queries go from a body element's style to its master page and on to the page layout. Pointers
 * handed out by the find functions point into the paragraph list and end with the next load.
 */
#include "tests/interop/flat_odt.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace txio::interop {

// The nodes kept here are handles into `doc`, so they are good only for as long as it holds the
// same tree; index() renews them after each parse.
struct FlatOdt::Impl {
    pugi::xml_document doc;
    pugi::xml_node root;
    pugi::xml_node text;  // office:body/office:text
    std::vector<pugi::xml_node> paragraph_nodes;
    std::vector<pugi::xml_node> page_starts;  // text:p, text:h and table:table in body order

    // Automatic styles are searched first, so one of them hides a named style with the same family
    // and name. When nothing matches, the result is a null node, which pugixml lets callers query
    // as if it were empty.
    pugi::xml_node find_style(std::string_view family, std::string_view name) const {
        for (const char* container : {"office:automatic-styles", "office:styles"}) {
            for (pugi::xml_node s : root.child(container).children("style:style")) {
                if (family == s.attribute("style:family").value() && name == s.attribute("style:name").value())
                    return s;
            }
        }
        return {};
    }
    bool is_automatic(pugi::xml_node style) const { return style.parent() == root.child("office:automatic-styles"); }
    pugi::xml_node default_style(std::string_view family) const {
        for (pugi::xml_node s : root.child("office:styles").children("style:default-style")) {
            if (family == s.attribute("style:family").value()) return s;
        }
        return {};
    }
};

FlatOdt::FlatOdt() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
FlatOdt::~FlatOdt() = default;

bool FlatOdt::load_file(const std::string& path) {
    pugi::xml_parse_result r = impl_->doc.load_file(path.c_str());
    if (!r) {
        error_ = "flat ODT " + path + ": " + r.description() + " at offset " + std::to_string(r.offset);
        return false;
    }
    if (!index()) {
        // index() leaves a bare message in `error_`, and the path is put in front of it here.
        error_ = "flat ODT " + path + ": " + error_;
        return false;
    }
    return true;
}

bool FlatOdt::load_string(std::string_view xml) {
    pugi::xml_parse_result r = impl_->doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        error_ = std::string("flat ODT: ") + r.description() + " at offset " + std::to_string(r.offset);
        return false;
    }
    return index();
}

namespace {

bool is_paragraph(pugi::xml_node n) {
    return std::strcmp(n.name(), "text:p") == 0 || std::strcmp(n.name(), "text:h") == 0;
}

// Appends the text of `n` to `p`, with the style of the innermost span in force.
void collect(pugi::xml_node n, const std::string& style, FlatOdt::Paragraph& p) {
    for (pugi::xml_node c : n.children()) {
        std::string piece;
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            piece = c.value();
        } else if (c.type() != pugi::node_element || is_paragraph(c)) {
            // Comments and the like hold no text. A nested paragraph is skipped because the walker
            // in index() visits it by itself; taking it here too would list its text twice.
            continue;
        } else if (std::strcmp(c.name(), "text:s") == 0) {
            int count = c.attribute("text:c").as_int(1);
            // A run of spaces is stored as a count: text:c="3" gives three spaces, and a missing,
            // zero or negative count gives one.
            piece.assign(static_cast<std::size_t>(count > 0 ? count : 1), ' ');
        } else if (std::strcmp(c.name(), "text:tab") == 0) {
            piece = "\t";
        } else if (std::strcmp(c.name(), "text:line-break") == 0) {
            piece = "\n";
        } else if (std::strcmp(c.name(), "text:note") == 0 || std::strcmp(c.name(), "office:annotation") == 0 ||
                   std::strcmp(c.name(), "draw:frame") == 0) {
            continue;  // their paragraphs are listed on their own
        } else if (std::strcmp(c.name(), "text:span") == 0) {
            // The inner span's style replaces the outer one and is not combined with it; a span
            // without a style name passes on an empty style.
            collect(c, c.attribute("text:style-name").value(), p);
            continue;
        } else {
            collect(c, style, p);  // links, bookmarks, fields and other inline wrappers
            continue;
        }
        p.text += piece;
        // Neighbouring pieces of one style are joined, so "a", a text:s and "b" make the single
        // span "a b". The spans put together in order always equal `p.text`.
        if (!p.spans.empty() && p.spans.back().style == style) {
            p.spans.back().text += piece;
        } else {
            p.spans.push_back({piece, style});
        }
    }
}

}  // namespace

bool FlatOdt::index() {
    Impl& m = *impl_;
    // The lists are emptied before the root is checked, so a second load neither adds to the first
    // nor leaves its paragraphs behind when it fails.
    paragraphs_.clear();
    m.paragraph_nodes.clear();
    m.page_starts.clear();
    m.root = m.doc.child("office:document");
    m.text = m.root.child("office:body").child("office:text");
    if (!m.root || !m.text) {
        error_ = "no office:document/office:body/office:text";
        return false;
    }
    struct Walker : pugi::xml_tree_walker {
        FlatOdt* self;
        bool for_each(pugi::xml_node& n) override {
            // Returning true keeps the traversal going; false would end it for the whole body.
            if (n.type() != pugi::node_element) return true;
            if (is_paragraph(n)) {
                Paragraph p;
                p.style = n.attribute("text:style-name").value();
                p.heading = std::strcmp(n.name(), "text:h") == 0;
                collect(n, {}, p);
                self->paragraphs_.push_back(std::move(p));
                self->impl_->paragraph_nodes.push_back(n);
            }
            // The walk is depth-first, so a table is listed ahead of the paragraphs in its cells.
            if (is_paragraph(n) || std::strcmp(n.name(), "table:table") == 0) self->impl_->page_starts.push_back(n);
            return true;
        }
    } walker;
    walker.self = this;
    m.text.traverse(walker);
    return true;
}

// The first match in document order wins, and an empty search string matches the first paragraph.
const FlatOdt::Paragraph* FlatOdt::find_paragraph(std::string_view containing) const {
    for (const Paragraph& p : paragraphs_) {
        if (p.text.find(containing) != std::string::npos) return &p;
    }
    return nullptr;
}

// The text must lie within one span. If "ab" changes style after "a", find_paragraph finds it but
// this does not.
const FlatOdt::Span* FlatOdt::find_span(std::string_view containing) const {
    for (const Paragraph& p : paragraphs_) {
        for (const Span& s : p.spans) {
            if (s.text.find(containing) != std::string::npos) return &s;
        }
    }
    return nullptr;
}

// The span is recognised by its address and not by its text, so it must be a pointer from this
// object's list; a copy has no owner.
const FlatOdt::Paragraph* FlatOdt::owner(const Span* span) const {
    for (const Paragraph& p : paragraphs_) {
        if (!p.spans.empty() && span >= p.spans.data() && span < p.spans.data() + p.spans.size()) return &p;
    }
    return nullptr;
}

std::string FlatOdt::named_style(std::string_view family, std::string_view style) const {
    pugi::xml_node s = impl_->find_style(family, style);
    for (int depth = 0; s && depth < 64; ++depth) {
        // Automatic styles are passed over until a named one is reached. For an automatic P1 whose
        // parent is Heading_20_1 with display name "Heading 1", the result is "Heading 1"; a chain
        // that ends earlier gives an empty string.
        if (!impl_->is_automatic(s)) {
            const char* display = s.attribute("style:display-name").value();
            return *display ? display : s.attribute("style:name").value();
        }
        s = impl_->find_style(family, s.attribute("style:parent-style-name").value());
    }
    return {};
}

std::string FlatOdt::paragraph_style_name(const Paragraph& p) const { return named_style("paragraph", p.style); }

std::string FlatOdt::span_style_name(const Span& span) const { return named_style("text", span.style); }

std::string FlatOdt::style_property(std::string_view family, std::string_view style, std::string_view element,
                                    std::string_view attr, bool with_default) const {
    // pugixml looks names up by zero-terminated strings, which a string_view does not promise.
    const std::string el(element), at(attr);
    pugi::xml_node s = impl_->find_style(family, style);
    for (int depth = 0; s && depth < 64; ++depth) {  // the depth bound guards against a parent cycle
        pugi::xml_attribute a = s.child(el.c_str()).attribute(at.c_str());
        // The nearest style that has the attribute wins, even if its value is empty.
        if (a) return a.value();
        s = impl_->find_style(family, s.attribute("style:parent-style-name").value());
    }
    if (with_default) {
        pugi::xml_attribute a = impl_->default_style(family).child(el.c_str()).attribute(at.c_str());
        if (a) return a.value();
    }
    return {};
}

std::string FlatOdt::text_property(const Paragraph& p, const Span* span, std::string_view attr) const {
    if (span && !span->style.empty()) {
        // The defaults are left out for the span, as a default text style would otherwise win over
        // what the paragraph's style sets.
        std::string v = style_property("text", span->style, "style:text-properties", attr, false);
        if (!v.empty()) return v;
    }
    return style_property("paragraph", p.style, "style:text-properties", attr, true);
}

std::string FlatOdt::paragraph_property(const Paragraph& p, std::string_view attr) const {
    return style_property("paragraph", p.style, "style:paragraph-properties", attr, true);
}

// An unknown name still comes back in `master`, with the other fields empty.
FlatOdt::PageStyle FlatOdt::master_page(std::string_view name) const {
    PageStyle ps;
    ps.master = std::string(name);
    for (pugi::xml_node mp : impl_->root.child("office:master-styles").children("style:master-page")) {
        if (name != mp.attribute("style:name").value()) continue;
        ps.layout = mp.attribute("style:page-layout-name").value();
        for (const char* container : {"office:automatic-styles", "office:styles"}) {
            pugi::xml_node pl = impl_->root.child(container).find_child_by_attribute("style:page-layout", "style:name",
                                                                                     ps.layout.c_str());
            if (!pl) continue;
            pugi::xml_node props = pl.child("style:page-layout-properties");
            ps.width = props.attribute("fo:page-width").value();
            ps.height = props.attribute("fo:page-height").value();
            ps.margin_left = props.attribute("fo:margin-left").value();
            ps.margin_right = props.attribute("fo:margin-right").value();
            ps.writing_mode = props.attribute("style:writing-mode").value();
            ps.orientation = props.attribute("style:print-orientation").value();
            if (ps.orientation.empty() && !ps.width.empty() && !ps.height.empty()) {
                // Without a stated orientation the sides decide: 29.7cm by 21cm is landscape, and
                // equal sides count as portrait. atof drops the unit, so both lengths must use the
                // same one.
                ps.orientation = std::atof(ps.width.c_str()) > std::atof(ps.height.c_str()) ? "landscape" : "portrait";
            }
            break;
        }
        break;
    }
    return ps;
}

std::vector<FlatOdt::PageStyle> FlatOdt::page_styles() const {
    std::vector<PageStyle> out;
    bool first = true;
    for (pugi::xml_node n : impl_->page_starts) {
        const char* family = std::strcmp(n.name(), "table:table") == 0 ? "table" : "paragraph";
        const char* style_attr = std::strcmp(n.name(), "table:table") == 0 ? "table:style-name" : "text:style-name";
        pugi::xml_node s = impl_->find_style(family, n.attribute(style_attr).value());
        std::string master = s.attribute("style:master-page-name").value();
        // Only the first element falls back to "Standard"; later ones without a master page
        // continue the current one. If just the third of three paragraphs names "Wide", the result
        // is "Standard", "Wide".
        if (first && master.empty()) master = "Standard";
        if (!master.empty()) out.push_back(master_page(master));
        first = false;
    }
    if (out.empty()) out.push_back(master_page("Standard"));
    return out;
}

// "2.54cm", "25.4mm" and "72pt" each give 1. A number with another unit or none is taken as inches
// already, and an empty string gives 0.
double Inches(std::string_view length) {
    const std::string text(length);
    const double v = std::atof(text.c_str());
    if (text.find("cm") != std::string::npos) return v / 2.54;
    if (text.find("mm") != std::string::npos) return v / 25.4;
    if (text.find("pt") != std::string::npos) return v / 72;
    return v;
}

}  // namespace txio::interop
