/* The encryption of saved documents, for hosts: encryption contexts (XOR obfuscation, RC4 with MD5, and
 * RC4 through the cryptographic providers), a writer target that saves encrypted, and the decryption and
 * encryption of Word documents held in compound files. Valid C and C++.
 *
 * A context is counted: each creation or retain gives the caller one reference, which it gives back with
 * ReleaseCryptContext. Strings returned by the getters belong to the context. Passwords are UTF-16. */
#ifndef TXIOAPI_TXIO_CRYPT_H
#define TXIOAPI_TXIO_CRYPT_H

#include "txioapi/win/storage.h"
#include "txioapi/win/oleauto.h"

/* The host's answer to a decryption, TxioPasswordSource: code 0 asks for a password (the host stores a
 * VT_BSTR, which the library takes over and frees; a null one is the empty password); code 4 hands over
 * the new context of a decrypted file as a VT_I8 holding its address (a host that keeps it calls
 * RetainCryptContext during the call). Reserved is 0.
 *
 * The host's collector of the contexts that EnumerateStandardContexts and EnumerateCryptoApiContexts
 * offer, TxioCryptContextCollector: an object of the host whose sixteenth operation (slot 15 of its table)
 * receives each context and the value 0, called like every interface method here (the object first). The
 * fifteen slots in front of it are the host's own: IUnknown's three, then twelve of the host's interface.
 * The library calls none of them, takes no reference on the collector and ignores the operation's result.
 * It releases the context right after the call, so a collector that keeps a context retains it with
 * RetainCryptContext during the call. */
#ifdef __cplusplus
#include "txioapi/txio_interfaces.h"
namespace txio {
struct CryptContext;
}
typedef txio::CryptContext TxioCryptContext;

struct TxioPasswordSource : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Request(ULONG code, ULONG reserved, VARIANT* value) = 0;
};

struct TxioCryptContextCollector : IUnknown {
    /* Slots 3 to 14: operations of the host's interface, never called by the library. */
    virtual HRESULT STDMETHODCALLTYPE HostOperation3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation7() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation8() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation9() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation10() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation11() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation12() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation13() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE HostOperation14() { return E_NOTIMPL; }
    /* Slot 15: one offered context, and reserved 0. */
    virtual HRESULT STDMETHODCALLTYPE CollectContext(TxioCryptContext* context, LONG reserved) = 0;
};
#else
/* Storages and streams are passed through only: C sees them as opaque. */
typedef struct IStorage IStorage;
typedef struct IStream IStream;
typedef struct TxioCryptContext TxioCryptContext;
typedef struct TxioPasswordSource TxioPasswordSource;
typedef struct TxioFileWriter TxioFileWriter;
typedef struct TxioCryptContextCollector TxioCryptContextCollector;
/* The collector's table as a C host fills it. */
typedef struct TxioCryptContextCollectorVtbl {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(TxioCryptContextCollector* self, REFIID riid, void** object);
    ULONG(STDMETHODCALLTYPE* AddRef)(TxioCryptContextCollector* self);
    ULONG(STDMETHODCALLTYPE* Release)(TxioCryptContextCollector* self);
    void(STDMETHODCALLTYPE* hostOperations[12])(void); /* slots 3 to 14, never called by the library */
    HRESULT(STDMETHODCALLTYPE* CollectContext)
    (TxioCryptContextCollector* self, TxioCryptContext* context, LONG reserved);
} TxioCryptContextCollectorVtbl;
struct TxioCryptContextCollector {
    const TxioCryptContextCollectorVtbl* lpVtbl;
};
#endif

TXIO_BEGIN_EXTERN_C

/* Offer the collector a new context each, released after the call: EnumerateStandardContexts an XOR and
 * an RC4-with-MD5 context (no password, a random salt) for file kinds 0 (Word) and 1 (workbook) only;
 * EnumerateCryptoApiContexts one RC4 context per cryptographic provider. A null collector gets nothing. */
TXIO_EXPORT void EnumerateStandardContexts(TxioCryptContextCollector* collector, int fileKind);
TXIO_EXPORT void EnumerateCryptoApiContexts(TxioCryptContextCollector* collector, int fileKind);
/* A Word context over the default provider (RC4, its default key length, a random salt, no password); 1 when
 * made, 0 for a null out or without the default provider. The default provider keys with 40 bits, which
 * LibreOffice does not open: README.md, "Saving encrypted", picks a 128-bit context that every reader opens. */
