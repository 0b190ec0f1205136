#include "tests/doc_reader/forwarding_storage.h"

namespace txio::testing {

namespace {

template <class Iface>
class Forwarding : public Iface {
public:
    Forwarding(Iface* inner, StorageWatch* watch) : inner_(inner), watch_(watch) {}
    virtual ~Forwarding() { inner_->Release(); }
    Forwarding(const Forwarding&) = delete;
    Forwarding& operator=(const Forwarding&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Answers IUnknown and own with this object, anything else with the wrapped one.
    HRESULT Query(REFIID iid, REFIID own, void** out) {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, own)) {
            *out = static_cast<Iface*>(this);
            AddRef();
            return S_OK;
        }
        return Told(inner_->QueryInterface(iid, out));
    }
    HRESULT Told(HRESULT hr) {
        watch_->Returned();
        return hr;
    }

    Iface* inner_;
    StorageWatch* watch_;

private:
    ULONG refs_ = 1;
};

class ForwardingStream final : public Forwarding<IStream> {
public:
    using Forwarding::Forwarding;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_ISequentialStream)) return Query(iid, iid, out);
        return Query(iid, IID_IStream, out);
    }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
        return Told(inner_->Read(pv, cb, read));
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* written) override {
        watch_->Writing(pv, cb);
        return Told(inner_->Write(pv, cb, written));
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* to) override {
        return Told(inner_->Seek(move, origin, to));
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override { return Told(inner_->SetSize(size)); }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override {
        return Told(inner_->CopyTo(to, cb, read, written));
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override { return Told(inner_->Commit(flags)); }
    HRESULT STDMETHODCALLTYPE Revert() override { return Told(inner_->Revert()); }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD t) override {
        return Told(inner_->LockRegion(a, b, t));
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD t) override {
        return Told(inner_->UnlockRegion(a, b, t));
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flags) override { return Told(inner_->Stat(st, flags)); }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override { return Told(inner_->Clone(out)); }
};

class ForwardingStorage final : public Forwarding<IStorage> {
public:
    using Forwarding::Forwarding;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return Query(iid, IID_IStorage, out); }
    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* name, DWORD mode, DWORD r1, DWORD r2,
                                           IStream** out) override {
        return Wrapped(inner_->CreateStream(name, mode, r1, r2, out), out);
    }
    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* name, void* r1, DWORD mode, DWORD r2, IStream** out) override {
        return Wrapped(inner_->OpenStream(name, r1, mode, r2, out), out);
    }
    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* name, DWORD mode, DWORD r1, DWORD r2,
                                            IStorage** out) override {
        return Wrapped(inner_->CreateStorage(name, mode, r1, r2, out), out);
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* name, IStorage* p, DWORD mode, SNB snb, DWORD r,
                                          IStorage** out) override {
        return Wrapped(inner_->OpenStorage(name, p, mode, snb, r, out), out);
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD n, const IID* iids, SNB snb, IStorage* to) override {
        return Told(inner_->CopyTo(n, iids, snb, to));
    }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR* name, IStorage* to, const OLECHAR* newName,
                                            DWORD flags) override {
        return Told(inner_->MoveElementTo(name, to, newName, flags));
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override { return Told(inner_->Commit(flags)); }
    HRESULT STDMETHODCALLTYPE Revert() override { return Told(inner_->Revert()); }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD r1, void* r2, DWORD r3, IEnumSTATSTG** out) override {
        return Told(inner_->EnumElements(r1, r2, r3, out));
    }
    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* name) override {
        return Told(inner_->DestroyElement(name));
    }
    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* from, const OLECHAR* to) override {
        return Told(inner_->RenameElement(from, to));
    }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* name, const FILETIME* c, const FILETIME* a,
                                              const FILETIME* m) override {
        return Told(inner_->SetElementTimes(name, c, a, m));
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID id) override { return Told(inner_->SetClass(id)); }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD bits, DWORD mask) override {
        return Told(inner_->SetStateBits(bits, mask));
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* st, DWORD flags) override { return Told(inner_->Stat(st, flags)); }

private:
    HRESULT Wrapped(HRESULT hr, IStream** out) {
        if (SUCCEEDED(hr) && out != nullptr && *out != nullptr) *out = new ForwardingStream(*out, watch_);
        return Told(hr);
    }
    HRESULT Wrapped(HRESULT hr, IStorage** out) {
        if (SUCCEEDED(hr) && out != nullptr && *out != nullptr) *out = new ForwardingStorage(*out, watch_);
        return Told(hr);
    }
};

}  // namespace

IStorage* NewForwardingStorage(IStorage* inner, StorageWatch* watch) { return new ForwardingStorage(inner, watch); }

}  // namespace txio::testing
