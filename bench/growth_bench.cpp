// Growth of build and save with each kind of work a document can have more of: character runs, distinct
// character formats, sections, lists, styles, table rows, cells per row, floating shapes, inline pictures,
// footnotes, comments, fields and bookmarks. Each benchmark takes an amount n and builds and saves at n
// and at 10 n in turn within every iteration (the smaller first in every other one), into the library's
// own in-memory compound file, so that ten times the work is held against ten times the time under the
// same load. Counters: ratio (the time at 10 n over the time at n; linear is 10), ms and ms_10n, and
// ns_per_item (at 10 n). The time is that of the 10 n document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <malloc.h>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "txioapi/dgio_interfaces.h"
#include "writer/file_writer.h"

namespace {

using txio::bench::Session;

// The C library gives a large block pages of its own and returns them at its free, and trims the heap's free
// top, unless earlier frees have raised its thresholds: whether a save meets its memory in place or pays for
// fresh pages would depend on which size ran before. Blocks below 32 MiB from the heap, which is never
// trimmed, let both sizes meet their memory in place after the first iteration, whatever ran before.
struct FixedMallocThresholds {
    FixedMallocThresholds() {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    }
} const kFixedMallocThresholds;

const std::u16string kLine = u"A paragraph of some forty characters.\r";

// prefix and i in six digits: names of one length at n and at 10 n, so that the larger document has more
// names and not longer ones (and its names cost the benchmark what they cost at n).
std::u16string Numbered(const char16_t* prefix, int64_t i) {
    std::string digits = std::to_string(i);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    std::u16string name = prefix;
    name.append(digits.begin(), digits.end());
    return name;
}

// Builds, saves and releases fill(session, amount) at n and at 10 n once per iteration, and reports the
// ratio of their times.
template <class Fill>
void Measure(benchmark::State& state, Fill fill) {
    const int64_t n = state.range(0);
    double seconds[2] = {};
    bool smallFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int big = (k == 0) != smallFirst ? 1 : 0;
            const auto start = std::chrono::steady_clock::now();
            bool ok = false;
            {
                Session s;
                ok = fill(s, big ? 10 * n : n) && s.writer->Save() == S_OK;
            }
            const double t = txio::bench::Seconds(start);
            if (!ok) {
                state.SkipWithError("build or save failed");
                return;
            }
            seconds[big] += t;
            if (big) state.SetIterationTime(t);
        }
        smallFirst = !smallFirst;
    }
    const double runs = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.SetItemsProcessed(state.iterations() * 10 * n);
    state.counters["ratio"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
    state.counters["ms"] = seconds[0] / runs * 1e3;
    state.counters["ms_10n"] = seconds[1] / runs * 1e3;
    state.counters["ns_per_item"] = seconds[1] / runs / static_cast<double>(10 * n) * 1e9;
}

// Runs of five characters, bold and plain in turn, ten runs a paragraph.
void BM_GrowRuns(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t runs) {
        TxioSpanFormat* bold = nullptr;
        if (FAILED(s.factory->get_SpanFormat(&bold))) return false;
        bold->put_Bold(1);
        for (int64_t i = 0; i < runs; ++i) {
            if (i % 2) {
                s.doc->NewSpan(bold);
            } else {
                s.doc->NewNormalSpan();
            }
            s.doc->AddText(i % 10 == 9 ? u"word\r" : u"word ", 5);
        }
        bold->Release();
        return true;
    });
}

// Every run in a format of its own (font size and character spacing), ten runs a paragraph.
void BM_GrowDistinctFormats(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t formats) {
        for (int64_t i = 0; i < formats; ++i) {
            TxioSpanFormat* span = nullptr;
            if (FAILED(s.factory->get_SpanFormat(&span))) return false;
            span->put_FontSize(static_cast<LONG>(8 + i % 1000));
            span->put_CharaterSpace(static_cast<LONG>(i / 1000));
            const HRESULT hr = s.doc->NewSpan(span);
            span->Release();
            if (FAILED(hr)) return false;
            s.doc->AddText(i % 10 == 9 ? u"word\r" : u"word ", 5);
        }
        return true;
    });
}

