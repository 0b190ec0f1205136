#include "crypt/workbook_crypter.h"

#include <algorithm>
#include <cstring>

#include "crypt/element_modes.h"
#include "crypt/encrypted_summary.h"
#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "platform/binary/byte_order.h"

namespace txio {

using namespace element_mode;

namespace {

const OLECHAR kWorkbook[] = u"Workbook";
const OLECHAR kSummary[] = u"encryption";
const OLECHAR kRevisionLog[] = u"Revision Log";
const OLECHAR kPivotCaches[] = u"_SX_DB_CUR";

// BoundSheet8 keeps its first 4 data bytes (the sheet's substream position) clear.
constexpr uint32_t kBoundSheetClearBytes = 4;

int CipherBytes(CryptContext* c, BYTE* data, uint32_t n, bool encrypt) {
    if (n == 0) return 1;
    return encrypt ? EncryptBlock(c, data, n) : DecryptBlock(c, data, n);
}

}  // namespace

bool IsClearRecord(ClearRecords table, uint16_t type) {
    switch (table) {
        case ClearRecords::kWorkbookEncrypting:
            if (type == biff::kWriteProt) return true;
            [[fallthrough]];
        case ClearRecords::kWorkbookDecrypting:
            return type == biff::kBof || type == biff::kFilePass || type == biff::kInterfaceHdr;
        case ClearRecords::kRevisionLog:
            return type == biff::kUsrExcl || type == biff::kFileLock || type == biff::kRrdInfo ||
                   type == biff::kRrdHead;
    }
    return false;
}

int TransformRecordData(CryptContext* c, DWORD* block, uint64_t dataOffset, BYTE* data, uint32_t size, uint32_t gap,
                        bool encrypt) {
    if (c == nullptr || block == nullptr || (data == nullptr && size != 0)) return 0;
    if (c->method == kMethodXor) {
        if (c->xorCodec == nullptr) return 0;
        c->xorCodec->ResetKeyOffset();
        c->xorCodec->AdvanceKeyOffset(static_cast<size_t>((dataOffset + size) % 16));
        return CipherBytes(c, data, size, encrypt);
    }
    // The key stream runs through every byte of a block, clear ones included: first pass over the bytes
    // since the last ciphered one (or from the block's start when the data begin in a new block).
    const uint64_t first = dataOffset / kWorkbookBlockSize;
    if (first > 0xFFFFFFFEu) return 0;
    uint32_t skip = gap;
    if (first != *block) {
        *block = static_cast<DWORD>(first);
        if (!DeriveBlockKey(c, block)) return 0;
        skip = std::min<uint32_t>(gap, static_cast<uint32_t>(dataOffset % kWorkbookBlockSize));
    }
    skip = std::min(skip, kWorkbookBlockSize);
    BYTE scratch[kWorkbookBlockSize] = {};
    if (!CipherBytes(c, scratch, skip, encrypt)) return 0;
    // The block state always names the block whose key the context holds, so data that end exactly at a
    // block's end leave the next record to derive the following block's key.
    for (uint32_t done = 0; done < size;) {
        uint64_t at = dataOffset + done;
        if (done > 0) {
            ++*block;
            if (!DeriveBlockKey(c, block)) return 0;
        }
        uint32_t room = kWorkbookBlockSize - static_cast<uint32_t>(at % kWorkbookBlockSize);
        uint32_t n = std::min(room, size - done);
        if (!CipherBytes(c, data + done, n, encrypt)) return 0;
        done += n;
    }
    return 1;
}

KCryptXLSFile::~KCryptXLSFile() {
    if (passwords_ != nullptr) passwords_->Release();
}

int KCryptXLSFile::IsHandledStream(const OLECHAR* name) const {
    for (const OLECHAR* handled : {kWorkbook, kSummary, kRevisionLog})
        if (SameElementName(name, handled)) return 1;
    return 0;
}

int KCryptXLSFile::IsHandledStorage(const OLECHAR* name) const { return SameElementName(name, kPivotCaches) ? 1 : 0; }

int KCryptXLSFile::IsEmbeddedStorage(const OLECHAR* name) const {
    if (name == nullptr || std::char_traits<char16_t>::length(name) != 11) return 0;
    OLECHAR prefix[4] = {name[0], name[1], name[2], 0};
    return SameElementName(prefix, u"LNK") || SameElementName(prefix, u"MBD") ? 1 : 0;
}

bool KCryptXLSFile::ReadRecord(IStream* s, Record* r) {
    BYTE head[biff::kHeaderSize];
    uint64_t at = 0;
    r->filePass = false;
    if (!SeekTo(s, 0, STREAM_SEEK_CUR, &at) || !ReadAll(s, head, biff::kHeaderSize)) return false;
    r->offset = at;
    r->type = le::LoadU16(head);
    r->size = le::LoadU16(head + 2);
    r->data.resize(r->size);
    return r->size == 0 || ReadAll(s, r->data.data(), r->size);
}

bool KCryptXLSFile::TransformRecord(Walk* w, Record* r, ClearRecords table, bool encrypt) {
    if (IsClearRecord(table, r->type) || r->size == 0 || context_ == nullptr) {
        w->gap += biff::kHeaderSize + r->size;
        return true;
    }
    BYTE kept[kBoundSheetClearBytes];
    const bool boundSheet = table != ClearRecords::kRevisionLog && r->type == biff::kBoundSheet8 &&
                            r->size >= kBoundSheetClearBytes;
    if (boundSheet) std::memcpy(kept, r->data.data(), kBoundSheetClearBytes);
    int ok = TransformRecordData(context_, &w->block, r->offset + biff::kHeaderSize, r->data.data(), r->size,
                                 w->gap + biff::kHeaderSize, encrypt);
    if (boundSheet) std::memcpy(r->data.data(), kept, kBoundSheetClearBytes);
    w->gap = 0;
    return ok != 0;
}

// The FILEPASS of the first substream: checks the password against its body, makes the output storage and
// stands for a record of the same size whose data are zeros.
bool KCryptXLSFile::ReadFilePass(IStream* s, Walk* w, Record* r) {
    BYTE head[4];
    uint64_t at = 0, size = 0;
    // A FILEPASS cut short is a damaged file, not a clear one.
    result_ = E_ACCESSDENIED;
    if (!SeekTo(s, 0, STREAM_SEEK_CUR, &at) || !ReadAll(s, head, 4)) return false;
    r->offset = at - 2;
    r->size = le::LoadU16(head);
    const uint16_t kind = le::LoadU16(head + 2);
    // The record must lie inside the stream (the records behind it are found at its stated size, and the
    // clear copy keeps the workbook's size), and its body must hold the key or header: all checked before
    // a password is asked for.
    if (r->size < 2 || !StreamSize(s, &size) || r->offset + biff::kHeaderSize + r->size > size) return false;
    CryptContext* ctx = nullptr;
    HRESULT hr;
    if (kind == 0) {
        BYTE values[4];
        if (r->size < 2 + sizeof(values) || !ReadAll(s, values, 4)) return false;
        hr = VerifyXorPassword(kFileWorkbook, le::LoadU16(values), le::LoadU16(values + 2), passwords_, &ctx);
    } else {
        InterfaceHolder<IStream> body;
        uint32_t read = 0;
        if (!CopyOfNextBytes(s, r->size - 2u, body.put())) return false;
        // The built-in password first: a workbook protected only by it opens without asking.
        hr = ReadEncryptionHeader(kFileWorkbook, body.get(), passwords_, kWorkbookDefaultPassword, &ctx, &read);
        if (hr == kCryptWrongPassword) {
            if (!SeekTo(body.get(), 0, STREAM_SEEK_SET)) return false;
            hr = ReadEncryptionHeader(kFileWorkbook, body.get(), passwords_, nullptr, &ctx, &read);
        } else if (hr == S_OK) {
            defaultPassword_ = 1;
        }
    }
    context_ = ctx;
    result_ = hr;
    if (FAILED(hr)) return false;

    hr = CreateMemoryStorage(output_.put(), nullptr);
    if (SUCCEEDED(hr)) hr = output_.get()->CreateStream(kWorkbook, kWriteExclusive, 0, 0, outputWorkbook_.put());
    if (SUCCEEDED(hr)) {
        ULARGE_INTEGER n;
        n.QuadPart = size;
        hr = outputWorkbook_.get()->SetSize(n);
    }
    if (SUCCEEDED(hr) && !SeekTo(s, static_cast<int64_t>(r->offset + biff::kHeaderSize + r->size), STREAM_SEEK_SET))
        hr = E_ACCESSDENIED;
    w->block = 0;
    if (SUCCEEDED(hr) && !DeriveBlockKey(context_, &w->block)) hr = E_ACCESSDENIED;
    if (FAILED(hr)) {
        result_ = hr;
        return false;
    }
    r->type = biff::kFilePass;
    r->data.assign(r->size, 0);
    r->filePass = true;
    w->gap += biff::kHeaderSize + r->size;
    return true;
}

bool KCryptXLSFile::ReadWorkbookRecord(IStream* s, Walk* w, Record* r, ClearRecords table) {
    BYTE type[2];
    uint64_t at = 0;
    if (!SeekTo(s, 0, STREAM_SEEK_CUR, &at) || !ReadAll(s, type, 2)) return false;
    // Only the first substream's FILEPASS keys the file; any other one is a clear record like the rest.
    if (le::LoadU16(type) == biff::kFilePass && w->bofs == 1 && context_ == nullptr) return ReadFilePass(s, w, r);
    if (!SeekTo(s, static_cast<int64_t>(at), STREAM_SEEK_SET) || !ReadRecord(s, r)) return false;
    if (r->type == biff::kBof) ++w->bofs;
    if (!TransformRecord(w, r, table, false)) {
        result_ = E_ACCESSDENIED;
        return false;
    }
    return true;
}

bool KCryptXLSFile::WriteRecord(IStream* out, const Record& r, uint16_t type) {
    BYTE head[biff::kHeaderSize];
    le::StoreU16(head, type);
    le::StoreU16(head + 2, r.size);
    if (WriteAll(out, head, biff::kHeaderSize) && (r.size == 0 || WriteAll(out, r.data.data(), r.size))) return true;
    result_ = E_ACCESSDENIED;
    return false;
}

void KCryptXLSFile::DecryptWorkbookStream(IStream* source) {
    if (!SeekTo(source, 0, STREAM_SEEK_SET)) return;
    Walk w;
    Record r;
    while (ReadWorkbookRecord(source, &w, &r, ClearRecords::kWorkbookDecrypting)) {
        if (r.type == biff::kBof && w.bofs == 2 && outputWorkbook_.get() == nullptr) {
            result_ = 1;  // no FILEPASS in the first substream: not encrypted
            return;
        }
        IStream* out = outputWorkbook_.get();
        if (out == nullptr) continue;
        if (r.filePass) {
            // The clear records in front of FILEPASS go over unchanged, so every offset stays.
            uint64_t back = r.offset + biff::kHeaderSize + r.size;
            ULARGE_INTEGER n;
            n.QuadPart = r.offset;
            bool ok = r.offset == 0 ||
                      (SeekTo(source, 0, STREAM_SEEK_SET) && SUCCEEDED(source->CopyTo(out, n, nullptr, nullptr)));
            if (!ok || !SeekTo(source, static_cast<int64_t>(back), STREAM_SEEK_SET)) {
                result_ = E_ACCESSDENIED;
                return;
            }
        }
        if (!WriteRecord(out, r, r.filePass ? biff::kFilePassPlaceholder : r.type)) return;
    }
}

void KCryptXLSFile::DecryptPivotCaches(IStorage* source) {
    InterfaceHolder<IStorage> from, to;
    InterfaceHolder<IEnumSTATSTG> elements;
    if (FAILED(source->OpenStorage(kPivotCaches, nullptr, kReadExclusive, nullptr, 0, from.put())) ||
        FAILED(output_.get()->CreateStorage(kPivotCaches, kWriteExclusive, 0, 0, to.put())) ||
        FAILED(from.get()->EnumElements(0, nullptr, 0, elements.put())))
        return;
    STATSTG st;
    ULONG fetched = 0;
    while (elements.get()->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        InterfaceHolder<IStream> in, out;
        if (st.type == STGTY_STREAM &&
            SUCCEEDED(from.get()->OpenStream(st.pwcsName, nullptr, kReadExclusive, 0, in.put())) &&
            SUCCEEDED(to.get()->CreateStream(st.pwcsName, kWriteExclusive, 0, 0, out.put()))) {
            // Each cache stream is ciphered from its own offset 0.
            Walk w;
            Record r;
            while (ReadWorkbookRecord(in.get(), &w, &r, ClearRecords::kWorkbookDecrypting) &&
                   WriteRecord(out.get(), r, r.type)) {
            }
        }
        CoTaskMemFree(st.pwcsName);
    }
}

void KCryptXLSFile::DecryptRevisionLog(IStream* source) {
    if (FAILED(output_.get()->CreateStream(kRevisionLog, kWriteExclusive, 0, 0, outputRevisionLog_.put()))) return;
    Walk w;
    Record r;
    while (ReadRecord(source, &r)) {
        if (!TransformRecord(&w, &r, ClearRecords::kRevisionLog, false)) {
            result_ = E_ACCESSDENIED;
            return;
        }
        if (!WriteRecord(outputRevisionLog_.get(), r, r.type)) return;
    }
}

HRESULT KCryptXLSFile::Decrypt(IStorage* source, PasswordSource* passwords, IStorage** result) {
    if (source == nullptr || result == nullptr) return E_INVALIDARG;
    result_ = 1;
    if (passwords != nullptr) passwords->AddRef();
    passwords_ = passwords;
    {
        InterfaceHolder<IStream> workbook, summary, revisions;
        if (SUCCEEDED(source->OpenStream(kWorkbook, nullptr, kReadExclusive, 0, workbook.put())))
            DecryptWorkbookStream(workbook.get());
        const bool keyed = result_ >= 0 && output_.get() != nullptr && context_ != nullptr;
        if (keyed) DecryptPivotCaches(source);
        if (keyed && SUCCEEDED(source->OpenStream(kSummary, nullptr, kReadExclusive, 0, summary.put())))
            ReadEncryptedSummary(summary.get(), context_, output_.get());
        if (keyed && SUCCEEDED(source->OpenStream(kRevisionLog, nullptr, kReadExclusive, 0, revisions.put())))
            DecryptRevisionLog(revisions.get());
    }
    outputWorkbook_.attach(nullptr);
    outputRevisionLog_.attach(nullptr);
    HRESULT hr = result_;
    if (hr >= 0 && output_.get() != nullptr) {
        CopyUnhandledElements(source, output_.get());
        *result = output_.detach();
    } else if (hr >= 0) {
        source->AddRef();
        *result = source;
    }
    output_.attach(nullptr);
    if (context_ != nullptr) {
        FreeContextCodecs(context_);
        if (hr >= 0 && !defaultPassword_ && passwords_ != nullptr) HandOverContext(passwords_, context_);
        ReleaseCryptContext(context_);
        context_ = nullptr;
    }
    if (passwords_ != nullptr) passwords_->Release();
    passwords_ = nullptr;
    return hr;
}

// Encrypts a stream's records in place. With findFilePass the records are keyed from the first
// substream's FILEPASS on (its body must be a header of the context's method); without, from offset 0.
HRESULT KCryptXLSFile::EncryptRecords(IStream* s, ClearRecords table, bool findFilePass) {
    if (!SeekTo(s, 0, STREAM_SEEK_SET)) return E_ACCESSDENIED;
    HRESULT hr = findFilePass ? E_ACCESSDENIED : S_OK;
    bool keyed = !findFilePass;
    Walk w;
    Record r;
    while (ReadRecord(s, &r)) {
        if (r.type == biff::kBof) ++w.bofs;
        if (!keyed && r.type == biff::kFilePass && w.bofs == 1) {
            if (r.size < 2) return E_ACCESSDENIED;
            const bool headed = le::LoadU16(r.data.data()) != 0;
            // A body of the other method would leave a file no reader can open.
            if (headed == (context_->method == kMethodXor)) return E_ACCESSDENIED;
            uint32_t body = 4;
            if (headed) {
                if (!SeekTo(s, static_cast<int64_t>(r.offset + biff::kHeaderSize + 2), STREAM_SEEK_SET))
                    return E_ACCESSDENIED;
                hr = SkipEncryptionHeader(s, &body);
                if (FAILED(hr)) return hr;
            }
            if (2u + body > r.size) return E_ACCESSDENIED;
            if (!SeekTo(s, static_cast<int64_t>(r.offset + biff::kHeaderSize + r.size), STREAM_SEEK_SET))
                return E_ACCESSDENIED;
            w.block = 0;
            if (!DeriveBlockKey(context_, &w.block)) return E_ACCESSDENIED;
            w.gap += biff::kHeaderSize + r.size;
            keyed = true;
            hr = S_OK;
            continue;
        }
        if (!keyed || IsClearRecord(table, r.type) || r.size == 0) {
            w.gap += biff::kHeaderSize + r.size;
            continue;
        }
        if (!TransformRecord(&w, &r, table, true) || !SeekTo(s, -static_cast<int64_t>(r.size), STREAM_SEEK_CUR) ||
            !WriteAll(s, r.data.data(), r.size))
            return E_ACCESSDENIED;
    }
    return hr;
}

HRESULT KCryptXLSFile::Encrypt(IStorage* storage, CryptContext* context) {
    if (storage == nullptr || context == nullptr) return S_OK;
    context_ = context;
    result_ = E_ACCESSDENIED;
    InterfaceHolder<IStream> workbook;
    if (SUCCEEDED(storage->OpenStream(kWorkbook, nullptr, kReadWriteExclusive, 0, workbook.put())))
        result_ = EncryptRecords(workbook.get(), ClearRecords::kWorkbookEncrypting, true);
    // The other streams are encrypted only behind an encrypted workbook: a file whose workbook stayed
    // clear is a failure whatever else was done.
    if (result_ == S_OK) {
        InterfaceHolder<IStorage> caches;
        InterfaceHolder<IEnumSTATSTG> elements;
        if (SUCCEEDED(storage->OpenStorage(kPivotCaches, nullptr, kReadWriteExclusive, nullptr, 0, caches.put())) &&
            SUCCEEDED(caches.get()->EnumElements(0, nullptr, 0, elements.put()))) {
            STATSTG st;
            ULONG fetched = 0;
            while (elements.get()->Next(1, &st, &fetched) == S_OK && fetched == 1) {
                InterfaceHolder<IStream> cache;
                if (st.type == STGTY_STREAM && result_ == S_OK &&
                    SUCCEEDED(caches.get()->OpenStream(st.pwcsName, nullptr, kReadWriteExclusive, 0, cache.put())))
                    result_ = EncryptRecords(cache.get(), ClearRecords::kWorkbookEncrypting, false);
                CoTaskMemFree(st.pwcsName);
            }
        }
    }
    if (result_ == S_OK) result_ = WriteEncryptedSummary(storage, kSummary);
    InterfaceHolder<IStream> revisions;
    if (result_ == S_OK &&
        SUCCEEDED(storage->OpenStream(kRevisionLog, nullptr, kReadWriteExclusive, 0, revisions.put())))
        result_ = EncryptRecords(revisions.get(), ClearRecords::kRevisionLog, false);
    FreeContextCodecs(context);
    context_ = nullptr;
    return result_;
}

}  // namespace txio

HRESULT DecryptWorkbook(IStorage* storage, TxioPasswordSource* passwords, IStorage** result) {
    if (storage == nullptr || passwords == nullptr || result == nullptr) return E_INVALIDARG;
    *result = nullptr;
    txio::KCryptXLSFile crypter;
    return crypter.Decrypt(storage, passwords, result);
}

HRESULT EncryptWorkbook(IStorage* storage, TxioCryptContext* context) {
    if (storage == nullptr || context == nullptr) return E_INVALIDARG;
    if (context->xorCodec == nullptr && context->rc4Codec == nullptr && context->provider == 0) return E_INVALIDARG;
    txio::KCryptXLSFile crypter;
    return crypter.Encrypt(storage, context);
}
