// A document built through the writer's facade on a memory storage, saved there and read back by the
// independent reader: the fixture of the tests that check saved structures byte for byte.
#ifndef TXIO_TESTS_WRITER_SAVED_DOCUMENT_H
#define TXIO_TESTS_WRITER_SAVED_DOCUMENT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "writer/file_writer.h"

namespace txio::testing {

struct SavedDocument : ::testing::Test {
    MemoryStorage* storage = new MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    ParsedDoc parsed;
    std::vector<uint8_t> table;

    void SetUp() override {
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        ASSERT_EQ(writer->get_data(&doc), S_OK);
    }
    void TearDown() override {
        doc->Release();
        writer->Release();
        storage->Release();
    }
    void Text(const std::u16string& s) {
        ASSERT_EQ(doc->AddText(reinterpret_cast<const WCHAR*>(s.data()), UINT(s.size())), S_OK);
    }
    void Save() {
        ASSERT_EQ(writer->Save(), S_OK);
        table = storage->bytes(u"0Table");
        parsed = ParseDoc(DocStreams{storage->bytes(u"WordDocument"), table, storage->bytes(u"Data")});
    }
    // The bytes in the table stream of the FIB pair id.
    std::vector<uint8_t> Entry(int32_t id) const {
        const FibPair p = parsed.fib.pairs.at(size_t(id));
        EXPECT_LE(uint64_t(p.fc) + p.lcb, table.size()) << id;
        return std::vector<uint8_t>(table.begin() + p.fc, table.begin() + p.fc + p.lcb);
    }
};

}  // namespace txio::testing

#endif  // TXIO_TESTS_WRITER_SAVED_DOCUMENT_H
