#include "tests/doc_check/doc_check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "tests/doc_check/sprm_walk.h"
#include "txioapi/win/kernel.h"

namespace txio::doccheck {

namespace {

// FIB pair indexes (the n-th fc/lcb pair of FibRgFcLcb).
enum FibPairIndex : int {
    kStshfOrig = 0,
    kStshf = 1,
    kPlcfSed = 6,
    kPlcfBteChpx = 12,
    kPlcfBtePapx = 13,
    kSttbfFfn = 15,
    kDop = 31,
    kSttbfAssoc = 32,
    kClx = 33,
    kPlcffndRef = 2,
    kPlcffndTxt = 3,
    kPlcfandRef = 4,
    kPlcfandTxt = 5,
    kPlcfHdd = 11,
    kPlcfFldMom = 16,
    kPlcfFldHdr = 17,
    kPlcfFldFtn = 18,
    kPlcfFldAtn = 19,
    kPlcfFldMcr = 20,
    kPlcfBkf = 22,
    kPlcfBkl = 23,
    kPlcfAtnBkf = 42,
    kPlcfAtnBkl = 43,
    kPlcfendRef = 46,
    kPlcfendTxt = 47,
    kPlcfFldEdn = 48,
    kPlcfFldTxbx = 57,
    kPlcffldHdrTxbx = 59,
    kPlfLst = 73,
    kPlfLfo = 74,
    kSttbListNames = 91,
};

constexpr uint16_t kIstdNil = 0x0FFF;
constexpr size_t kPage = 512;

// Bounds-checked little-endian reads over one stream.
struct View {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t size() const { return bytes->size(); }
    bool Has(uint64_t at, uint64_t n) const { return at <= bytes->size() && n <= bytes->size() - at; }
    uint8_t U8(size_t at) const { return (*bytes)[at]; }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>((*bytes)[at] | ((*bytes)[at + 1] << 8)); }
    uint32_t U32(size_t at) const {
        return static_cast<uint32_t>(U16(at)) | (static_cast<uint32_t>(U16(at + 2)) << 16);
    }
    const uint8_t* At(size_t at) const { return bytes->data() + at; }
};

struct Pair {
    uint32_t fc = 0;
    uint32_t lcb = 0;
};

// A style slot of the style sheet as the other structures need it.
struct StyleSlot {
    bool present = false;
    int stk = 0;
    uint16_t istdBase = kIstdNil;
};

class Checker {
public:
    explicit Checker(const DocStreams& s) : s_(s) { word_.bytes = &s.wordDocument; }

    std::vector<Finding> Run() {
        if (!s_.hasWordDocument) {
            Report("cfb.no-word-document", "the compound file has no WordDocument stream");
            return std::move(findings_);
        }
        if (!ReadFib()) return std::move(findings_);
        CheckPairs();
        CheckPieceTable();
        CheckFontTable();  // before the style sheet, whose default fonts index it
        CheckStyleSheet();
        CheckFkps(kPlcfBteChpx, false);
        CheckFkps(kPlcfBtePapx, true);
        CheckTables();
        CheckLists();
        CheckSections();
        CheckStoryPlexes();
        CheckAssocStrings();
        CheckDop();
        return std::move(findings_);
    }

private:
    void Report(const std::string& rule, const std::string& detail) { findings_.push_back({rule, detail}); }

    Pair PairAt(int index) const { return index < static_cast<int>(pairs_.size()) ? pairs_[index] : Pair{}; }

    // The bytes of a pair's structure in the table stream, or false when it is absent or outside.
    bool Structure(int index, Pair& p) const {
        p = PairAt(index);
        return p.lcb != 0 && table_.Has(p.fc, p.lcb);
    }

    // Walks a property list; reports a break or a sprm of a kind the list may not hold. `kinds` is a bit
    // set of the allowed sgc values.
    bool CheckGrpprl(const uint8_t* bytes, size_t count, unsigned kinds, const std::string& rule,
                     const std::string& where, SprmWalk* out = nullptr) {
        SprmWalk walk = WalkSprms(bytes, count);
        if (!walk.error.empty()) {
            Report(rule, where + ": " + walk.error);
            return false;
        }
        for (const Sprm& sprm : walk.sprms) {
            if ((kinds & (1u << SprmKind(sprm.code))) == 0) {
                Report(rule + "-kind", where + ": sprm " + Hex(sprm.code) + " at byte " + std::to_string(sprm.at) +
                                           " is of kind " + std::to_string(SprmKind(sprm.code)));
                break;
            }
        }
        if (out != nullptr) *out = std::move(walk);
        return true;
    }

    // --- File Information Block ---

    bool ReadFib() {
        const View& w = word_;
        if (!w.Has(0, 0x22)) {
            Report("fib.truncated", "WordDocument has " + std::to_string(w.size()) + " bytes");
            return false;
        }
        if (w.U16(0) != 0xA5EC) {
            Report("fib.wident", "wIdent is " + Hex(w.U16(0)));
            return false;
        }
        nFib_ = w.U16(2);
        const uint16_t flags = w.U16(0x0A);
        if (flags & 0x0100) return false;  // encrypted: the streams cannot be read as they are
        const bool table1 = (flags & 0x0200) != 0;
        if (table1 ? !s_.hasTable1 : !s_.hasTable0) {
            Report("fib.table-stream",
                   std::string("the FIB names ") + (table1 ? "1Table" : "0Table") + ", which the file does not have");
            return false;
        }
        table_.bytes = table1 ? &s_.table1 : &s_.table0;
        data_.bytes = &s_.data;

        size_t at = 0x20;
        const uint16_t csw = w.U16(at);
        if (csw != 0x000E) Report("fib.csw", "csw is " + std::to_string(csw) + ", not 14");
        at += 2 + 2u * csw;
        if (!w.Has(at, 2)) return Truncated();
        const uint16_t cslw = w.U16(at);
        if (cslw != 0x0016) Report("fib.cslw", "cslw is " + std::to_string(cslw) + ", not 22");
        const size_t lw = at + 2;
        at = lw + 4u * cslw;
        if (!w.Has(lw, 88) || !w.Has(at, 2)) return Truncated();
        cbMac_ = w.U32(lw);
        for (int i = 0; i < 8; ++i) ccp_[i] = w.U32(lw + 12 + 4 * i);
        const uint16_t cbRgFcLcb = w.U16(at);
        at += 2;
        if (!w.Has(at, 8u * cbRgFcLcb + 2)) return Truncated();
        for (uint16_t i = 0; i < cbRgFcLcb; ++i) pairs_.push_back(Pair{w.U32(at + 8 * i), w.U32(at + 8 * i + 4)});
        at += 8u * cbRgFcLcb;
        const uint16_t cswNew = w.U16(at);
        if (cswNew != 0 && !w.Has(at + 2, 2u * cswNew)) return Truncated();
        version_ = cswNew != 0 ? w.U16(at + 2) : nFib_;

        // The counts that the version fixes.
        struct Version {
            uint16_t nFib, cbRgFcLcb, cswNew;
            uint32_t cbDop;
        };
        // 0x00BF with 133 pairs and no cswNew is the earlier FIB the in-process server configuration
        // writes; its Dop is at least the 97 form.
        static const Version kVersions[] = {
            {0x00BF, 0x0085, 0, 500}, {0x00C1, 0x005D, 0, 500}, {0x00D9, 0x006C, 2, 544},
            {0x0101, 0x0088, 2, 594}, {0x010C, 0x00A4, 2, 616}, {0x0112, 0x00B7, 5, 0},
        };
        const Version* v = nullptr;
        for (const Version& k : kVersions)
            if (k.nFib == version_) v = &k;
        if (v == nullptr) {
            Report("fib.version", "nFib " + Hex(nFib_) + ", nFibNew " + Hex(version_) + " is no known version");
        } else {
            if (cbRgFcLcb != v->cbRgFcLcb)
                Report("fib.version-counts", "cbRgFcLcb " + Hex(cbRgFcLcb) + " for version " + Hex(version_) +
                                                 " (expected " + Hex(v->cbRgFcLcb) + ")");
            // A version may stand in nFib alone (cswNew 0); when nFibNew gives it, cswNew is its count.
            if (cswNew != 0 && cswNew != v->cswNew)
                Report("fib.version-counts", "cswNew " + std::to_string(cswNew) + " for version " + Hex(version_));
            cbDop_ = v->cbDop;
        }

        fcMin_ = w.U32(0x18);
        fcMac_ = w.U32(0x1C);
        if (cbMac_ > w.size())
            Report("fib.cbmac", "cbMac " + std::to_string(cbMac_) + " is past the end of WordDocument (" +
                                    std::to_string(w.size()) + " bytes)");
        if (fcMin_ > fcMac_ || fcMac_ > cbMac_)
            Report("fib.fc-range", "fcMin " + std::to_string(fcMin_) + ", fcMac " + std::to_string(fcMac_) +
                                       ", cbMac " + std::to_string(cbMac_) + " are out of order");
        return true;
    }

