// The reader helpers, proved on .doc files that LibreOffice writes from a plain-text file and from a small
// flat ODT with a bold run, a named paragraph style and a landscape second section.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/interop/flat_odt.h"
#include "tests/interop/interop.h"

namespace txio::interop {
namespace {

// Three paragraphs, each carrying one property the flat ODT test looks for: a bold span (T1), an
// italic style indented by 1in whose display name "Quote Block" differs from its internal name,
// and P1, whose master page "Wide" starts a landscape page and so gives the .doc its second
// section. That test repeats these texts and sizes literally, so a change here must be made there
// too.
constexpr const char* kStyledFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Quote_20_Block" style:display-name="Quote Block" style:family="paragraph"
   style:parent-style-name="Standard">
   <style:paragraph-properties fo:margin-left="1in"/>
   <style:text-properties fo:font-style="italic"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"
   style:master-page-name="Wide"/>
  <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.5in"
   fo:page-height="11in" style:print-orientation="portrait"/></style:page-layout>
  <style:page-layout style:name="pm2"><style:page-layout-properties fo:page-width="11in"
   fo:page-height="8.5in" style:print-orientation="landscape"/></style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1"/>
  <style:master-page style:name="Wide" style:page-layout-name="pm2"/>
 </office:master-styles>
 <office:body><office:text>
  <text:p text:style-name="Standard">Plain start and <text:span text:style-name="T1">bold words</text:span> after.</text:p>
  <text:p text:style-name="Quote_20_Block">A quoted paragraph.</text:p>
  <text:p text:style-name="P1">On a landscape page.</text:p>
 </office:text></office:body>
</office:document>
)";

// Forty distinct lines, about 4000 characters: enough for antiword, with non-ASCII letters to catch a
// wrong code page.
std::string sample_text() {
    std::string t;
    for (int i = 0; i < 40; ++i) {
        t += "Line " + std::to_string(i) +
             ": the quick brown fox jumps over the lazy dog; Zw\xC3\xB6lf Boxk\xC3\xA4mpfer.\n";
    }
    return t;
}

// A minimal version 3 compound file: a storage "ObjectPool" holding the stream "\x01Ole" (10 bytes) and a
// top-level stream "Data" (5 bytes), both in the mini stream. Sectors: 0 FAT, 1 directory, 2 mini FAT,
// 3 mini stream.
std::string nested_compound_file() {
    // One 512-byte header and four sectors, so sector n starts at 512 * (n + 1). The zero fill
    // also supplies the fields and name terminators that nothing below writes.
    std::string f(512 * 5, '\0');
    auto u16 = [&](std::size_t at, unsigned v) {
        f[at] = static_cast<char>(v & 0xFF);
        f[at + 1] = static_cast<char>(v >> 8);
    };
    // Low half first, so the whole number is little-endian whatever the byte order of the machine.
    auto u32 = [&](std::size_t at, std::uint32_t v) {
        u16(at, v & 0xFFFF);
        u16(at + 2, v >> 16);
    };
    // kFree and kNone have the same value but different uses: an unused table slot, and an absent
    // sibling or child in a directory entry.
    const std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kNone = 0xFFFFFFFF;
    f.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    // Sizes are written as powers of two: 9 gives sectors of 512 bytes and 6 gives mini sectors of
    // 64.
    u16(24, 0x3E), u16(26, 3), u16(28, 0xFFFE), u16(30, 9), u16(32, 6);
    // The 4096 is the size below which a stream lives in the mini stream; at 10 and 5 bytes both
    // streams fall under it, so a reader must go through the mini FAT to reach them.
    u32(44, 1), u32(48, 1), u32(56, 4096), u32(60, 2), u32(64, 1), u32(68, kEnd), u32(72, 0);
    // The first slot of the header's FAT sector list points at sector 0; the other 108 slots must
    // be marked free, because a zero left there would name sector 0 again.
    u32(76, 0);
    for (int i = 1; i < 109; ++i) u32(76 + 4 * i, kFree);
    // Byte offsets of sectors 0 to 3 by the rule above, for example sector 3 at 512 * 4 = 2048.
    const std::size_t fat = 512, dir = 1024, minifat = 1536, mini = 2048;
    // 128 entries of 4 bytes fill each 512-byte table. They are marked free before the chains are
    // written, since a zero entry would read as a link to sector 0.
    for (int i = 0; i < 128; ++i) u32(fat + 4 * i, kFree), u32(minifat + 4 * i, kFree);
    // Sector 0 is marked as the FAT itself; the directory, mini FAT and mini stream are chains of
    // one sector each, so each ends at once.
    u32(fat, kFatSect), u32(fat + 4, kEnd), u32(fat + 8, kEnd), u32(fat + 12, kEnd);
    // Each of the two streams fits in one mini sector, so both chains end at their first entry.
    u32(minifat, kEnd), u32(minifat + 4, kEnd);
    // Writes one 128-byte directory entry; the four used here exactly fill the directory sector.
    // `left` and `right` link siblings within one storage, while `child` is the top of the tree of
    // a storage's own members.
    auto entry = [&](int id, const std::u16string& name, int type, std::uint32_t left, std::uint32_t right,
                     std::uint32_t child, std::uint32_t start, std::uint32_t size) {
        std::size_t e = dir + 128 * static_cast<std::size_t>(id);
        for (std::size_t i = 0; i < name.size(); ++i) u16(e + 2 * i, name[i]);
        // The length is in bytes and counts the terminating zero: "Data" gives 2 * (4 + 1) = 10.
        u16(e + 64, static_cast<unsigned>(2 * (name.size() + 1)));
        f[e + 66] = static_cast<char>(type);
        f[e + 67] = 1;  // black
        u32(e + 68, left), u32(e + 72, right), u32(e + 76, child), u32(e + 116, start), u32(e + 120, size);
    };
    // For the root entry, start and size describe the mini stream: sector 3, and 128 bytes for two
    // mini sectors of 64. Its child, entry 1, is the top of the tree of top-level names.
    entry(0, u"Root Entry", 5, kNone, kNone, 1, 3, 128);
    // "Data" hangs to the left of "ObjectPool" because compound files order siblings by name
    // length first, 4 before 10. The child link to entry 2 is what puts "\x01Ole" inside the
    // storage.
    entry(1, u"ObjectPool", 1, 3, kNone, 2, 0, 0);
    entry(2, u"\x01Ole", 2, kNone, kNone, kNone, 0, 10);
    entry(3, u"Data", 2, kNone, kNone, kNone, 1, 5);
    f.replace(mini, 10, "0123456789");
    // Mini sector 1, the start given in the entry of "Data", begins 64 bytes into the mini stream.
    f.replace(mini + 64, 5, "abcde");
    return f;
}

// Fixture whose two .doc files are made once for the suite and then shared by its tests, which
// must leave them unchanged; a test that needs other bytes works on a copy.
class InteropTest : public ::testing::Test {
protected:
    // One LibreOffice start makes both documents; each further conversion runs only in the test needing it
    // (ctest runs every test case in its own process).
    static void SetUpTestSuite() {
        // The directory comes first because both the inputs and the converted files live in it.
        // The inputs have different stems, so the outputs sample.doc and styled.doc cannot
        // collide.
        dir_ = std::make_unique<TempDir>("txio-interop-test");
        write_text_file(dir_->file("sample.txt"), sample_text());
        write_text_file(dir_->file("styled.fodt"), kStyledFodt);
        // The result is only stored here and judged in SetUp, so a failed conversion is reported
        // by each test that depends on it.
        convert_ = std::make_unique<ConvertResult>(
            soffice_convert({dir_->file("sample.txt"), dir_->file("styled.fodt")}, "doc", dir_->path()));
    }
    static void TearDownTestSuite() {
        // The stored result holds paths into the directory, so it goes before the directory and
        // its files are removed.
        convert_.reset();
        dir_.reset();
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test reads a .doc that
    // was never written.
    void SetUp() override { ASSERT_TRUE(convert_->ok) << convert_->error; }

    static std::string sample_doc() { return dir_->file("sample.doc"); }
    static std::string styled_doc() { return dir_->file("styled.doc"); }

    // Static because GoogleTest builds a new fixture object for each test, while the converted
    // files have to outlive them all.
    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<ConvertResult> convert_;
};

std::unique_ptr<TempDir> InteropTest::dir_;
std::unique_ptr<ConvertResult> InteropTest::convert_;

TEST_F(InteropTest, EveryTextReaderReturnsTheText) {
    const std::string expected = normalize_text(sample_text());
    struct Case {
        const char* reader;
        TextResult result;
    };
    // Read once and kept outside the table, because the paragraph and section counts are checked
    // after the texts.
    PoiDocument poi = poi_read(sample_doc());
    std::vector<Case> cases = {{"wvWare", wvware_text(sample_doc())},
                               {"antiword", antiword_text(sample_doc())},
                               {"LibreOffice", libreoffice_text(sample_doc())},
                               {"POI", {poi.ok, poi.error, poi.text}}};
    // Both sides go through normalize_text, so the readers may differ in line ends, trailing
    // blanks and blank lines but not in the words or the non-ASCII letters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        ASSERT_TRUE(c.result.ok) << c.result.error;
        EXPECT_EQ(normalize_text(c.result.text), expected);
    }
    EXPECT_EQ(poi.sections, 1);
    // One paragraph for each of the 40 lines; the newline after the last line must not count as a
    // 41st.
    EXPECT_EQ(poi.paragraphs, 40);
    ASSERT_EQ(poi.paragraph_texts.size(), 40u);
    // Compared without normalising, so the carriage return that ends a Word paragraph is part of
    // the expected text.
    EXPECT_EQ(poi.paragraph_texts[39],
              "Line 39: the quick brown fox jumps over the lazy dog; Zw\xC3\xB6lf Boxk\xC3\xA4mpfer.\r");
}

TEST_F(InteropTest, BothCompoundFileReadersListAndReadTheStreams) {
    CfbListing ole = olefile_list(sample_doc());
    CfbListing gsf = gsf_list(sample_doc());
    ASSERT_TRUE(ole.ok) << ole.error;
    ASSERT_TRUE(gsf.ok) << gsf.error;
    for (const CfbListing* l : {&ole, &gsf}) {
        const CfbEntry* word = l->find("WordDocument");
        ASSERT_NE(word, nullptr) << ::testing::PrintToString(l->names());
        EXPECT_FALSE(word->storage);
        EXPECT_GT(word->size, 1472u);  // at least a FIB
        EXPECT_TRUE(l->find("1Table") || l->find("0Table")) << ::testing::PrintToString(l->names());
        EXPECT_NE(l->find("\x05SummaryInformation"), nullptr) << "control characters in names kept";
    }
    // The two readers agree on every entry and size.
    ASSERT_EQ(ole.entries.size(), gsf.entries.size());
    // With equal entry counts checked first, finding each olefile entry in the gsf listing is
    // enough; no second pass in the other direction is needed.
    for (const CfbEntry& e : ole.entries) {
        const CfbEntry* g = gsf.find(e.path);
        ASSERT_NE(g, nullptr) << e.path;
        EXPECT_EQ(g->size, e.size) << e.path;
        EXPECT_EQ(g->storage, e.storage) << e.path;
    }

    BytesResult a = olefile_read(sample_doc(), "WordDocument");
    BytesResult b = gsf_cat(sample_doc(), "WordDocument");
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    // The find result can be dereferenced here because the loop above has already asserted that
    // both listings hold "WordDocument".
    EXPECT_EQ(a.bytes.size(), ole.find("WordDocument")->size);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(fib_magic(a.bytes), 0xA5EC);

    BytesResult none = olefile_read(sample_doc(), "NoSuchStream");
    EXPECT_FALSE(none.ok);
    // The error has to name the stream asked for, so that a failure message shows what was
    // missing.
    EXPECT_NE(none.error.find("NoSuchStream"), std::string::npos) << none.error;
    EXPECT_FALSE(gsf_cat(sample_doc(), "NoSuchStream").ok);
}

// The record of reader outputs for the length of a test: TXIO_READER_RECORD names a fresh directory, and
// what it named before comes back at the end.
class RecordedReaders {
public:
    // The old value is copied into a string because the pointer from getenv may not survive
    // setenv. had_ keeps an unset variable apart from one set to an empty string.
    RecordedReaders() : record_("txio-reader-record") {
        const char* before = std::getenv(kReaderRecordVariable);
        had_ = before != nullptr;
        if (had_) before_ = before;
        setenv(kReaderRecordVariable, record_.path().c_str(), 1);
    }
    // The destructor body runs before record_ is destroyed, so the variable stops naming the
    // directory before that directory is removed.
    ~RecordedReaders() {
        if (had_) {
            setenv(kReaderRecordVariable, before_.c_str(), 1);
        } else {
            unsetenv(kReaderRecordVariable);
        }
    }
    // The uses since the last call, "<reader> <hit|miss>" each.
    std::vector<std::string> Uses() {
        // Before the first reader call there is no log; read_text_file then gives an empty string
        // and the result is an empty list.
        std::string log = read_text_file(record_.file("uses.log"));
        std::vector<std::string> uses;
        // seen_ is the log length at the previous call, so only newer lines are parsed. The min
        // keeps substr from throwing if the log is shorter than that.
        std::istringstream in(log.substr(std::min(seen_, log.size())));
        seen_ = log.size();
        for (std::string line; std::getline(in, line);) {
            // Drops the test program's name and turns the remaining tab into a space:
            // "prog\tantiword\tmiss" becomes "antiword miss".
            const std::size_t tool = line.find('\t');
            uses.push_back(line.substr(tool + 1));
            uses.back()[uses.back().find('\t')] = ' ';
        }
        return uses;
    }

private:
    TempDir record_;
    bool had_ = false;
    std::string before_;
    std::size_t seen_ = 0;
};

// A copy of a file under another directory, with every `from` in its bytes made `to` (of the same length).
std::string copy_changed(const std::string& file, const std::string& copy, std::string_view from = {},
                         std::string_view to = {}) {
    std::string bytes = read_text_file(file);
    // An empty `from` starts the loop at npos, which makes this a plain copy. Replacing at equal
    // length keeps every offset inside the compound file valid.
    for (std::size_t at = from.empty() ? std::string::npos : bytes.find(from); at != std::string::npos;
         at = bytes.find(from, at + 1)) {
        bytes.replace(at, to.size(), to);
    }
    write_text_file(copy, bytes);
    return copy;
}

// Equal bytes get the output that the record kept, wherever the file lies; a changed byte, another reader
// or another way of calling one runs the reader, and so does a call that failed before. In a batch, each
// file is found or read on its own.
TEST_F(InteropTest, RecordedOutputsServeEqualBytesOnly) {
    const std::string kLine = std::string("L\0i\0n\0e\0 \0003\0009\0", 14);
    const std::string kChanged = std::string("L\0i\0m\0e\0 \0003\0009\0", 14);
    TempDir a, b, c;
    // `first` and `same` have equal bytes under different directories, which shows that the path
    // plays no part in finding an output.
    const std::string first = copy_changed(sample_doc(), a.file("letter.doc"));
    const std::string same = copy_changed(sample_doc(), b.file("letter.doc"));
    const std::string changed = copy_changed(sample_doc(), c.file("letter.doc"), kLine, kChanged);
    // The changed bytes under a second stem, because soffice_convert refuses a batch in which two
    // files share one.
    const std::string renamed = copy_changed(changed, c.file("notes.doc"));
    const std::string garbage = a.file("garbage.doc");
    write_text_file(garbage, std::string(4096, 'x'));
    const std::string expected = normalize_text(sample_text());
    std::string expected_changed = expected;
    expected_changed.replace(expected_changed.find("Line 39"), 7, "Lime 39");

    // Created only after the fixture's own conversion has run, so that conversion does not appear
    // among the uses counted below.
    RecordedReaders record;
    struct Step {
        const char* what;
        // A function rather than a result, so the reader runs inside the loop; otherwise all the
        // uses would be logged while the table is being built.
        std::function<std::string()> text;
        std::vector<std::string> uses;
        std::string expected;
    };
    // The inner lambda captures the path by value because it is called long after the argument has
    // gone.
    auto antiword = [](const std::string& f) { return [f] { return normalize_text(antiword_text(f).text); }; };
    auto libreoffice = [](std::vector<std::string> files) {
        return [files] {
            std::string all;
            // The "|" after each file's text makes the order of a batch and the borders between
            // its files part of the comparison.
            for (const TextResult& t : libreoffice_texts(files)) all += normalize_text(t.text) + "|";
            return all;
        };
    };
    auto poi = [](std::vector<std::string> files) {
        return [files] {
            std::string all;
            for (const PoiDocument& d : poi_read_all(files)) all += normalize_text(d.text) + "|";
            return all;
        };
    };
    // The steps share one record and depend on their order: a later step can only find what an
    // earlier one stored. The DocBook step returns the expected text on mere success, as its
    // output is markup and only the use of the record matters there.
    const Step steps[] = {
        {"antiword runs", antiword(first), {"antiword miss"}, expected},
        {"equal bytes elsewhere", antiword(same), {"antiword hit"}, expected},
        {"a changed byte", antiword(changed), {"antiword miss"}, expected_changed},
        {"another reader", [&] { return normalize_text(wvware_text(same).text); }, {"wvWare miss"}, expected},
        {"another call of it",
         [&] { return antiword_docbook(same).ok ? expected : std::string(); },
         {"antiword miss"},
         expected},
        {"a failure", [&] { return antiword_text(garbage).ok ? "read" : std::string(); }, {"antiword miss"}, ""},
        {"runs again", [&] { return antiword_text(garbage).ok ? "read" : std::string(); }, {"antiword miss"}, ""},
        {"LibreOffice runs", libreoffice({first}), {"LibreOffice miss"}, expected + "|"},
        {"LibreOffice on a changed byte", libreoffice({changed}), {"LibreOffice miss"}, expected_changed + "|"},
        {"found and read in one batch",
         libreoffice({renamed, same}),
         {"LibreOffice miss", "LibreOffice hit"},
         expected_changed + "|" + expected + "|"},
        {"POI runs", poi({same}), {"POI miss"}, expected + "|"},
        {"POI found and read", poi({first, changed}), {"POI hit", "POI miss"}, expected + "|" + expected_changed + "|"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.text(), step.expected);
        // Must come after the call to text(), since it collects just the log lines which that call
        // added.
        EXPECT_EQ(record.Uses(), step.uses);
    }
}

TEST(InteropCompoundFile, NestedStoragesListAndReadAlike) {
    TempDir dir;
    std::string file = dir.file("nested.cfb");
    write_text_file(file, nested_compound_file());
    CfbListing ole = olefile_list(file);
    CfbListing gsf = gsf_list(file);
    for (const CfbListing* l : {&ole, &gsf}) {
        ASSERT_TRUE(l->ok) << l->error;
        // "ObjectPool", the stream inside it and "Data"; the root entry is not listed.
        ASSERT_EQ(l->entries.size(), 3u) << ::testing::PrintToString(l->names());
        const CfbEntry* pool = l->find("ObjectPool");
        const CfbEntry* ole_stream = l->find("ObjectPool/\x01Ole");
        const CfbEntry* data = l->find("Data");
        ASSERT_TRUE(pool && ole_stream && data) << ::testing::PrintToString(l->names());
        EXPECT_TRUE(pool->storage);
        EXPECT_FALSE(ole_stream->storage);
        EXPECT_EQ(ole_stream->size, 10u);
        EXPECT_EQ(data->size, 5u);
    }
    for (const BytesResult& r : {olefile_read(file, "ObjectPool/\x01Ole"), gsf_cat(file, "ObjectPool/\x01Ole")}) {
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "0123456789");
    }
    EXPECT_FALSE(olefile_read(file, "ObjectPool").ok) << "a storage is not a stream";

