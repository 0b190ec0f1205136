// IEnumSTATSTG over a snapshot of a storage's elements.
#include <new>

#include "platform/storage/com_object.h"
#include "platform/storage/element_objects.h"
#include "platform/storage/stream_common.h"

namespace txio::storage {
namespace {

class ElementEnum final : public RefCounted<IEnumSTATSTG> {
public:
    ElementEnum(std::shared_ptr<const std::vector<ElementInfo>> elements, size_t position)
        : elements_(std::move(elements)), pos_(position) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        return QueryAmong(riid, out, E_POINTER, IID_IEnumSTATSTG);
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, STATSTG* rgelt, ULONG* fetched) override {
        if (fetched != nullptr) *fetched = 0;
        if (rgelt == nullptr && celt > 0) return STG_E_INVALIDPOINTER;
        if (fetched == nullptr && celt > 1) return STG_E_INVALIDPARAMETER;
        ULONG n = 0;
        while (n < celt && pos_ < elements_->size()) {
            const ElementInfo& e = (*elements_)[pos_];
            STATSTG& st = rgelt[n];
            st = STATSTG{};
            HRESULT hr = TaskMemName(e.name, &st.pwcsName);
            if (FAILED(hr)) {
                for (ULONG k = 0; k < n; ++k) {
                    CoTaskMemFree(rgelt[k].pwcsName);
                    rgelt[k].pwcsName = nullptr;
                }
                return hr;
            }
            st.type = e.type;
            st.cbSize.QuadPart = e.size;
            st.clsid = e.clsid;
            st.grfStateBits = e.stateBits;
            st.ctime = e.ctime;
            st.mtime = e.mtime;
            st.atime = e.atime;
            ++n;
            ++pos_;
        }
        if (fetched != nullptr) *fetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
        size_t left = elements_->size() - pos_;
        if (celt > left) {
            pos_ = elements_->size();
            return S_FALSE;
        }
        pos_ += celt;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        pos_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumSTATSTG** out) override { return MakeElementEnum(elements_, pos_, out); }

private:
    std::shared_ptr<const std::vector<ElementInfo>> elements_;
    size_t pos_;
};

}  // namespace

HRESULT MakeElementEnum(std::shared_ptr<const std::vector<ElementInfo>> elements, size_t position, IEnumSTATSTG** out) {
    if (out == nullptr) return STG_E_INVALIDPOINTER;
    *out = new (std::nothrow) ElementEnum(std::move(elements), position);
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT FillStat(const Node& node, const std::u16string& name, DWORD mode, DWORD flag, STATSTG* st) {
    if (st == nullptr) return STG_E_INVALIDPOINTER;
    if (flag > (STATFLAG_NONAME | STATFLAG_NOOPEN)) return STG_E_INVALIDFLAG;
    *st = STATSTG{};
    if ((flag & STATFLAG_NONAME) == 0) {
        HRESULT hr = TaskMemName(name, &st->pwcsName);
        if (FAILED(hr)) return hr;
    }
    st->type = node.type;
    st->cbSize.QuadPart = node.IsStorage() ? 0 : node.data.size();
    st->mtime = node.mtime;
    st->ctime = node.ctime;
    st->atime = node.atime;
    st->grfMode = mode;
    st->clsid = node.clsid;
    st->grfStateBits = node.stateBits;
    return S_OK;
}

}  // namespace txio::storage