    bool Truncated() {
        Report("fib.truncated",
               "the FIB runs past the end of WordDocument (" + std::to_string(word_.size()) + " bytes)");
        return false;
    }

    void CheckPairs() {
        for (size_t i = 0; i < pairs_.size(); ++i) {
            const Pair& p = pairs_[i];
            if (p.lcb == 0) continue;
            if (!table_.Has(p.fc, p.lcb))
                Report("fib.pair-outside-table", "pair " + std::to_string(i) + " {" + std::to_string(p.fc) + ", " +
                                                     std::to_string(p.lcb) + "} ends past the table stream (" +
                                                     std::to_string(table_.size()) + " bytes)");
            // Readers take an optional structure at offset 0 for an absent one; the style sheet, which
            // every document has, is read wherever it is.
            if (p.fc == 0 && i != kStshfOrig && i != kStshf)
                Report("table.structure-at-zero",
                       "pair " + std::to_string(i) + " starts at offset 0 of the table stream");
        }
        if (PairAt(kStshf).lcb == 0) Report("stsh.missing", "the FIB records no style sheet");
        if (PairAt(kClx).lcb == 0) Report("clx.missing", "the FIB records no piece table");
    }

    // --- Text and piece table ---

    void CheckPieceTable() {
        Pair clx;
        if (!Structure(kClx, clx)) return;
        const View& t = table_;
        size_t at = clx.fc;
        const size_t end = static_cast<size_t>(clx.fc) + clx.lcb;
        size_t prcCount = 0;
        while (at < end && t.U8(at) == 0x01) {
            if (at + 3 > end) return Report("clx.prc", "a Prc header runs past the Clx");
            const int16_t cb = static_cast<int16_t>(t.U16(at + 1));
            if (cb < 0 || at + 3 + static_cast<size_t>(cb) > end)
                return Report("clx.prc", "a Prc of " + std::to_string(cb) + " bytes runs past the Clx");
            CheckGrpprl(t.At(at + 3), static_cast<size_t>(cb), 0x3E, "clx.prc-grpprl",
                        "Prc " + std::to_string(prcCount));
            at += 3 + static_cast<size_t>(cb);
            ++prcCount;
        }
        if (at + 5 > end || t.U8(at) != 0x02) return Report("clx.pcdt", "the Clx has no Pcdt after its Prcs");
        const uint32_t lcb = t.U32(at + 1);
        const size_t plc = at + 5;
        if (plc + lcb != end)
            Report("clx.length", "the PlcPcd of " + std::to_string(lcb) + " bytes does not end the " +
                                     std::to_string(clx.lcb) + "-byte Clx");
        if (plc + lcb > end || lcb < 4 || (lcb - 4) % 12 != 0)
            return Report("clx.plcpcd", "a PlcPcd of " + std::to_string(lcb) + " bytes is no whole PLC");
        const uint32_t n = (lcb - 4) / 12;
        if (n == 0) return Report("clx.plcpcd", "the PlcPcd has no piece");
        std::vector<uint32_t> cps(n + 1);
        for (uint32_t i = 0; i <= n; ++i) cps[i] = t.U32(plc + 4 * i);
        if (cps[0] != 0) Report("clx.cp", "the first piece starts at CP " + std::to_string(cps[0]));
        for (uint32_t i = 0; i < n; ++i)
            if (cps[i] >= cps[i + 1])
                Report("clx.cp", "piece CPs " + std::to_string(cps[i]) + " and " + std::to_string(cps[i + 1]) +
                                     " are not ascending");
        uint64_t expected = 0;
        bool subStories = false;
        for (int i = 0; i < 8; ++i) {
            expected += ccp_[i];
            if (i > 0 && ccp_[i] != 0) subStories = true;
        }
        if (subStories) ++expected;
        if (cps[n] != expected)
            Report("text.ccp-sum", "the last piece CP is " + std::to_string(cps[n]) + " while the ccps add up to " +
                                       std::to_string(expected));
        textStart_ = UINT32_MAX;
        textEnd_ = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const size_t pcd = plc + 4 * (n + 1) + 12 * i;
            const uint32_t fcField = t.U32(pcd + 2);
            const bool compressed = (fcField & 0x40000000u) != 0;
            const uint64_t fc = compressed ? (fcField & 0x3FFFFFFFu) / 2 : (fcField & 0x3FFFFFFFu);
            const uint64_t bytes = static_cast<uint64_t>(cps[i + 1] > cps[i] ? cps[i + 1] - cps[i] : 0) *
                                   (compressed ? 1 : 2);
            if (!word_.Has(fc, bytes)) {
                Report("clx.piece-outside", "piece " + std::to_string(i) + " at fc " + std::to_string(fc) + " (" +
                                                std::to_string(bytes) + " bytes) is past the end of WordDocument");
                continue;
            }
            const uint16_t prm = t.U16(pcd + 6);
            if ((prm & 1) != 0 && (prm >> 1) >= prcCount)
                Report("clx.prm", "piece " + std::to_string(i) + " names Prc " + std::to_string(prm >> 1) + " of " +
                                      std::to_string(prcCount));
            pieces_.push_back(Piece{cps[i], cps[i + 1], fc, compressed});
            textStart_ = std::min<uint64_t>(textStart_, fc);
            textEnd_ = std::max<uint64_t>(textEnd_, fc + bytes);
        }
        if (ccp_[0] != 0) {
            const int last = CharAt(ccp_[0] - 1);
            if (last >= 0 && last != 0x0D && last != 0x0C)
                Report("text.main-end",
                       "the main text ends with " + Hex(static_cast<uint32_t>(last)) + ", not a paragraph mark");
        }
    }

    struct Piece {
        uint32_t cpStart, cpEnd;
        uint64_t fc;
        bool compressed;
    };

    // The character at a CP, or -1 when no piece holds it.
    int CharAt(uint32_t cp) const {
        for (const Piece& p : pieces_) {
            if (cp < p.cpStart || cp >= p.cpEnd) continue;
            const uint64_t off = cp - p.cpStart;
            return p.compressed ? word_.U8(p.fc + off) : word_.U16(p.fc + 2 * off);
        }
        return -1;
    }

    // --- Formatted disk pages ---