TXIO_EXPORT int CreateDefaultCryptoApiContext(TxioCryptContext** out);
/* A context with the format's built-in password: kind 1 a workbook, kind 2 a presentation; 1 when made, 0 for
 * a null out, another kind, or (kind 2) without the default provider. */
TXIO_EXPORT int CreateWriteProtectionContext(int kind, TxioCryptContext** out);

/* Retain: one more reference, the context stored in *out; 1, or 0 (nothing changed) for a null context or out.
 * Release: gives one back, and the last frees the context (its password wiped first); 1, or 0 for a null
 * context. Both may be called from several threads at once. */
TXIO_EXPORT int RetainCryptContext(TxioCryptContext* context, TxioCryptContext** out);
TXIO_EXPORT int ReleaseCryptContext(TxioCryptContext* context);

/* 1 for a context of the cryptographic providers (RC4 through a provider), 0 for XOR, RC4 with MD5 and null.
 * The strings belong to the context (the host frees none) and serve until it changes them or is freed: the
 * provider's name (null for XOR and RC4 with MD5), the method's ("OfficeXor", "OfficeStandard", or the
 * provider's cipher name such as "RC4") and the password (null when it has none). The key lengths are bits,
 * the provider's default, least and greatest for its cipher; 0 for XOR, RC4 with MD5 and null. Every getter
 * answers 0 or null for a null context. */
TXIO_EXPORT int IsCryptoApiContext(TxioCryptContext* context);
TXIO_EXPORT BSTR GetContextProviderName(TxioCryptContext* context);
TXIO_EXPORT BSTR GetContextMethodName(TxioCryptContext* context);
TXIO_EXPORT DWORD GetContextDefaultKeyBits(TxioCryptContext* context);
TXIO_EXPORT DWORD GetContextMinKeyBits(TxioCryptContext* context);
TXIO_EXPORT DWORD GetContextMaxKeyBits(TxioCryptContext* context);
TXIO_EXPORT BSTR GetContextPassword(TxioCryptContext* context);
/* 1 when set; 0 for a null context, and 0 (nothing changed) for 16 or more characters with XOR and RC4 with MD5.
 * An empty or null password clears it: a context without one fails the save. */
TXIO_EXPORT int SetContextPassword(TxioCryptContext* context, const OLECHAR* password);
/* The key length in bits that the context keys with; 0 for XOR, RC4 with MD5 and null. Set: 1 when set; 0 for a
 * null context or a length outside the provider's range or not whole bytes; 1, with nothing changed, for XOR
 * and RC4 with MD5, which have no key length to choose. */
TXIO_EXPORT DWORD GetContextKeyBits(TxioCryptContext* context);
TXIO_EXPORT int SetContextKeyBits(TxioCryptContext* context, DWORD bits);
/* Whether a save encrypts the document's property sets into the "encryption" stream (1) or leaves them clear
 * (0): only contexts of the cryptographic providers encrypt them. Set: on non-zero encrypts, 0 leaves clear; 1,
 * or 0 for a null context; 1, with nothing changed, for XOR and RC4 with MD5. */
TXIO_EXPORT int AreDocumentPropertiesEncrypted(TxioCryptContext* context);
TXIO_EXPORT int SetDocumentPropertiesEncrypted(TxioCryptContext* context, int on);
/* For a workbook's FILEPASS record. The providers this library knows by name (compared exactly, with case):
 * ProviderHeaderSize 106 plus two per character of the name, ProviderFilepassValue 0x10000 plus 108 plus two
 * per character; for any other name and null, 0 and 0x10000. SpreadsheetKeyValue: the record's size in the low
 * 16 bits and its encryption type in the high 16 for the context: 6 for XOR, 0x10036 for RC4 with MD5,
 * ProviderFilepassValue of the provider otherwise; 0 for null. */
TXIO_EXPORT DWORD ProviderHeaderSize(const OLECHAR* providerName);
TXIO_EXPORT DWORD ProviderFilepassValue(const OLECHAR* providerName);
TXIO_EXPORT DWORD SpreadsheetKeyValue(TxioCryptContext* context);
/* The default provider's name for method 2 (the cryptographic providers), a static string; null for others. */
TXIO_EXPORT const OLECHAR* DefaultProviderName(int method);

