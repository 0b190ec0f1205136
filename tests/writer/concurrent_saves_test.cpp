// Documents built and saved on several threads at once, one writer per document: text with formats,
// a table, a floating shape, an inline picture and document properties, saved to files. Every file holds
// what its own thread built. scripts/test.sh also runs this test built with ThreadSanitizer, where a data
// race anywhere on the way (the library, its platform layer, the staging files) fails it.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/crypt/fixed_password_source.h"
#include "tests/doc_reader/doc_reader.h"
#include "tests/platform/storage/storage_test_util.h"
#include "txioapi/txioapi.h"

namespace txio {
namespace {

using storage_test::Ref;
using storage_test::ScratchDir;

// The short kinds save 4 x 3 = 12 files, the long ones 4, one for each thread.
constexpr int kThreads = 4;
constexpr int kDocumentsPerThread = 3;
const OLECHAR kPassword[] = u"thread secret";

// A 2 x 2 pixel PNG.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                              0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD,
                              0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
                              0xCF, 0x00, 0x04, 0x20, 0xE2, 0x3F, 0x90, 0x00, 0x00, 0x1B, 0xF2, 0x03, 0xFD, 0x5C, 0x61,
                              0x17, 0x8E, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Widens char by char, which is right only for codes below 128: where char is signed, a higher one
// would be sign-extended.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The paragraph that names the document, which the check finds in its file.
std::u16string Signature(int thread, int document) {
    return Ascii("Thread " + std::to_string(thread) + ", document " + std::to_string(document));
}

// Answers every failure as it comes; the first one is the call's result.
struct Calls {
    HRESULT hr = S_OK;
    // Tells whether every call so far succeeded, not only this one: after a failure, a later S_OK
    // still returns false. The argument is evaluated first, so a call standing alone in ok(...)
    // runs even after a failure; only an && chain or an if holds it back.
    bool operator()(HRESULT result) {
        if (SUCCEEDED(hr) && FAILED(result)) hr = result;
        return SUCCEEDED(hr);
    }
};

HRESULT AddParagraph(TxioDocument* doc, const std::u16string& text) {
    // The carriage return ends the paragraph, and the checks look for it behind the signature and
    // the long text.
    const std::u16string p = text + u'\r';
    return doc->AddText(p.data(), UINT(p.size()));
}

// Writes the same content into every document except for the signature, which is both the title
// and the first paragraph. It returns the first failure; the objects in the two release loops are
// released on success and on failure alike.
HRESULT BuildDocument(TxioDocument* doc, const std::u16string& signature) {
    Calls ok;
    TxioFactory* factory = nullptr;
    TxioMetas* metas = nullptr;
    if (!ok(doc->get_Factory(&factory)) || !ok(doc->get_Metas(&metas)) || !ok(metas->put_Title(signature.c_str())))
        return ok.hr;
    TxioSectionFormat* section = nullptr;
    TxioSpanFormat* bold = nullptr;
    TxioRowFormat* row = nullptr;
    TxioCellFormat* cell = nullptr;
    if (ok(factory->get_SectionFormat(&section)) && ok(factory->get_SpanFormat(&bold)) &&
        ok(factory->get_RowFormat(&row)) && ok(factory->get_CellFormat(&cell))) {
        section->put_PageWidth(11906);
        section->put_PageHeight(16838);
        bold->put_Bold(1);
        cell->put_PreferredWidth(2880);
        // From here to the end of the table each call runs whatever came before it, and ok keeps
        // the first failure for the check behind the release loop.
        ok(doc->NewSection(section));
        ok(AddParagraph(doc, signature));
        // One sentence in three runs, plain, bold and plain. The check searches for "Some bold
        // text." as a whole, so a lost or misplaced run shows.
        ok(doc->AddText(u"Some ", 5));
        ok(doc->NewSpan(bold));
        ok(doc->AddText(u"bold", 4));
        ok(doc->NewNormalSpan());
        ok(AddParagraph(doc, u" text."));
        ok(doc->StartTable(nullptr, 0));
        for (int r = 0; r < 2; ++r) {
            // The same row and cell formats serve all rows and cells. The texts run from "Cell 00"
            // to "Cell 11", and the check looks for the last.
            ok(doc->NewRow(row));
            for (int c = 0; c < 2; ++c) {
                ok(doc->NewCell(cell, nullptr, 0));
                ok(doc->NewNormalParagraph());
                ok(AddParagraph(doc, Ascii("Cell " + std::to_string(r) + std::to_string(c))));
            }
        }
        ok(doc->EndTable());
        ok(doc->NewNormalParagraph());
    }
    // Runs before the failure is returned. A format whose getter failed or was never reached is
    // still null and is skipped. The casts give the braced list a single element type.
    for (IUnknown* p : {static_cast<IUnknown*>(section), static_cast<IUnknown*>(bold), static_cast<IUnknown*>(row),
                        static_cast<IUnknown*>(cell)})
        if (p != nullptr) p->Release();
    if (FAILED(ok.hr)) return ok.hr;

    DgioFactory* drawing = nullptr;
    DgioBlipStore* store = nullptr;
    DgioBlip* blip = nullptr;
    DgioShapeFormat* picture = nullptr;
    DgioShapeFormat* fill = nullptr;
    DgioShape* shape = nullptr;
    // Each step needs the one before it: the store makes the blip, the picture format takes the
    // blip, and the inline shape takes the format. The && chain stops at the first failure, so no
    // null pointer is used.
    if (ok(doc->get_DgioFactory(&drawing)) && ok(doc->get_BlipStore(&store)) &&
        ok(store->NewBlipFromBuffer(&blip, const_cast<unsigned char*>(kPng), sizeof kPng, dgblipPNG)) &&
        ok(drawing->get_ShapeFormat(&picture)) && ok(picture->put_pib(blip)) && ok(doc->AddText(u"A picture: ", 11)) &&
        ok(doc->AddInlinePicture(1440, 1440, &shape)) && ok(shape->put_format(picture))) {
        // The variable is used again for the floating shape. Without the null, the loop at the end
        // would release the inline shape a second time if AddShape failed or was not reached.
        shape->Release();
        shape = nullptr;
        ok(AddParagraph(doc, u"."));
        if (ok(drawing->get_ShapeFormat(&fill)) && ok(fill->put_fillColor(0xF0D8A0)) && ok(doc->AddShape(0, &shape))) {
            shape->put_ShapeType(dgiosptEllipse);
            TxioShapeAnchor anchor{0, 0, 2880, 1440, dgposrelhColumn, dgposrelvParagraph, txioWrapSquare, txioWrapBoth,
                                   0};
            ok(shape->put_TxClientAnchor(&anchor));
            ok(shape->put_format(fill));
            ok(AddParagraph(doc, u"A shape floats beside this paragraph."));
        }
    }
    for (IUnknown* p : {static_cast<IUnknown*>(shape), static_cast<IUnknown*>(fill), static_cast<IUnknown*>(picture),
                        static_cast<IUnknown*>(blip), static_cast<IUnknown*>(store)})
        if (p != nullptr) p->Release();
    return ok.hr;
}

// One way to save: how the writer opens its file, and how the check reaches the clear document in it. A
// long document's text fills the buffer of an encrypted WordDocument many times over, so that every
// thread's cipher and staging file take long runs of writes beside the others (one such document per
// thread).
struct SaveKind {
    // Also the last part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool encrypted;
    // The default lets the short kinds be written with two values.
    bool longText = false;
};

// The long paragraph of a long document: 600 000 units, more than a megabyte of text.
std::u16string LongParagraph(const std::u16string& signature) {
    // Whole phrases are added until the size is reached. "Thread 0, document 0 goes on. " has 30
    // units, so 20000 of them give exactly 600000. The signature in each phrase makes every
    // thread's text different, so text from another thread's document would break the match.
    std::u16string text;
    while (text.size() < 600000) text += signature + u" goes on. ";
    return text;
}

// Every call has its own writer, document and, for an encrypted kind, crypt context, so the
// threads share none of these. After a failure the remaining steps are skipped, but the releases
// at the end still run.
HRESULT SaveDocument(const SaveKind& kind, const std::u16string& path, const std::u16string& signature) {
    TxioFileWriter* writer = nullptr;
    HRESULT hr = _txio_CreateFileWriter(&writer);
    if (FAILED(hr)) return hr;
    const UINT mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    TxioCryptContext* crypt = nullptr;
    if (kind.encrypted) {
        CreateDefaultCryptoApiContext(&crypt);
        SetContextPassword(crypt, kPassword);
        hr = NewWordDocfileEncrypted(writer, path.c_str(), mode, crypt);
    } else {
        hr = writer->NewWordDocfile(path.c_str(), mode);
    }
    TxioDocument* doc = nullptr;
    if (SUCCEEDED(hr)) hr = writer->get_data(&doc);
    if (SUCCEEDED(hr)) hr = BuildDocument(doc, signature);
    // Added last, so the signature stays at the very start of the text, where the check expects
    // it.
    if (SUCCEEDED(hr) && kind.longText) hr = AddParagraph(doc, LongParagraph(signature));
    if (SUCCEEDED(hr)) hr = writer->Save();
    if (doc != nullptr) doc->Release();
    writer->Release();
    // Comes after the release of the writer that was opened with this context. In a clear save
    // crypt is still null here.
    ReleaseCryptContext(crypt);
    return hr;
}

// The main text of the document at path, decrypted first when it is encrypted.
std::u16string MainText(const SaveKind& kind, const std::string& path) {
    Ref<IStorage> file;
    EXPECT_EQ(StgOpenStorage(storage_test::U16(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             file.out()),
              S_OK);
    // The function returns a value, so the fatal ASSERT macros cannot be used in it. The null
    // checks end it instead, and the empty text then fails the caller's searches.
    if (file.get() == nullptr) return {};
    IStorage* document = file.get();
    // Declared outside the if because document points into it until the streams have been read.
    Ref<IStorage> clear;
    if (kind.encrypted) {
        FixedSource source(kPassword);
        int usedCryptoApi = 0;
        EXPECT_EQ(DecryptWordDocument(file.get(), &source, &usedCryptoApi, clear.out()), S_OK);
        EXPECT_EQ(usedCryptoApi, 1);
        document = clear.get();
    }
    if (document == nullptr) return {};
    const std::vector<uint8_t> data = storage_test::ReadStream(document, "Data");
    EXPECT_FALSE(data.empty()) << path;  // the picture
    const testing::ParsedDoc parsed = testing::ParseDoc(
        {storage_test::ReadStream(document, "WordDocument"), storage_test::ReadStream(document, "0Table"), data});
    return parsed.story[0];
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SaveKind. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SaveKind& kind, std::ostream* out) { *out << kind.name; }

class ConcurrentSaves : public ::testing::TestWithParam<SaveKind> {};

TEST_P(ConcurrentSaves, EveryFileHoldsWhatItsThreadBuilt) {
    const SaveKind kind = GetParam();
    ScratchDir dir;
    // The mutex, the condition variable and the flag form a gate that holds the threads until all
    // have been created, so that their saves overlap.
    std::mutex m;
    std::condition_variable go;
    bool started = false;
    const int documents = kind.longText ? 1 : kDocumentsPerThread;
    // Sized before the threads start and never resized. Each thread writes only its own elements,
    // so no lock is needed: with 3 documents, thread 2 puts its document 1 at 2 * 3 + 1 = 7. A
    // slot that was never written stays E_UNEXPECTED and fails the check.
    std::vector<HRESULT> results(size_t(kThreads * documents), E_UNEXPECTED);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and lives until the threads are joined.
        threads.emplace_back([&, t] {
            {
                std::unique_lock<std::mutex> lock(m);
                // The predicate lets a thread that arrives after the start go straight on, and
                // sends one that woke without cause back to waiting.
                go.wait(lock, [&] { return started; });
            }
            for (int d = 0; d < documents; ++d) {
                // Thread and document number are both in the name, so no two saves write to the
                // same path.
                const std::string name = "t" + std::to_string(t) + "d" + std::to_string(d) + ".doc";
                results[size_t(t * documents + d)] = SaveDocument(kind, dir.WPath(name), Signature(t, d));
            }
        });
    }
    {
        // Set under the mutex: otherwise a thread that had just found the flag false, but was not
        // yet waiting, could miss the notification and wait for ever.
        std::lock_guard<std::mutex> lock(m);
        started = true;
    }
    go.notify_all();
    // Once joined, the threads' results can be read without a lock, and the files are read back on
    // this thread alone.
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        for (int d = 0; d < documents; ++d) {
            const std::string path = dir.Path("t" + std::to_string(t) + "d" + std::to_string(d) + ".doc");
            // Fatal, because a save that failed leaves nothing worth reading. It ends the test at
            // the first such file.
            ASSERT_EQ(results[size_t(t * documents + d)], S_OK) << path;
            const std::u16string text = MainText(kind, path);
            // Position 0 means that the main text starts with the signature of the thread and
            // document in the file's name.
            EXPECT_EQ(text.find(Signature(t, d) + u'\r'), 0u) << path;
            EXPECT_NE(text.find(u"Some bold text."), std::u16string::npos) << path;
            EXPECT_NE(text.find(u"Cell 11"), std::u16string::npos) << path;
            EXPECT_NE(text.find(u"A shape floats"), std::u16string::npos) << path;
            if (kind.longText) {
                // The text is built again from the signature and must be found in one unbroken
                // piece, down to its paragraph mark.
                EXPECT_NE(text.find(LongParagraph(Signature(t, d)) + u'\r'), std::u16string::npos) << path;
            }
        }
    }
}

const SaveKind kSaveKinds[] = {
    {"Clear", false},
    {"Encrypted", true},
    {"ClearLong", false, true},
    {"EncryptedLong", true, true},
};

// The generator turns the kind's name into the test's suffix, as in
// Kinds/ConcurrentSaves.EveryFileHoldsWhatItsThreadBuilt/EncryptedLong.
INSTANTIATE_TEST_SUITE_P(Kinds, ConcurrentSaves, ::testing::ValuesIn(kSaveKinds),
                         [](const ::testing::TestParamInfo<SaveKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace txio
