#include "streams/output_streams.h"

#include <exception>
#include <initializer_list>

namespace txio {

namespace {
constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;  // 0x1012
// The buffer of WordDocument: its text and disk pages reach the stream in calls of this size, whole chunks
// of a compound file's stream that a file's storage puts into its staging file in one write each (the
// system copies fewer, larger pieces); those of an encrypted save pass through the buffer to be enciphered
// first. Only the part a save fills is ever touched.
constexpr uint32_t kWordDocumentBuffer = 1024 * 1024;
}  // namespace

OutputStreams::OutputStreams(FibRgFcLcb* fibTable)
    : wordDocument_(nullptr, kWordDocumentBuffer), table_(fibTable), data_(nullptr, 4096) {}

OutputStreams::~OutputStreams() {
    if (msoDataStore_ != nullptr) msoDataStore_->Release();
    if (storage_ != nullptr) storage_->Release();
    // The writers are destroyed after this body, Data first; each writes out what is still buffered.
}

HRESULT OutputStreams::AttachStorage(IStorage* storage) {
    if (storage == nullptr) return E_INVALIDARG;
    storage->AddRef();
    if (storage_ != nullptr) storage_->Release();
    storage_ = storage;
    return S_OK;
}

HRESULT OutputStreams::Open(std::unique_ptr<StreamEncryption> encryption) {
    if (storage_ == nullptr) return E_ACCESSDENIED;
    IStream* word = nullptr;
    HRESULT hr = storage_->CreateStream(u"WordDocument", kCreateMode, 0, 0, &word);
    if (FAILED(hr)) return hr;
    wordDocument_.Attach(word);

    IStream* table = nullptr;
    hr = storage_->CreateStream(u"0Table", kCreateMode, 0, 0, &table);
    if (FAILED(hr)) {
        wordDocument_.ReleaseStream();
        return hr;
    }
    if (encryption != nullptr) {
        hr = encryption->WriteTableHeader(table, table_.fcAddress());
        if (FAILED(hr)) {
            table->Release();
            wordDocument_.ReleaseStream();
            return hr;
        }
    }
    table_.Attach(table);
    encryption_ = std::move(encryption);
    if (encryption_ != nullptr) {
        wordDocument_.SetCipher(encryption_->Cipher(SavedStream::kWordDocument));
        table_.SetCipher(encryption_->Cipher(SavedStream::kTable));
    }
    return S_OK;
}

BufferedStreamWriter& OutputStreams::GetDataStream() {
    if (!dataCreated_ && storage_ != nullptr) {
        dataCreated_ = true;
        IStream* stream = nullptr;
        if (FAILED(storage_->CreateStream(u"Data", kCreateMode, 0, 0, &stream))) stream = nullptr;
        data_.Attach(stream);
        if (stream != nullptr && encryption_ != nullptr) data_.SetCipher(encryption_->Cipher(SavedStream::kData));
    }
    return data_;
}

IStorage* OutputStreams::OpenMsoDataStore() {
    if (msoDataStore_ == nullptr && storage_ != nullptr) {
        IStorage* sub = nullptr;
        if (FAILED(storage_->CreateStorage(u"MsoDataStore", kCreateMode, 0, 0, &sub))) sub = nullptr;
        msoDataStore_ = sub;
    }
    return msoDataStore_;
}

HRESULT OutputStreams::ReleaseStreams() {
    if (storage_ == nullptr) return S_OK;
    if (msoDataStore_ != nullptr) {
        msoDataStore_->Release();
        msoDataStore_ = nullptr;
    }
    // Once a flush has failed the document is incomplete: the writers after it drop what they hold, so
    // that WordDocument, flushed last, never receives the File Information Block of a document whose
    // other streams are short.
    std::exception_ptr failure;
    for (BufferedStreamWriter* w : {&data_, static_cast<BufferedStreamWriter*>(&table_), &wordDocument_}) {
        try {
            if (!failure) w->Flush();
        } catch (...) {
            failure = std::current_exception();
        }
        w->ReleaseStream();
    }
    dataCreated_ = false;
    HRESULT encrypted = S_OK;
    if (encryption_ != nullptr && !failure) {
        encrypted = encryption_->Finish(storage_);
        if (FAILED(encrypted))
            for (const OLECHAR* name : {u"WordDocument", u"0Table", u"1Table", u"Data"}) storage_->DestroyElement(name);
    }
    encryption_.reset();
    if (failure) std::rethrow_exception(failure);
    return encrypted;
}

void OutputStreams::DetachStorage() {
    if (storage_ == nullptr) return;
    IStorage* storage = storage_;
    storage_ = nullptr;
    storage->Release();
}

HRESULT OutputStreams::Close() {
    if (storage_ == nullptr) return S_OK;
    std::exception_ptr failure;
    HRESULT encrypted = S_OK;
    try {
        encrypted = ReleaseStreams();
    } catch (...) {
        failure = std::current_exception();
    }
    HRESULT hr = storage_->Commit(STGC_DEFAULT);
    DetachStorage();
    if (failure) std::rethrow_exception(failure);
    return FAILED(encrypted) ? encrypted : hr;
}

}  // namespace txio
