/* The system registry: a store of keys under HKEY_CLASSES_ROOT, each with an optional default string
 * value, kept in one file so that what one process registers another finds.
 *
 * Key names are separated by backslashes, compare without regard to ASCII case and keep the case they were
 * created with. Every change reads the file, changes it and writes it anew through a temporary file that
 * is renamed over the old one, so a reader never sees half a file. The file is the one that
 * TxioPlatformSetRegistryFile names, by default $XDG_CONFIG_HOME/txioapi/registry (~/.config when the
 * variable is unset or not absolute). The results are Windows error codes (ERROR_SUCCESS, 0, on success). */
#ifndef TXIOAPI_WIN_REGISTRY_H
#define TXIOAPI_WIN_REGISTRY_H

#include "txioapi/win/types.h"

typedef HKEY* PHKEY;

/* The one predefined root key: the 32-bit value itself, not sign-extended. */
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define REG_SZ 1

#define ERROR_MORE_DATA 234
#define ERROR_BADDB 1009
#define ERROR_REGISTRY_IO_FAILED 1016
#define ERROR_KEY_DELETED 1018

TXIO_BEGIN_EXTERN_C

/* Creates the key lpSubKey below hKey with every missing key above it, or opens it when it exists; an
 * empty or null lpSubKey opens hKey itself. The handle is closed with RegCloseKey. */
TXIO_EXPORT LONG RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
/* Sets the default value of lpSubKey below hKey (of hKey itself when lpSubKey is empty or null), creating
 * the key when it is missing. dwType is REG_SZ; the value is the text up to its terminator (cbData is not
 * used, as on Windows). */
TXIO_EXPORT LONG RegSetValueW(HKEY hKey, LPCWSTR lpSubKey, DWORD dwType, LPCWSTR lpData, DWORD cbData);
/* Reads the default value of lpSubKey below hKey; a key without one reads as the empty string. *lpcbData
 * gives the buffer's size in bytes and receives the value's, terminator included; a null lpData asks for
 * the size only, a buffer too small gives ERROR_MORE_DATA. A missing key gives ERROR_FILE_NOT_FOUND. */
TXIO_EXPORT LONG RegQueryValueW(HKEY hKey, LPCWSTR lpSubKey, LPWSTR lpData, LONG* lpcbData);
/* Deletes the key lpSubKey below hKey: ERROR_FILE_NOT_FOUND when it is missing, ERROR_ACCESS_DENIED when
 * it still has keys below it. */
TXIO_EXPORT LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
TXIO_EXPORT LONG RegCloseKey(HKEY hKey);

/* Names the file that holds the store (a path in the file system's encoding); null or empty returns to the
 * default. Takes effect for the next call; open handles stay valid. */
TXIO_EXPORT void TxioPlatformSetRegistryFile(const char* path);

TXIO_END_EXTERN_C

#endif
