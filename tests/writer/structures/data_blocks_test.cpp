// The Data-stream blocks and the small tables that no public operation fills, byte for byte, from model
// lists set in the tests: form-field data, compressed memory blocks, the control table and the
// protection bookmarks and users. Each Data entry's offset must reach its character's sprmCPicLocation.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "model/document_model.h"
#include "platform/ufx/ufx12.h"
#include "streams/fib_table.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/writer/structures/expect_bytes.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t U32At(const Bytes& b, size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}

class DataBlocks : public ::testing::Test {
protected:
    testing::MemoryStorage* storage = new testing::MemoryStorage;
    CTxioFileWriter* writer = new CTxioFileWriter;
    TxioDocument* doc = nullptr;
    testing::ParsedDoc parsed;
    Bytes table, data;

    void SetUp() override {
        ASSERT_EQ(writer->NewWordDocument(storage), S_OK);
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        Text(u"Body ");
    }
    void TearDown() override {
        doc->Release();
        writer->Release();
        storage->Release();
    }
    DocumentModel& model() { return writer->model(); }
    void Text(const std::u16string& s) {
        ASSERT_EQ(doc->AddText(reinterpret_cast<const WCHAR*>(s.data()), UINT(s.size())), S_OK);
    }
    // A picture character whose first modifier is sprmCPicLocation; distinct seeds keep the blocks apart.
    const PropertyBlock* Referrer(uint32_t seed) {
        const PropertyBlock* props = model().WritePictureChar(seed);
        EXPECT_NE(props, nullptr);
        return props;
    }
    void Save() {
        Text(u"\r");
        ASSERT_EQ(writer->Save(), S_OK);
        table = storage->bytes(u"0Table");
        data = storage->bytes(u"Data");
        parsed = testing::ParseDoc(testing::DocStreams{storage->bytes(u"WordDocument"), table, data});
    }
    uint32_t Lcb(int32_t id) const { return parsed.fib.pairs.at(size_t(id)).lcb; }
    Bytes Entry(int32_t id) const {
        const testing::FibPair p = parsed.fib.pairs.at(size_t(id));
        return Bytes(table.begin() + p.fc, table.begin() + p.fc + p.lcb);
    }
    // The sprmCPicLocation operand of the main-text character at cp.
    uint32_t PictureLocationAt(uint32_t cp) const {
        const uint32_t fc = 0x800 + 2 * cp;
        for (const testing::FkpRun& run : parsed.chpx) {
            if (fc < run.fcStart || fc >= run.fcEnd) continue;
            const Bytes& p = run.props;
            if (p.size() >= 6 && p[0] == 0x03 && p[1] == 0x6A) return U32At(p, 2);
            ADD_FAILURE() << "no sprmCPicLocation first at cp " << cp;
            return 0;
        }
        ADD_FAILURE() << "no run at cp " << cp;
        return 0;
    }
};

TEST_F(DataBlocks, EmptyListsWriteNothing) {
    Save();
    EXPECT_TRUE(data.empty());
    for (int32_t id : {fib::kPlcocx, fib::kSttbfBkmkProt, fib::kPlcfBkfProt, fib::kPlcfBklProt, fib::kSttbProtUser})
        if (size_t(id) < parsed.fib.pairs.size()) {
            EXPECT_EQ(Lcb(id), 0u) << id;
        }
}