    void CheckFkps(int index, bool papx) {
        const char* kind = papx ? "papx" : "chpx";
        Pair bte;
        if (!Structure(index, bte)) return;
        if (bte.lcb < 4 || (bte.lcb - 4) % 8 != 0)
            return Report(std::string(kind) + ".bte",
                          "a bin table of " + std::to_string(bte.lcb) + " bytes is no whole PLC");
        const uint32_t n = (bte.lcb - 4) / 8;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t fcStart = table_.U32(bte.fc + 4 * i), fcEnd = table_.U32(bte.fc + 4 * (i + 1));
            const std::string where = std::string(kind) + " page " + std::to_string(i);
            if (fcStart >= fcEnd)
                Report(std::string(kind) + ".bte", where + ": bin table FCs " + std::to_string(fcStart) + ", " +
                                                       std::to_string(fcEnd) + " are not ascending");
            const uint32_t pn = table_.U32(bte.fc + 4 * (n + 1) + 4 * i) & 0x3FFFFF;
            const uint64_t base = static_cast<uint64_t>(pn) * kPage;
            if (!word_.Has(base, kPage)) {
                Report(std::string(kind) + ".page-outside",
                       where + ": page number " + std::to_string(pn) + " is past the end of WordDocument");
                continue;
            }
            CheckFkpPage(static_cast<size_t>(base), papx, fcStart, fcEnd, where);
        }
    }

    void CheckFkpPage(size_t base, bool papx, uint32_t fcStart, uint32_t fcEnd, const std::string& where) {
        const std::string kind = papx ? "papx" : "chpx";
        const View& w = word_;
        const unsigned crun = w.U8(base + 511);
        const unsigned maxRun = papx ? 0x1D : 0x65;
        if (crun == 0 || crun > maxRun)
            return Report(kind + ".crun",
                          where + ": crun " + std::to_string(crun) + " is outside 1-" + std::to_string(maxRun));
        std::vector<uint32_t> rgfc(crun + 1);
        for (unsigned r = 0; r <= crun; ++r) rgfc[r] = w.U32(base + 4 * r);
        if (rgfc[0] != fcStart || rgfc[crun] != fcEnd)
            Report(kind + ".page-bounds", where + ": the page covers " + std::to_string(rgfc[0]) + "-" +
                                              std::to_string(rgfc[crun]) + ", its bin table entry " +
                                              std::to_string(fcStart) + "-" + std::to_string(fcEnd));
        for (unsigned r = 0; r < crun; ++r)
            if (rgfc[r] >= rgfc[r + 1])
                Report(kind + ".fc-order", where + ": run " + std::to_string(r) + " FCs are not ascending");
        if (!pieces_.empty() && (rgfc[0] < textStart_ || rgfc[crun] > textEnd_))
            Report(kind + ".fc-outside-text", where + ": runs " + std::to_string(rgfc[0]) + "-" +
                                                  std::to_string(rgfc[crun]) + " reach past the text " +
                                                  std::to_string(textStart_) + "-" + std::to_string(textEnd_));
        const size_t entry = papx ? 13 : 1;
        const size_t propsFrom = 4 * (crun + 1) + entry * crun;  // first byte past the offsets
        for (unsigned r = 0; r < crun; ++r) {
            const std::string run = where + " run " + std::to_string(r);
            const size_t b = w.U8(base + 4 * (crun + 1) + entry * r);
            if (b == 0) continue;  // no properties
            const size_t off = 2 * b;
            if (off < propsFrom || off >= 511) {
                Report(kind + ".offset",
                       run + ": properties at " + std::to_string(off) + " overlap the page's offsets or its count");
                continue;
            }
            if (!papx) {
                const size_t cb = w.U8(base + off);
                if (off + 1 + cb > 511) {
                    Report("chpx.past-page", run + ": a CHPX of " + std::to_string(cb) + " bytes runs past the page");
                    continue;
                }
                CheckGrpprl(w.At(base + off + 1), cb, 1u << 2, "chpx.grpprl", run);
                continue;
            }
            size_t cb = w.U8(base + off);
            size_t start = off + 1;
            size_t len = 2 * cb - 1;
            if (cb == 0) {
                cb = w.U8(base + off + 1);
                start = off + 2;
                len = 2 * cb;
                if (cb == 0) {
                    Report("papx.length", run + ": a PAPX of no bytes has no style index");
                    continue;
                }
            }
            if (start + len > 511) {
                Report("papx.past-page", run + ": a PAPX of " + std::to_string(len) + " bytes runs past the page");
                continue;
            }
            if (len < 2) {
                Report("papx.length", run + ": a PAPX of " + std::to_string(len) + " byte has no style index");
                continue;
            }
            CheckParagraphStyle(w.U16(base + start), "papx.istd", run);
            SprmWalk walk;
            if (!CheckGrpprl(w.At(base + start + 2), len - 2, (1u << 1) | (1u << 5), "papx.grpprl", run, &walk))
                continue;
            TableMarks marks = MarksOf(w.At(base + start + 2), walk);
            for (const Sprm& sprm : walk.sprms)
                if ((sprm.code == 0x6645 || sprm.code == 0x6646) && sprm.operandSize == 4) {
                    const uint32_t at = w.U32(base + start + 2 + sprm.operandAt);
                    CheckHugePapx(at, run);
                    marks = HugeMarks(at);
                }
            paragraphMarks_.push_back({rgfc[r], rgfc[r + 1], marks});
        }
    }

    // The paragraph properties that a sprm moved into the Data stream (a PrcData). Every paragraph of a
    // run may point at one record: each record is checked once.
    void CheckHugePapx(uint32_t fc, const std::string& where) {
        if (!hugePapxChecked_.insert(fc).second) return;
        if (!data_.Has(fc, 2))
            return Report("papx.huge-outside", where + ": the moved properties at " + std::to_string(fc) +
                                                   " are past the end of Data (" + std::to_string(data_.size()) +
                                                   " bytes)");
        const int16_t cb = static_cast<int16_t>(data_.U16(fc));
        if (cb < 0 || cb > 0x3FA2)
            Report("papx.huge-length",
                   where + ": the moved properties count " + std::to_string(cb) + " bytes (at most 16290)");
        if (cb < 0) return;
        if (!data_.Has(fc + 2, static_cast<size_t>(cb)))
            return Report("papx.huge-outside", where + ": the moved properties run past the end of Data");
        CheckGrpprl(data_.At(fc + 2), static_cast<size_t>(cb), (1u << 1) | (1u << 5), "papx.huge-grpprl", where);
    }

    // --- Tables ---

    // What a paragraph's properties say about its place in a table.
    struct TableMarks {
        bool inTable = false;
        uint32_t itap = 0;
        bool ttp = false;        // the row end of an outer table
        bool innerCell = false;  // the cell end of a nested table
        bool innerTtp = false;   // the row end of a nested table
        int cells = -1;          // the cells of sprmTDefTable, -1 without one

        uint32_t depth() const { return inTable ? std::max<uint32_t>(itap, 1) : 0; }
    };
    struct ParagraphRun {
        uint32_t fcStart, fcEnd;
        TableMarks marks;
    };

    static TableMarks MarksOf(const uint8_t* list, const SprmWalk& walk) {
        TableMarks m;
        for (const Sprm& sprm : walk.sprms) {
            const uint8_t* op = list + sprm.operandAt;
            switch (sprm.code) {
                case 0x2416: m.inTable = op[0] != 0; break;
                case 0x2417: m.ttp = op[0] != 0; break;
                case 0x244B: m.innerCell = op[0] != 0; break;
                case 0x244C: m.innerTtp = op[0] != 0; break;
                case 0x6649:
                    m.itap = static_cast<uint32_t>(op[0] | op[1] << 8 | op[2] << 16) | uint32_t(op[3]) << 24;
                    break;
                case 0xD608:
                    if (sprm.operandSize >= 3) m.cells = op[2];
                    break;
                default: break;
            }
        }
        return m;
    }
    // The marks of properties moved into the Data stream, read once per record (many paragraphs may
    // share one).
    TableMarks HugeMarks(uint32_t fc) {
        auto known = hugeMarks_.find(fc);
        if (known != hugeMarks_.end()) return known->second;
        TableMarks m;
        if (data_.Has(fc, 2)) {
            const int16_t cb = static_cast<int16_t>(data_.U16(fc));
            if (cb >= 0 && data_.Has(fc + 2, static_cast<size_t>(cb))) {
                const SprmWalk walk = WalkSprms(data_.At(fc + 2), static_cast<size_t>(cb));
                if (walk.error.empty()) m = MarksOf(data_.At(fc + 2), walk);
            }
        }
        hugeMarks_.emplace(fc, m);
        return m;
    }

    // The file offset of a CP, or -1 when no piece holds it.
    int64_t FcAt(uint32_t cp) const {
        for (const Piece& p : pieces_)
            if (cp >= p.cpStart && cp < p.cpEnd)
                return static_cast<int64_t>(p.fc + (p.compressed ? 1 : 2) * uint64_t(cp - p.cpStart));
        return -1;
    }
    const TableMarks* MarksAt(uint32_t cp) const {
        const int64_t fc = FcAt(cp);
        if (fc < 0) return nullptr;
        auto it = std::upper_bound(paragraphMarks_.begin(), paragraphMarks_.end(), uint64_t(fc),
                                   [](uint64_t f, const ParagraphRun& r) { return f < r.fcStart; });
        if (it == paragraphMarks_.begin()) return nullptr;
        --it;
        return uint64_t(fc) < it->fcEnd ? &it->marks : nullptr;
    }

    // Whether the main text's character at cp is the mark that ends a section (the section table's CPs,
    // read as they are; the section rules judge them).
    bool SectionMarkAt(uint32_t cp) const {
        Pair sed;
        if (!Structure(kPlcfSed, sed) || sed.lcb < 4 + 16) return false;
        const uint32_t n = (sed.lcb - 4) / 16;
        for (uint32_t i = 1; i <= n; ++i)
            if (table_.U32(sed.fc + 4 * i) == cp + 1) return true;
        return false;
    }

    // Each story's tables: every cell mark 7 in a table paragraph; every row end with a table definition
    // of as many cells as its row ended; every row of a table ended before the text leaves the table.
    void CheckTables() {
        std::sort(paragraphMarks_.begin(), paragraphMarks_.end(),
                  [](const ParagraphRun& a, const ParagraphRun& b) { return a.fcStart < b.fcStart; });
        uint32_t storyStart = 0;
        for (int story = 0; story < 8; ++story) {
            const uint32_t end = storyStart + ccp_[story];
            CheckStoryTables(storyStart, end);
            storyStart = end;
        }
    }

    struct OpenLevel {
        int cells = 0;          // cells ended since the row began
        bool atRowEnd = false;  // the level's last paragraph ended its row
    };

    void CloseLevels(std::vector<OpenLevel>& levels, size_t depth, uint32_t cp) {
        while (levels.size() > depth) {
            const OpenLevel& l = levels.back();
            if (!l.atRowEnd)
                Report("table.row-unended", "the table of depth " + std::to_string(levels.size()) + " ends at CP " +
                                                std::to_string(cp) + " inside a row (" + std::to_string(l.cells) +
                                                " cells)");
            levels.pop_back();
        }
    }

    void CheckStoryTables(uint32_t start, uint32_t end) {
        static const TableMarks kNone;
        std::vector<OpenLevel> levels;
        for (uint32_t cp = start; cp < end; ++cp) {
            const int ch = CharAt(cp);
            if (ch != 0x0D && ch != 0x07 && ch != 0x0C) continue;
            const TableMarks* found = MarksAt(cp);
            const TableMarks& m = found != nullptr ? *found : kNone;
            // A depth beyond any real nesting is taken as it comes; only the structure is judged.
            const size_t depth = std::min<uint32_t>(m.depth(), 64);
            const std::string at = "CP " + std::to_string(cp);
            if (ch == 0x07 && depth == 0) {
                Report("table.cell-mark-outside", at + ": a cell mark in a paragraph outside any table");
                continue;
            }
            CloseLevels(levels, depth, cp);
            if (depth == 0) continue;
            while (levels.size() < depth) {
                if (!levels.empty()) levels.back().atRowEnd = false;
                levels.push_back({});
            }
            OpenLevel& l = levels.back();
            // A nested cell or row ends at its paragraph's mark, or at the section mark that took the
            // mark's place; a page break inside the paragraph has its properties but ends neither.
            const bool nestedEnd = depth > 1 && (ch == 0x0D || (ch == 0x0C && start == 0 && SectionMarkAt(cp)));
            const bool rowEnd = depth == 1 ? ch == 0x07 && m.ttp : nestedEnd && m.innerTtp;
            const bool cellEnd = !rowEnd && (depth == 1 ? ch == 0x07 : nestedEnd && m.innerCell);
            if (rowEnd) {
                if (m.cells < 0)
                    Report("table.row-definition", at + ": a row end without a table definition");
                else if (m.cells != l.cells)
                    Report("table.row-cells", at + ": the row ends " + std::to_string(l.cells) +
                                                  " cells, its definition has " + std::to_string(m.cells));
                l.cells = 0;
                l.atRowEnd = true;
            } else {
                if (cellEnd) ++l.cells;
                l.atRowEnd = false;
            }
        }
        CloseLevels(levels, 0, end);
    }

    // A paragraph's style index must name a style of the style sheet.
    void CheckParagraphStyle(uint16_t istd, const std::string& rule, const std::string& where) {
        if (!styleSheetRead_) return;
        if (istd >= styles_.size() || !styles_[istd].present)
            Report(rule, where + ": style index " + std::to_string(istd) + " names no style (the sheet has " +
                             std::to_string(styles_.size()) + " slots)");
    }

    // --- Style sheet ---

    void CheckStyleSheet() {
        Pair stsh;
        if (!Structure(kStshf, stsh)) return;
        const View& t = table_;
        const size_t end = static_cast<size_t>(stsh.fc) + stsh.lcb;
        if (stsh.lcb < 2 + 18) return Report("stsh.header", "a style sheet of " + std::to_string(stsh.lcb) + " bytes");
        const uint16_t cbStshi = t.U16(stsh.fc);
        const size_t hdr = stsh.fc + 2;
        if (cbStshi < 18 || hdr + cbStshi > end)
            return Report("stsh.header", "cbStshi " + std::to_string(cbStshi) + " in a style sheet of " +
                                             std::to_string(stsh.lcb) + " bytes");
        const uint16_t cstd = t.U16(hdr), cbBase = t.U16(hdr + 2);
        if (cstd < 0x0F || cstd >= 0x0FFE) Report("stsh.cstd", "cstd " + std::to_string(cstd) + " is outside 15-4093");
        if (cbBase != 10 && cbBase != 18) return Report("stsh.cbstdbase", "cbSTDBaseInFile " + std::to_string(cbBase));
        for (int f = 0; f < 3 && fontsRead_; ++f) {
            const uint16_t ftc = t.U16(hdr + 12 + 2 * f);
            if (ftc >= fontCount_)
                Report("stsh.default-font", "default font " + std::to_string(f) + " is " + std::to_string(ftc) +
                                                " of " + std::to_string(fontCount_) + " fonts");
        }

        struct Std {
            size_t at = 0, cb = 0;
        };
        std::vector<Std> stds(cstd);
        styles_.assign(cstd, StyleSlot{});
        size_t at = hdr + cbStshi;
        for (uint16_t i = 0; i < cstd; ++i) {
            if (at + 2 > end)
                return Report("stsh.past-table", "style " + std::to_string(i) + " of " + std::to_string(cstd) +
                                                     " starts past the style sheet");
            const size_t cb = t.U16(at);
            if (at + 2 + cb > end)
                return Report("stsh.past-table", "style " + std::to_string(i) + " of " + std::to_string(cb) +
                                                     " bytes runs past the style sheet");
            stds[i] = Std{at + 2, cb};
            if (cb != 0) {
                styles_[i].present = true;
                if (cb >= 4) {
                    styles_[i].stk = t.U16(at + 4) & 0x0F;
                    styles_[i].istdBase = t.U16(at + 4) >> 4;
                }
            }
            at += 2 + cb;
        }
        if (at != end) {
            // The records' sizes do not add up to the sheet: what lies inside them cannot be trusted.
            return Report("stsh.length", "the styles end at " + std::to_string(at - stsh.fc) + " of a " +
                                             std::to_string(stsh.lcb) + "-byte style sheet");
        }
        styleSheetRead_ = true;

        std::map<std::u16string, uint16_t> names;
        for (uint16_t i = 0; i < cstd; ++i)
            if (styles_[i].present) CheckStd(i, stds[i].at, stds[i].cb, cbBase, names);
        for (uint16_t i = 0; i < cstd; ++i) {
            // A chain of base styles must end.
            uint16_t istd = i;
            for (size_t steps = 0; styles_[i].present && istd < cstd && styles_[istd].present; ++steps) {
                istd = styles_[istd].istdBase;
                if (istd == kIstdNil) break;
                if (steps > cstd) {
                    Report("stsh.base-cycle", "the base styles of style " + std::to_string(i) + " form a cycle");
                    break;
                }
            }
        }
    }

    void CheckStd(uint16_t istd, size_t at, size_t cb, uint16_t cbBase, std::map<std::u16string, uint16_t>& names) {
        const View& t = table_;
        const std::string where = "style " + std::to_string(istd);
        const size_t end = at + cb;
        if (cb < cbBase)
            return Report("stsh.std-short", where + ": " + std::to_string(cb) + " bytes cannot hold its Stdf");
        const uint16_t w2 = t.U16(at + 2), w4 = t.U16(at + 4);
        const int stk = w2 & 0x0F;
        const uint16_t istdBase = w2 >> 4, istdNext = w4 >> 4;
        const int cupx = w4 & 0x0F;
        const uint16_t cstd = static_cast<uint16_t>(styles_.size());
        auto exists = [&](uint16_t s) { return s < cstd && styles_[s].present; };
        if (stk < 1 || stk > 4) Report("stsh.style-type", where + ": stk " + std::to_string(stk) + " is no style type");
        if (istdBase != kIstdNil && !exists(istdBase))
            Report("stsh.base-style",
                   where + ": based on index " + std::to_string(istdBase) + ", which names no style");
        if (!exists(istdNext))
            Report("stsh.next-style", where + ": next style " + std::to_string(istdNext) + " names no style");
        static const int kCupx[5] = {0, 2, 1, 3, 1};
        if (stk >= 1 && stk <= 4 && cupx != kCupx[stk])
            Report("stsh.cupx", where + ": cupx " + std::to_string(cupx) + " for style type " + std::to_string(stk));
        if (t.U16(at + 6) != cb)
            Report("stsh.bchupe",
                   where + ": bchUpe " + std::to_string(t.U16(at + 6)) + " differs from cbStd " + std::to_string(cb));
        if (cbBase == 18) {
            const uint16_t istdLink = t.U16(at + 10) & 0x0FFF;
            if (!exists(istdLink))
                Report("stsh.link-style",
                       where + ": linked to index " + std::to_string(istdLink) + ", which names no style");
        }

        // The name: a counted string and a 0 unit inside the record.
        size_t p = at + cbBase;
        if (p + 2 > end) return Report("stsh.name-past-record", where + ": the name's count lies past the record");
        const size_t cch = t.U16(p);
        if (p + 2 + 2 * cch + 2 > end)
            return Report("stsh.name-past-record", where + ": a name of " + std::to_string(cch) +
                                                       " units runs past the " + std::to_string(cb) + "-byte record");
        std::u16string name;
        for (size_t k = 0; k < cch; ++k) name.push_back(static_cast<char16_t>(t.U16(p + 2 + 2 * k)));
        if (t.U16(p + 2 + 2 * cch) != 0)
            Report("stsh.name-unterminated", where + ": the name is not followed by a 0 unit");
        const std::u16string primary = name.substr(0, name.find(u','));
        if (primary.empty()) {
            Report("stsh.name-empty", where + ": the style has no name");
        } else if (!names.emplace(primary, istd).second) {
            Report("stsh.name-duplicate", where + ": the name of style " + std::to_string(names[primary]) + " again");
        }
        p += 2 + 2 * cch + 2;

        // The property lists, each a counted block padded to an even length.
        for (int u = 0; u < cupx; ++u) {
            if (p + 2 > end)
                return Report("stsh.upx-past-record",
                              where + ": list " + std::to_string(u) + " starts past the record");
            const size_t cbUpx = t.U16(p);
            if (p + 2 + cbUpx > end)
                return Report("stsh.upx-past-record", where + ": list " + std::to_string(u) + " of " +
                                                          std::to_string(cbUpx) + " bytes runs past the record");
            const uint8_t* bytes = t.At(p + 2);
            const std::string list = where + " list " + std::to_string(u);
            // Which list this is, by style type: paragraph (istd and sprms), character or table sprms.
            enum { kPapx, kChpx, kTapx, kNone } what = kNone;
            if (stk == 1) what = u == 0 ? kPapx : kChpx;
            if (stk == 2) what = kChpx;
            if (stk == 3) what = u == 0 ? kTapx : u == 1 ? kPapx : kChpx;
            if (stk == 4) what = kPapx;
            if (what == kPapx) {
                // The style index is optional (an empty list), but when present it is the style's own.
                if (cbUpx == 1) {
                    Report("stsh.papx-istd", list + ": a paragraph list of 1 byte cannot hold its style index");
                } else if (cbUpx >= 2) {
                    if (t.U16(p + 2) != istd)
                        Report("stsh.papx-istd",
                               list + ": the paragraph list carries style index " + std::to_string(t.U16(p + 2)));
                    CheckGrpprl(bytes + 2, cbUpx - 2, (1u << 1) | (1u << 5), "stsh.upx-grpprl", list);
                }
            } else if (what == kChpx) {
                CheckGrpprl(bytes, cbUpx, 1u << 2, "stsh.upx-grpprl", list);
            } else if (what == kTapx) {
                CheckGrpprl(bytes, cbUpx, 1u << 5, "stsh.upx-grpprl", list);
            }
            p += 2 + cbUpx + (cbUpx & 1);
            if (p > end)
                return Report("stsh.upx-past-record",
                              where + ": the padding of list " + std::to_string(u) + " runs past the record");
        }
    }

    // --- Font table ---

    void CheckFontTable() {
        Pair ffn;
        if (!Structure(kSttbfFfn, ffn)) return;
        const View& t = table_;
        const size_t end = static_cast<size_t>(ffn.fc) + ffn.lcb;
        if (ffn.lcb < 4) return Report("ffn.header", "a font table of " + std::to_string(ffn.lcb) + " bytes");
        const uint16_t cData = t.U16(ffn.fc), cbExtra = t.U16(ffn.fc + 2);
        if (cData > 0x7FF0) Report("ffn.count", "cData " + std::to_string(cData) + " is above 0x7FF0");
        if (cbExtra != 0) Report("ffn.cbextra", "cbExtra " + std::to_string(cbExtra));
        size_t at = ffn.fc + 4;
        for (uint16_t i = 0; i < cData; ++i) {
            const std::string where = "font " + std::to_string(i);
            if (at >= end) return Report("ffn.past-table", where + " starts past the font table");
            const size_t size = t.U8(at) + 1u;
            if (at + size > end)
                return Report("ffn.past-table",
                              where + " of " + std::to_string(size) + " bytes runs past the font table");
            if (size < 42) {
                Report("ffn.short", where + ": " + std::to_string(size) + " bytes cannot hold a name");
            } else {
                const uint16_t weight = t.U16(at + 2);
                if (weight > 1000) Report("ffn.weight", where + ": wWeight " + std::to_string(weight));
                const size_t units = (size - 40) / 2;
                auto terminatedFrom = [&](size_t first) {
                    for (size_t k = first; k < units; ++k)
                        if (t.U16(at + 40 + 2 * k) == 0) return static_cast<long>(k);
                    return -1L;
                };
                const long nameEnd = terminatedFrom(0);
                if (nameEnd < 0) {
                    Report("ffn.name-unterminated", where + ": the name has no 0 unit inside the record");
                } else {
                    const size_t alt = t.U8(at + 5);
                    if (alt != 0 && (alt <= static_cast<size_t>(nameEnd) || terminatedFrom(alt) < 0))
                        Report("ffn.alt-name", where + ": the alternate name at unit " + std::to_string(alt) +
                                                   " is not a terminated name after the main one");
                }
            }
            at += size;
        }
        if (at != end)
            Report("ffn.length", "the fonts end at " + std::to_string(at - ffn.fc) + " of a " +
                                     std::to_string(ffn.lcb) + "-byte table");
        fontCount_ = cData;
        fontsRead_ = true;
    }

    // --- Lists ---

    // One LVL at `at`: its fixed part, its two property lists and its number text; returns its end or 0.
    size_t CheckLvl(size_t at, const std::string& where) {
        const View& t = table_;
        if (!t.Has(at, 28)) {
            Report("lvl.past-table", where + ": the level starts past the table stream");
            return 0;
        }
        const uint8_t follow = t.U8(at + 15);
        if (follow > 2)
            Report("lvl.follow", where + ": ixchFollow " + std::to_string(follow) + " is none of tab, space, nothing");
        const size_t cbChpx = t.U8(at + 24), cbPapx = t.U8(at + 25);
        size_t p = at + 28;
        if (!t.Has(p, cbPapx + cbChpx + 2)) {
            Report("lvl.past-table", where + ": the level's lists run past the table stream");
            return 0;
        }
        CheckGrpprl(t.At(p), cbPapx, 1u << 1, "lvl.papx-grpprl", where);
        p += cbPapx;
        CheckGrpprl(t.At(p), cbChpx, 1u << 2, "lvl.chpx-grpprl", where);
        p += cbChpx;
        const size_t cch = t.U16(p);
        if (!t.Has(p + 2, 2 * cch)) {
            Report("lvl.past-table",
                   where + ": a number text of " + std::to_string(cch) + " units runs past the table stream");
            return 0;
        }
        for (int k = 0; k < 9; ++k) {
            const uint8_t pos = t.U8(at + 6 + k);
            if (pos == 0) break;
            if (pos > cch) {
                Report("lvl.placeholder-position", where + ": placeholder " + std::to_string(k) + " at " +
                                                       std::to_string(pos) + " is past the " + std::to_string(cch) +
                                                       "-unit number text");
                break;
            }
        }
        return p + 2 + 2 * cch;
    }

    void CheckLists() {
        Pair lst;
        std::set<int32_t> lsids;
        int16_t cLst = 0;
        if (Structure(kPlfLst, lst)) {
            const View& t = table_;
            cLst = static_cast<int16_t>(t.U16(lst.fc));
            if (cLst < 0 || lst.lcb != 2u + 28u * static_cast<uint32_t>(cLst)) {
                Report("lst.length",
                       "a PlfLst of " + std::to_string(lst.lcb) + " bytes for " + std::to_string(cLst) + " lists");
                if (cLst < 0 || 2u + 28u * static_cast<uint32_t>(cLst) > lst.lcb) return;
            }
            std::vector<bool> simple(static_cast<size_t>(cLst));
            for (int16_t i = 0; i < cLst; ++i) {
                const size_t l = lst.fc + 2 + 28 * static_cast<size_t>(i);
                const std::string where = "list " + std::to_string(i);
                const int32_t lsid = static_cast<int32_t>(t.U32(l));
                if (lsid == -1) Report("lst.lsid", where + ": lsid 0xFFFFFFFF");
                if (!lsids.insert(lsid).second) Report("lst.lsid", where + ": lsid " + std::to_string(lsid) + " again");
                for (int k = 0; k < 9 && styleSheetRead_; ++k) {
                    const uint16_t istd = t.U16(l + 8 + 2 * k);
                    if (istd != kIstdNil && (istd >= styles_.size() || !styles_[istd].present))
                        Report("lst.linked-style", where + " level " + std::to_string(k) + ": linked to index " +
                                                       std::to_string(istd) + ", which names no style");
                }
                simple[static_cast<size_t>(i)] = (t.U8(l + 26) & 1) != 0;
            }
            // The levels follow the PlfLst: one for a simple list, nine for the others.
            const size_t first = static_cast<size_t>(lst.fc) + lst.lcb;
            size_t at = first;
            for (int16_t i = 0; i < cLst && at != 0; ++i)
                for (int k = 0; k < (simple[static_cast<size_t>(i)] ? 1 : 9) && at != 0; ++k)
                    at = CheckLvl(at, "list " + std::to_string(i) + " level " + std::to_string(k));
            // The levels are a structure of their own: no other structure of the FIB lies inside them.
            for (size_t i = 0; at != 0 && i < pairs_.size(); ++i) {
                const Pair& p = pairs_[i];
                if (p.lcb == 0 || static_cast<int>(i) == kPlfLst) continue;
                if (p.fc<at&& static_cast<uint64_t>(p.fc) + p.lcb> first)
                    Report("lvl.overlap", "the levels " + std::to_string(first) + "-" + std::to_string(at) +
                                              " run into pair " + std::to_string(i) + " at " + std::to_string(p.fc));
            }
        }

        Pair lfo;
        if (Structure(kPlfLfo, lfo)) {
            const View& t = table_;
            const size_t end = static_cast<size_t>(lfo.fc) + lfo.lcb;
            if (lfo.lcb < 4) return Report("lfo.length", "a PlfLfo of " + std::to_string(lfo.lcb) + " bytes");
            const uint32_t lfoMac = t.U32(lfo.fc);
            if (static_cast<uint64_t>(lfoMac) * 16 + 4 > lfo.lcb)
                return Report("lfo.length", "a PlfLfo of " + std::to_string(lfo.lcb) + " bytes for " +
                                                std::to_string(lfoMac) + " overrides");
            std::vector<uint8_t> levels(lfoMac);
            for (uint32_t i = 0; i < lfoMac; ++i) {
                const size_t o = lfo.fc + 4 + 16 * static_cast<size_t>(i);
                const int32_t lsid = static_cast<int32_t>(t.U32(o));
                if (lsids.count(lsid) == 0)
                    Report("lfo.lsid",
                           "override " + std::to_string(i + 1) + ": lsid " + std::to_string(lsid) + " names no list");
                levels[i] = t.U8(o + 12);
                if (levels[i] > 9)
                    Report("lfo.levels",
                           "override " + std::to_string(i + 1) + ": clfolvl " + std::to_string(levels[i]));
            }
            size_t at = lfo.fc + 4 + 16 * static_cast<size_t>(lfoMac);
            for (uint32_t i = 0; i < lfoMac; ++i) {
                const std::string where = "override " + std::to_string(i + 1);
                if (at + 4 > end) return Report("lfo.length", where + ": its data runs past the PlfLfo");
                at += 4;  // cp
                for (unsigned k = 0; k < levels[i]; ++k) {
                    if (at + 8 > end) return Report("lfo.length", where + ": its levels run past the PlfLfo");
                    const uint32_t flags = t.U32(at + 4);
                    if ((flags & 0x0F) > 8)
                        Report("lfo.level", where + ": level index " + std::to_string(flags & 0x0F));
                    at += 8;
                    if (flags & 0x20) {
                        const size_t next = CheckLvl(at, where + " level " + std::to_string(k));
                        if (next == 0) return;
                        at = next;
                    }
                }
            }
            if (at != end)
                Report("lfo.length", "the overrides end at " + std::to_string(at - lfo.fc) + " of a " +
                                         std::to_string(lfo.lcb) + "-byte PlfLfo");
        }

        Pair names;
        if (Structure(kSttbListNames, names)) {
            const size_t count = CheckExtendedSttb(names, "lst.names");
            if (count != SIZE_MAX && count != static_cast<size_t>(cLst))
                Report("lst.names-count",
                       "SttbListNames has " + std::to_string(count) + " names for " + std::to_string(cLst) + " lists");
        }
    }

    // An extended string table (0xFFFF, count, cbExtra 0, counted UTF-16 strings); the number of strings,
    // or SIZE_MAX when it is broken.
    size_t CheckExtendedSttb(const Pair& p, const std::string& rule) {
        const View& t = table_;
        const size_t end = static_cast<size_t>(p.fc) + p.lcb;
        if (p.lcb < 6 || t.U16(p.fc) != 0xFFFF) {
            Report(rule, "a table of " + std::to_string(p.lcb) + " bytes without the extended mark");
            return SIZE_MAX;
        }
        const uint16_t cData = t.U16(p.fc + 2), cbExtra = t.U16(p.fc + 4);
        size_t at = p.fc + 6;
        for (uint16_t i = 0; i < cData; ++i) {
            if (at + 2 > end || at + 2 + 2u * t.U16(at) + cbExtra > end) {
                Report(rule, "string " + std::to_string(i) + " of " + std::to_string(cData) + " runs past the table");
                return SIZE_MAX;
            }
            at += 2 + 2u * t.U16(at) + cbExtra;
        }
        if (at != end)
            Report(rule, "the strings end at " + std::to_string(at - p.fc) + " of a " + std::to_string(p.lcb) +
                             "-byte table");
        return cData;
    }

    // --- Sections ---

    void CheckSections() {
        Pair sed;
        if (!Structure(kPlcfSed, sed)) return;
        const View& t = table_;
        if (sed.lcb < 4 || (sed.lcb - 4) % 16 != 0)
            return Report("sed.plc", "a PlcfSed of " + std::to_string(sed.lcb) + " bytes is no whole PLC");
        const uint32_t n = (sed.lcb - 4) / 16;
        std::vector<uint32_t> cps(n + 1);
        for (uint32_t i = 0; i <= n; ++i) cps[i] = t.U32(sed.fc + 4 * i);
        for (uint32_t i = 0; i < n; ++i)
            if (cps[i] >= cps[i + 1])
                Report("sed.cp-order", "section CPs " + std::to_string(cps[i]) + " and " + std::to_string(cps[i + 1]) +
                                           " are not ascending");
        if (cps[n] < ccp_[0])
            Report("sed.end", "the last section CP " + std::to_string(cps[n]) +
                                  " is before the end of the main text (" + std::to_string(ccp_[0]) + ")");
        for (uint32_t i = 0; i + 1 < n; ++i) {
            if (cps[i + 1] == 0 || cps[i + 1] <= cps[i]) continue;
            const int c = CharAt(cps[i + 1] - 1);
            if (c >= 0 && c != 0x0C)
                Report("sed.section-mark", "section " + std::to_string(i) + " ends with " +
                                               Hex(static_cast<uint32_t>(c)) + ", not a section mark");
        }
        for (uint32_t i = 0; i < n; ++i) {
            const std::string where = "section " + std::to_string(i);
            const uint32_t fcSepx = t.U32(sed.fc + 4 * (n + 1) + 12 * i + 2);
            if (fcSepx == 0xFFFFFFFF) continue;
            if (!word_.Has(fcSepx, 2)) {
                Report("sepx.outside",
                       where + ": the SEPX at " + std::to_string(fcSepx) + " is past the end of WordDocument");
                continue;
            }
            const int16_t cb = static_cast<int16_t>(word_.U16(fcSepx));
            if (cb < 0 || !word_.Has(fcSepx + 2, static_cast<size_t>(cb))) {
                Report("sepx.outside",
                       where + ": a SEPX of " + std::to_string(cb) + " bytes runs past the end of WordDocument");
                continue;
            }
            CheckGrpprl(word_.At(fcSepx + 2), static_cast<size_t>(cb), 1u << 4, "sepx.grpprl", where);
        }
    }

    // --- Plexes of the stories: headers, notes, comments, fields, bookmarks ---

    // The CPs of a plex of cbData-byte records, or false (reported) when its length is no whole plex or its
    // CPs descend.
    bool ReadPlex(int index, uint32_t cbData, const std::string& name, std::vector<uint32_t>& cps) {
        Pair p;
        if (!Structure(index, p)) return false;
        if (p.lcb < 4 || (p.lcb - 4) % (4 + cbData) != 0) {
            Report(name + ".plc", "a plex of " + std::to_string(p.lcb) + " bytes is no whole plex of " +
                                      std::to_string(cbData) + "-byte records");
            return false;
        }
        const uint32_t n = (p.lcb - 4) / (4 + cbData);
        cps.resize(n + 1);
        for (uint32_t i = 0; i <= n; ++i) cps[i] = table_.U32(p.fc + 4 * i);
        for (uint32_t i = 0; i < n; ++i)
            if (cps[i] > cps[i + 1]) {
                Report(name + ".cp-order",
                       "CPs " + std::to_string(cps[i]) + " and " + std::to_string(cps[i + 1]) + " descend");
                return false;
            }
        return true;
    }

    // Every CP but the closing one lies within [0, limit].
    void CheckWithin(const std::vector<uint32_t>& cps, uint32_t limit, const std::string& name) {
        for (size_t i = 0; i + 1 < cps.size(); ++i)
            if (cps[i] > limit) {
                Report(name + ".outside",
                       "CP " + std::to_string(cps[i]) + " is past the end of its text (" + std::to_string(limit) + ")");
                return;
            }
    }

    uint32_t StoryStart(uint32_t story) const {
        uint32_t at = 0;
        for (uint32_t i = 0; i < story; ++i) at += ccp_[i];
        return at;
    }

    void CheckStoryPlexes() {
        std::vector<uint32_t> cps;
        struct Plex {
            int index;
            uint32_t cbData;
            uint32_t story;  // the story whose CPs it holds
            const char* name;
        };
        const Plex plexes[] = {
            {kPlcfHdd, 0, 2, "hdd"},        {kPlcffndRef, 2, 0, "fnd-ref"}, {kPlcffndTxt, 0, 1, "fnd-txt"},
            {kPlcfendRef, 2, 0, "end-ref"}, {kPlcfendTxt, 0, 5, "end-txt"}, {kPlcfandRef, 30, 0, "and-ref"},
            {kPlcfandTxt, 0, 4, "and-txt"}, {kPlcfAtnBkf, 4, 0, "atn-bkf"}, {kPlcfAtnBkl, 0, 0, "atn-bkl"},
        };
        for (const Plex& x : plexes)
            if (ReadPlex(x.index, x.cbData, x.name, cps) && x.cbData != 0) CheckWithin(cps, ccp_[x.story], x.name);

        // Fields: marks within their story, on the field characters, properly nested.
        const Plex fields[] = {
            {kPlcfFldMom, 2, 0, "fld-mom"},   {kPlcfFldFtn, 2, 1, "fld-ftn"},         {kPlcfFldHdr, 2, 2, "fld-hdr"},
            {kPlcfFldMcr, 2, 3, "fld-mcr"},   {kPlcfFldAtn, 2, 4, "fld-atn"},         {kPlcfFldEdn, 2, 5, "fld-edn"},
            {kPlcfFldTxbx, 2, 6, "fld-txbx"}, {kPlcffldHdrTxbx, 2, 7, "fld-hdrtxbx"},
        };
        for (const Plex& x : fields) {
            if (!ReadPlex(x.index, x.cbData, x.name, cps)) continue;
            CheckWithin(cps, ccp_[x.story], x.name);
            const Pair p = PairAt(x.index);
            const size_t n = cps.size() - 1;
            int depth = 0;
            for (size_t i = 0; i < n; ++i) {
                const uint8_t kind = table_.U8(p.fc + 4 * (n + 1) + 2 * i) & 0x1F;
                if (kind != 0x13 && kind != 0x14 && kind != 0x15) {
                    Report(std::string(x.name) + ".kind",
                           "field mark " + std::to_string(i) + " is of kind " + Hex(kind));
                    break;
                }
                depth += kind == 0x13 ? 1 : kind == 0x15 ? -1 : 0;
                if (depth < 0 || (kind == 0x14 && depth == 0)) {
                    Report(std::string(x.name) + ".nesting",
                           "field mark " + std::to_string(i) + " closes no open field");
                    break;
                }
                const int c = CharAt(StoryStart(x.story) + cps[i]);
                if (c >= 0 && c != kind) {
                    Report(std::string(x.name) + ".char", "field mark " + std::to_string(i) + " at CP " +
                                                              std::to_string(cps[i]) + " is on " +
                                                              Hex(static_cast<uint32_t>(c)));
                    break;
                }
            }
        }

        // Bookmarks: document CPs, each start's BKF naming an end at or after it.
        std::vector<uint32_t> ends;
        uint32_t total = 0;
        for (uint32_t c : ccp_) total += c;
        if (ReadPlex(kPlcfBkf, 4, "bkf", cps) && ReadPlex(kPlcfBkl, 0, "bkl", ends)) {
            CheckWithin(cps, total, "bkf");
            CheckWithin(ends, total, "bkl");
            const size_t n = cps.size() - 1;
            if (ends.size() != cps.size())
                return Report("bkf.count",
                              std::to_string(n) + " starts and " + std::to_string(ends.size() - 1) + " ends");
            const Pair p = PairAt(kPlcfBkf);
            for (size_t i = 0; i < n; ++i) {
                const uint16_t ibkl = table_.U16(p.fc + 4 * (n + 1) + 4 * i);
                if (ibkl >= n || ends[ibkl] < cps[i]) {
                    Report("bkf.ibkl", "bookmark " + std::to_string(i) + " names end " + std::to_string(ibkl) +
                                           ", not one at or after its start");
                    break;
                }
            }
        }
    }

    // --- Associated strings and document properties ---

    void CheckAssocStrings() {
        Pair assoc;
        if (!Structure(kSttbfAssoc, assoc)) return;
        const size_t count = CheckExtendedSttb(assoc, "assoc.sttb");
        if (count != SIZE_MAX && count != 0x12)
            Report("assoc.count", "SttbfAssoc has " + std::to_string(count) + " strings, not 18");
    }

    void CheckDop() {
        const Pair dop = PairAt(kDop);
        if (dop.lcb == 0) return Report("dop.missing", "the FIB records no document properties");
        // A reader takes the fields of the FIB's version from the record; bytes beyond them are ignored.
        if (cbDop_ != 0 && dop.lcb < cbDop_)
            Report("dop.length", "a Dop of " + std::to_string(dop.lcb) + " bytes for version " + Hex(version_) +
                                     " (at least " + std::to_string(cbDop_) + ")");
        if (cbDop_ == 0 && dop.lcb != 674 && dop.lcb != 690 && dop.lcb != 694)
            Report("dop.length", "a Dop of " + std::to_string(dop.lcb) + " bytes for version " + Hex(version_));
    }

    const DocStreams& s_;
    View word_, table_, data_;
    std::vector<Finding> findings_;
    std::vector<Pair> pairs_;
    uint16_t nFib_ = 0, version_ = 0;
    uint32_t cbMac_ = 0, fcMin_ = 0, fcMac_ = 0, cbDop_ = 0;
    uint32_t ccp_[8] = {};
    std::vector<Piece> pieces_;
    std::vector<ParagraphRun> paragraphMarks_;
    std::map<uint32_t, TableMarks> hugeMarks_;
    uint64_t textStart_ = 0, textEnd_ = 0;
    std::vector<StyleSlot> styles_;
    bool styleSheetRead_ = false;
    std::set<uint32_t> hugePapxChecked_;  // the Data offsets of the moved paragraph properties checked
    uint16_t fontCount_ = 0;
    bool fontsRead_ = false;
};