// Sections of one paragraph each, every other one on landscape pages.
void BM_GrowSections(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t sections) {
        TxioSectionFormat *portrait = nullptr, *landscape = nullptr;
        if (FAILED(s.factory->get_SectionFormat(&portrait)) || FAILED(s.factory->get_SectionFormat(&landscape)))
            return false;
        landscape->put_PageWidth(16838);
        landscape->put_PageHeight(11906);
        landscape->put_PageOrientation(txioOrientLandscape);
        bool ok = true;
        for (int64_t i = 0; i < sections && ok; ++i) {
            ok = SUCCEEDED(s.doc->NewSection(i % 2 ? landscape : portrait));
            s.Text(kLine);
        }
        portrait->Release();
        landscape->Release();
        return ok;
    });
}

// Lists of one numbered level, each with its override and one paragraph in it.
void BM_GrowLists(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t count) {
        TxioLists* lists = nullptr;
        if (FAILED(s.doc->get_Lists(&lists))) return false;
        bool ok = true;
        for (int64_t i = 0; i < count && ok; ++i) {
            TxioList* list = nullptr;
            TxioListFormatOverride* override = nullptr;
            TxioParagraphFormat* item = nullptr;
            ok = SUCCEEDED(lists->NewList(&list, 1)) && SUCCEEDED(lists->NewListFormatOverride(list, &override)) &&
                 SUCCEEDED(s.factory->get_ParagraphFormat(&item));
            if (ok) {
                item->put_ListFormatOverride(override);
                item->put_ListLevel(0);
                ok = SUCCEEDED(s.doc->NewParagraph(item));
                s.Text(kLine);
            }
            if (item != nullptr) item->Release();
            if (override != nullptr) override->Release();
            if (list != nullptr) list->Release();
        }
        lists->Release();
        return ok;
    });
}

// User paragraph styles, each based on Normal with an indent of its own and used by one paragraph.
void BM_GrowStyles(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t count) {
        TxioStyleSheet* sheet = nullptr;
        if (FAILED(s.doc->get_StyleSheet(&sheet))) return false;
        bool ok = true;
        for (int64_t i = 0; i < count && ok; ++i) {
            const std::u16string name = Numbered(u"Style ", i);
            TxioStyle* style = nullptr;
            TxioParagraphFormat* own = nullptr;
            LONG istd = 0;
            ok = SUCCEEDED(sheet->Add(&style, name.c_str(), txioParagraphStyle, txioStyleUser)) &&
                 SUCCEEDED(style->get_Index(&istd)) && SUCCEEDED(s.factory->get_ParagraphFormat(&own));
            if (ok) {
                style->put_BaseStyle(0);
                own->put_StyleId(istd);
                own->put_LeftIndent(static_cast<LONG>(i % 1440));
                ok = SUCCEEDED(style->put_format(1, own)) && SUCCEEDED(s.doc->NewParagraph(own));
                s.Text(kLine);
            }
            if (own != nullptr) own->Release();
            if (style != nullptr) style->Release();
        }
        sheet->Release();
        return ok;
    });
}

// Table rows of five cells, each cell one short paragraph.
void BM_GrowRows(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t rows) { return txio::bench::FillTable(s.doc, rows, 5); });
}

// Cells per row: 1 000 rows of the amount of cells (a row holds at most 64).
void BM_GrowCellsPerRow(benchmark::State& state) {
    Measure(state,
            [](Session& s, int64_t cells) { return txio::bench::FillTable(s.doc, 1000, static_cast<int>(cells)); });
}

// Floating rectangles, one anchored in each paragraph.
void BM_GrowShapes(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t shapes) {
        for (int64_t i = 0; i < shapes; ++i) {
            DgioShape* shape = nullptr;
            if (s.doc->AddShape(0, &shape) != S_OK) return false;
            TxioShapeAnchor anchor{0, 0, 1440, 720, DgioPOSRELH(2), DgioPOSRELV(2), TxioWrapMode(3), TxioWrapType(0),
                                   0};
            shape->put_ShapeType(DgioShapeType(1));
            shape->put_TxClientAnchor(&anchor);
            shape->Release();
            s.Text(kLine);
        }
        return true;
    });
}

