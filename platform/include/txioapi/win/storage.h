/* Structured storage: streams, lock bytes, storages and the compound-file functions, with the method
 * order, signatures and constant values of the Windows interfaces of the same names. */
#ifndef TXIOAPI_WIN_STORAGE_H
#define TXIOAPI_WIN_STORAGE_H

#include "txioapi/win/com.h"

typedef OLECHAR** SNB;

typedef struct STATSTG {
    LPOLESTR pwcsName; /* CoTaskMemAlloc'd; the caller frees it */
    DWORD type;        /* STGTY_* */
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
} STATSTG;

/* Access and sharing modes. */
#define STGM_DIRECT 0x00000000u
#define STGM_TRANSACTED 0x00010000u
#define STGM_SIMPLE 0x08000000u
#define STGM_READ 0x00000000u
#define STGM_WRITE 0x00000001u
#define STGM_READWRITE 0x00000002u
#define STGM_SHARE_DENY_NONE 0x00000040u
#define STGM_SHARE_DENY_READ 0x00000030u
#define STGM_SHARE_DENY_WRITE 0x00000020u
#define STGM_SHARE_EXCLUSIVE 0x00000010u
#define STGM_PRIORITY 0x00040000u
#define STGM_DELETEONRELEASE 0x04000000u
#define STGM_NOSCRATCH 0x00100000u
#define STGM_CREATE 0x00001000u
#define STGM_CONVERT 0x00020000u
#define STGM_FAILIFTHERE 0x00000000u
#define STGM_NOSNAPSHOT 0x00200000u
#define STGM_DIRECT_SWMR 0x00400000u

#define STGC_DEFAULT 0u
#define STGC_OVERWRITE 1u
#define STGC_ONLYIFCURRENT 2u
#define STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE 4u
#define STGC_CONSOLIDATE 8u

#define STGTY_STORAGE 1u
#define STGTY_STREAM 2u
#define STGTY_LOCKBYTES 3u
#define STGTY_PROPERTY 4u

#define STREAM_SEEK_SET 0u
#define STREAM_SEEK_CUR 1u
#define STREAM_SEEK_END 2u

#define STATFLAG_DEFAULT 0u
#define STATFLAG_NONAME 1u
#define STATFLAG_NOOPEN 2u

#define STGMOVE_MOVE 0u
#define STGMOVE_COPY 1u

/* Storage result codes. */
#define STG_E_INVALIDFUNCTION TXIO_HR(0x80030001u)
#define STG_E_FILENOTFOUND TXIO_HR(0x80030002u)
#define STG_E_PATHNOTFOUND TXIO_HR(0x80030003u)
#define STG_E_TOOMANYOPENFILES TXIO_HR(0x80030004u)
#define STG_E_ACCESSDENIED TXIO_HR(0x80030005u)
#define STG_E_INVALIDHANDLE TXIO_HR(0x80030006u)
#define STG_E_INSUFFICIENTMEMORY TXIO_HR(0x80030008u)
#define STG_E_INVALIDPOINTER TXIO_HR(0x80030009u)
#define STG_E_NOMOREFILES TXIO_HR(0x80030012u)
#define STG_E_DISKISWRITEPROTECTED TXIO_HR(0x80030013u)
#define STG_E_SEEKERROR TXIO_HR(0x80030019u)
#define STG_E_WRITEFAULT TXIO_HR(0x8003001Du)
#define STG_E_READFAULT TXIO_HR(0x8003001Eu)
#define STG_E_SHAREVIOLATION TXIO_HR(0x80030020u)
#define STG_E_LOCKVIOLATION TXIO_HR(0x80030021u)
#define STG_E_FILEALREADYEXISTS TXIO_HR(0x80030050u)
#define STG_E_INVALIDPARAMETER TXIO_HR(0x80030057u)
#define STG_E_MEDIUMFULL TXIO_HR(0x80030070u)
#define STG_E_ABNORMALAPIEXIT TXIO_HR(0x800300FAu)
#define STG_E_INVALIDHEADER TXIO_HR(0x800300FBu)
#define STG_E_INVALIDNAME TXIO_HR(0x800300FCu)
#define STG_E_UNKNOWN TXIO_HR(0x800300FDu)
#define STG_E_UNIMPLEMENTEDFUNCTION TXIO_HR(0x800300FEu)
#define STG_E_INVALIDFLAG TXIO_HR(0x800300FFu)
#define STG_E_INUSE TXIO_HR(0x80030100u)
#define STG_E_NOTCURRENT TXIO_HR(0x80030101u)
#define STG_E_REVERTED TXIO_HR(0x80030102u)
#define STG_E_CANTSAVE TXIO_HR(0x80030103u)
#define STG_E_OLDFORMAT TXIO_HR(0x80030104u)
#define STG_E_OLDDLL TXIO_HR(0x80030105u)
#define STG_E_SHAREREQUIRED TXIO_HR(0x80030106u)
#define STG_E_NOTFILEBASEDSTORAGE TXIO_HR(0x80030107u)
#define STG_E_EXTANTMARSHALLINGS TXIO_HR(0x80030108u)
#define STG_E_DOCFILECORRUPT TXIO_HR(0x80030109u)
#define STG_S_CONVERTED ((HRESULT)0x00030200)

