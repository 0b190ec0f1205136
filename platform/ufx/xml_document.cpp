// The XML kit over pugixml: the tree is kept here and handed to pugixml to serialize.
#include "platform/ufx/xml_document.h"

#include <pugixml.hpp>

#include <string>

#include "platform/extensions/extensions.h"

namespace ufx {
namespace {

// A UTF-16 unit XML can carry on its own (a surrogate only in a pair, checked by the caller).
bool XmlUnit(char16_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text in UTF-8, each character XML cannot carry (an unpaired surrogate among them) as U+FFFD.
std::string Utf8(const std::u16string& s) {
    std::u16string text = s;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            ++i;
        } else if (!XmlUnit(text[i])) {
            text[i] = 0xFFFD;
        }
    }
    return txio::Utf8Of(text);
}

struct StreamWriter : pugi::xml_writer {
    IStream* stream;
    HRESULT hr = S_OK;
    explicit StreamWriter(IStream* s) : stream(s) {}
    void write(const void* data, size_t size) override {
        if (FAILED(hr)) return;
        ULONG written = 0;
        hr = stream->Write(data, static_cast<ULONG>(size), &written);
        if (SUCCEEDED(hr) && written != size) hr = STG_E_MEDIUMFULL;
    }
};

}  // namespace

void XmlElement::SetAttribute(const std::u16string& name, const std::u16string& value) {
    attributes_.emplace_back(name, value);
}

XmlElement* XmlElement::AppendChild(XmlElement* child) {
    children_.push_back(child);
    return child;
}

XmlElement* XmlDocument::CreateElement(const std::u16string& tag) {
    elements_.push_back(std::make_unique<XmlElement>());
    elements_.back()->tag_ = tag;
    return elements_.back().get();
}

XmlElement* XmlDocument::AppendChild(XmlElement* element) {
    root_ = element;
    return element;
}

HRESULT XmlDocument::Save(IStream* stream) const {
    if (root_ == nullptr || stream == nullptr) return E_FAIL;
    pugi::xml_document doc;
    // Depth first, without recursion: a deep tree cannot exhaust the stack.
    std::vector<std::pair<const XmlElement*, pugi::xml_node>> pending{{root_, doc}};
    while (!pending.empty()) {
        auto [e, parent] = pending.back();
        pending.pop_back();
        pugi::xml_node node = parent.append_child(Utf8(e->tag_).c_str());
        for (const auto& [name, value] : e->attributes_)
            node.append_attribute(Utf8(name).c_str()).set_value(Utf8(value).c_str());
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) pending.emplace_back(*it, node);
    }
    StreamWriter writer(stream);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.hr;
}

}  // namespace ufx
