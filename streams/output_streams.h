// The target storage and the writers of the three streams of a Word binary document: WordDocument,
// 0Table (which records the FIB entries) and Data (created on first use). The streams exist only
// between Open and Close; the storage is held from AttachStorage to Close. An encrypted save hands in its
// encryption at Open: the streams then receive only ciphertext behind the parts the format keeps clear.
#ifndef TXIO_STREAMS_OUTPUT_STREAMS_H
#define TXIO_STREAMS_OUTPUT_STREAMS_H

#include <memory>

#include "streams/buffered_stream_writer.h"
#include "streams/fib_table.h"
#include "streams/stream_encryption.h"
#include "streams/table_stream_writer.h"
#include "txioapi/win/storage.h"

namespace txio {

struct OutputStreams {
public:
    explicit OutputStreams(FibRgFcLcb* fibTable);
    // Releases whatever is still held without writing through a released stream; never throws.
    ~OutputStreams();
    OutputStreams(const OutputStreams&) = delete;
    OutputStreams& operator=(const OutputStreams&) = delete;

    // Null gives E_INVALIDARG and keeps the storage held so far; otherwise the new storage is held
    // (AddRef) and the earlier one released.
    HRESULT AttachStorage(IStorage* storage);
    // Creates WordDocument and 0Table; with an encryption (which the streams then own until Close) writes
    // its header at the start of 0Table and enciphers every stream through it. Returns E_ACCESSDENIED
    // without a storage, or the first failing result; on failure no stream stays open and the encryption
    // is dropped.
    HRESULT Open(std::unique_ptr<StreamEncryption> encryption = nullptr);
    // The Data writer; its stream is created on first use. When it cannot be created the writer keeps
    // no stream, and the first write that reaches the stream raises.
    BufferedStreamWriter& GetDataStream();
    // The "MsoDataStore" sub-storage, created on first use; null when it cannot be created.
    IStorage* OpenMsoDataStore();
    // Flushes and releases Data, 0Table and WordDocument, finishes the encryption, then commits and
    // releases the storage; returns the commit's result. Everything is released even when a flush raises
    // (ReleaseStreams); the exception is passed on afterwards. A failed encryption is the result. Does
    // nothing without a storage (S_OK).
    HRESULT Close();
    // The first steps of Close: the streams are flushed and released and, when the save is encrypted and
    // the flushes succeeded, the encryption is finished (StreamEncryption::Finish) and dropped; the
    // storage stays held. After a flush that raises, the streams that follow it are released without
    // their buffered bytes. Returns the finish's failure, after destroying the document's streams, so
    // that no document is left that claims an encryption it does not have.
    HRESULT ReleaseStreams();
    // Releases the storage without committing it.
    void DetachStorage();

    IStorage* storage() const { return storage_; }
    bool HasDataStream() const { return dataCreated_; }
    BufferedStreamWriter& wordDocument() { return wordDocument_; }
    TableStreamWriter& table() { return table_; }
    BufferedStreamWriter& data() { return data_; }

private:
    // Declared before the writers, so that it outlives them: their destructors may still flush.
    std::unique_ptr<StreamEncryption> encryption_;
    IStorage* storage_ = nullptr;
    IStorage* msoDataStore_ = nullptr;
    bool dataCreated_ = false;
    BufferedStreamWriter wordDocument_;
    TableStreamWriter table_;
    BufferedStreamWriter data_;
};

}  // namespace txio

#endif
