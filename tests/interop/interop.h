// Helpers that run independent readers on files the tests write: LibreOffice (headless conversion),
// wvWare, antiword, olefile (Debian's python3), gsf and Apache POI (HWPF).
//
// Every helper takes absolute or relative paths (made absolute against the current directory before a tool
// runs), runs the tool in its own temporary directory under a time limit, and returns a plain result whose
// `error` names the tool, its exit status and its stderr when `ok` is false. Use them from GoogleTest as
//   auto r = txio::interop::antiword_text(path);
//   ASSERT_TRUE(r.ok) << r.error;
// The time limits only end a tool that hangs: they leave room for a slow or busy machine and grow with the
// number of files a call reads.
//
// The record of reader outputs. What a reader makes of a file depends only on the file's bytes, the reader
// and how it is called. When the environment variable TXIO_READER_RECORD names a directory, every reader
// call below that succeeds (LibreOffice's conversions, wvWare, antiword, olefile, gsf and POI, each file
// of a batch on its own) keeps its output there under the digest of the three, and a later call on a file
// of the same bytes, from another test process or from a build of another configuration that saved the
// same document, takes the output from there instead of running the reader: equal bytes, equal verdict.
// A file that differs by one byte, or another reader, version of a reader or way of calling it, runs the
// reader; a failure is never kept, so it runs again. scripts/test.sh names one directory, new at each of
// its runs, for all of its builds. Each use of the record adds the line
// "<test program>\t<reader>\t<hit|miss>" to uses.log in the directory.
#ifndef TXIO_TESTS_INTEROP_INTEROP_H
#define TXIO_TESTS_INTEROP_INTEROP_H

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace txio::interop {

using Seconds = std::chrono::seconds;

// The environment variable that names the directory of the record of reader outputs (above).
inline constexpr const char* kReaderRecordVariable = "TXIO_READER_RECORD";

// A fresh directory (mkdtemp under $TMPDIR or /tmp), removed with its contents when the object dies.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "txio-interop");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(std::string_view name) const;

private:
    std::string path_;
};

// The outcome of one external program.
struct ProcessResult {
    bool started = false;    // exec succeeded
    bool timed_out = false;  // killed (with its whole process group) at the time limit
    int exit_code = -1;      // exit status, or -1 when killed by a signal
    int signal = 0;          // terminating signal, 0 if none
    std::string out;         // everything written to stdout
    std::string err;         // everything written to stderr
    bool succeeded() const { return started && !timed_out && signal == 0 && exit_code == 0; }
    // "tool: exit 3; stderr: ..." for failure messages.
    std::string describe(std::string_view tool) const;
};

// Runs argv[0] (looked up in PATH when it has no '/') in its own process group with stdin from /dev/null
// and cwd `workdir` (a fresh temporary directory when empty). On timeout the whole group is killed.
ProcessResult run_process(const std::vector<std::string>& argv, Seconds timeout, const std::string& workdir = {});

// Plain results. `ok` false means the tool failed or produced nothing; `error` says why.
struct TextResult {
    bool ok = false;
    std::string error;
    std::string text;
};

struct BytesResult {
    bool ok = false;
    std::string error;
    std::vector<std::uint8_t> bytes;
};

struct CfbEntry {
    std::string path;        // element names joined by '/', e.g. "WordDocument", "ObjectPool/_1/\x01Ole"
    bool storage = false;    // storage (directory) rather than stream
    std::uint64_t size = 0;  // stream size in bytes, 0 for storages
};

struct CfbListing {
    bool ok = false;
    std::string error;
    std::vector<CfbEntry> entries;  // every storage and stream below the root, the root itself excluded
    const CfbEntry* find(std::string_view path) const;
    std::vector<std::string> names() const;  // entries' paths in listing order
};

// Text normalised for comparison across readers: a UTF-8 BOM dropped, CR LF / CR / form feed turned into
// LF, trailing blanks of each line removed, runs of blank lines collapsed into one, and leading and
// trailing blank lines removed.
std::string normalize_text(std::string_view text);

