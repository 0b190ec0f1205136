// CTxioFileWriter: the object a host starts from. It holds, in one allocation, the document model and
// the builder facade over it; an open attaches a target storage, Save writes the document into it,
// frees the per-document pieces and commits and releases the storage.
#ifndef TXIO_WRITER_FILE_WRITER_H
#define TXIO_WRITER_FILE_WRITER_H

#include "facades/document_builder.h"
#include "model/document_model.h"
#include "model/object_base.h"
#include "txioapi/txio_interfaces.h"
#include "txioapi/win/storage.h"

namespace txio {

// The document kinds a save can write; the writer object writes a normal document.
constexpr int kNormalDocumentKind = 2;

// Writes the Word binary document of model into model.target. Returns S_OK or the failure of the
// writing; any exception it raises becomes E_UNEXPECTED in Save. The save sequence defines it.
HRESULT SaveDocument(DocumentModel& model, int documentKind);
// After the document's pieces are freed: flushes and releases the save's output streams and, for an
// encrypted save, finishes its encryption (the streams were enciphered as they were written, whatever
// encrypt says). It runs after every save attempt and at the writer's destruction; an exception it
// raises makes the save's result E_UNEXPECTED. Returns the encryption's failure (the document's streams
// are then gone). The target itself is committed and released by the writer.
HRESULT CloseOutputStreams(DocumentModel& model, bool encrypt);
// An encrypted save's open: the model holds a reference on the context (null: a clear save, nothing to
// do) and keeps the document's property sets in memory until the save; ReleaseEncryption gives both up.
HRESULT UseEncryption(DocumentModel& model, CryptContext* crypt);
void ReleaseEncryption(DocumentModel& model);

// The structured-storage calls of the opens. Tests substitute their own; otherwise the platform's
// functions are used.
struct StorageFunctions {
    HRESULT (*createLockBytesOnHGlobal)(HGLOBAL, BOOL, ILockBytes**);
    HRESULT (*createDocfileOnLockBytes)(ILockBytes*, DWORD, DWORD, IStorage**);
    HRESULT (*openStorage)(const WCHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**);
    HRESULT (*createDocfile)(const WCHAR*, DWORD, DWORD, IStorage**);
};
const StorageFunctions& PlatformStorageFunctions();
// Replaces the functions used by later opens (null restores the platform's); for tests.
void SetStorageFunctions(const StorageFunctions* functions);

// The writer's count is its own; the document it hands out (and the story views of that document) keep
// the writer alive too, so that a host may release the writer and the document in either order. The
// writer is destroyed, closing its target, when the last of them is released.
class CTxioFileWriter : public CUnknownBase<TxioFileWriter>, private CTxioDocument::Owner {
public:
    CTxioFileWriter();
    ~CTxioFileWriter() override;

    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE NewDocument() override;
    HRESULT STDMETHODCALLTYPE NewWordDocument(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE NewWordDocfile(const WCHAR* file, UINT grfMode) override;
    HRESULT STDMETHODCALLTYPE get_data(TxioDocument** prop) override;
    HRESULT STDMETHODCALLTYPE Save() override;
    HRESULT STDMETHODCALLTYPE SaveAsRtf(IStream* stream) override;

    DocumentModel& model() { return model_; }

    // Opens (or, when that fails because the file is missing, creates) the compound file at a path,
    // without attaching it, transacted: the file stays as it was until a commit, and a file the open made
    // goes again when the storage is released without one. An opened file is emptied of its elements: the
    // document saved into it is the only one it holds. Any other failure of the open is returned and
    // nothing is created.
    static HRESULT OpenOrCreateDocfile(IStorage** out, const WCHAR* file, UINT grfMode);

    // The opens that save encrypted: as NewWordDocfile, or attaching a storage (which may be null), with
    // an encryption context. The writer holds its own reference on the context until the end of Save or
    // its destructor, so the caller may release its own at once.
    HRESULT NewWordDocfileEncrypted(const WCHAR* file, UINT grfMode, CryptContext* crypt);
    HRESULT AttachStorageEncrypted(IStorage* storage, CryptContext* crypt);
    // Frees the document and closes the target without saving it; the storage is encrypted with the
    // context unless noEncryption is set.
    HRESULT CloseWithoutSave(int noEncryption);

private:
    // The steps every open shares: attach the storage (may be null), reset the per-document members,
    // start an empty main story.
    HRESULT AttachTarget(IStorage* storage);
    // Frees the per-document pieces and closes the output streams, then commits (when the result so far
    // is a success) and releases the target: a target the writer opened at a path is then left as it was
    // when the save failed. Returns hr, E_UNEXPECTED when closing the streams raised, or the commit's
    // failure.
    HRESULT CloseTarget(HRESULT hr, bool encrypt);
    // The document is held by nothing but the writer: a writer the host released goes now.
    void FacadeUnheld() override;
    void Destroy();

    DocumentModel model_;
    CTxioDocument facade_;
    // A document was started (a successful open): one writer serves one document.
    bool started_ = false;
};

}  // namespace txio

#endif