    // Relative paths are taken against the current directory; the tools' own files are found from anywhere.
    std::string cwd = std::filesystem::current_path().string();
    // The working directory belongs to the whole process, so it is restored before any assertion:
    // a fatal one returns from the test and would leave the process in a directory about to be
    // removed.
    std::filesystem::current_path(dir.path());
    CfbListing relative = olefile_list("nested.cfb");
    BytesResult relative_cat = gsf_cat("nested.cfb", "Data");
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(relative.ok) << relative.error;
    ASSERT_TRUE(relative_cat.ok) << relative_cat.error;
    EXPECT_EQ(std::string(relative_cat.bytes.begin(), relative_cat.bytes.end()), "abcde");
}

TEST_F(InteropTest, FlatOdtShowsRunParagraphAndPageFormatting) {
    TempDir out;
    ConvertResult c = libreoffice_fodt({styled_doc()}, out.path());
    ASSERT_TRUE(c.ok) << c.error;
    FlatOdt odt;
    ASSERT_TRUE(odt.load_file(c.files[0].output)) << odt.error();

    const FlatOdt::Span* bold = odt.find_span("bold words");
    ASSERT_NE(bold, nullptr);
    const FlatOdt::Paragraph* first = odt.owner(bold);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "Plain start and bold words after.");
    EXPECT_EQ(odt.text_property(*first, bold, "fo:font-weight"), "bold");
    const FlatOdt::Span* plain = odt.find_span("Plain start");
    ASSERT_NE(plain, nullptr);
    // Only requires that the value is not "bold", because text that is not bold may carry another
    // value or none.
    EXPECT_NE(odt.text_property(*first, plain, "fo:font-weight"), "bold");

    const FlatOdt::Paragraph* quote = odt.find_paragraph("A quoted paragraph.");
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(odt.paragraph_style_name(*quote), "Quote Block");
    EXPECT_EQ(odt.text_property(*quote, nullptr, "fo:font-style"), "italic");  // from the named style
    // An inch is 1440 twips, the unit Word files use, so the margin survives the trip through .doc
    // without rounding.
    EXPECT_EQ(odt.paragraph_property(*quote, "fo:margin-left"), "1in");

    std::vector<FlatOdt::PageStyle> pages = odt.page_styles();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].orientation, "portrait");
    EXPECT_EQ(pages[1].orientation, "landscape");
    EXPECT_EQ(pages[1].width, "11in");

    // POI sees the same bold run.
    PoiDocument poi = poi_read(styled_doc());
    ASSERT_TRUE(poi.ok) << poi.error;
    EXPECT_EQ(poi.sections, 2);
    // Without this flag the loop would pass silently if POI returned no run with exactly this
    // text, for instance because it split the run or joined it to its neighbours.
    bool found = false;
    for (const PoiRun& r : poi.run_list) {
        if (r.text == "bold words") {
            found = true;
            EXPECT_TRUE(r.bold);
            EXPECT_EQ(r.paragraph, 0u);
        }
    }
    EXPECT_TRUE(found);
}