// Reads a whole file; ok false with a message when it cannot be read.
BytesResult read_file(const std::string& path);
std::string read_text_file(const std::string& path);  // empty when unreadable
void write_text_file(const std::string& path, std::string_view text);

// ---- LibreOffice -------------------------------------------------------------------------------------

// One file's outcome inside a batch conversion.
struct Converted {
    std::string source;  // absolute input path
    std::string output;  // absolute path of the produced file (outdir/<stem>.<ext>)
    bool ok = false;
    std::string error;
};

struct ConvertResult {
    bool ok = false;  // every file was converted
    std::string error;
    std::vector<Converted> files;  // one per input, in input order
};

// `soffice --headless --convert-to <format> --outdir <outdir> <files...>` in one LibreOffice start, with a
// private profile removed afterwards. `format` is "doc", "fodt", "txt:Text (encoded):UTF8", ...; the
// output extension is the part before the first ':'. `infilter` (e.g. "MS Word 97") forces the import
// filter. Inputs with the same file stem would overwrite each other and are refused. A timeout of 0 is
// the limit that the number of files to convert gives.
ConvertResult soffice_convert(const std::vector<std::string>& files, const std::string& format,
                              const std::string& outdir, const std::string& infilter = {},
                              Seconds timeout = Seconds(0));

// The import filter for Word 97-2003 binary files, for `infilter` above.
inline constexpr const char* kWord97Filter = "MS Word 97";

// LibreOffice's plain-text export (UTF-8) of each file, read back. One LibreOffice start for all files.
std::vector<TextResult> libreoffice_texts(const std::vector<std::string>& files,
                                          const std::string& infilter = kWord97Filter);
TextResult libreoffice_text(const std::string& file, const std::string& infilter = kWord97Filter);

// LibreOffice's flat ODT export of each file; `output` of each entry is the .fodt path inside `outdir`.
// Load it with FlatOdt (tests/interop/flat_odt.h).
ConvertResult libreoffice_fodt(const std::vector<std::string>& files, const std::string& outdir,
                               const std::string& infilter = kWord97Filter);

// ---- wvWare and antiword ---------------------------------------------------------------------------

// `wvWare -x /usr/share/wv/wvText.xml file` (what wvText falls back to without a text browser).
TextResult wvware_text(const std::string& file);
// `antiword -m UTF-8.txt -w 0 file`. antiword refuses documents whose text is very short.
// antiword also takes every nFib below 192 for a Word older than Word 6 and refuses the file on that
// alone; the in-process server configuration saves nFib 191. In that configuration, a file antiword
// refuses for that reason is read again as a copy whose nFib alone is 192 (with_nfib below), so that
// antiword still judges everything else of it.
TextResult antiword_text(const std::string& file);
// wvWare's HTML output (`-x /usr/share/wv/wvHtml.xml`): shows bold, italic and the ico colour of runs.
TextResult wvware_html(const std::string& file);
// The same, with the image files wvWare writes for the pictures put into `dir` (`-d dir`, made if missing).
TextResult wvware_html_with_images(const std::string& file, const std::string& dir);
// antiword's DocBook output (`-x db`): shows bold and italic as emphasis elements.
TextResult antiword_docbook(const std::string& file);

// ---- compound-file readers -------------------------------------------------------------------------

// olefile (tests/interop/olefile_tool.py run by /usr/bin/python3).
CfbListing olefile_list(const std::string& file);
// The same for many files in one run of olefile, in their order; a file olefile refuses has ok false.
std::vector<CfbListing> olefile_lists(const std::vector<std::string>& files);
// Copies a saved document to `out` with only the nFib of its FIB (WordDocument offset 2) made `nfib`;
// false with the reason in `error` when that cannot be done.
bool with_nfib(const std::string& file, unsigned nfib, const std::string& out, std::string* error);
BytesResult olefile_read(const std::string& file, const std::string& stream_path);