// A text field, a check box and a drop-down one after the other; a field of another type and one without
// data write nothing. The lcb counts each whole entry and the next entry starts behind it.
TEST_F(DataBlocks, FormFieldsByType) {
    FormFieldRecord text;
    text.type = 0;
    text.bits = 0x1234;
    text.maxLength = 20;
    text.strings = {u"Name", u"dflt", u"", u"help", u"", u"in", u"out", u"8th"};
    FormFieldRecord check;
    check.type = 1;
    check.bits = 0x0001;
    check.size = 10;
    check.defaultValue = 1;
    check.strings[0] = u"Chk";
    check.strings[3] = u"h";
    check.strings[2] = u"ignored";  // a check box saves an empty text format
    FormFieldRecord drop;
    drop.type = 2;
    drop.bits = 0x0002;
    drop.defaultValue = 3;
    drop.afterDefault = 0xBEEF;
    drop.strings[0] = u"Dd";
    drop.strings[6] = u"x";
    drop.dropDownList = {1, 2, 3};
    FormFieldRecord other;
    other.type = 3;

    model().formFields.push_back({Referrer(11), &text});    // cp 5
    model().formFields.push_back({Referrer(12), &other});   // cp 6: not written
    model().formFields.push_back({Referrer(13), nullptr});  // cp 7: no data
    model().formFields.push_back({Referrer(14), &check});   // cp 8
    model().formFields.push_back({Referrer(15), &drop});    // cp 9
    Save();

    const auto head = [](uint16_t bits) { return Expect().U32(0).U16(0x44).Zeros(62).U32(0xFFFFFFFF).U16(bits); };
    // The lcb counts the whole entry.
    const auto sized = [](Bytes b) {
        for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(b.size() >> (8 * i));
        return b;
    };
    const Bytes textEntry = sized(head(0x1234)
                                      .U16(20)
                                      .U16(0)
                                      .Xstz(u"Name")
                                      .Xstz(u"dflt")
                                      .Xstz(u"")
                                      .Xstz(u"help")
                                      .Xstz(u"")
                                      .Xstz(u"in")
                                      .Xstz(u"out")
                                      .Xstz(u"8th")
                                      .b);
    const Bytes checkEntry = sized(
        head(0x0001).U16(0).U16(20).Xstz(u"Chk").U16(1).Zeros(4).Xstz(u"h").Xstz(u"").Xstz(u"").Xstz(u"").b);
    const Bytes dropEntry = sized(head(0x0002)
                                      .U32(0)
                                      .Xstz(u"Dd")
                                      .U16(3)
                                      .U16(0xBEEF)
                                      .U16(0)
                                      .Xstz(u"")
                                      .Xstz(u"")
                                      .Xstz(u"")
                                      .Xstz(u"x")
                                      .U16(0xFFFF)
                                      .Raw({1, 2, 3})
                                      .b);
    EXPECT_EQ(textEntry.size(), 78u + 12 + 12 + 4 + 12 + 4 + 8 + 10 + 10);
    EXPECT_EQ(data, Expect().Raw(textEntry).Raw(checkEntry).Raw(dropEntry).b);
    EXPECT_EQ(PictureLocationAt(5), 0u);
    EXPECT_EQ(PictureLocationAt(6), 12u);  // left as it was
    EXPECT_EQ(PictureLocationAt(7), 13u);
    EXPECT_EQ(PictureLocationAt(8), textEntry.size());
    EXPECT_EQ(PictureLocationAt(9), textEntry.size() + checkEntry.size());
}

// A block that compresses well, one that does not and an empty one: each behind its header
// {0x00010008, stored bytes + 12, block size}, each inflating back to its block.
TEST_F(DataBlocks, CompressedBlocksInflateBack) {
    Bytes repetitive(4000);
    for (size_t i = 0; i < repetitive.size(); ++i) repetitive[i] = uint8_t("abcd"[i % 4]);
    Bytes noisy(300);
    uint32_t x = 12345;
    for (uint8_t& b : noisy) b = uint8_t((x = x * 1103515245 + 12345) >> 24);
    const std::vector<Bytes> blocks = {repetitive, noisy, {}};
    for (size_t i = 0; i < blocks.size(); ++i) {
        HGLOBAL h = _XGblAlloc(0x42, blocks[i].size());
        ASSERT_NE(h, nullptr);
        if (!blocks[i].empty()) {
            memcpy(_XGblLock(h), blocks[i].data(), blocks[i].size());
            _XGblUnlock(h);
        }
        ILockBytes* lb = nullptr;
        ASSERT_EQ(_XCreateILockBytesOnHGBL(h, FALSE, &lb), S_OK);
        model().compressedBlocks.blocks.push_back({Referrer(uint32_t(20 + i)), lb});
    }
    Save();
    EXPECT_TRUE(model().compressedBlocks.blocks.empty());

    size_t at = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PictureLocationAt(uint32_t(5 + i)), at);
        ASSERT_LE(at + 12, data.size());
        EXPECT_EQ(U32At(data, at), 0x00010008u);
        const uint32_t total = U32At(data, at + 4);
        EXPECT_EQ(U32At(data, at + 8), blocks[i].size());
        ASSERT_LE(at + total, data.size());
        Bytes inflated(blocks[i].size() + 1);
        uLongf size = uLongf(inflated.size());
        ASSERT_EQ(uncompress(inflated.data(), &size, data.data() + at + 12, total - 12), Z_OK);
        inflated.resize(size);
        EXPECT_EQ(inflated, blocks[i]);
        if (i == 0) {
            EXPECT_LT(total, blocks[i].size());
        }
        at += total;
    }
    EXPECT_EQ(at, data.size());
}

// Records in no order, a gap at index 2 and a second record of index 1: one record per index up to the
// highest, the gap filled, the first record of an index kept.
TEST_F(DataBlocks, ControlTableFillsGapsInIndexOrder) {
    const auto record = [](uint32_t index, uint8_t mark) {
        CompressedBlockList::Control c{};
        for (int i = 0; i < 4; ++i) c.bytes[i] = uint8_t(index >> (8 * i));
        for (int i = 4; i < 20; ++i) c.bytes[i] = mark;
        return c;
    };
    const auto bytes = [](const CompressedBlockList::Control& c) { return Bytes(c.bytes, c.bytes + 20); };
    model().compressedBlocks.controls = {record(3, 0xC3), record(1, 0xB1), record(0, 0xA0), record(1, 0xEE)};
    Save();
    const Bytes filler = Expect().U32(0xFFFFFFFF).U32(0xFFFFFFFF).Zeros(12).b;
    EXPECT_EQ(Entry(fib::kPlcocx), Expect()
                                       .U32(4)
                                       .Raw(bytes(record(0, 0xA0)))
                                       .Raw(bytes(record(1, 0xB1)))
                                       .Raw(filler)
                                       .Raw(bytes(record(3, 0xC3)))
                                       .b);
}

