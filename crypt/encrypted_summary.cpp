#include "crypt/encrypted_summary.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "crypt/crypter.h"
#include "crypt/element_modes.h"
#include "crypt/stream_io.h"
#include "model/object_base.h"
#include "platform/binary/byte_order.h"
#include "platform/ufx/ufx12.h"

namespace txio {

using namespace element_mode;

namespace {

namespace sd = summary_descriptor;

constexpr UINT kZeroFilled = 0x42;
// A stream's copy starts in a block of this size, so shorter streams are kept with zeros behind them.
constexpr SIZE_T kStreamBlockStart = 1024;
// The descriptor's fixed bytes and the name's terminator.
constexpr size_t kDescriptorOverhead = sd::kSize + 2;

// Encrypts a global memory block's bytes in place from the key of `block` and writes them at the
// summary's position; the size written is the block's whole size.
HRESULT WriteEncryptedBlock(HGLOBAL h, DWORD block, IStream* summary, CryptContext* c, uint32_t* size) {
    SIZE_T n = _XGblSize(h);
    if (n > std::numeric_limits<uint32_t>::max()) return E_FAIL;
    BYTE* bytes = static_cast<BYTE*>(_XGblLock(h));
    if (bytes == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = E_FAIL;
    if (EncryptNextBlock(c, &block, bytes, static_cast<DWORD>(n)) && WriteAll(summary, bytes, static_cast<ULONG>(n)))
        hr = S_OK;
    _XGblUnlock(h);
    *size = static_cast<uint32_t>(n);
    return hr;
}

// The compound file of a copy of the storage, made in memory.
HRESULT AppendStorage(IStorage* element, DWORD block, IStream* summary, CryptContext* c, uint32_t* size) {
    InterfaceHolder<ILockBytes> bytes;
    HRESULT hr;
    {
        InterfaceHolder<IStorage> copy;
        hr = CreateMemoryStorage(copy.put(), bytes.put());
        if (FAILED(hr)) return hr;
        hr = element->CopyTo(0, nullptr, nullptr, copy.get());
        if (SUCCEEDED(hr)) hr = copy.get()->Commit(0);
        if (FAILED(hr)) return hr;
    }
    HGLOBAL h = nullptr;
    hr = _XGetHGBLFromILockBytes(bytes.get(), &h);
    if (FAILED(hr)) return hr;
    return WriteEncryptedBlock(h, block, summary, c, size);
}

HRESULT AppendStream(IStream* element, ULARGE_INTEGER elementSize, DWORD block, IStream* summary, CryptContext* c,
                     uint32_t* size) {
    HGLOBAL h = _XGblAlloc(kZeroFilled, kStreamBlockStart);
    if (h == nullptr) return E_OUTOFMEMORY;
    InterfaceHolder<IStream> copy;
    HRESULT hr = _XCreateStreamOnHGBL(h, TRUE, copy.put());
    if (FAILED(hr)) {
        _XGblFree(h);
        return hr;
    }
    ULARGE_INTEGER read = {}, written = {};
    hr = element->CopyTo(copy.get(), elementSize, &read, &written);
    if (FAILED(hr)) return hr;
    if (written.QuadPart != elementSize.QuadPart) return E_FAIL;
    return WriteEncryptedBlock(h, block, summary, c, size);
}

// Recreates one element from its decrypted bytes.
void RecreateSummaryElement(const SummaryDescriptor& d, BYTE* data, uint32_t size, IStorage* output) {
    if (ReadField(d.fixed, sd::kIsStream) == 1) {
        InterfaceHolder<IStream> s;
        if (SUCCEEDED(output->CreateStream(d.name.c_str(), kWriteExclusive, 0, 0, s.put())))
            WriteAll(s.get(), data, size);
        return;
    }
    if (size == 0) return;
    HGLOBAL h = _XGblAlloc(kZeroFilled, size);
    if (h == nullptr) return;
    BYTE* copy = static_cast<BYTE*>(_XGblLock(h));
    if (copy != nullptr) {
        std::copy(data, data + size, copy);
        _XGblUnlock(h);
        InterfaceHolder<ILockBytes> bytes;
        if (SUCCEEDED(_XCreateILockBytesOnHGBL(h, FALSE, bytes.put())) && StgIsStorageILockBytes(bytes.get()) == S_OK) {
            InterfaceHolder<IStorage> opened, created;
            if (SUCCEEDED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kReadExclusive, nullptr, 0, opened.put())) &&
                SUCCEEDED(
                    output->CreateStorage(d.name.c_str(), STGM_CREATE | kReadWriteExclusive, 0, 0, created.put())))
                opened.get()->CopyTo(0, nullptr, nullptr, created.get());
        }
    }
    _XGblFree(h);
}

void AppendDescriptor(std::vector<uint8_t>& out, const SummaryDescriptor& d) {
    for (uint8_t b : d.fixed) out.push_back(b);
    for (char16_t u : d.name) le::AppendU16(out, u);
    le::AppendU16(out, 0);
}

}  // namespace