TEST(InteropFailures, MissingAndGarbageInputsFailClearly) {
    TempDir dir;
    std::string garbage = dir.file("garbage.doc");
    std::string text;
    // A fixed pattern rather than random bytes, so each run sees the same file. It begins 0, 138,
    // 25 and therefore does not start with the compound-file signature.
    for (int i = 0; i < 600; ++i) text += static_cast<char>((i * 7919) % 251);
    write_text_file(garbage, text);
    std::string missing = dir.file("missing.doc");

    // Forcing the Word filter keeps LibreOffice from picking an import filter of its own for the
    // garbage.
    ConvertResult c = soffice_convert({missing, garbage}, "txt:Text (encoded):UTF8", dir.file("out"), kWord97Filter);
    EXPECT_FALSE(c.ok);
    ASSERT_EQ(c.files.size(), 2u);
    EXPECT_FALSE(c.files[0].ok);
    EXPECT_FALSE(c.files[1].ok);
    // The missing file is reported by name and reason, while the garbage file's error names the
    // tool that failed on it.
    EXPECT_NE(c.files[0].error.find("missing.doc"), std::string::npos) << c.files[0].error;
    EXPECT_NE(c.files[0].error.find("does not exist"), std::string::npos) << c.files[0].error;
    EXPECT_NE(c.files[1].error.find("soffice"), std::string::npos) << c.files[1].error;

    // A conversion that would write over its own input is refused before LibreOffice starts.
    std::string txt = dir.file("notes.txt");
    write_text_file(txt, "keep me");
    // notes.txt converted to txt in its own directory would produce notes.txt again, so the output
    // path equals the input path.
    ConvertResult self = soffice_convert({txt}, "txt:Text (encoded):UTF8", dir.path());
    EXPECT_FALSE(self.ok);
    EXPECT_NE(self.error.find("own input"), std::string::npos) << self.error;
    EXPECT_EQ(read_text_file(txt), "keep me");

    struct Case {
        const char* tool;
        std::string error;
    };
    // Results come in input order, so index 0 is the garbage file; the missing one beside it must
    // not spoil its entry.
    PoiDocument poi = poi_read_all({garbage, missing})[0];
    EXPECT_FALSE(poi.ok);
    std::vector<Case> cases = {{"wvWare", wvware_text(garbage).error},
                               {"antiword", antiword_text(garbage).error},
                               {"olefile", olefile_list(garbage).error},
                               {"gsf", gsf_list(garbage).error},
                               {"POI", poi.error},
                               {"antiword", antiword_text(missing).error},
                               {"olefile", olefile_read(missing, "WordDocument").error}};
    // Each message must name its tool, whether the input is garbage or, in the last two cases,
    // absent.
    for (const Case& k : cases) {
        EXPECT_NE(k.error.find(k.tool), std::string::npos) << k.tool << ": " << k.error;
    }
}

