/*
 * Saves small documents through RunSaveSequence onto in-memory storages and checks the resulting
 * bytes, result codes and reference counts. The builders at the top make stories with known text
 * and property runs. SaveFrame runs the sequence and closes the streams, after which ParseDoc
 * reads the storage back, so the writer is compared with a separate reader. Later tests make
 * streams fail at chosen points, or save with a crypt context and compare the decrypted result
 * with a plain save. Streams must be closed before a storage is read, and a test releases its
 * storage before it looks at the live counters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "crypt/crypter.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"
#include "streams/output_streams.h"
#include "tests/crypt/fixed_password_source.h"
#include "tests/crypt/stream_bytes.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/doc_reader/memory_storage.h"
#include "tests/doc_reader/plain_document.h"
#include "writer/file_information_block.h"
#include "writer/save_sequence.h"

namespace txio {
namespace {

using testing::DocStreams;
using testing::MemoryStorage;
using testing::MemoryStream;
using testing::ParsedDoc;
using testing::PlainDocument;
using testing::PlainRun;
using testing::PlainStory;
using testing::WriteFailure;

// The frame around the sequence as Save runs it: any exception gives E_UNEXPECTED, and the streams and
// the storage are closed in every case.
HRESULT SaveFrame(PlainDocument& doc, IStorage* storage, FibRgFcLcb& fib, int kind = kDocumentKindNormal) {
    // The context lives on this function's stack, so whatever it still holds is given up before
    // the caller checks reference counts on the storage.
    SaveContext save;
    save.streams.AttachStorage(storage);
    HRESULT hr;
    try {
        hr = RunSaveSequence(doc, save, kind);
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // Close runs after a failed or throwing sequence too. It has its own try because it can write
    // buffered bytes and so throw. When it returns normally, hr keeps the result of the sequence,
    // which is how a code such as STG_E_ACCESSDENIED reaches the caller.
    try {
        save.streams.Close();
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // Copied on failure as well, so after a failed save the caller gets whatever the table held at
    // that point.
    fib = save.fibTable;
    return hr;
}

// The table is read from 0Table, which fits the check that whichTableStream is false in the saved
// FIB.
DocStreams StreamsOf(const MemoryStorage& s) {
    return DocStreams{s.bytes(u"WordDocument"), s.bytes(u"0Table"), s.bytes(u"Data")};
}

// Property lists are stored as they stand in the file: a little-endian sprm code, then its
// operand. Here 0x0835 (bold) has the operand 1.
const std::vector<uint8_t> kBold = {0x35, 0x08, 0x01};
const std::vector<uint8_t> kPlain = {};
// A paragraph list starts with a two-byte style index, so even a paragraph without modifiers has
// two bytes, here style 0. A character list has no such prefix and can be empty.
const std::vector<uint8_t> kNormalPara = {0x00, 0x00};
const std::vector<uint8_t> kCentered = {0x01, 0x00, 0x03, 0x24, 0x01};  // istd 1, sprmPJc80 center

// Builds a paragraph list of exactly n bytes for n of 2 or more. It starts with style 2 and
// repeats one three-byte modifier while a whole one fits, then pads with zeros. For n = 600 that
// is 2 + 199 * 3 = 599 bytes and one zero. A list this long cannot fit in a 512-byte page.
std::vector<uint8_t> HugeParagraph(size_t n) {
    std::vector<uint8_t> v = {0x02, 0x00};
    while (v.size() + 3 <= n) v.insert(v.end(), {0x03, 0x24, 0x02});
    while (v.size() < n) v.push_back(0);
    return v;
}

// A main text of paragraphs of width characters, with a character run change every runEvery.
PlainStory Paragraphs(size_t count, size_t width, size_t runEvery) {
    // The width counts the closing mark, so the text has count * width characters for a width of 1
    // or more. Paragraphs(600, 60, 1000) gives 36000 characters, or 72000 bytes in UTF-16, which
    // is past 64 KiB. Character runs are laid over the finished text and may cross paragraph ends.
    // runEvery must not be 0, or the last loop would not end.
    PlainStory s;
    for (size_t p = 0; p < count; ++p) {
        uint32_t start = static_cast<uint32_t>(s.text.size());
        // Neighbouring paragraphs alternate between two lists, so a run that is merged or shifted
        // shows up as a difference.
        s.papx.push_back({start, p % 2 ? kCentered : kNormalPara});
        for (size_t i = 0; i + 1 < width; ++i) s.text.push_back(static_cast<char16_t>(u'a' + (i + p) % 26));
        s.text.push_back(u'\r');
    }
    for (size_t cp = 0, i = 0; cp < s.text.size(); cp += runEvery, ++i)
        s.chpx.push_back({static_cast<uint32_t>(cp), i % 2 ? kBold : kPlain});
    return s;
}

// The name goes into failure traces, and one check also compares it to decide whether a Data
// stream is expected, so renaming a case can break the test.
struct DocCase {
    const char* name;
    std::function<void(PlainDocument&)> build;
};

// The runs the pages must hold: every story's runs at its fcStart, then the ones the save adds.
struct ExpectedRun {
    // Byte offset in the WordDocument stream. Text starts at 0x800 with two bytes per character,
    // so a run at cp 4 of the main text has fc 0x808. Run ends are not kept here; ExpectRuns
    // checks just the last one.
    uint32_t fc;
    std::vector<uint8_t> props;
    bool operator==(const ExpectedRun& o) const { return fc == o.fc && props == o.props; }
};

// The mark the save adds behind a main text that does not end with one.
uint32_t AddedMainMark(PlainDocument& doc) { return doc.noFinalParagraphMark() ? 1 : 0; }

// Walks the stories in file order and works out where their runs must start. In the footnote case
// the main text has 10 characters and an added mark, so the note starts at 0x816. Its own mark is
// at 0x81E, the empty header's mark at 0x820 and the final mark at 0x822, and the last run ends at
// 0x824.
void ExpectRuns(PlainDocument& doc, const ParsedDoc& d, RunKind kind) {
    std::vector<ExpectedRun> expected;
    uint32_t fc = 0x800;
    for (uint32_t i = 0; i < kStoryCount; ++i) {
        if (!doc.stories[i]) continue;
        const PlainStory& s = *doc.stories[i];
        for (const PlainRun& r : kind == RunKind::kCharacter ? s.chpx : s.papx)
            expected.push_back({fc + 2 * r.cp, r.props});
        // A sub-story gets one added mark whatever its text ends with, while the main text gets
        // one only if AddedMainMark says so.
        fc += 2 * static_cast<uint32_t>(s.text.size()) + (i > 0 ? 2 : 2 * AddedMainMark(doc));
        // The added mark of a sub-story is a paragraph of its own with the plain list. For
        // characters no run is expected here, since the mark falls into the run before it.
        if (i > 0 && kind == RunKind::kParagraph) expected.push_back({fc - 2, kNormalPara});
    }
    // fc is past the end of the main text only if a sub-story was written, and then one last
    // paragraph mark closes the document. It takes the properties of the last run of the main
    // text, not those of the sub-story before it, or the plain list if the main text has no runs.
    if (fc != 0x800 + 2 * (doc.stories[0]->text.size() + AddedMainMark(doc))) {
        auto& last = kind == RunKind::kCharacter ? doc.stories[0]->chpx : doc.stories[0]->papx;
        expected.push_back(
            {fc, last.empty() ? (kind == RunKind::kCharacter ? kPlain : kNormalPara) : last.back().props});
        fc += 2;
    }
    const auto& runs = kind == RunKind::kCharacter ? d.chpx : d.papx;
    std::vector<ExpectedRun> got;
    for (const auto& r : runs) got.push_back({r.fcStart, r.props});
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    // Starts alone would not show a last run that is too short or too long, so its end must meet
    // the end of the text.
    if (!runs.empty()) {
        EXPECT_EQ(runs.back().fcEnd, fc);
    }
}

TEST(SaveSequence, DocumentsReadBackWithTheirTextAndRuns) {
    const DocCase cases[] = {
        {"empty", [](PlainDocument&) {}},
        {"section mark only", [](PlainDocument& d) { d.main().text.assign(1, u'\x0C'); }},
        {"one character",
         [](PlainDocument& d) {
             d.main() = PlainStory{u"a", {{0, kPlain}}, {{0, kNormalPara}}};
         }},
        {"runs across pages", [](PlainDocument& d) { d.main() = Paragraphs(40, 60, 10); }},
        {"text over 64 KiB", [](PlainDocument& d) { d.main() = Paragraphs(600, 60, 1000); }},
        {"paragraph list in Data",
         [](PlainDocument& d) {
             d.main() = PlainStory{u"x\ry\r", {{0, kBold}}, {{0, HugeParagraph(600)}, {2, kCentered}}};
         }},
        {"footnote and empty header",
         [](PlainDocument& d) {
             d.main() = PlainStory{u"0123456789", {{0, kPlain}, {4, kBold}}, {{0, kCentered}}};
             d.stories[1] = PlainStory{u"note", {{0, kBold}}, {{0, kNormalPara}}};
             d.stories[2] = PlainStory{};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainDocument doc;
        c.build(doc);
        FibRgFcLcb fib;
        // The new storage carries one reference that belongs to the test, which the Release at the
        // end of the loop gives back.
        auto* storage = new MemoryStorage;
        ASSERT_EQ(SaveFrame(doc, storage, fib), S_OK);
        ParsedDoc d;
        ASSERT_NO_THROW(d = testing::ParseDoc(StreamsOf(*storage)));
        const auto& f = d.fib;
        EXPECT_EQ(f.wIdent, 0xA5EC);
        EXPECT_EQ(f.flags, 0x5014);
        EXPECT_FALSE(f.whichTableStream);
        EXPECT_EQ(f.fcMin, 0x800u);
#ifndef TXIO_INPROC_SERVER
        EXPECT_EQ(f.nFib, 193);
        EXPECT_EQ(f.cbRgFcLcb, 164);
        EXPECT_EQ(f.cswNew, 2);
        EXPECT_EQ(f.nFibNew, 0x010C);
        EXPECT_EQ(kFibSize, 1722u);
#else
        EXPECT_EQ(f.nFib, 191);
        // 133 pairs of 8 bytes make the 1064 in the size below, between the 0x9A bytes before them
        // and the two bytes of cswNew.
        EXPECT_EQ(f.cbRgFcLcb, 133);
        EXPECT_EQ(f.cswNew, 0);
        EXPECT_EQ(kFibSize, 0x9Au + 1064 + 2);
#endif
        const std::u16string& main = doc.stories[0]->text;
        // The two values differ in the bit 0x20, which is expected when a non-empty main text
        // lacks its closing paragraph mark. An empty main text does not count as lacking one.
        EXPECT_EQ(f.byte13, !main.empty() && main.back() != u'\r' ? 0x30 : 0x10);
        uint32_t total = 0;
        for (uint32_t i = 0; i < kStoryCount; ++i) {
            if (!doc.stories[i]) {
                EXPECT_EQ(f.ccp[i], 0u);
                continue;
            }
            // Only the leading part is compared, because the story read back can be one mark
            // longer than the text that was put in.
            EXPECT_EQ(d.story[i].substr(0, doc.stories[i]->text.size()), doc.stories[i]->text) << "story " << i;
            // Every story the save writes ends with a paragraph mark: a sub-story's and a main text
            // without one get it added.
            if (!d.story[i].empty()) {
                EXPECT_EQ(d.story[i].back(), u'\r') << "story " << i;
            }
            // An empty sub-story is still written with its mark, so an empty main text is the one
            // story that reads back empty.
            EXPECT_EQ(d.story[i].empty(), i == 0 && doc.stories[i]->text.empty());
            EXPECT_EQ(f.ccp[i], doc.stories[i]->text.size() + (i > 0 ? 1 : AddedMainMark(doc)));
            total += f.ccp[i];
        }
        // total differs from the main count exactly when some sub-story was written, and the extra
        // mark belongs to no story's ccp.
        if (total != f.ccp[0]) ++total;  // the final paragraph mark
        EXPECT_EQ(f.fcMac, 0x800 + 2 * total);
        ASSERT_EQ(d.pieces.size(), 1u);
        EXPECT_EQ(d.pieces[0].cpEnd, total);
        EXPECT_EQ(d.pieces[0].fc, 0x800u);
        // An uncompressed piece has two bytes per character, which the 2 * cp arithmetic in this
        // test and in ExpectRuns depends on.
        EXPECT_FALSE(d.pieces[0].compressed);
        // A piece table with a single piece: a type byte, a four-byte length, two four-byte CPs
        // and one eight-byte descriptor give 1 + 4 + 8 + 8 = 21.
        EXPECT_EQ(f.pairs[33].lcb, 21u);
        // The FIB is 1722 bytes; zeros follow it up to the text.
        const auto word = storage->bytes(u"WordDocument");
        EXPECT_TRUE(std::all_of(word.begin() + kFibSize, word.begin() + 0x800, [](uint8_t b) { return b == 0; }));
        // The first two pairs are the original and the current style sheet, and both must name the
        // same bytes.
        EXPECT_EQ(f.pairs[0].fc, f.pairs[1].fc);
        EXPECT_EQ(f.pairs[0].lcb, f.pairs[1].lcb);
        // Readers take an offset of 0 for an absent structure: none starts there.
        for (size_t i = 0; i < f.pairs.size(); ++i) {
            if (f.pairs[i].lcb != 0) {
                EXPECT_NE(f.pairs[i].fc, 0u) << "FIB pair " << i;
            }
        }
        if (!d.chpxPages.empty()) {
            // The first page number is the end of the text rounded up to a whole 512-byte page.
            // For 40 paragraphs of 60 characters fcMac is 2048 + 4800 = 6848, which gives page 14,
            // at byte 7168.
            EXPECT_EQ(d.chpxPages[0], (f.fcMac + 511) / 512);
        }
        ExpectRuns(doc, d, RunKind::kCharacter);
        ExpectRuns(doc, d, RunKind::kParagraph);
        EXPECT_EQ(storage->has(u"Data"), std::string(c.name) == "paragraph list in Data");
        for (const auto& r : d.papx) EXPECT_EQ(r.hugeInData, r.props.size() == 600);
        storage->Release();
    }
    // Checked after the last Release, so a stream or storage that a save still referenced would
    // show here.
    EXPECT_EQ(MemoryStream::live, 0);
    EXPECT_EQ(MemoryStorage::live, 0);
}

// Spells out the counts with fixed numbers: 10 main characters, 4 note characters with their added
// mark, and the final mark make 16 characters, or 32 bytes. The two marks at the end of the text
// are the note's and the document's.
TEST(SaveSequence, FootnoteArithmetic) {
    PlainDocument doc;
    doc.main().text = u"012345678\r";
    doc.stories[1] = PlainStory{u"note", {}, {}};
    FibRgFcLcb fib;
    auto* storage = new MemoryStorage;
    ASSERT_EQ(SaveFrame(doc, storage, fib), S_OK);
    auto d = testing::ParseDoc(StreamsOf(*storage));
    EXPECT_EQ(d.fib.ccp[0], 10u);
    EXPECT_EQ(d.fib.ccp[1], 5u);
    EXPECT_EQ(d.fib.fcMac, 0x800u + 32);
    EXPECT_EQ(d.text, u"012345678\rnote\r\r");
    EXPECT_EQ(d.pieces[0].cpEnd, 16u);
    storage->Release();
}

TEST(SaveSequence, TemplateKindsSetFDot) {
    // Bit 0 of the flags marks a template. Kinds 1 and 3 set it but 7 does not, so the writer
    // cannot simply copy the low bit of the kind.
    const std::pair<int, uint16_t> kinds[] = {{0, 0x5014}, {1, 0x5015}, {2, 0x5014}, {3, 0x5015}, {7, 0x5014}};
    for (auto [kind, flags] : kinds) {
        PlainDocument doc;
        FibRgFcLcb fib;
        auto* storage = new MemoryStorage;
        ASSERT_EQ(SaveFrame(doc, storage, fib, kind), S_OK);
        EXPECT_EQ(testing::ParseFib(storage->bytes(u"WordDocument")).flags, flags) << kind;
        storage->Release();
    }
}

TEST(SaveSequence, StreamsThatCannotBeCreatedFailTheSave) {
    for (const char16_t* name : {u"WordDocument", u"0Table"}) {
        PlainDocument doc;
        doc.main().text = u"abc";
        FibRgFcLcb fib;
        auto* storage = new MemoryStorage;
        storage->FailCreate(name, STG_E_ACCESSDENIED);
        // A failed creation must come back with its own code, unlike a failed write, which
        // SaveFrame turns from an exception into E_UNEXPECTED.
        EXPECT_EQ(SaveFrame(doc, storage, fib), STG_E_ACCESSDENIED);
        EXPECT_EQ(storage->refs(), 1u);
        storage->Release();
    }
    EXPECT_EQ(MemoryStream::live, 0);
}

// A stream that fails after N bytes, for N across the whole save, gives E_UNEXPECTED and leaks nothing.
TEST(SaveSequence, FailingStreamGivesUnexpectedAndLeaksNothing) {
    // The document is made to use the three streams: 7200 characters of text, a 700-byte paragraph
    // list that goes to Data, and a footnote. Without the long list there would be no Data stream
    // to fail.
    auto build = [](PlainDocument& d) {
        d.main() = Paragraphs(120, 60, 10);
        d.main().papx[3].props = HugeParagraph(700);
        d.stories[1] = PlainStory{u"note", {{0, kBold}}, {{0, kNormalPara}}};
    };
    for (const char16_t* name : {u"WordDocument", u"0Table", u"Data"}) {
        // A first save without failures measures how many bytes the stream takes, so the limits
        // below can be kept under that sum and the failure is really reached.
        uint64_t written;
        {
            PlainDocument doc;
            build(doc);
            FibRgFcLcb fib;
            auto* storage = new MemoryStorage;
            ASSERT_EQ(SaveFrame(doc, storage, fib), S_OK);
            const auto& sizes = storage->stream(name)->writeSizes;
            written = std::accumulate(sizes.begin(), sizes.end(), uint64_t{0});
            storage->Release();
        }
        // Also keeps written - 1 below from wrapping around, as the type is unsigned.
        ASSERT_GT(written, 0u);
        // The limits lie at the start, around the 512 and 4096 byte boundaries, in the middle and
        // at the last byte. Those beyond a short stream are skipped, since such a save would
        // succeed.
        for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{511}, uint64_t{4095}, uint64_t{4096}, uint64_t{4097},
                           written / 2, written - 1}) {
            if (n >= written) continue;
            for (WriteFailure how : {WriteFailure::kError, WriteFailure::kShortWrite}) {
                SCOPED_TRACE(::testing::Message() << "stream "
                                                  << (name[0] == u'W'   ? "WordDocument"
                                                      : name[0] == u'0' ? "0Table"
                                                                        : "Data")
                                                  << " fails after " << n);
                PlainDocument doc;
                build(doc);
                FibRgFcLcb fib;
                auto* storage = new MemoryStorage;
                storage->FailStreamAfter(name, static_cast<int64_t>(n), how);
                EXPECT_EQ(SaveFrame(doc, storage, fib), E_UNEXPECTED);
                // The storage is committed once even though the save failed, because the streams
                // are closed on that path too.
                EXPECT_EQ(storage->commits, 1);
                EXPECT_EQ(storage->refs(), 1u);
                for (const char16_t* s : {u"WordDocument", u"0Table", u"Data"})
                    if (storage->stream(s)) {
                        EXPECT_EQ(storage->stream(s)->refs(), 1u);
                    }
                storage->Release();
                EXPECT_EQ(MemoryStream::live, 0);
            }
        }
    }
}

// The bytes of a storage double's streams in a compound file in memory, for the decrypter.
IStorage* AsCompoundFile(const MemoryStorage& from) {
    // The caller owns the returned storage. Failures are reported with EXPECT because the ASSERT
    // macros return without a value and so cannot be used in a function that returns one.
    IStorage* to = nullptr;
    EXPECT_EQ(CreateMemoryStorage(&to, nullptr), S_OK);
    for (const char16_t* name : {u"WordDocument", u"0Table", u"Data"}) {
        const std::vector<uint8_t> bytes = from.bytes(name);
        // A stream without bytes is left out of the copy, so a document with no Data stream does
        // not gain an empty one.
        if (bytes.empty()) continue;
        IStream* s = nullptr;
        EXPECT_EQ(to->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
        EXPECT_TRUE(WriteAll(s, bytes.data(), static_cast<ULONG>(bytes.size())));
        s->Release();
    }
    return to;
}

// Looks for the text as little-endian UTF-16, the form it has in an uncompressed piece: 'M' is
// searched as 4D 00.
bool Holds(const std::vector<uint8_t>& bytes, const std::u16string& text) {
    std::vector<uint8_t> wide;
    for (char16_t c : text) {
        wide.push_back(static_cast<uint8_t>(c));
        wide.push_back(static_cast<uint8_t>(c >> 8));
    }
    return std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end()) != bytes.end();
}

// The sequence keys the encryption of the save itself: the header leads the table stream, the FIB has
// the key, every stream holds ciphertext behind the clear FIB prefix, and the result decrypts to the
// plain save's text and table.
TEST(SaveSequence, EncryptedSavesHeadTheTableAndEncipherEveryStream) {
    // The XOR method puts no header in the table stream, so its size is 0 and the header checks
    // are skipped. The 52 bytes of the RC4 header are a four-byte version and three 16-byte
    // fields: salt, verifier and verifier hash.
    struct Case {
        const char* name;
        int method;
        uint32_t header;  // size of the encryption header, which lKey gives
    } cases[] = {
        {"xor", kMethodXor, 0},
        {"rc4-md5", kMethodStandard, 52},
        {"cryptoapi", kMethodCryptoApi, 190},
    };
    const std::u16string marker = u"Marker text that must not show";
    // Builds the same document on each call, so two results differ only through the context. The
    // context must be set before the sequence runs, and Close must come before the bytes are read.
    // The caller releases the returned storage.
    auto save = [&](CryptContext* c) {
        PlainDocument doc;
        // Long enough for whole blocks of every stream and the buffers' direct writes.
        for (int i = 0; i < 400; ++i) doc.main().text += marker + u"\r";
        doc.main().papx.push_back({0, kNormalPara});
        doc.main().chpx.push_back({0, kBold});
        auto* storage = new MemoryStorage;
        SaveContext save;
        save.crypt = c;
        save.streams.AttachStorage(storage);
        EXPECT_EQ(RunSaveSequence(doc, save, kDocumentKindNormal), S_OK);
        EXPECT_EQ(save.streams.Close(), S_OK);
        return storage;
    };
    MemoryStorage* plain = save(nullptr);
    // Shows that the search finds the marker in a plain save; otherwise its absence from the
    // encrypted one would prove nothing.
    ASSERT_TRUE(Holds(plain->bytes(u"WordDocument"), marker));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CryptContext* crypt = AllocateCryptContext();
        if (c.method == kMethodXor) InitXorContext(crypt, kFileWord, u"pw");
        if (c.method == kMethodStandard) InitStandardContext(crypt, kFileWord, u"pw", nullptr);
        if (c.method == kMethodCryptoApi) {
            ASSERT_EQ(InitCryptoApiContext(crypt, kFileWord, kDefaultProvider, PROV_RSA_FULL, u"pw", CALG_SHA1,
                                           CALG_RC4, 0, nullptr, 0, kFlagsPropertiesClear),
                      S_OK);
        }
        MemoryStorage* encrypted = save(crypt);
        const std::vector<uint8_t> word = encrypted->bytes(u"WordDocument");
        const std::vector<uint8_t> table = encrypted->bytes(u"0Table");
        EXPECT_FALSE(Holds(word, marker));
        ASSERT_GT(word.size(), 0x800u);
        const uint16_t flags = le::LoadU16(&word[0x0A]);
        EXPECT_EQ(flags & 0x0100, 0x0100);
        EXPECT_EQ((flags & 0x8000) != 0, c.method == kMethodXor);
        if (c.header != 0) {
            EXPECT_EQ(le::LoadU32(&word[0x0E]), c.header);
            ASSERT_GT(table.size(), c.header);
            EXPECT_EQ(table[0], c.method == kMethodStandard ? 1 : 4);
        }
        // The FIB's clear prefix is the plain one's but for the flags and the key.
        const std::vector<uint8_t> plainWord = plain->bytes(u"WordDocument");
        // The range starts at 0x12, behind the flags at 0x0A and the four-byte lKey at 0x0E, and
        // ends at 68, where encryption begins.
        EXPECT_TRUE(std::equal(word.begin() + 0x12, word.begin() + 68, plainWord.begin() + 0x12));
        EXPECT_FALSE(std::equal(word.begin() + 68, word.begin() + 0x800, plainWord.begin() + 68));

        IStorage* file = AsCompoundFile(*encrypted);
        FixedSource right(u"pw");
        IStorage* clear = nullptr;
        ASSERT_EQ(DecryptWordDocument(file, &right, nullptr, &clear), S_OK);
        const std::vector<uint8_t> clearWord = StreamBytes(clear, u"WordDocument");
        ASSERT_EQ(clearWord.size(), plainWord.size());
        // The FIB in front of the text is left out, since a header moves the table entries and
        // with them the offsets the FIB holds.
        EXPECT_TRUE(std::equal(clearWord.begin() + 0x800, clearWord.end(), plainWord.begin() + 0x800));
        const std::vector<uint8_t> clearTable = StreamBytes(clear, u"0Table");
        const std::vector<uint8_t> plainTable = plain->bytes(u"0Table");
        const size_t lead = c.header == 0 ? 0 : 4;  // a header takes the place of the plain table's lead
        // With the 52-byte header the table is 52 - 4 = 48 bytes longer than the plain one; with
        // XOR the sizes are equal. Both sides drop their leading part before the contents are
        // compared.
        ASSERT_EQ(clearTable.size() - c.header, plainTable.size() - lead);
        EXPECT_TRUE(std::equal(clearTable.begin() + c.header, clearTable.end(), plainTable.begin() + lead));
        clear->Release();
        file->Release();
        encrypted->Release();
        ReleaseCryptContext(crypt);
    }
    plain->Release();
    EXPECT_EQ(MemoryStream::live, 0);
}

// A context that cannot key (no password) fails the save before any stream exists.
TEST(SaveSequence, ContextsThatCannotKeyFailBeforeAnythingIsWritten) {
    for (int method : {kMethodXor, kMethodStandard, kMethodCryptoApi}) {
        SCOPED_TRACE(method);
        CryptContext* crypt = AllocateCryptContext();
        if (method == kMethodXor) InitXorContext(crypt, kFileWord, nullptr);
        if (method == kMethodStandard) InitStandardContext(crypt, kFileWord, nullptr, nullptr);
        if (method == kMethodCryptoApi) {
            ASSERT_EQ(InitCryptoApiContext(crypt, kFileWord, kDefaultProvider, PROV_RSA_FULL, nullptr, CALG_SHA1,
                                           CALG_RC4, 0, nullptr, 0, kFlagsPropertiesClear),
                      S_OK);
        }
        PlainDocument doc;
        doc.main().text = u"abc\r";
        auto* storage = new MemoryStorage;
        SaveContext save;
        save.crypt = crypt;
        save.streams.AttachStorage(storage);
        EXPECT_TRUE(FAILED(RunSaveSequence(doc, save, kDocumentKindNormal)));
        save.streams.Close();
        // A null stream means that it was never created, which is stricter than finding it empty.
        EXPECT_EQ(storage->stream(u"WordDocument"), nullptr);
        EXPECT_EQ(storage->stream(u"0Table"), nullptr);
        storage->Release();
        ReleaseCryptContext(crypt);
    }
}

}  // namespace
}  // namespace txio
