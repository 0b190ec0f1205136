// CTxioFileWriter: the object a host starts from. It holds, in one allocation, the document model and
// the builder facade over it; an open attaches a target storage, Save writes the document into it,
// frees the per-document pieces and commits and releases the storage.
#ifndef TXIO_WRITER_FILE_WRITER_H
#define TXIO_WRITER_FILE_WRITER_H

#include "facades/document_builder.h"
#include "model/document_model.h"
#include "model/object_base.h"
#include "writer/save_sequence.h"
#include "txioapi/txio_interfaces.h"
#include "txioapi/win/storage.h"

namespace txio {

// The document kinds a save can write; the writer object writes a normal document.
constexpr int kNormalDocumentKind = 2;

// Closes the text of model and writes its Word binary document into model.target through save's streams.
// Returns S_OK or the failure of the writing; any exception it raises becomes E_UNEXPECTED in Save. The
// streams stay open: the writer closes them (SaveContext::CloseStreams) after freeing the document's
// pieces, whether the writing succeeded or not.
HRESULT SaveDocument(DocumentModel& model, SaveContext& save, int documentKind);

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

private:
    // The steps every open shares: attach the storage (may be null), reset the per-document members,
    // start an empty main story.
    HRESULT AttachTarget(IStorage* storage);
    // An encrypted save's open: the writer holds a reference on the context (null: a clear save, nothing
    // to do) and the document keeps its property sets in memory until the save; ReleaseEncryption gives
    // both up. A context that cannot be held leaves no target, so that the document is never saved clear.
    HRESULT UseEncryption(CryptContext* crypt);
    void ReleaseEncryption();
    // Frees the per-document pieces and closes the save's output streams (save is null when no save ran),
    // then commits (when the result so far is a success) and releases the target: a target the writer
    // opened at a path is then left as it was when the save failed. Returns hr, E_UNEXPECTED when closing
    // the streams raised, the encryption's failure, or the commit's failure.
    HRESULT CloseTarget(HRESULT hr, SaveContext* save);
    // The document is held by nothing but the writer: a writer the host released goes now.
    void FacadeUnheld() override;
    void Destroy();

    DocumentModel model_;
    CTxioDocument facade_;
    // The encryption context of an encrypted save, held from the open to the end of the save.
    CryptContext* crypt_ = nullptr;
    // A document was started (a successful open): one writer serves one document.
    bool started_ = false;
};

}  // namespace txio

#endif
