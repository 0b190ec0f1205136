#include "tests/doc_reader/doc_reader.h"

#include <string>

namespace txio::testing {

namespace {

void Require(bool ok, const std::string& what) {
    if (!ok) throw DocFormatError(what);
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    Require(at + 2 <= b.size(), "read past the end at " + std::to_string(at));
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    Require(at + 4 <= b.size(), "read past the end at " + std::to_string(at));
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A PLC of n + 1 CPs or FCs and n records of size cbData.
struct Plc {
    std::vector<uint32_t> positions;
    std::vector<std::vector<uint8_t>> data;
};

Plc ParsePlc(const std::vector<uint8_t>& table, FibPair pair, uint32_t cbData, const char* name) {
    Require(pair.lcb >= 4 && (pair.lcb - 4) % (4 + cbData) == 0, std::string(name) + ": bad PLC length");
    uint32_t n = (pair.lcb - 4) / (4 + cbData);
    Plc plc;
    for (uint32_t i = 0; i <= n; ++i) plc.positions.push_back(U32(table, pair.fc + 4 * i));
    for (uint32_t i = 0; i < n; ++i) {
        size_t at = pair.fc + 4 * (n + 1) + cbData * i;
        plc.data.emplace_back(table.begin() + at, table.begin() + at + cbData);
    }
    return plc;
}

void ResolveHugePapx(const DocStreams& s, FkpRun& run) {
    if (run.props.size() != 8) return;
    uint16_t sprm = static_cast<uint16_t>(run.props[2] | (run.props[3] << 8));
    if (sprm != 0x6645 && sprm != 0x6646) return;
    uint32_t p = U32(run.props, 4);
    uint16_t n = U16(s.data, p);
    Require(p + 2 + n <= s.data.size(), "huge PAPX beyond Data");
    std::vector<uint8_t> props(run.props.begin(), run.props.begin() + 2);
    props.insert(props.end(), s.data.begin() + p + 2, s.data.begin() + p + 2 + n);
    run.props = props;
    run.hugeInData = true;
}

void ParseFkps(const DocStreams& s, const ParsedFib& fib, int id, bool papx, std::vector<uint32_t>& pages,
               std::vector<FkpRun>& runs) {
    FibPair pair = fib.pairs.at(id);
    if (pair.lcb == 0) return;
    Plc bte = ParsePlc(s.table, pair, 4, papx ? "PlcBtePapx" : "PlcBteChpx");
    const auto& w = s.wordDocument;
    for (size_t i = 0; i < bte.data.size(); ++i) {
        uint32_t pn = U32(bte.data[i], 0);
        pages.push_back(pn);
        size_t base = static_cast<size_t>(pn) * 512;
        Require(base + 512 <= w.size(), "FKP page beyond WordDocument");
        uint8_t crun = w[base + 511];
        Require(crun > 0, "empty FKP page");
        uint32_t first = U32(w, base), last = U32(w, base + 4 * crun);
        Require(first == bte.positions[i], "page start differs from its bin table entry");
        Require(last == bte.positions[i + 1], "page end differs from its bin table entry");
        for (uint32_t r = 0; r < crun; ++r) {
            FkpRun run;
            run.fcStart = U32(w, base + 4 * r);
            run.fcEnd = U32(w, base + 4 * (r + 1));
            Require(run.fcStart < run.fcEnd, "FKP run of no length");
            size_t bxAt = base + 4 * (crun + 1) + r * (papx ? 13 : 1);
            uint32_t off = w[bxAt] * 2u;
            if (papx) {
                for (int k = 1; k < 13; ++k) Require(w[bxAt + k] == 0, "PHE not zero");
                Require(off != 0, "PAPX run without properties");
                size_t at = base + off;
                uint32_t cb = w[at];
                size_t start = at + 1;
                uint32_t len = 2 * cb - 1;
                if (cb == 0) {
                    len = 2u * w[at + 1];
                    start = at + 2;
                }
                Require(start + len <= base + 511, "PAPX beyond its page");
                run.props = std::vector<uint8_t>(w.begin() + start, w.begin() + start + len);
                ResolveHugePapx(s, run);
            } else if (off != 0) {
                size_t at = base + off;
                uint32_t cb = w[at];
                Require(at + 1 + cb <= base + 511, "CHPX beyond its page");
                run.props = std::vector<uint8_t>(w.begin() + at + 1, w.begin() + at + 1 + cb);
            }
            if (!runs.empty()) Require(runs.back().fcEnd == run.fcStart, "FKP runs not contiguous");
            runs.push_back(run);
        }
    }
}

}  // namespace

ParsedFib ParseFib(const std::vector<uint8_t>& w) {
    ParsedFib f;
    f.wIdent = U16(w, 0);
    Require(f.wIdent == 0xA5EC, "not a Word document (wIdent)");
    f.nFib = U16(w, 2);
    f.flags = U16(w, 0x0A);
    f.whichTableStream = (f.flags & 0x0200) != 0;
    f.lKey = U32(w, 0x0E);
    f.byte13 = w.at(0x13);
    f.fcMin = U32(w, 0x18);
    f.fcMac = U32(w, 0x1C);
    f.csw = U16(w, 0x20);
    Require(f.csw == 14, "csw");
    size_t at = 0x22 + 2 * f.csw;
    f.cslw = U16(w, at);
    size_t lw = at + 2;
    f.cbMac = U32(w, lw);
    for (int i = 0; i < 8; ++i) f.ccp[i] = U32(w, lw + 12 + 4 * i);
    at = lw + 4 * f.cslw;
    f.cbRgFcLcb = U16(w, at);
    at += 2;
    for (uint32_t i = 0; i < f.cbRgFcLcb; ++i) f.pairs.push_back(FibPair{U32(w, at + 8 * i), U32(w, at + 8 * i + 4)});
    at += 8u * f.cbRgFcLcb;
    f.cswNew = U16(w, at);
    if (f.cswNew > 0) f.nFibNew = U16(w, at + 2);
    return f;
}

ParsedDoc ParseDoc(const DocStreams& s) {
    ParsedDoc d;
    d.fib = ParseFib(s.wordDocument);
    const ParsedFib& f = d.fib;
    Require(f.cbMac == s.wordDocument.size(), "cbMac is not the length of WordDocument");
    for (size_t i = 0; i < f.pairs.size(); ++i)
        if (f.pairs[i].lcb != 0)
            Require(static_cast<uint64_t>(f.pairs[i].fc) + f.pairs[i].lcb <= s.table.size(),
                    "FIB pair " + std::to_string(i) + " outside the table stream");

    // Piece table.
    FibPair clx = f.pairs.at(33);
    Require(clx.lcb >= 5, "no Clx");
    size_t at = clx.fc;
    while (s.table.at(at) == 1) at += 3 + U16(s.table, at + 1);  // Prc entries
    Require(s.table.at(at) == 2, "Clx without PlcPcd");
    FibPair plcPcd{static_cast<uint32_t>(at + 5), U32(s.table, at + 1)};
    Require(at + 5 + plcPcd.lcb <= clx.fc + clx.lcb, "PlcPcd beyond the Clx");
    Plc pcd = ParsePlc(s.table, plcPcd, 8, "PlcPcd");
    for (size_t i = 0; i < pcd.data.size(); ++i) {
        Piece p;
        p.cpStart = pcd.positions[i];
        p.cpEnd = pcd.positions[i + 1];
        uint32_t fc = U32(pcd.data[i], 2);
        p.compressed = (fc & 0x40000000u) != 0;
        p.fc = p.compressed ? (fc & ~0x40000000u) / 2 : fc;
        Require(p.cpStart < p.cpEnd || (p.cpStart == p.cpEnd && pcd.data.size() == 1), "piece CPs");
        d.pieces.push_back(p);
        for (uint32_t cp = p.cpStart; cp < p.cpEnd; ++cp) {
            if (p.compressed)
                d.text.push_back(s.wordDocument.at(p.fc + (cp - p.cpStart)));
            else
                d.text.push_back(static_cast<char16_t>(U16(s.wordDocument, p.fc + 2 * (cp - p.cpStart))));
        }
    }
    uint32_t total = 0;
    for (int i = 0; i < 8; ++i) total += f.ccp[i];
    bool anySub = total != f.ccp[0];
    Require(d.text.size() == total + (anySub ? 1 : 0), "text length differs from the sum of the ccps");
    uint32_t cp = 0;
    for (int i = 0; i < 8; ++i) {
        d.story[i] = d.text.substr(cp, f.ccp[i]);
        cp += f.ccp[i];
    }

    ParseFkps(s, f, 12, false, d.chpxPages, d.chpx);
    ParseFkps(s, f, 13, true, d.papxPages, d.papx);
    return d;
}

}  // namespace txio::testing