#ifndef TXIO_INPROC_SERVER
// Protection bookmarks in the main text ([10, 20) then [5, 30), one with user 1, one with none) and in
// the footnote story ([0, 3) at document CPs 40..43), and two protection users.
TEST_F(DataBlocks, ProtectionBookmarksAndUsers) {
    Text(u"0123456789012345678901234567890123");  // main text: 39 characters with the paragraph mark
    ASSERT_EQ(doc->EnterFootnote(0), S_OK);
    ASSERT_EQ(doc->AddFndEndMark(), S_OK);
    Text(u"note\r");
    ASSERT_EQ(doc->LeaveFootnote(), S_OK);  // the reference at 39, the main text 40 long
    BookmarkTable* prot = new BookmarkTable;
    prot->owner = &model();
    model().protectionBookmarks = prot;
    const RangeEntry a{10, 20, nullptr, -1, -1, nullptr, 1};
    const RangeEntry b{5, 30, nullptr, -1, -1, nullptr, -1};
    const RangeEntry f{0, 3, nullptr, -1, -1, nullptr, 0};
    prot->byStory[kMainStory] = {&a, &b};
    prot->byStory[kFootnoteStory] = {&f};
    prot->count = 3;
    model().protectionUsers.Add(reinterpret_cast<const WCHAR*>(u"Ann"), -1, nullptr, 0);
    model().protectionUsers.Add(reinterpret_cast<const WCHAR*>(u"Bo"), -1, nullptr, 0);
    Save();

    const uint32_t ccpText = 41, ccpFtn = 7;  // with the marks the save adds
    ASSERT_EQ(parsed.fib.ccp[0], ccpText);
    ASSERT_EQ(parsed.fib.ccp[1], ccpFtn);
    const uint32_t closing = ccpText + ccpFtn + 1;
    // By start: B (5, end index 1), A (10, end index 0), F (ccpText, end index 2).
    EXPECT_EQ(Entry(fib::kSttbfBkmkProt), Expect()
                                              .U16(0xFFFF)
                                              .U32(3)
                                              .U16(8)
                                              .U16(0)
                                              .U16(0xFFFF)
                                              .U32(1)
                                              .U16(0)
                                              .U16(0)
                                              .U16(2)
                                              .U32(1)
                                              .U16(0)
                                              .U16(0)
                                              .U16(1)
                                              .U32(1)
                                              .U16(0)
                                              .b);
    EXPECT_EQ(Entry(fib::kPlcfBkfProt),
              Expect().U32(5).U32(10).U32(ccpText).U32(closing).U16(1).U32(0).U16(0).U32(0).U16(2).U32(0).b);
    EXPECT_EQ(Entry(fib::kPlcfBklProt), Expect().U32(20).U32(30).U32(ccpText + 3).U32(closing).b);
    EXPECT_EQ(
        Entry(fib::kSttbProtUser),
        Expect().U16(0xFFFF).U16(2).U16(2).U16(3).U16('A').U16('n').U16('n').U16(0).U16(2).U16('B').U16('o').U16(0).b);
}
#else
// The in-process server's earlier FIB has no pairs for protection bookmarks and users: a save with both
// writes nothing for them, so the table stream is the one of a save without them.
TEST_F(DataBlocks, ProtectionBookmarksAndUsersHaveNoPlaceInTheEarlierFib) {
    BookmarkTable* prot = new BookmarkTable;
    prot->owner = &model();
    model().protectionBookmarks = prot;
    const RangeEntry a{0, 1, nullptr, -1, -1, nullptr, 0};
    prot->byStory[kMainStory] = {&a};
    prot->count = 1;
    model().protectionUsers.Add(reinterpret_cast<const WCHAR*>(u"Ann"), -1, nullptr, 0);
    Save();
    ASSERT_LT(parsed.fib.pairs.size(), size_t(fib::kSttbfBkmkProt));
    testing::MemoryStorage* plain = new testing::MemoryStorage;
    CTxioFileWriter* other = new CTxioFileWriter;
    TxioDocument* otherDoc = nullptr;
    ASSERT_EQ(other->NewWordDocument(plain), S_OK);
    ASSERT_EQ(other->get_data(&otherDoc), S_OK);
    ASSERT_EQ(otherDoc->AddText(reinterpret_cast<const WCHAR*>(u"Body \r"), 6), S_OK);
    ASSERT_EQ(other->Save(), S_OK);
    EXPECT_EQ(table, plain->bytes(u"0Table"));
    otherDoc->Release();
    other->Release();
    plain->Release();
}
#endif

}  // namespace
}  // namespace txio
