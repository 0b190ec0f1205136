// Golden outputs: the saved streams of a table of documents, byte for byte. The output is deterministic,
// so any change here is a change of what the library writes; when it is deliberate, regenerate the files
// with TXIO_UPDATE_GOLDEN=1 in the standard configuration and say why in the commit. The in-process server
// configuration differs only in its earlier FIB: it is held to the same files, their FIB made the earlier
// one, so that one set of files pins both.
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

#ifdef TXIO_INPROC_SERVER
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

// The standard WordDocument stream with the earlier FIB of the in-process server: nFib 191, the word at
// 0x26 0x00A4, 133 fc/lcb pairs ended by a cswNew of 0. The pairs it drops and the later FIB's tail
// become zeros (the stream keeps its layout: the text still starts where it did).
std::vector<uint8_t> WithServerFib(std::vector<uint8_t> w) {
    constexpr size_t kNFib = 0x02, kWord26 = 0x26, kCbRgFcLcb = 0x98, kPairs = 0x9A;
    constexpr uint16_t kServerPairs = 133;
    const size_t pairs = Get16(w, kCbRgFcLcb);
    const size_t cswNewAt = kPairs + 8 * pairs;
    const size_t end = cswNewAt + 2 + 2 * size_t{Get16(w, cswNewAt)};
    EXPECT_GE(pairs, kServerPairs);
    Put16(w, kNFib, 191);
    Put16(w, kWord26, 0x00A4);
    Put16(w, kCbRgFcLcb, kServerPairs);
    std::fill(w.begin() + kPairs + 8 * kServerPairs, w.begin() + static_cast<std::ptrdiff_t>(end), 0);
    return w;
}
#endif

// Compares the streams with the files of the document, or rewrites the files when asked to.
void CheckGolden(const std::string& document, const Streams& streams) {
    const bool update = std::getenv("TXIO_UPDATE_GOLDEN") != nullptr;
#ifdef TXIO_INPROC_SERVER
    ASSERT_FALSE(update) << "the golden files are written in the standard configuration";
#endif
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
#ifdef TXIO_INPROC_SERVER
        if (std::string(name) == "WordDocument") expected = WithServerFib(std::move(expected));
#endif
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
                         [](const ::testing::TestParamInfo<GoldenDocument>& info) {
                             return std::string(info.param.name);
                         });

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
            if (r.type == 0xF007 && r.length >= 18)
                guids.emplace_back(d.begin() + r.payload() + 2, d.begin() + r.payload() + 18);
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
    ASSERT_EQ(StgOpenStorage(Wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage),
              S_OK);
    Streams streams;
    for (const char* name : kStreamNames) {
        IStream* s = nullptr;
        if (FAILED(storage->OpenStream(Wide(name).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) continue;
        std::vector<uint8_t>& bytes = streams[name];
        uint8_t buffer[4096];
        ULONG got = 0;
        while (SUCCEEDED(s->Read(buffer, sizeof buffer, &got)) && got > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        s->Release();
    }
    storage->Release();
    BlankPictureGuids(streams);
    CheckGolden("sample_host", streams);
}
#endif

}  // namespace
}  // namespace txio::golden
