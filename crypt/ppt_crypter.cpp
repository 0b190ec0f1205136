#include "crypt/ppt_crypter.h"

#include <algorithm>
#include <limits>

#include "crypt/encrypted_summary.h"
#include "crypt/encryption_header.h"
#include "crypt/stream_io.h"
#include "model/object_base.h"
#include "platform/binary/byte_order.h"

namespace txio {

namespace {

constexpr DWORD kReadExclusive = STGM_READ | STGM_SHARE_EXCLUSIVE;            // 0x10
constexpr DWORD kReadWriteExclusive = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 0x12
constexpr DWORD kCreateExclusive = STGM_WRITE | STGM_SHARE_EXCLUSIVE;         // 0x11

const OLECHAR kCurrentUser[] = u"Current User";
const OLECHAR kDocument[] = u"PowerPoint Document";
const OLECHAR kPictures[] = u"Pictures";
const OLECHAR kSummary[] = u"EncryptedSummary";

// The CurrentUserAtom body: the offset of the current user edit at byte 8 of its 20 bytes.
constexpr uint32_t kCurrentUserBody = 20;
constexpr uint32_t kCurrentEditOffset = 8;
// The UserEditAtom body: 28 bytes, then the encryption persist id of an encrypted presentation.
constexpr uint32_t kUserEditBody = 28;
constexpr uint32_t kUserEditEncryptedBody = 32;
constexpr uint32_t kPersistDirectoryOffset = 12;
constexpr uint32_t kPersistIdSeed = 20;
// BLIP parts: the UIDs, the metafile header with its compressed size, the bitmap tag byte.
constexpr uint32_t kBlipUid = 16;
constexpr uint32_t kMetafileHeader = 34;
constexpr uint32_t kMetafileCompressedSize = 28;

using Bytes = std::vector<uint8_t>;

bool ReadWhole(IStream* s, Bytes* bytes) {
    uint64_t size = 0;
    if (!StreamSize(s, &size) || size > std::numeric_limits<uint32_t>::max() || !SeekTo(s, 0, STREAM_SEEK_SET))
        return false;
    bytes->resize(static_cast<size_t>(size));
    return size == 0 || ReadAll(s, bytes->data(), static_cast<ULONG>(size));
}

bool WriteWhole(IStream* s, const Bytes& bytes) {
    return SeekTo(s, 0, STREAM_SEEK_SET) &&
           (bytes.empty() || WriteAll(s, bytes.data(), static_cast<ULONG>(bytes.size())));
}

// True when `length` bytes from `offset` lie inside a buffer of `size` bytes.
bool Fits(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

int Cipher(CryptContext* c, uint8_t* bytes, uint32_t length, bool encrypt) {
    if (length == 0) return 1;
    return encrypt ? EncryptBlock(c, bytes, length) : DecryptBlock(c, bytes, length);
}

int CipherFresh(CryptContext* c, uint8_t* bytes, uint32_t length, bool encrypt) {
    if (length == 0) return 1;
    return encrypt ? EncryptWithBlockZero(bytes, length, c) : DecryptWithBlockZero(bytes, length, c);
}

// Ciphers one record header and gives its clear fields: read before encrypting, after decrypting.
bool CipherHeader(CryptContext* c, uint8_t* h, bool encrypt, bool fresh, PptRecordHeader* rh) {
    if (encrypt) *rh = ParsePptRecordHeader(h);
    if (!(fresh ? CipherFresh(c, h, kPptRecordHeaderSize, encrypt) : Cipher(c, h, kPptRecordHeaderSize, encrypt)))
        return false;
    if (!encrypt) *rh = ParsePptRecordHeader(h);
    return true;
}

// The children of a container body, record by record on the running key stream; containers are walked
// into (with a stack, so that deep nesting in a file cannot exhaust the call stack). The walk ends
// quietly where a header or a body would run past its parent; false only when the cipher fails.
bool WalkContainer(CryptContext* c, uint8_t* body, uint32_t size, bool encrypt) {
    std::vector<uint32_t> ends{size};
    uint32_t pos = 0;
    while (!ends.empty()) {
        if (pos == ends.back()) {
            ends.pop_back();
            continue;
        }
        if (ends.back() - pos < kPptRecordHeaderSize) return true;
        PptRecordHeader rh;
        if (!CipherHeader(c, body + pos, encrypt, false, &rh)) return false;
        pos += kPptRecordHeaderSize;
        if (rh.length > ends.back() - pos) return true;
        if (rh.version == kPptContainerVersion) {
            ends.push_back(pos + rh.length);
        } else {
            if (!Cipher(c, body + pos, rh.length, encrypt)) return false;
            pos += rh.length;
        }
    }
    return true;
}

// What the current user edit of a presentation says.
struct CurrentEdit {
    uint32_t offset = 0;  // of the UserEditAtom in "PowerPoint Document"
    uint32_t encryptionId = 0;
    PersistDirectory directory;
};

enum class Reach { kEncrypted, kClear, kDamaged };

// Reaches the persist directory of the storage's current edit; the document stream stays open in `doc`
// and its bytes are in `bytes`. kClear: no encryption persist id (or one above the seed), or no edit to
// read; kDamaged: an encrypted edit whose directory does not fit the stream.
Reach ReachDirectory(IStorage* storage, DWORD mode, InterfaceHolder<IStream>* doc, Bytes* bytes, CurrentEdit* edit) {
    InterfaceHolder<IStream> user;
    if (SUCCEEDED(storage->OpenStream(kCurrentUser, nullptr, kReadExclusive, 0, user.put()))) {
        uint8_t atom[kPptRecordHeaderSize + kCurrentUserBody];
        if (!ReadAll(user.get(), atom, sizeof(atom))) return Reach::kClear;
        edit->offset = le::LoadU32(atom + kPptRecordHeaderSize + kCurrentEditOffset);
    }
    if (FAILED(storage->OpenStream(kDocument, nullptr, mode, 0, doc->put()))) return Reach::kClear;
    if (!ReadWhole(doc->get(), bytes)) return Reach::kDamaged;
    const uint64_t size = bytes->size();
    if (!Fits(edit->offset, kPptRecordHeaderSize + kUserEditBody, size)) return Reach::kClear;
    const uint8_t* ue = bytes->data() + edit->offset;
    if (ParsePptRecordHeader(ue).length < kUserEditEncryptedBody) return Reach::kClear;
    if (!Fits(edit->offset, kPptRecordHeaderSize + kUserEditEncryptedBody, size)) return Reach::kDamaged;
    const uint8_t* body = ue + kPptRecordHeaderSize;
    edit->encryptionId = le::LoadU32(body + kUserEditBody);
    if (edit->encryptionId > le::LoadU32(body + kPersistIdSeed)) return Reach::kClear;
    uint32_t dir = le::LoadU32(body + kPersistDirectoryOffset);
    if (!Fits(dir, kPptRecordHeaderSize, size)) return Reach::kDamaged;
    uint32_t length = ParsePptRecordHeader(bytes->data() + dir).length;
    if (!Fits(uint64_t{dir} + kPptRecordHeaderSize, length, size)) return Reach::kDamaged;
    ParsePersistDirectory(bytes->data() + dir + kPptRecordHeaderSize, length, &edit->directory);
    return Reach::kEncrypted;
}

// The offset of the CryptSession10Container, which must be a record of that type inside the stream.
bool FindSession(const CurrentEdit& edit, const Bytes& bytes, uint32_t* offset) {
    PersistEntry session;
    if (static_cast<int32_t>(edit.encryptionId) < 0 ||
        !FindPersistObject(edit.encryptionId, edit.directory, &session) ||
        !Fits(session.offset, kPptRecordHeaderSize, bytes.size()))
        return false;
    *offset = session.offset;
    return ParsePptRecordHeader(bytes.data() + session.offset).type == kCryptSession10Container;
}

// Ciphers every persist object of the directory in place, each on the key of its persist id, except the
// encryption persist object. Objects that overlap or run past the stream make the whole call fail, so
// that nothing is written for a damaged file.
bool CipherPersistObjects(CryptContext* c, const CurrentEdit& edit, Bytes* bytes, bool encrypt) {
    uint64_t previousEnd = 0;
    for (const PersistEntry& e : edit.directory) {
        if (e.id == edit.encryptionId) continue;
        if (!Fits(e.offset, kPptRecordHeaderSize, bytes->size())) return false;
        uint8_t* object = bytes->data() + e.offset;
        if (encrypt && ParsePptRecordHeader(object).type == kCryptSession10Container) continue;
        if (e.offset < previousEnd) return false;
        DWORD block = e.id;
        PptRecordHeader rh;
        if (!DeriveBlockKey(c, &block) || !CipherHeader(c, object, encrypt, false, &rh)) return false;
        if (!Fits(uint64_t{e.offset} + kPptRecordHeaderSize, rh.length, bytes->size())) return false;
        uint8_t* body = object + kPptRecordHeaderSize;
        bool ok = rh.version == kPptContainerVersion ? WalkContainer(c, body, rh.length, encrypt)
                                                     : Cipher(c, body, rh.length, encrypt) != 0;
        if (!ok) return false;
        previousEnd = uint64_t{e.offset} + kPptRecordHeaderSize + rh.length;
    }
    return true;
}

// The parts of a BLIP body, each on a fresh key of block 0: the UIDs, then by the picture type the
// metafile header and its compressed bytes, or the tag byte and the rest, or the rest.
bool CipherBlip(CryptContext* c, uint8_t* body, uint32_t size, uint16_t instance, bool encrypt) {
    uint32_t pos = 0;
    auto part = [&](uint32_t n) {
        n = std::min(n, size - pos);
        bool ok = CipherFresh(c, body + pos, n, encrypt) != 0;
        pos += n;
        return ok;
    };
    if (!part(kBlipUid) || ((instance & 1) != 0 && !part(kBlipUid))) return false;
    switch (instance & ~1u) {
        case 0x216:    // EMF
        case 0x3D4:    // WMF
        case 0x542: {  // PICT
            if (size - pos < kMetafileHeader) return part(size - pos);
            uint8_t* header = body + pos;
            uint32_t compressed = le::LoadU32(header + kMetafileCompressedSize);
            if (!part(kMetafileHeader)) return false;
            if (!encrypt) compressed = le::LoadU32(header + kMetafileCompressedSize);
            return part(compressed);
        }
        case 0x46A:  // JPEG
        case 0x6E0:  // PNG
        case 0x7A8:  // DIB
            return part(1) && part(size - pos);
        default: return part(size - pos);
    }
}

// Ciphers the BLIP records of the pictures stream in place. The loop ends at a record of length 0 (the
// stored length when decrypting, the clear one when encrypting) or at a short record; the bytes behind
// stay as they are.
bool CipherPictures(CryptContext* c, Bytes* bytes, bool encrypt) {
    const uint32_t size = static_cast<uint32_t>(bytes->size());
    uint32_t pos = 0;
    while (size - pos >= kPptRecordHeaderSize) {
        uint8_t* h = bytes->data() + pos;
        if (le::LoadU32(h + 4) == 0) break;
        PptRecordHeader rh;
        if (!CipherHeader(c, h, encrypt, true, &rh)) return false;
        pos += kPptRecordHeaderSize;
        if (rh.length == 0) continue;
        if (rh.length > size - pos) break;
        if (!CipherBlip(c, bytes->data() + pos, rh.length, rh.instance, encrypt)) return false;
        pos += rh.length;
    }
    return true;
}

// Checks the header that is the body of the CryptSession10Container at `offset`: first with the built-in
// presentation password, then, when that password is wrong, with the source's. The header must be one of
// the cryptographic services and lie inside the container, both checked before a password is asked for.
HRESULT OpenSession(const Bytes& bytes, uint32_t offset, PasswordSource* passwords, CryptContext** ctx, int* builtIn) {
    const uint32_t length = ParsePptRecordHeader(bytes.data() + offset).length;
    const uint64_t header = uint64_t{offset} + kPptRecordHeaderSize;
    // Persist objects are ciphered with block keys of the cryptographic services only: an RC4-with-MD5
    // header (version 1.1) cannot key them.
    if (!Fits(header, length, bytes.size()) || length < 4 ||
        (le::LoadU16(&bytes[header]) == 1 && le::LoadU16(&bytes[header + 2]) == 1))
        return E_ACCESSDENIED;
    InterfaceHolder<IStream> body;
    if (!MemoryStreamOf(bytes.data() + header, length, body.put())) return E_ACCESSDENIED;
    uint32_t size = 0;
    HRESULT hr = ReadEncryptionHeader(kFilePresentation, body.get(), passwords, kPresentationDefaultPassword, ctx,
                                      &size);
    if (hr == S_OK) {
        *builtIn = 1;
    } else if (hr == kCryptWrongPassword) {
        if (!SeekTo(body.get(), 0, STREAM_SEEK_SET)) return E_ACCESSDENIED;
        hr = ReadEncryptionHeader(kFilePresentation, body.get(), passwords, nullptr, ctx, &size);
    }
    return hr;
}

}  // namespace

PptRecordHeader ParsePptRecordHeader(const uint8_t* bytes) {
    PptRecordHeader rh;
    uint16_t word = le::LoadU16(bytes);
    rh.version = word & 0xF;
    rh.instance = static_cast<uint16_t>(word >> 4);
    rh.type = le::LoadU16(bytes + 2);
    rh.length = le::LoadU32(bytes + 4);
    return rh;
}

void ParsePersistDirectory(const uint8_t* body, uint32_t size, PersistDirectory* directory) {
    if (body == nullptr || directory == nullptr) return;
    const uint32_t words = size / 4;
    const size_t before = directory->size();
    for (uint32_t i = 0; i < words;) {
        uint32_t word = le::LoadU32(body + 4 * i++);
        uint32_t id = word & 0xFFFFF, count = word >> 20;
        for (uint32_t k = 0; k < count && i < words; ++k) directory->push_back({id++, le::LoadU32(body + 4 * i++)});
    }
    // Ordered by offset; a stable sort keeps entries of equal offsets in their arrival order, as inserting
    // each before the first greater offset does.
    std::stable_sort(directory->begin() + static_cast<std::ptrdiff_t>(before), directory->end(),
                     [](const PersistEntry& a, const PersistEntry& b) { return a.offset < b.offset; });
    std::inplace_merge(directory->begin(), directory->begin() + static_cast<std::ptrdiff_t>(before), directory->end(),
                       [](const PersistEntry& a, const PersistEntry& b) { return a.offset < b.offset; });
}

int FindPersistObject(uint32_t id, const PersistDirectory& directory, PersistEntry* found) {
    for (auto it = directory.rbegin(); it != directory.rend(); ++it) {
        if (it->id != id) continue;
        if (found != nullptr) *found = *it;
        return 1;
    }
    return 0;
}

int KCryptPPTFile::IsHandledStream(const OLECHAR* name) const {
    for (const OLECHAR* handled : {kDocument, kPictures, kSummary})
        if (SameElementName(name, handled)) return 1;
    return 0;
}

HRESULT KCryptPPTFile::Decrypt(IStorage* source, PasswordSource* passwords, IStorage** result) {
    if (source == nullptr || result == nullptr) return E_INVALIDARG;
    *result = nullptr;
    InterfaceHolder<IStream> doc;
    Bytes bytes;
    CurrentEdit edit;
    Reach reach = ReachDirectory(source, kReadExclusive, &doc, &bytes, &edit);
    if (reach == Reach::kClear) {
        source->AddRef();
        *result = source;
        return 1;
    }
    uint32_t session = 0;
    if (reach == Reach::kDamaged || !FindSession(edit, bytes, &session)) return E_ACCESSDENIED;
    CryptContext* ctx = nullptr;
    HRESULT hr = OpenSession(bytes, session, passwords, &ctx, &defaultPassword_);
    if (hr != S_OK) return hr;
    context_ = ctx;

    IStorage* out = nullptr;
    Bytes pictures;
    InterfaceHolder<IStream> sourcePictures, summary;
    bool havePictures = SUCCEEDED(source->OpenStream(kPictures, nullptr, kReadExclusive, 0, sourcePictures.put()));
    hr = E_ACCESSDENIED;
    if (CipherPersistObjects(ctx, edit, &bytes, false) &&
        (!havePictures || (ReadWhole(sourcePictures.get(), &pictures) && CipherPictures(ctx, &pictures, false)))) {
        // The current edit loses the encryption persist id; the objects keep their offsets.
        uint8_t* ue = bytes.data() + edit.offset;
        le::StoreU32(ue + 4, kUserEditBody);
        const size_t idAt = edit.offset + kPptRecordHeaderSize + kUserEditBody;
        if (idAt + 4 == bytes.size())
            bytes.resize(idAt);
        else
            le::StoreU32(bytes.data() + idAt, 0);
        hr = CreateMemoryStorage(&out, nullptr);
    }
    if (SUCCEEDED(hr)) {
        InterfaceHolder<IStream> newDoc, newPictures;
        bool ok = SUCCEEDED(out->CreateStream(kDocument, kCreateExclusive, 0, 0, newDoc.put())) &&
                  WriteWhole(newDoc.get(), bytes);
        if (ok && havePictures)
            ok = SUCCEEDED(out->CreateStream(kPictures, kCreateExclusive, 0, 0, newPictures.put())) &&
                 WriteWhole(newPictures.get(), pictures);
        // A summary stream that cannot be read leaves the properties out; the presentation itself decrypted.
        if (ok && SUCCEEDED(source->OpenStream(kSummary, nullptr, kReadExclusive, 0, summary.put())))
            ReadEncryptedSummary(summary.get(), ctx, out);
        hr = ok ? S_OK : E_ACCESSDENIED;
    }
    if (hr == S_OK) {
        CopyUnhandledElements(source, out);
        *result = out;
        FreeContextCodecs(ctx);
        if (!defaultPassword_ && passwords != nullptr) HandOverContext(passwords, ctx);
    } else if (out != nullptr) {
        out->Release();
    }
    ReleaseCryptContext(ctx);
    context_ = nullptr;
    return hr;
}

HRESULT KCryptPPTFile::Encrypt(IStorage* storage, CryptContext* context) {
    if (storage == nullptr || context == nullptr) return S_OK;
    context_ = context;
    HRESULT hr = E_ACCESSDENIED;
    InterfaceHolder<IStream> doc, pictures;
    Bytes bytes, pictureBytes;
    CurrentEdit edit;
    uint32_t session = 0;
    // Everything is ciphered in memory and written only when the whole presentation could be, so that a
    // refusal leaves the file as it was.
    if (context->method == kMethodCryptoApi &&
        ReachDirectory(storage, kReadWriteExclusive, &doc, &bytes, &edit) == Reach::kEncrypted &&
        FindSession(edit, bytes, &session) && CipherPersistObjects(context, edit, &bytes, true)) {
        bool havePictures = SUCCEEDED(storage->OpenStream(kPictures, nullptr, kReadWriteExclusive, 0, pictures.put()));
        if (!havePictures ||
            (ReadWhole(pictures.get(), &pictureBytes) && CipherPictures(context, &pictureBytes, true))) {
            if (WriteWhole(doc.get(), bytes) && (!havePictures || WriteWhole(pictures.get(), pictureBytes))) {
                doc.attach(nullptr);
                pictures.attach(nullptr);
                hr = WriteEncryptedSummary(storage, kSummary);
            }
        }
    }
    context_ = nullptr;
    return hr;
}

}  // namespace txio

HRESULT DecryptPresentation(IStorage* storage, TxioPasswordSource* passwords, IStorage** result) {
    if (storage == nullptr || passwords == nullptr || result == nullptr) return E_INVALIDARG;
    txio::KCryptPPTFile crypter;
    return crypter.Decrypt(storage, passwords, result);
}

HRESULT EncryptPresentation(IStorage* storage, TxioCryptContext* context) {
    if (storage == nullptr || context == nullptr || context->provider == 0) return E_INVALIDARG;
    txio::KCryptPPTFile crypter;
    return crypter.Encrypt(storage, context);
}