HRESULT AppendSummaryElement(DWORD block, IStream* summary, CryptContext* c, IUnknown* element,
                             SummaryDescriptor* descriptor) {
    if (summary == nullptr || c == nullptr || element == nullptr || descriptor == nullptr) return E_INVALIDARG;
    if (block > 0xFFFF) return E_FAIL;
    uint64_t position = 0;
    if (!SeekTo(summary, 0, STREAM_SEEK_CUR, &position) || position > std::numeric_limits<uint32_t>::max())
        return E_FAIL;
    STATSTG st = {};
    uint32_t size = 0;
    uint8_t isStream = 0;
    HRESULT hr = E_FAIL;
    InterfaceHolder<IStorage> storage;
    InterfaceHolder<IStream> stream;
    if (SUCCEEDED(element->QueryInterface(IID_IStorage, reinterpret_cast<void**>(storage.put())))) {
        hr = AppendStorage(storage.get(), block, summary, c, &size);
        if (SUCCEEDED(hr)) hr = storage.get()->Stat(&st, STATFLAG_DEFAULT);
    } else if (SUCCEEDED(element->QueryInterface(IID_IStream, reinterpret_cast<void**>(stream.put())))) {
        isStream = 1;
        hr = stream.get()->Stat(&st, STATFLAG_DEFAULT);
        if (SUCCEEDED(hr)) hr = AppendStream(stream.get(), st.cbSize, block, summary, c, &size);
    }
    if (SUCCEEDED(hr)) {
        std::u16string name = st.pwcsName != nullptr ? std::u16string(st.pwcsName) : std::u16string();
        if (name.empty() || name.size() > 0xFF) {
            hr = E_FAIL;
        } else {
            *descriptor = SummaryDescriptor{};
            WriteField(descriptor->fixed, sd::kDataOffset, static_cast<uint32_t>(position));
            WriteField(descriptor->fixed, sd::kDataSize, size);
            WriteField(descriptor->fixed, sd::kBlock, block);
            WriteField(descriptor->fixed, sd::kNameLength, static_cast<uint32_t>(name.size()));
            WriteField(descriptor->fixed, sd::kIsStream, isStream);
            descriptor->name = std::move(name);
            hr = S_OK;
        }
    }
    CoTaskMemFree(st.pwcsName);
    return hr;
}

HRESULT KCryptQVOFile::WriteEncryptedSummary(IStorage* storage, const OLECHAR* streamName) {
    return WriteEncryptedSummaryFrom(storage, storage, streamName);
}

std::vector<KCryptQVOFile::SummaryCandidate> KCryptQVOFile::SummaryCandidates(IStorage* storage, HRESULT* hr) const {
    std::vector<SummaryCandidate> candidates;
    InterfaceHolder<IEnumSTATSTG> elements;
    *hr = storage->EnumElements(0, nullptr, 0, elements.put());
    if (FAILED(*hr)) return candidates;
    STATSTG st;
    ULONG fetched = 0;
    while (elements.get()->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        if (st.type == STGTY_STORAGE && IsEmbeddedStorage(st.pwcsName))
            candidates.push_back({st.pwcsName, true});
        else if (st.type == STGTY_STREAM && IsSummaryStream(st.pwcsName))
            candidates.push_back({st.pwcsName, false});
        CoTaskMemFree(st.pwcsName);
    }
    return candidates;
}

