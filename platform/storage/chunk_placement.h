// Chunks of a stream written into the file of a compound file's next commit before the stream itself is
// written. A writer that knows part of a stream early (the text of a document that is still being built)
// places each 64 KiB chunk of it as soon as its bytes are final, from a thread of its own if it likes; when
// the stream is written, it takes the placed chunks in place of those bytes. The commit then finds them in its file,
// and the disk took them while the rest of the content was still being made.
//
// The root storage of a writable compound file over its own file lock bytes answers
// IID_TxioChunkPlacement, and its streams answer IID_TxioChunkAdoption; every other storage answers
// neither, and a writer then writes every byte as usual.
#ifndef TXIO_PLATFORM_STORAGE_CHUNK_PLACEMENT_H
#define TXIO_PLATFORM_STORAGE_CHUNK_PLACEMENT_H

#include "txioapi/win/storage.h"

// clang-format off
inline constexpr GUID IID_TxioChunkPlacement = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x10}};
inline constexpr GUID IID_TxioChunkAdoption = {0x6b0e51a2, 0x3c1d, 0x4f7e, {0x9a, 0x41, 0x27, 0x5d, 0x80, 0x13, 0xe2, 0x11}};
// clang-format on

struct TxioChunkPlacement : IUnknown {
    static constexpr ULONG kChunkBytes = 65536;

    // Memory for one chunk (kChunkBytes, contents unspecified): what a written chunk left where there is
    // some, so that filling it costs no fresh pages. Null when no memory can be had. Any thread, any time.
    virtual BYTE* STDMETHODCALLTYPE NewChunk() = 0;
    // Gives back a chunk from NewChunk that was not placed. Any thread, any time.
    virtual void STDMETHODCALLTYPE FreeChunk(BYTE* chunk) = 0;
    // Makes ready the file that placed chunks go into: the file of the next commit. Called as the storage is
    // (one call at a time), before PlaceChunk. S_OK; E_FAIL where no such file takes chunks (the file is
    // written in place, or a write into it failed).
    virtual HRESULT STDMETHODCALLTYPE BeginPlacing() = 0;
    // Takes chunk (from NewChunk, holding the chunk's final bytes) into that file; its write goes on behind
    // the caller, and the chunk is the file's from then on. S_OK with the chunk's *ticket; E_FAIL, with the
    // chunk still the caller's, where the file takes no more chunks (a write into it failed, or no
    // BeginPlacing). One call at a time, on any thread, also while the storage is used on its own.
    virtual HRESULT STDMETHODCALLTYPE PlaceChunk(BYTE* chunk, ULONGLONG* ticket) = 0;
    // TRUE when a write of a placed chunk has failed so far (a commit into that file would fail). Called as
    // the storage is.
    virtual BOOL STDMETHODCALLTYPE PlacedFailed() = 0;
    // Forgets every placed chunk and their tickets: the next commit writes into a new file that holds none
    // of them (the chunks other streams put into the old file are copied there). Called as the storage is,
    // with no PlaceChunk running.
    virtual void STDMETHODCALLTYPE DropPlaced() = 0;
};

struct TxioChunkAdoption : IUnknown {
    // Appends the placed chunks of the tickets, in their order, at the end of the stream and moves the seek
    // pointer to the new end. S_OK; nothing changes on a failure: STG_E_INVALIDFUNCTION when the stream's
    // size is not a multiple of kChunkBytes or the seek pointer is not at its end, E_INVALIDARG for a
    // ticket that names no placed chunk of this file, STG_E_MEDIUMFULL past the largest stream,
    // STG_E_INSUFFICIENTMEMORY, or the failures of a write (STG_E_ACCESSDENIED, STG_E_REVERTED).
    virtual HRESULT STDMETHODCALLTYPE AdoptChunks(const ULONGLONG* tickets, ULONG count) = 0;
};

#endif
