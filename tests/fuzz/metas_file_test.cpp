// The document-properties fuzz target in the ordinary builds: its seed corpus, and fresh files holding
// property sets (saved by the writer, or the property-set corpus put into a file of its own) whose
// property streams, or whose compound file itself, are cut anywhere and have random bytes changed. With
// TXIO_UPDATE_SEEDS set, the fresh files are written into the seed corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/crypt/stream_bytes.h"
#include "tests/fuzz/compound_file_bytes.h"
#include "tests/fuzz/metas_file_check.h"
#include "tests/fuzz/seed_corpus.h"
#include "txioapi/txioapi.h"

namespace txio::metasfuzz {
namespace {

using Bytes = std::vector<uint8_t>;
using Streams = std::map<std::u16string, Bytes>;

const char16_t kSummary[] = u"\x05SummaryInformation";
const char16_t kDocSummary[] =
    u"\x05"
    u"DocumentSummaryInformation";

TEST(MetasOnFiles, TheSeedCorpusKeepsEveryPromise) {
    const auto seeds = fuzz::ReadSeedCorpus("metas_corpus");
    EXPECT_GE(seeds.size(), 3u);
    for (const auto& [name, bytes] : seeds) EXPECT_EQ(CheckMetasOnFile(bytes.data(), bytes.size()), "") << name;
}

// A document saved by the writer with summary, document-summary and custom properties.
Streams SavedDocument() {
    Bytes file = fuzz::CompoundFileBytes([](IStorage* root) {
        TxioFileWriter* writer = nullptr;
        ASSERT_EQ(_txio_CreateFileWriter(&writer), S_OK);
        ASSERT_EQ(writer->NewWordDocument(root), S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        TxioMetas* metas = nullptr;
        ASSERT_EQ(doc->get_Metas(&metas), S_OK);
        metas->put_Title(u"A title");
        metas->put_Author(u"An author");
        metas->put_Company(u"A company");
        metas->put_WordCount(42);
        TxioDate date = {2001, 2, 3, 4, 5, 6, 0, 0};
        metas->put_CreateTime(&date);
        TxioCustomMetas* customs = nullptr;
        if (metas->get_Customs(&customs) == S_OK) {
            BSTR name = SysAllocString(u"Client"), value = SysAllocString(u"Someone");
            customs->Add(name, VT_LPWSTR, value);
            SysFreeString(name);
            SysFreeString(value);
            customs->Release();
        }
        const std::u16string text = u"Some text\r";
        doc->AddText(text.data(), UINT(text.size()));
        EXPECT_EQ(writer->Save(), S_OK);
        metas->Release();
        doc->Release();
        writer->Release();
    });
    IStorage* storage = fuzz::OpenStorageOnBytes(file.data(), file.size(), STGM_READ | STGM_SHARE_EXCLUSIVE);
    Streams out;
    if (storage == nullptr) return out;
    for (const char16_t* name : {u"WordDocument", u"0Table", u"Data", kSummary, kDocSummary}) {
        Bytes bytes = StreamBytes(storage, name);
        if (!bytes.empty()) out[name] = bytes;
    }
    storage->Release();
    return out;
}

// The streams of the property-set corpus, each as the summary or document-summary set of a file of its own.
std::vector<std::pair<std::string, Streams>> PropertySetFiles() {
    std::vector<std::pair<std::string, Streams>> out;
    for (const auto& [name, bytes] : fuzz::ReadSeedCorpus("propset_corpus"))
        out.push_back({"propset-" + name, {{name.find("docsummary") == 0 ? kDocSummary : kSummary, bytes}}});
    return out;
}

Bytes FileOf(const Streams& streams) {
    return fuzz::CompoundFileBytes([&streams](IStorage* root) {
        for (const auto& [name, bytes] : streams) PutStream(root, name.c_str(), bytes);
    });
}

TEST(MetasOnFiles, DamagedPropertySetsAndFilesKeepEveryPromise) {
    std::vector<std::pair<std::string, Streams>> seeds = {{"saved-document", SavedDocument()}};
    ASSERT_GE(seeds[0].second.size(), 4u);
    for (auto& f : PropertySetFiles()) seeds.push_back(f);
    seeds.push_back({"no-properties", {{u"WordDocument", Bytes(600, 0)}}});
    const char* update = std::getenv("TXIO_UPDATE_SEEDS");
    for (const auto& [name, streams] : seeds) {
        const Bytes file = FileOf(streams);
        ASSERT_EQ(CheckMetasOnFile(file.data(), file.size()), "") << name;
        if (update != nullptr) fuzz::WriteSeed("metas_corpus", name, file);
    }
    std::mt19937 random(36);
    for (int round = 0; round < 300; ++round) {
        Streams streams = seeds[round % seeds.size()].second;
        const bool structures = round % 4 == 3;
        if (!structures) {
            // A property stream, or another one when the file has none.
            auto it = streams.find(random() % 2 == 0 ? kSummary : kDocSummary);
            if (it == streams.end()) it = streams.begin();
            fuzz::DamageBytes(it->second, random, 4);
        }
        Bytes file = FileOf(streams);
        if (structures) fuzz::DamageStructures(file, random);
        ASSERT_EQ(CheckMetasOnFile(file.data(), file.size()), "")
            << seeds[round % seeds.size()].first << ", round " << round;
    }
}

}  // namespace
}  // namespace txio::metasfuzz
