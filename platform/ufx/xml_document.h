// A small XML document kit: elements made on their own, then attached to the document or to another
// element, attributes in the order they are set, and the whole written to a stream as UTF-8 text.
// Names and values are UTF-16; characters that XML cannot hold (control characters, unpaired
// surrogates, U+FFFE and U+FFFF) are written as U+FFFD, so the text is well-formed whatever they hold.
#ifndef TXIO_PLATFORM_UFX_XML_DOCUMENT_H
#define TXIO_PLATFORM_UFX_XML_DOCUMENT_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "txioapi/win/storage.h"

namespace ufx {

class XmlDocument;

class XmlElement {
public:
    void SetAttribute(const std::u16string& name, const std::u16string& value);
    // Appends child, made by the same document and not yet in a tree, as the last child.
    XmlElement* AppendChild(XmlElement* child);

private:
    friend class XmlDocument;
    std::u16string tag_;
    std::vector<std::pair<std::u16string, std::u16string>> attributes_;
    std::vector<XmlElement*> children_;
};

class XmlDocument {
public:
    // An element that belongs to the document and is in no tree until it is appended.
    XmlElement* CreateElement(const std::u16string& tag);
    // Appends element as the document's root; a document holds one root.
    XmlElement* AppendChild(XmlElement* element);
    // Writes the declaration and the tree; the stream's failure, E_FAIL without a root.
    HRESULT Save(IStream* stream) const;

private:
    std::vector<std::unique_ptr<XmlElement>> elements_;
    XmlElement* root_ = nullptr;
};

}  // namespace ufx

#endif
