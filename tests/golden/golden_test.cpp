// Golden outputs: the saved streams of a table of documents, byte for byte. The output is deterministic,
// so any change here is a change of what the library writes; when it is deliberate, regenerate the files
// with TXIO_UPDATE_GOLDEN=1 and say why in the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/doc_reader/memory_storage.h"
#include "tests/drawing/office_art_walker.h"
#include "tests/golden/golden_documents.h"
#include "tests/interop/interop.h"

namespace txio::golden {
namespace {

using Streams = std::map<std::string, std::vector<uint8_t>>;

const char* const kStreamNames[] = {"WordDocument", "0Table", "Data"};

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string ExpectedPath(const std::string& document, const std::string& stream) {
    return std::string(TXIO_SOURCE_DIR) + "/tests/golden/expected/" + document + "." + stream;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Compares the streams with the files of the document, or rewrites the files when asked to.
void CheckGolden(const std::string& document, const Streams& streams) {
    const bool update = std::getenv("TXIO_UPDATE_GOLDEN") != nullptr;
    for (const char* name : kStreamNames) {
        const std::string path = ExpectedPath(document, name);
        auto it = streams.find(name);
        if (update) {
            std::remove(path.c_str());
            if (it != streams.end()) WriteFile(path, it->second);
            continue;
        }
        std::vector<uint8_t> expected;
        const bool hasExpected = ReadFile(path, &expected);
        ASSERT_EQ(hasExpected, it != streams.end()) << document << ": stream " << name << " present or not";
        if (!hasExpected) continue;
        const std::vector<uint8_t>& actual = it->second;
        size_t first = 0;
        while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) ++first;
        EXPECT_TRUE(first == actual.size() && first == expected.size())
            << document << "." << name << ": " << actual.size() << " bytes against " << expected.size()
            << " expected, first difference at offset 0x" << std::hex << first;
    }
}

Streams StreamsOf(const testing::MemoryStorage& storage) {
    Streams out;
    for (const char* name : kStreamNames)
        if (storage.stream(Wide(name)) != nullptr) out[name] = storage.bytes(Wide(name));
    return out;
}

class GoldenTest : public ::testing::TestWithParam<GoldenDocument> {};

TEST_P(GoldenTest, SavedStreamsMatch) {
    const GoldenDocument& d = GetParam();
    auto* storage = new testing::MemoryStorage;
    TxioFileWriter* writer = nullptr;
    ASSERT_EQ(_txio_CreateFileWriter(&writer), S_OK);
    ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
    TxioDocument* doc = nullptr;
    ASSERT_EQ(writer->get_data(&doc), S_OK);
    TxioFactory* factory = nullptr;
    ASSERT_EQ(doc->get_Factory(&factory), S_OK);
    EXPECT_EQ(d.build(doc, factory), S_OK);
    EXPECT_EQ(writer->Save(), S_OK);
    doc->Release();
    writer->Release();
    CheckGolden(d.name, StreamsOf(*storage));
    storage->Release();
}

INSTANTIATE_TEST_SUITE_P(Documents, GoldenTest,
                         ::testing::ValuesIn(kGoldenDocuments, kGoldenDocuments + kGoldenDocumentCount),
                         [](const ::testing::TestParamInfo<GoldenDocument>& info) { return std::string(info.param.name); });

#ifdef TXIO_SAMPLE_HOST
// The sample host's document, saved to a file by the host itself and read back through the storage layer.
// A picture's GUID is random, another at each run of the host: every occurrence of the GUID of each
// picture entry in Data (its store entry's and its record's) is zeroed in every stream.
void BlankPictureGuids(Streams& streams) {
    const auto data = streams.find("Data");
    if (data == streams.end()) return;
    const std::vector<uint8_t>& d = data->second;
    std::vector<std::vector<uint8_t>> guids;
    for (size_t at = 0; at + 68 <= d.size();) {
        const uint32_t lcb = testing::ArtU32(d, at);
        if (lcb < 68 || lcb > d.size() - at) break;
        for (const testing::ArtRecord& r : testing::WalkOfficeArt(d, at + 68, at + lcb))
            if (r.type == 0xF007 && r.length >= 18) guids.emplace_back(d.begin() + r.payload() + 2, d.begin() + r.payload() + 18);
        at += lcb;
    }
    for (auto& [name, bytes] : streams)
        for (const std::vector<uint8_t>& guid : guids)
            for (auto it = std::search(bytes.begin(), bytes.end(), guid.begin(), guid.end()); it != bytes.end();
                 it = std::search(it, bytes.end(), guid.begin(), guid.end()))
                it = std::fill_n(it, guid.size(), uint8_t(0));
}

TEST(GoldenSampleHost, SavedStreamsMatch) {
    interop::TempDir dir("txio-golden");
    const std::string path = dir.file("sample.doc");
    interop::ProcessResult run = interop::run_process({TXIO_SAMPLE_HOST, path}, interop::Seconds(60));
    ASSERT_TRUE(run.succeeded()) << run.describe("sample_host");

    IStorage* storage = nullptr;
    ASSERT_EQ(StgOpenStorage(Wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage), S_OK);
    Streams streams;
    for (const char* name : kStreamNames) {
        IStream* s = nullptr;
        if (FAILED(storage->OpenStream(Wide(name).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) continue;
        std::vector<uint8_t>& bytes = streams[name];
        uint8_t buffer[4096];
        ULONG got = 0;
        while (SUCCEEDED(s->Read(buffer, sizeof buffer, &got)) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        s->Release();
    }
    storage->Release();
    BlankPictureGuids(streams);
    CheckGolden("sample_host", streams);
}
#endif

}  // namespace
}  // namespace txio::golden