bool ReadStream(IStorage* root, const char16_t* name, std::vector<uint8_t>& out) {
    IStream* stream = nullptr;
    if (FAILED(root->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)) || stream == nullptr)
        return false;
    uint8_t buf[8192];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buf, sizeof(buf), &got)) && got > 0) out.insert(out.end(), buf, buf + got);
    stream->Release();
    return true;
}

}  // namespace

std::vector<Finding> CheckStreams(const DocStreams& streams) { return Checker(streams).Run(); }

DocStreams ReadDocStreams(IStorage* root) {
    DocStreams s;
    s.hasWordDocument = ReadStream(root, u"WordDocument", s.wordDocument);
    s.hasTable0 = ReadStream(root, u"0Table", s.table0);
    s.hasTable1 = ReadStream(root, u"1Table", s.table1);
    s.hasData = ReadStream(root, u"Data", s.data);
    return s;
}

std::vector<Finding> CheckStorage(IStorage* root) { return CheckStreams(ReadDocStreams(root)); }

std::vector<Finding> CheckCompoundFile(const uint8_t* bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (h == nullptr) return {{"cfb.open", "no memory for " + std::to_string(size) + " bytes"}};
    if (size > 0) {
        std::memcpy(GlobalLock(h), bytes, size);
        GlobalUnlock(h);
    }
    ILockBytes* lb = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(h, TRUE, &lb))) {
        GlobalFree(h);
        return {{"cfb.open", "the bytes cannot be wrapped"}};
    }
    IStorage* root = nullptr;
    const HRESULT hr = StgOpenStorageOnILockBytes(lb, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root);
    std::vector<Finding> findings;
    if (FAILED(hr)) {
        findings.push_back({"cfb.open", "the compound file does not open: " + Hex(static_cast<uint32_t>(hr), 8)});
    } else {
        findings = CheckStorage(root);
        root->Release();
    }
    lb->Release();
    return findings;
}

std::string Describe(const std::vector<Finding>& findings) {
    std::string s;
    for (const Finding& f : findings) s += f.rule + ": " + f.detail + "\n";
    return s;
}

}  // namespace txio::doccheck
