#include "writer/file_writer.h"

#include <new>
#include <string>
#include <vector>

#include "crypt/save_encryption.h"
#include "drawing/dgio_factory.h"
#include "txioapi/txio_crypt.h"

namespace txio {

namespace {
constexpr DWORD kInMemoryMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;  // 0x1012

const StorageFunctions* g_storage = nullptr;

const StorageFunctions& Storage() { return g_storage != nullptr ? *g_storage : PlatformStorageFunctions(); }
}  // namespace

const StorageFunctions& PlatformStorageFunctions() {
    static const StorageFunctions functions = {
        &CreateILockBytesOnHGlobal,
        &StgCreateDocfileOnILockBytes,
        &StgOpenStorage,
        &StgCreateDocfile,
    };
    return functions;
}

void SetStorageFunctions(const StorageFunctions* functions) { g_storage = functions; }

CTxioFileWriter::CTxioFileWriter() : facade_(&model_, this) { RegisterDrawingFactory(); }

ULONG STDMETHODCALLTYPE CTxioFileWriter::Release() {
    if (count_ == 0 || count_ == kCountInDestruction) return 0;
    const ULONG left = --count_;
    if (left == 0 && !facade_.Held()) Destroy();
    return left;
}

void CTxioFileWriter::FacadeUnheld() {
    if (count_ == 0) Destroy();
}

void CTxioFileWriter::Destroy() {
    count_ = kCountInDestruction;
    delete this;
}

CTxioFileWriter::~CTxioFileWriter() {
    // A target that was opened and not saved receives the untouched storage; the document is freed in
    // every case, with or without a target.
    CloseTarget(S_OK, nullptr);
}

HRESULT CTxioFileWriter::AttachTarget(IStorage* storage) {
    started_ = true;
    return model_.StartDocument(storage);
}

HRESULT CTxioFileWriter::CloseTarget(HRESULT hr, SaveContext* save) {
    // Property sets held open would keep their streams from moving into the encrypted summary and
    // the target from being released.
    facade_.DetachMetas();
    model_.CloseDocument();
    if (save != nullptr) {
        try {
            HRESULT closed = save->CloseStreams();
            if (SUCCEEDED(hr) && FAILED(closed)) hr = closed;
        } catch (...) {
            if (SUCCEEDED(hr)) hr = E_UNEXPECTED;
        }
    }
    if (IStorage* storage = model_.target.get()) {
        // An unfinished document is not committed into the target. A commit that fails did not put the
        // document where the host asked: its failure is the save's result.
        if (SUCCEEDED(hr)) {
            HRESULT committed = storage->Commit(STGC_DEFAULT);
            if (FAILED(committed)) hr = committed;
        }
        model_.target.attach(nullptr);
    }
    ReleaseEncryption();
    return hr;
}

HRESULT CTxioFileWriter::UseEncryption(CryptContext* crypt) {
    if (crypt == nullptr) return S_OK;
    CryptContext* held = nullptr;
    IStorage* sets = nullptr;
    HRESULT hr = RetainCryptContext(crypt, &held) ? crypt::NewPropertySetStorage(model_.target.get(), &sets)
                                                  : E_INVALIDARG;
    if (FAILED(hr)) {
        if (held != nullptr) ReleaseCryptContext(held);
        // A document that was to be encrypted is never saved clear: without a target a save is refused.
        model_.target.attach(nullptr);
        return hr;
    }
    model_.propertySets.attach(sets);
    crypt_ = held;
    return S_OK;
}

void CTxioFileWriter::ReleaseEncryption() {
    model_.propertySets.attach(nullptr);
    CryptContext* crypt = crypt_;
    crypt_ = nullptr;
    if (crypt != nullptr) ReleaseCryptContext(crypt);
}

HRESULT CTxioFileWriter::NewDocument() {
    if (started_) return E_ACCESSDENIED;
    ILockBytes* bytes = nullptr;
    HRESULT hr = Storage().createLockBytesOnHGlobal(nullptr, TRUE, &bytes);
    if (FAILED(hr)) return hr;
    IStorage* storage = nullptr;
    hr = Storage().createDocfileOnLockBytes(bytes, kInMemoryMode, 0, &storage);
    if (SUCCEEDED(hr)) {
        hr = AttachTarget(storage);
        storage->Release();
    }
    bytes->Release();
    return hr;
}

HRESULT CTxioFileWriter::NewWordDocument(IStorage* storage) {
    if (started_) return E_ACCESSDENIED;
    return AttachTarget(storage);
}

namespace {

// Destroys every element of storage, so that a document written into it keeps nothing of an earlier one.
HRESULT EmptyStorage(IStorage* storage) {
    std::vector<std::basic_string<OLECHAR>> names;
    IEnumSTATSTG* elements = nullptr;
    HRESULT hr = storage->EnumElements(0, nullptr, 0, &elements);
    if (FAILED(hr)) return hr;
    STATSTG st;
    ULONG fetched = 0;
    while (elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        if (st.pwcsName != nullptr) names.emplace_back(st.pwcsName);
        CoTaskMemFree(st.pwcsName);
    }
    elements->Release();
    for (const auto& name : names) {
        hr = storage->DestroyElement(name.c_str());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// The elements of a Word document that a save writes when its document needs them and that nothing else
// holds: the table stream under its other name (a save writes "0Table"), the Data stream, the encryption's
// own stream. An earlier document's copies would otherwise stay beside the new one.
const OLECHAR* const kWordOnlyElements[] = {u"1Table", u"Data", u"encryption"};

// Destroys the elements of kWordOnlyElements that storage holds, before a save writes into it; the
// storage's other elements (the host's property sets, its class data, embedded objects) stay. An element
// that cannot be destroyed fails the save: the earlier document would ship with the new one.
HRESULT RemoveEarlierWordElements(IStorage* storage) {
    for (const OLECHAR* name : kWordOnlyElements) {
        HRESULT hr = storage->DestroyElement(name);
        if (FAILED(hr) && hr != STG_E_FILENOTFOUND) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT CTxioFileWriter::OpenOrCreateDocfile(IStorage** out, const WCHAR* file, UINT grfMode) {
    *out = nullptr;
    // Transacted whatever the host asked: the file keeps what it holds until a commit, so that only a
    // save that succeeded (or the release of an unsaved writer) replaces it, and a file the open made goes
    // again when nothing is committed into it. Nothing else of the storage is seen by the host.
    grfMode |= STGM_TRANSACTED;
    if ((grfMode & STGM_CREATE) == 0) {
        HRESULT hr = Storage().openStorage(file, nullptr, grfMode, nullptr, 0, out);
        if (SUCCEEDED(hr)) {
            // The file is there: the new document replaces the old one, element by element.
            hr = EmptyStorage(*out);
            if (FAILED(hr)) {
                (*out)->Release();
                *out = nullptr;
            }
            return hr;
        }
        *out = nullptr;
        // Only a missing file is created: a file that is there and does not open (not a compound file, a
        // damaged one, one open elsewhere) is never replaced unless the host asks for STGM_CREATE.
        if (hr != STG_E_FILENOTFOUND) return hr;
        grfMode |= STGM_CREATE;
    }
    return Storage().createDocfile(file, grfMode, 0, out);
}

HRESULT CTxioFileWriter::NewWordDocfile(const WCHAR* file, UINT grfMode) {
    if (file == nullptr) return E_INVALIDARG;
    if (started_) return E_ACCESSDENIED;
    IStorage* storage = nullptr;
    HRESULT hr = OpenOrCreateDocfile(&storage, file, grfMode);
    if (FAILED(hr)) return hr;
    hr = AttachTarget(storage);
    storage->Release();
    return hr;
}

HRESULT CTxioFileWriter::NewWordDocfileEncrypted(const WCHAR* file, UINT grfMode, CryptContext* crypt) {
    HRESULT hr = NewWordDocfile(file, grfMode);
    if (SUCCEEDED(hr)) hr = UseEncryption(crypt);
    return hr;
}

HRESULT CTxioFileWriter::AttachStorageEncrypted(IStorage* storage, CryptContext* crypt) {
    if (started_) return E_ACCESSDENIED;
    HRESULT hr = AttachTarget(storage);
    if (SUCCEEDED(hr)) hr = UseEncryption(crypt);
    return hr;
}

HRESULT CTxioFileWriter::get_data(TxioDocument** prop) {
    if (prop == nullptr) return E_INVALIDARG;
    *prop = &facade_;
    facade_.AddRef();
    return S_OK;
}

HRESULT CTxioFileWriter::Save() {
    if (model_.target.get() == nullptr) return E_ACCESSDENIED;
    SaveContext save;
    save.crypt = crypt_;
    save.propertySets = model_.propertySets.get();
    HRESULT hr = RemoveEarlierWordElements(model_.target.get());
    if (SUCCEEDED(hr)) {
        try {
            hr = SaveDocument(model_, save, kNormalDocumentKind);
        } catch (...) {
            hr = E_UNEXPECTED;
        }
    }
    return CloseTarget(hr, &save);
}

// Part of the interface, not of the library's output: succeeds and leaves the stream untouched.
HRESULT CTxioFileWriter::SaveAsRtf(IStream*) { return S_OK; }

}  // namespace txio

TXIO_WINAPI HRESULT STDAPICALLTYPE _txio_CreateFileWriter(TxioFileWriter** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    try {
        *out = new txio::CTxioFileWriter();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT NewWordDocfileEncrypted(TxioFileWriter* writer, const OLECHAR* file, UINT grfMode, TxioCryptContext* context) {
    if (writer == nullptr) return E_INVALIDARG;
    return static_cast<txio::CTxioFileWriter*>(writer)->NewWordDocfileEncrypted(file, grfMode, context);
}