TXIO_DEFINE_GUID(IID_ISequentialStream, 0x0C733A30, 0x2A1C, 0x11CE, 0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D);
TXIO_DEFINE_GUID(IID_IStream, 0x0000000C, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TXIO_DEFINE_GUID(IID_IStorage, 0x0000000B, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TXIO_DEFINE_GUID(IID_IEnumSTATSTG, 0x0000000D, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TXIO_DEFINE_GUID(IID_ILockBytes, 0x0000000A, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

#ifdef __cplusplus
struct ISequentialStream : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : ISequentialStream {
    virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                             ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) = 0;
};

struct ILockBytes : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

struct IEnumSTATSTG;

struct IStorage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1,
                                                   DWORD reserved2, IStream** ppstm) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode,
                                                 DWORD reserved2, IStream** ppstm) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1,
                                                    DWORD reserved2, IStorage** ppstg) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
                                                  SNB snbExclude, DWORD reserved, IStorage** ppstg) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                                             IStorage* pstgDest) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR* pwcsName, IStorage* pstgDest,
                                                    const OLECHAR* pwcsNewName, DWORD grfFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                                   IEnumSTATSTG** ppenum) = 0;
    virtual HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* pwcsName) = 0;
    virtual HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* pwcsName, const FILETIME* pctime,
                                                      const FILETIME* patime, const FILETIME* pmtime) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStateBits(DWORD grfStateBits, DWORD grfMask) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};

struct IEnumSTATSTG : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumSTATSTG** ppenum) = 0;
};

TXIO_BEGIN_EXTERN_C

/* Compound files on disk. */
TXIO_EXPORT HRESULT StgCreateDocfile(const WCHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
TXIO_EXPORT HRESULT StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen);
TXIO_EXPORT HRESULT StgIsStorageFile(const WCHAR* pwcsName);

/* Compound files over lock bytes. */
TXIO_EXPORT HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved,
                                                 IStorage** ppstgOpen);
TXIO_EXPORT HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode,
                                               SNB snbExclude, DWORD reserved, IStorage** ppstgOpen);
TXIO_EXPORT HRESULT StgIsStorageILockBytes(ILockBytes* plkbyt);

/* Lock bytes and streams over global memory blocks; they grow the block as they are written. The handle
 * stays the block's for good: a commit of a compound file over the lock bytes gives the block its new
 * content under the same handle. A host that holds GlobalLock on the block across a write or a commit
 * keeps a pointer that is good only while the block does not grow: a write or commit that grows it may
 * move its memory (GlobalReAlloc), so lock it again after one. */
TXIO_EXPORT HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt);
TXIO_EXPORT HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal);
TXIO_EXPORT HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
TXIO_EXPORT HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);

TXIO_END_EXTERN_C
#endif

#endif
