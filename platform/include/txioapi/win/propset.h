/* Property sets: IPropertySetStorage and IPropertyStorage over a compound file, with the method order,
 * signatures and constant values of the Windows interfaces of the same names. The storage objects of the
 * library answer IID_IPropertySetStorage. */
#ifndef TXIOAPI_WIN_PROPSET_H
#define TXIOAPI_WIN_PROPSET_H

#include "txioapi/win/oleauto.h"
#include "txioapi/win/storage.h"

typedef ULONG PROPID;

#define PID_DICTIONARY 0u
#define PID_CODEPAGE 1u
#define PID_FIRST_USABLE 2u
#define PID_LOCALE 0x80000000u

#define PRSPEC_LPWSTR 0u
#define PRSPEC_PROPID 1u

#define PROPSETFLAG_DEFAULT 0u
#define PROPSETFLAG_NONSIMPLE 1u
#define PROPSETFLAG_ANSI 2u

#define CP_WINUNICODE 1200u

/* The property ids of the summary and document-summary sets. */
#define PIDSI_TITLE 2u
#define PIDSI_SUBJECT 3u
#define PIDSI_AUTHOR 4u
#define PIDSI_KEYWORDS 5u
#define PIDSI_COMMENTS 6u
#define PIDSI_TEMPLATE 7u
#define PIDSI_LASTAUTHOR 8u
#define PIDSI_REVNUMBER 9u
#define PIDSI_EDITTIME 10u
#define PIDSI_LASTPRINTED 11u
#define PIDSI_CREATE_DTM 12u
#define PIDSI_LASTSAVE_DTM 13u
#define PIDSI_PAGECOUNT 14u
#define PIDSI_WORDCOUNT 15u
#define PIDSI_CHARCOUNT 16u
#define PIDSI_THUMBNAIL 17u
#define PIDSI_APPNAME 18u
#define PIDSI_DOC_SECURITY 19u
#define PIDDSI_CATEGORY 2u
#define PIDDSI_MANAGER 14u
#define PIDDSI_COMPANY 15u

typedef struct PROPSPEC {
    ULONG ulKind; /* PRSPEC_* */
    union {
        PROPID propid;
        LPOLESTR lpwstr;
    };
} PROPSPEC;

typedef struct STATPROPSTG {
    LPOLESTR lpwstrName; /* CoTaskMemAlloc'd, or null for a property without a name */
    PROPID propid;
    VARTYPE vt;
} STATPROPSTG;

typedef struct STATPROPSETSTG {
    FMTID fmtid;
    CLSID clsid;
    DWORD grfFlags;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD dwOSVersion;
} STATPROPSETSTG;

TXIO_DEFINE_GUID(IID_IPropertyStorage, 0x00000138, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TXIO_DEFINE_GUID(IID_IEnumSTATPROPSTG, 0x00000139, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TXIO_DEFINE_GUID(IID_IPropertySetStorage, 0x0000013A, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
TXIO_DEFINE_GUID(IID_IEnumSTATPROPSETSTG, 0x0000013B, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

TXIO_DEFINE_GUID(FMTID_SummaryInformation, 0xF29F85E0, 0x4FF9, 0x1068, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9);
TXIO_DEFINE_GUID(FMTID_DocSummaryInformation, 0xD5CDD502, 0x2E9C, 0x101B, 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9,
                 0xAE);
TXIO_DEFINE_GUID(FMTID_UserDefinedProperties, 0xD5CDD505, 0x2E9C, 0x101B, 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9,
                 0xAE);

#ifdef __cplusplus
struct IEnumSTATPROPSTG;
struct IEnumSTATPROPSETSTG;

struct IPropertyStorage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ReadMultiple(ULONG cpspec, const PROPSPEC* rgpspec, PROPVARIANT* rgpropvar) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteMultiple(ULONG cpspec, const PROPSPEC* rgpspec, const PROPVARIANT* rgpropvar,
                                                    PROPID propidNameFirst) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteMultiple(ULONG cpspec, const PROPSPEC* rgpspec) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadPropertyNames(ULONG cpropid, const PROPID* rgpropid,
                                                        LPOLESTR* rglpwstrName) = 0;
    virtual HRESULT STDMETHODCALLTYPE WritePropertyNames(ULONG cpropid, const PROPID* rgpropid,
                                                         const LPOLESTR* rglpwstrName) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeletePropertyNames(ULONG cpropid, const PROPID* rgpropid) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE Enum(IEnumSTATPROPSTG** ppenum) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTimes(const FILETIME* pctime, const FILETIME* patime,
                                               const FILETIME* pmtime) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATPROPSETSTG* pstatpsstg) = 0;
};

struct IPropertySetStorage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Create(REFFMTID rfmtid, const CLSID* pclsid, DWORD grfFlags, DWORD grfMode,
                                             IPropertyStorage** ppprstg) = 0;
    virtual HRESULT STDMETHODCALLTYPE Open(REFFMTID rfmtid, DWORD grfMode, IPropertyStorage** ppprstg) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete(REFFMTID rfmtid) = 0;
    virtual HRESULT STDMETHODCALLTYPE Enum(IEnumSTATPROPSETSTG** ppenum) = 0;
};

struct IEnumSTATPROPSTG : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, STATPROPSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumSTATPROPSTG** ppenum) = 0;
};

struct IEnumSTATPROPSETSTG : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, STATPROPSETSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumSTATPROPSETSTG** ppenum) = 0;
};
#endif

#endif