HRESULT KCryptQVOFile::WriteEncryptedSummaryFrom(IStorage* source, IStorage* storage, const OLECHAR* streamName) {
    if (source == nullptr || storage == nullptr || context_ == nullptr || context_->method != kMethodCryptoApi)
        return S_OK;
    // The elements that move, gathered before any of them is touched.
    HRESULT hr = S_OK;
    std::vector<SummaryCandidate> candidates = SummaryCandidates(source, &hr);
    if (FAILED(hr)) return E_FAIL;
    std::vector<SummaryCandidate> stale;
    if (source != storage) {
        stale = SummaryCandidates(storage, &hr);
        if (FAILED(hr)) return E_FAIL;
    }
    if (candidates.empty() && stale.empty()) return S_OK;

    // Every element that should move must move: one left in the clear would contradict a header that
    // says the properties are encrypted. Nothing leaves the storage before the whole stream is written.
    InterfaceHolder<IStream> summary;
    hr = storage->CreateStream(streamName, kReadWriteExclusive, 0, 0, summary.put());
    const BYTE head[kSummaryHeadSize] = {};
    if (SUCCEEDED(hr) && !WriteAll(summary.get(), head, kSummaryHeadSize)) hr = E_FAIL;
    std::vector<SummaryDescriptor> descriptors;
    descriptors.reserve(candidates.size());
    for (size_t i = 0; SUCCEEDED(hr) && i < candidates.size(); ++i) {
        InterfaceHolder<IStorage> sub;
        InterfaceHolder<IStream> stream;
        const OLECHAR* name = candidates[i].name.c_str();
        hr = candidates[i].isStorage ? source->OpenStorage(name, nullptr, kReadExclusive, nullptr, 0, sub.put())
                                     : source->OpenStream(name, nullptr, kReadExclusive, 0, stream.put());
        IUnknown* element = sub.get() != nullptr ? static_cast<IUnknown*>(sub.get())
                                                 : static_cast<IUnknown*>(stream.get());
        SummaryDescriptor d;
        if (SUCCEEDED(hr))
            hr = AppendSummaryElement(static_cast<DWORD>(descriptors.size()), summary.get(), context_, element, &d);
        if (SUCCEEDED(hr)) descriptors.push_back(std::move(d));
    }
    uint64_t arrayOffset = 0;
    if (SUCCEEDED(hr) && (!SeekTo(summary.get(), 0, STREAM_SEEK_CUR, &arrayOffset) ||
                          arrayOffset > std::numeric_limits<uint32_t>::max()))
        hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        std::vector<uint8_t> array;
        le::AppendU32(array, static_cast<uint32_t>(descriptors.size()));
        for (const SummaryDescriptor& d : descriptors) AppendDescriptor(array, d);
        uint8_t headBytes[kSummaryHeadSize];
        le::StoreU32(headBytes, static_cast<uint32_t>(arrayOffset));
        le::StoreU32(headBytes + 4, static_cast<uint32_t>(array.size()));
        DWORD block = 0;
        bool ok = EncryptNextBlock(context_, &block, array.data(), static_cast<DWORD>(array.size())) &&
                  WriteAll(summary.get(), array.data(), static_cast<ULONG>(array.size()));
        block = 0;
        ok = ok && EncryptNextBlock(context_, &block, headBytes, kSummaryHeadSize) &&
             SeekTo(summary.get(), 0, STREAM_SEEK_SET) && WriteAll(summary.get(), headBytes, kSummaryHeadSize);
        if (!ok) hr = E_FAIL;
    }
    const bool created = summary.get() != nullptr;
    summary.attach(nullptr);
    // A clear copy in the storage that cannot go fails the whole: the summary goes with it.
    for (size_t i = 0; SUCCEEDED(hr) && i < stale.size(); ++i) hr = storage->DestroyElement(stale[i].name.c_str());
    if (FAILED(hr) && created) storage->DestroyElement(streamName);
    for (size_t i = 0; SUCCEEDED(hr) && i < candidates.size(); ++i)
        hr = source->DestroyElement(candidates[i].name.c_str());
    return FAILED(hr) ? hr : S_OK;
}

HRESULT ReadEncryptedSummary(IStream* summary, CryptContext* c, IStorage* output) {
    if (summary == nullptr || c == nullptr) return E_INVALIDARG;
    uint8_t head[kSummaryHeadSize];
    uint64_t size = 0;
    DWORD block = 0;
    if (!StreamSize(summary, &size) || !SeekTo(summary, 0, STREAM_SEEK_SET) ||
        !ReadAll(summary, head, kSummaryHeadSize) || !DecryptNextBlock(c, &block, head, kSummaryHeadSize))
        return E_FAIL;
    const uint64_t arrayOffset = le::LoadU32(head), arraySize = le::LoadU32(head + 4);
    // The array holds at least its count, starts behind the head and ends inside the stream.
    if (arrayOffset < kSummaryHeadSize || arraySize < 4 || arrayOffset + arraySize > size ||
        arrayOffset + arraySize - kSummaryHeadSize > std::numeric_limits<ULONG>::max())
        return E_FAIL;
    std::vector<BYTE> bytes(arrayOffset + arraySize - kSummaryHeadSize);
    if (!ReadAll(summary, bytes.data(), static_cast<ULONG>(bytes.size()))) return E_FAIL;
    // Stream offset o is bytes[o - 8]; the data of the elements lie between the head and the array.
    BYTE* array = bytes.data() + (arrayOffset - kSummaryHeadSize);
    block = 0;
    if (!DecryptNextBlock(c, &block, array, static_cast<DWORD>(arraySize))) return E_FAIL;
    const uint32_t count = le::LoadU32(array);
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (arraySize - at < kDescriptorOverhead) return E_FAIL;
        SummaryDescriptor d;
        std::copy(array + at, array + at + sd::kSize, d.fixed);
        const size_t n = ReadField(d.fixed, sd::kNameLength);
        if (arraySize - at < kDescriptorOverhead + 2 * n) return E_FAIL;
        const uint64_t dataOffset = ReadField(d.fixed, sd::kDataOffset), dataSize = ReadField(d.fixed, sd::kDataSize);
        if (n == 0 || dataOffset < kSummaryHeadSize || dataOffset + dataSize > arrayOffset) return E_FAIL;
        for (size_t k = 0; k < n; ++k) {
            char16_t u = le::LoadU16(array + at + sd::kSize + 2 * k);
            if (u == 0) return E_FAIL;
            d.name.push_back(u);
        }
        at += kDescriptorOverhead + 2 * n;
        BYTE* data = bytes.data() + (dataOffset - kSummaryHeadSize);
        DWORD dataBlock = ReadField(d.fixed, sd::kBlock);
        if (!DecryptNextBlock(c, &dataBlock, data, static_cast<DWORD>(dataSize))) return E_FAIL;
        if (output != nullptr) RecreateSummaryElement(d, data, static_cast<uint32_t>(dataSize), output);
    }
    return S_OK;
}

}  // namespace txio
