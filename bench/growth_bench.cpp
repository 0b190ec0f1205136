// Growth of build and save with each kind of work a document can have more of: character runs, distinct
// character formats, sections, lists and styles. Each benchmark takes the amount as its argument, at n
// and 10 n, saved into the library's own in-memory compound file, so that ten times the work can be
// held against ten times the time; ns_per_item is the time over the amount.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "writer/file_writer.h"

namespace {

// A writer with a new in-memory document, its document and its factory; released in reverse.
struct Session {
    txio::CTxioFileWriter* writer = new txio::CTxioFileWriter;
    TxioDocument* doc = nullptr;
    TxioFactory* factory = nullptr;

    Session() {
        writer->NewDocument();
        writer->get_data(&doc);
        doc->get_Factory(&factory);
    }
    ~Session() {
        factory->Release();
        doc->Release();
        writer->Release();
    }
    void Paragraph(const std::u16string& text) { doc->AddText(text.data(), static_cast<UINT>(text.size())); }
};

const std::u16string kLine = u"A paragraph of some forty characters.\r";

// Runs the build and save of fill(session, amount) once per iteration, and reports the time per item.
template <class Fill>
void Measure(benchmark::State& state, Fill fill) {
    const int64_t amount = state.range(0);
    for (auto _ : state) {
        Session s;
        if (!fill(s, amount) || s.writer->Save() != S_OK) {
            state.SkipWithError("build or save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * amount);
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(amount), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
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
            s.Paragraph(kLine);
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
                s.Paragraph(kLine);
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
            const std::string digits = std::to_string(i);
            std::u16string name = u"Style ";
            name.append(digits.begin(), digits.end());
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
                s.Paragraph(kLine);
            }
            if (own != nullptr) own->Release();
            if (style != nullptr) style->Release();
        }
        sheet->Release();
        return ok;
    });
}

BENCHMARK(BM_GrowRuns)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowDistinctFormats)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowSections)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowLists)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowStyles)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
