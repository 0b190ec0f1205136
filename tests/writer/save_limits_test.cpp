// The save refuses a document past what the format's 32-bit signed offsets address, instead of writing
// wrapped offsets. Stories here claim more units than they write, so that the edge is reached without
// gigabytes of text; the checks compute from the claimed counts as they would from real ones.
#include <gtest/gtest.h>

#include <vector>

#include "streams/output_streams.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/doc_reader/plain_document.h"
#include "writer/file_information_block.h"
#include "writer/save_sequence.h"

namespace txio {
namespace {

using testing::MemoryStorage;
using testing::PlainDocument;
using testing::PlainStory;

class ClaimedText : public PlainDocument {
public:
    uint32_t claimed[kStoryCount] = {};  // units a story reports beyond those it writes
    uint32_t WriteStoryText(uint32_t story, BufferedStreamWriter& w) override {
        return PlainDocument::WriteStoryText(story, w) + claimed[story];
    }
};

TEST(SaveLimits, OffsetsPastTheSignedRangeFailTheSave) {
    const std::vector<uint8_t> normal = {0x00, 0x00};
    struct Case {
        const char* name;
        uint32_t mainUnits;
        uint32_t footnoteUnits;  // 0: no footnote story
        HRESULT expected;
    };
    const Case cases[] = {
        // fcMac 0x7FFFFA00: the character and the paragraph page end at 0x7FFFFE00.
        {"text and pages in reach", 0x3FFFF900, 0, S_OK},
        // fcMac 0x7FFFFA02: the pages start at 0x7FFFFC00 and the second ends at 0x80000000.
        {"pages past the range", 0x3FFFF901, 0, TXIO_E_LIMIT},
        {"text ends past the range", 0x3FFFFC00, 0, TXIO_E_LIMIT},
        // Two stories within reach each, past it together with the marks the save adds.
        {"sum of the stories", 0x20000000, 0x1FFFFC00, TXIO_E_LIMIT},
        // 0x800 + 2 x 0xFFFFFC00 is 0x800 in 32 bits.
        {"count that wraps the offset", 0xFFFFFC00, 0, TXIO_E_LIMIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClaimedText doc;
        doc.main() = PlainStory{u"", {{0, {}}}, {{0, normal}}};
        doc.claimed[kMainStory] = c.mainUnits;
        if (c.footnoteUnits != 0) {
            doc.stories[kFootnoteStory] = PlainStory{};
            doc.claimed[kFootnoteStory] = c.footnoteUnits;
        }
        auto* storage = new MemoryStorage;
        HRESULT hr;
        {
            SaveContext save;
            save.streams.AttachStorage(storage);
            hr = RunSaveSequence(doc, save, kDocumentKindNormal);
            save.streams.Close();
        }
        EXPECT_EQ(hr, c.expected);
        // A refused save writes no FIB: nothing in the stream claims to be a document.
        const auto word = storage->bytes(u"WordDocument");
        ASSERT_GE(word.size(), 2u);
        EXPECT_EQ(word[0] == 0xEC && word[1] == 0xA5, c.expected == S_OK);
        storage->Release();
    }
}

TEST(SaveLimits, StreamEndsAreCheckedAtTheSignedEdge) {
    EXPECT_TRUE(WithinStreamOffsets(0x7FFFFFFF));
    EXPECT_FALSE(WithinStreamOffsets(0x80000000));
    EXPECT_FALSE(WithinStreamOffsets(0x100000800));  // 0x800 once cut to 32 bits
}

}  // namespace
}  // namespace txio
