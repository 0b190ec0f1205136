// A password source for the encryption tests and the fuzz targets: answers password requests with a fixed
// password (or fails when it has none, or once it has answered as many as it may), counts the requests and
// the hand-overs, keeps the last handed-over context, and notes what no crypter should send. It needs no
// test framework, so that the fuzz targets can use it as well.
#ifndef TXIO_TESTS_CRYPT_FIXED_PASSWORD_SOURCE_H
#define TXIO_TESTS_CRYPT_FIXED_PASSWORD_SOURCE_H

#include <climits>
#include <cstdint>

#include "crypt/crypt_context.h"
#include "crypt/password_source.h"

namespace txio {

struct FixedSource : PasswordSource {
    const OLECHAR* password;
    int answers;  // how many requests get the password: every later one fails
    int requests = 0, handOvers = 0;
    bool strange = false;  // a request of an unknown code, or a hand-over that is no context
    CryptContext* kept = nullptr;
    explicit FixedSource(const OLECHAR* p, int answers = INT_MAX) : password(p), answers(answers) {}
    ~FixedSource() { ReleaseCryptContext(kept); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Request(ULONG code, ULONG, VARIANT* value) override {
        if (code == kRequestContextHandOver) {
            ++handOvers;
            CryptContext* given = value->vt == VT_I8
                                      ? reinterpret_cast<CryptContext*>(static_cast<intptr_t>(value->llVal))
                                      : nullptr;
            CryptContext* retained = nullptr;
            if (RetainCryptContext(given, &retained) != 1) {
                strange = true;
                return S_OK;
            }
            ReleaseCryptContext(kept);
            kept = retained;
            return S_OK;
        }
        if (code != kRequestPassword) {
            strange = true;
            return E_INVALIDARG;
        }
        if (++requests > answers || password == nullptr) return E_FAIL;
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(password);
        return S_OK;
    }
};

}  // namespace txio

#endif