// `gsf list file` and `gsf cat file stream`.
CfbListing gsf_list(const std::string& file);
BytesResult gsf_cat(const std::string& file, const std::string& stream_path);

// ---- Apache POI (HWPF) -----------------------------------------------------------------------------

struct PoiRun {
    std::size_t paragraph = 0;  // index of the paragraph holding the run
    std::string text;
    bool bold = false;
    bool italic = false;
    int half_points = 0;  // font size in half points
    std::string font;
    int ico = -1;    // CharacterRun.getColor(): the 16-colour index, 0 automatic
    int ico24 = -1;  // CharacterRun.getIco24(): the 24-bit colour
};

// A paragraph's list reference as POI resolves it.
struct PoiList {
    bool in_list = false;  // Paragraph.isInList()
    int ilfo = 0;
    int ilvl = 0;
    bool found = false;       // Paragraph.getList() resolved it through the document's list tables
    std::string number_text;  // the level's number text, a level placeholder written as %1 to %9
    int start_at = 0;
};

struct PoiDocument {
    bool ok = false;  // HWPFDocument opened and WordExtractor ran (the text may be empty)
    std::string error;
    std::string text;  // WordExtractor.getText()
    int sections = 0;
    int paragraphs = 0;
    int runs = 0;
    // The footnote and endnote number formats (nfc codes) of the first section and of the document
    // properties; -1 when POI gave none.
    struct NoteNumbers {
        int section_footnote = -1;
        int section_endnote = -1;
        int document_footnote = -1;
        int document_endnote = -1;
    } note_numbers;
    std::vector<std::string> paragraph_texts;   // Range.getParagraph(i).text()
    std::vector<int> paragraph_justifications;  // Paragraph.getJustification(): 0 left, 1 centre, 2 right
    std::vector<PoiList> paragraph_lists;       // one per paragraph, in the same order
    std::vector<PoiRun> run_list;
    // The outer tables (TableIterator): tables[t][r][c] is the text of cell c of row r.
    std::vector<std::vector<std::vector<std::string>>> tables;
    // The texts of the header, footnote, endnote and comment ranges, by those names.
    std::vector<std::pair<std::string, std::string>> stories;
    // The paragraphs of the footnote, endnote and comment ranges, in order, by those names.
    std::vector<std::pair<std::string, std::string>> story_paragraphs;
    std::vector<std::pair<std::string, int>> fields;  // {story, field type}, story by story
    struct Bookmark {
        std::string name;
        int start = 0;
        int end = 0;
    };
    std::vector<Bookmark> bookmarks;
    // Summary and document-summary values by name (title, subject, author, keywords, comments, created as
    // a UTC instant, pages, company, manager); user-defined ones as "<Java class> <value>" by their name.
    std::map<std::string, std::string> properties;
    std::map<std::string, std::string> customs;
    // The pictures of the text (PicturesTable.getAllPictures), in order: the PICF sizes and the bytes
    // (metafiles inflated).
    struct Picture {
        std::string mime;
        int dxa_goal = 0;
        int dya_goal = 0;
        int mx = 0;
        int my = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Picture> pictures;
    // The styles of the style sheet by index, with the hidden (fHidden) and semi-hidden (fSemiHidden) flags.
    struct Style {
        int index = 0;
        std::string name;
        bool hidden = false;
        bool semi_hidden = false;
    };
    std::vector<Style> styles;
};

// Opens each file with HWPFDocument in one JVM (tests/interop/PoiProbe.java, run from source); with a
// password, each as an encrypted file with it.
std::vector<PoiDocument> poi_read_all(const std::vector<std::string>& files, const std::string& password = "");
PoiDocument poi_read(const std::string& file);

// The first two bytes of a WordDocument stream as a little-endian number (0xA5EC for a Word 97 FIB), or
// -1 when shorter.
int fib_magic(const std::vector<std::uint8_t>& word_document);

}  // namespace txio::interop

#endif