TEST(InteropFailures, TimeoutKillsTheWholeProcessGroup) {
    TempDir dir;
    std::string pid_file = dir.file("child.pid");
    auto start = std::chrono::steady_clock::now();
    // The shell starts a long sleep in the background, writes down its process id and waits.
    // Killing only the shell would leave the sleep running, which is what the check at the end
    // detects.
    ProcessResult p = run_process({"/bin/sh", "-c", "sleep 600 & echo $! > '" + pid_file + "'; wait"}, Seconds(1));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(p.timed_out);
    EXPECT_FALSE(p.succeeded());
    // Killed, not waited for: well before the child's sleep would end, however busy the machine.
    EXPECT_LT(elapsed, std::chrono::seconds(300));
    EXPECT_NE(p.describe("sh").find("timed out"), std::string::npos);

    // The background child was in the group and is gone (or a zombie awaiting its new parent).
    int child = std::atoi(read_text_file(pid_file).c_str());
    // atoi gives 0 for an empty file, so this also catches a shell that was killed before it wrote
    // the id.
    ASSERT_GT(child, 0);
    // Polls for up to 100 * 20 ms = 2 s, as a killed process may take a moment to disappear.
    for (int i = 0; i < 100; ++i) {
        std::string stat = read_text_file("/proc/" + std::to_string(child) + "/stat");
        // The state letter follows the program name, which stands in parentheses and may itself
        // contain spaces or a ')'; hence the search from the end. In "123 (sleep) Z 1" the three
        // characters after it are " Z ".
        std::size_t paren = stat.rfind(')');
        // An empty string means the process entry can no longer be read; that or a zombie state
        // ends the test as passed.
        if (stat.empty() || (paren != std::string::npos && stat.compare(paren + 1, 3, " Z ") == 0)) return;
        usleep(20000);
    }
    ADD_FAILURE() << "background child " << child << " still running";
}