/* Opens a writer's target as NewWordDocfile does, saving encrypted with the context: Save writes the
 * encryption header, the FIB's key and the encrypted streams, and fails (leaving no document) when the
 * encryption cannot be made, for example without a password: then Save answers E_ACCESSDENIED for a context of
 * the cryptographic providers (the code of a writer without a target too), E_INVALIDARG for XOR and RC4 with
 * MD5. The writer holds its own reference on the
 * context until the end of Save or its release, so the caller may release its reference at any time; the
 * save only reads the context and keys with a new salt of its own each time. E_INVALIDARG for a null writer;
 * the codes of NewWordDocfile; the code of the memory storage for the property sets when it cannot be made,
 * the target then being closed again, unchanged, so that Save answers E_ACCESSDENIED. A null context opens
 * the target as NewWordDocfile does: the save is clear. */
TXIO_EXPORT HRESULT NewWordDocfileEncrypted(TxioFileWriter* writer, const OLECHAR* file, UINT grfMode,
                                            TxioCryptContext* context);
/* Decrypts a Word document held in a storage: 1 and the storage itself when it is not encrypted, 0 and a
 * clear copy in memory, or 0xFFF40006 (wrong password), 0xFFF40009 (no password), 0xFFF4000A (unsupported
 * version), 0xFFF4000B/C (provider or algorithm missing), E_ACCESSDENIED (damaged), E_INVALIDARG (a null
 * storage, source or result). *usedCryptoApi, when given, is 1 where the file used a cryptographic provider. */
TXIO_EXPORT HRESULT DecryptWordDocument(IStorage* storage, TxioPasswordSource* passwords, int* usedCryptoApi,
                                        IStorage** result);
/* Encrypts a saved Word document in place with a context whose header was written by a save. E_INVALIDARG for
 * a null storage or context, or a context that holds no keys (those the functions above make hold none);
 * E_ACCESSDENIED when the storage holds no WordDocument stream whose FIB is marked encrypted, or not its table
 * stream, when the table does not begin with an encryption header (XOR needs none), or when a stream cannot
 * be rewritten. An XOR or RC4-with-MD5 context drops its keys after the call. */
TXIO_EXPORT HRESULT EncryptSavedDocument(IStorage* storage, TxioCryptContext* context);
/* Decrypts a presentation held in a storage (trying the built-in presentation password before asking the
 * source): 1 and the storage itself when it is not encrypted, 0 and a clear copy in memory, or the codes
 * of DecryptWordDocument. */
TXIO_EXPORT HRESULT DecryptPresentation(IStorage* storage, TxioPasswordSource* passwords, IStorage** result);
/* Encrypts a presentation in place whose current edit names an encryption header written with the
 * context; E_ACCESSDENIED when it names none, E_INVALIDARG without a prepared context. */
TXIO_EXPORT HRESULT EncryptPresentation(IStorage* storage, TxioCryptContext* context);

/* Decrypts a workbook held in a storage: 1 and the storage itself when it is not encrypted, 0 and a clear
 * copy in memory in which every record keeps its offset (FILEPASS becomes a record of type 0x0FF8 with
 * zero data), or the failures of DecryptWordDocument. A workbook protected only by the built-in password
 * opens without a request. */
TXIO_EXPORT HRESULT DecryptWorkbook(IStorage* storage, TxioPasswordSource* passwords, IStorage** result);
/* Encrypts a workbook in place whose FILEPASS record the host wrote (size and type from
 * SpreadsheetKeyValue, body from the context's header of file kind 1). E_INVALIDARG for a null storage or
 * context, or a context that holds no keys (as EncryptSavedDocument); E_ACCESSDENIED when the storage holds no
 * workbook stream, or its records cannot be read or encrypted as its FILEPASS says. */
TXIO_EXPORT HRESULT EncryptWorkbook(IStorage* storage, TxioCryptContext* context);
/* Decrypts an encrypted OOXML package (standard encryption; the agile kind gives 0xFFF4000A): 0 and a
 * new memory stream holding the zip. The built-in workbook password is tried before the source is asked.
 * E_INVALIDARG for a null argument; E_ACCESSDENIED when the storage holds no EncryptionInfo and
 * EncryptedPackage or they are damaged; the password codes of DecryptWordDocument; E_OUTOFMEMORY when the
 * memory stream cannot take the package. */
TXIO_EXPORT HRESULT DecryptOoxmlPackage(IStorage* storage, TxioPasswordSource* passwords, IStream** package);

TXIO_END_EXTERN_C

#endif