// Inline pictures of 4 KiB, each of bytes of its own, one in each paragraph.
void BM_GrowPictures(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t pictures) {
        DgioBlipStore* store = nullptr;
        DgioFactory* factory = nullptr;
        if (FAILED(s.doc->get_BlipStore(&store))) return false;
        if (FAILED(s.doc->get_DgioFactory(&factory))) {
            store->Release();
            return false;
        }
        std::vector<uint8_t> bytes(4096);
        uint32_t x = 0x12345678;
        bool ok = true;
        for (int64_t i = 0; i < pictures && ok; ++i) {
            for (uint8_t& b : bytes) {
                x = x * 1664525u + 1013904223u;
                b = static_cast<uint8_t>(x >> 24);
            }
            DgioBlip* blip = nullptr;
            DgioShapeFormat* format = nullptr;
            DgioShape* shape = nullptr;
            ok = store->NewBlipFromBuffer(&blip, bytes.data(), UINT(bytes.size()), dgblipPNG) == S_OK &&
                 factory->get_ShapeFormat(&format) == S_OK && s.doc->AddInlinePicture(1440, 1440, &shape) == S_OK;
            if (ok) {
                format->put_pib(blip);
                shape->put_format(format);
                s.Text(kLine);
            }
            if (shape != nullptr) shape->Release();
            if (format != nullptr) format->Release();
            if (blip != nullptr) blip->Release();
        }
        store->Release();
        factory->Release();
        return ok;
    });
}

// Footnotes, one in each paragraph, each a short paragraph of its own.
void BM_GrowNotes(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t notes) {
        for (int64_t i = 0; i < notes; ++i) {
            s.Text(u"A paragraph with a footnote");
            if (s.doc->EnterFootnote(0) != S_OK || s.doc->AddFndEndMark() != S_OK) return false;
            s.Text(u" The footnote's text.\r");
            if (s.doc->LeaveFootnote() != S_OK) return false;
            s.Text(u".\r");
        }
        return true;
    });
}

// Comments over the last word of each paragraph, by one author.
void BM_GrowComments(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t comments) {
        TxioUsers* users = nullptr;
        LONG author = 0;
        if (FAILED(s.doc->get_CommentUsers(&users)) || FAILED(users->Add(u"Bench Author", u"BA", &author)))
            return false;
        for (int64_t i = 0; i < comments; ++i) {
            s.Text(u"A paragraph with a comment on its last word");
            if (s.doc->EnterAnnotation(author, 44256.5, 4) != S_OK) return false;
            s.Text(u"A remark.\r");
            if (s.doc->LeaveAnnotation() != S_OK) return false;
            s.Text(u".\r");
        }
        return true;
    });
}

// Page-number fields, one in each paragraph.
void BM_GrowFields(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t fields) {
        for (int64_t i = 0; i < fields; ++i) {
            s.Text(u"Page ");
            if (s.doc->MarkFieldBegin(txioFltPages, 0) != S_OK) return false;
            s.Text(u" PAGE ");
            if (s.doc->MarkFieldSeparator() != S_OK) return false;
            s.Text(u"1");
            if (s.doc->MarkFieldEnd() != S_OK) return false;
            s.Text(u" of the document.\r");
        }
        return true;
    });
}

// Bookmarks of names of their own, each over the first word of its paragraph.
void BM_GrowBookmarks(benchmark::State& state) {
    Measure(state, [](Session& s, int64_t bookmarks) {
        for (int64_t i = 0; i < bookmarks; ++i) {
            LONG at = 0;
            if (s.doc->get_CharacterPosition(&at) != S_OK) return false;
            s.Text(kLine);
            if (s.doc->NewBookmark(Numbered(u"Mark", i).c_str(), at, at + 1, nullptr) != S_OK) return false;
        }
        return true;
    });
}

BENCHMARK(BM_GrowRuns)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowDistinctFormats)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowSections)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowLists)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowStyles)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowRows)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowCellsPerRow)->Arg(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowShapes)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowPictures)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowNotes)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowComments)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowFields)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowBookmarks)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