TEST(InteropFailures, ProcessResultsReportExitAndStderr) {
    // One command exercises stdout, stderr and the exit status together, so a mix-up of the two
    // streams would show.
    ProcessResult p = run_process({"/bin/sh", "-c", "echo out; echo oops >&2; exit 3"}, Seconds(30));
    EXPECT_TRUE(p.started);
    EXPECT_EQ(p.exit_code, 3);
    EXPECT_EQ(p.out, "out\n");
    std::string d = p.describe("sh");
    EXPECT_NE(d.find("exit 3"), std::string::npos) << d;
    EXPECT_NE(d.find("oops"), std::string::npos) << d;
    // A program that cannot be executed is reported through `started`, apart from one that ran and
    // failed.
    ProcessResult none = run_process({"/nonexistent/tool"}, Seconds(30));
    EXPECT_FALSE(none.started);
    EXPECT_NE(none.describe("tool").find("could not be started"), std::string::npos);
}

TEST(InteropText, NormalizeTable) {
    // The second row shows that CR LF counts as one line end, not two. In the third, the blank
    // lines before x and after y vanish, the blanks after x are trimmed, and the three empty lines
    // between them shrink to one.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\xEF\xBB\xBFHello world\n", "Hello world"},
        {"a\r\nb\rc\fd", "a\nb\nc\nd"},
        {"\n\n  \nx  \t\n\n\n\ny\n\n", "x\n\ny"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalize_text(c.in), c.out) << ::testing::PrintToString(c.in);
}

}  // namespace
}  // namespace txio::interop
