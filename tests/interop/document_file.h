// A document built through the writer on a file, for tests that hand the saved file to the readers.
#ifndef TXIO_TESTS_INTEROP_DOCUMENT_FILE_H
#define TXIO_TESTS_INTEROP_DOCUMENT_FILE_H

#include <gtest/gtest.h>

#include <string>

#include "txioapi/win/storage.h"
#include "writer/file_writer.h"

namespace txio::interop {

// About 4000 characters of body text in paragraphs "<tag> line <i>: ..." (antiword refuses very short
// text).
inline std::u16string Filler(const char* tag) {
    std::u16string t;
    for (int i = 0; i < 30; ++i) {
        std::string line = std::string(tag) + " line " + std::to_string(i) +
                           ": the quick brown fox jumps over the lazy dog, again and again.\r";
        t += std::u16string(line.begin(), line.end());
    }
    return t;
}

// A writer opened on path, its document and factory; Save writes the file and lets go of everything.
struct DocumentFile {
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;
    explicit DocumentFile(const std::string& path) {
        std::u16string wide(path.begin(), path.end());
        EXPECT_EQ(writer->NewWordDocfile(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE), S_OK);
        EXPECT_EQ(writer->get_data(&doc), S_OK);
        EXPECT_EQ(doc->get_Factory(&factory), S_OK);
    }
    void Text(const std::u16string& s) { EXPECT_EQ(doc->AddText(s.data(), UINT(s.size())), S_OK); }
    void Plain() {
        EXPECT_EQ(doc->NewNormalParagraph(), S_OK);
        EXPECT_EQ(doc->NewNormalSpan(), S_OK);
    }
    void Save() {
        EXPECT_EQ(writer->Save(), S_OK);
        doc->Release();
        writer->Release();
    }
};

}  // namespace txio::interop

#endif
