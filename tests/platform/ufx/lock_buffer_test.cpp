// Lock buffers over memory, streams and files; the file stream; zlib compression; global memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ufx/ufx12.h"

namespace {

// An in-memory stream that hands out at most `chunk` bytes per Read and counts its references.
class TestStream final : public IStream {
public:
    TestStream(std::vector<unsigned char> data, ULONG chunk) : data_(std::move(data)), chunk_(chunk) {}
    ULONG refs = 1;
    HRESULT seekResult = S_OK;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
        size_t n = std::min<size_t>({cb, chunk_, pos_ < data_.size() ? data_.size() - pos_ : 0});
        std::memcpy(pv, data_.data() + pos_, n);
        pos_ += n;
        if (read != nullptr) *read = static_cast<ULONG>(n);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* np) override {
        if (FAILED(seekResult)) return seekResult;
        if (origin != STREAM_SEEK_SET) return E_NOTIMPL;
        pos_ = static_cast<size_t>(move.QuadPart);
        if (np != nullptr) np->QuadPart = pos_;
        return seekResult;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::vector<unsigned char> data_;
    ULONG chunk_;
    size_t pos_ = 0;
};

std::vector<unsigned char> bytes_of(DgioLockBuffer* lb) {
    void* p = nullptr;
    UINT n = 0;
    EXPECT_EQ(lb->Lock(&p, &n), S_OK);
    std::vector<unsigned char> out(static_cast<unsigned char*>(p), static_cast<unsigned char*>(p) + n);
    EXPECT_EQ(lb->Unlock(), S_OK);
    return out;
}

// A scratch directory for this test program, removed at the end.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ufx12-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& content) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::u16string wide(const std::string& utf8) {
        int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        std::u16string w(static_cast<size_t>(n), u'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
        return w;
    }
    std::string dir_;
};

TEST(LockBuffer, FromBufferCopiesTheBytes) {
    unsigned char src[] = {1, 2, 3, 4, 5};
    DgioLockBuffer* lb = nullptr;
    ASSERT_EQ(_XCreateLBFromBuffer(&lb, src, sizeof src), S_OK);
    src[0] = 99;  // the buffer holds its own copy
    EXPECT_EQ(bytes_of(lb), (std::vector<unsigned char>{1, 2, 3, 4, 5}));
    // Counting and identity.
    EXPECT_EQ(lb->AddRef(), 2u);
    void* q = nullptr;
    EXPECT_EQ(lb->QueryInterface(IID_DgioLockBuffer, &q), S_OK);
    EXPECT_EQ(q, lb);
    EXPECT_EQ(lb->QueryInterface(IID_IStream, &q), E_NOINTERFACE);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(lb->Release(), 2u);
    EXPECT_EQ(lb->Release(), 1u);
    EXPECT_EQ(lb->Release(), 0u);  // LSan: the block is freed with the buffer

    ASSERT_EQ(_XCreateLBFromBuffer(&lb, nullptr, 0), S_OK);
    EXPECT_TRUE(bytes_of(lb).empty());
    lb->Release();
    lb = reinterpret_cast<DgioLockBuffer*>(0x1);
    EXPECT_EQ(_XCreateLBFromBuffer(&lb, nullptr, 4), E_INVALIDARG);
    EXPECT_EQ(lb, nullptr);
    EXPECT_EQ(_XCreateLBFromBuffer(nullptr, src, 1), E_INVALIDARG);
}

TEST(LockBuffer, FromStreamTakesARangeAcrossShortReads) {
    std::vector<unsigned char> data(100);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i);
    TestStream stream(data, 7);
    ULARGE_INTEGER offset;
    offset.QuadPart = 10;
    DgioLockBuffer* lb = nullptr;
    ASSERT_EQ(_XCreateLBFromStream(&lb, &stream, &offset, 50), S_OK);
    EXPECT_EQ(bytes_of(lb), std::vector<unsigned char>(data.begin() + 10, data.begin() + 60));
    lb->Release();
    EXPECT_EQ(stream.refs, 1u);  // no reference kept on the source

    offset.QuadPart = 90;  // only 10 bytes are left
    EXPECT_EQ(_XCreateLBFromStream(&lb, &stream, &offset, 20), E_UNEXPECTED);
    EXPECT_EQ(lb, nullptr);
    stream.seekResult = STG_E_SEEKERROR;
    EXPECT_EQ(_XCreateLBFromStream(&lb, &stream, &offset, 5), STG_E_SEEKERROR);
    EXPECT_EQ(_XCreateLBFromStream(&lb, nullptr, &offset, 5), E_INVALIDARG);
    EXPECT_EQ(_XCreateLBFromStream(&lb, &stream, nullptr, 5), E_INVALIDARG);
}

TEST_F(Files, StreamOnFileReadsSeeksAndStats) {
    std::string path = write("caf\xC3\xA9.bin", "0123456789");
    std::u16string wpath = wide(path);
    IStream* s = nullptr;
    ASSERT_EQ(_XCreateStreamOnFile(wpath.c_str(), STGM_SHARE_DENY_WRITE, &s), S_OK);
    STATSTG st{};
    ASSERT_EQ(s->Stat(&st, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(st.cbSize.QuadPart, 10u);
    EXPECT_EQ(st.type, STGTY_STREAM);
    ASSERT_NE(st.pwcsName, nullptr);
    EXPECT_EQ(std::u16string(st.pwcsName), wpath);
    CoTaskMemFree(st.pwcsName);

    char buf[16] = {};
    ULONG n = 0;
    ASSERT_EQ(s->Read(buf, 4, &n), S_OK);
    EXPECT_EQ(std::string(buf, n), "0123");
    LARGE_INTEGER move;
    move.QuadPart = -3;
    ULARGE_INTEGER pos;
    ASSERT_EQ(s->Seek(move, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos.QuadPart, 7u);
    ASSERT_EQ(s->Read(buf, 16, &n), S_OK);  // a short read at the end is not an error
    EXPECT_EQ(std::string(buf, n), "789");
    ASSERT_EQ(s->Read(buf, 16, &n), S_OK);
    EXPECT_EQ(n, 0u);
    move.QuadPart = -1;
    EXPECT_EQ(s->Seek(move, STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(s->Write("x", 1, &n), STG_E_ACCESSDENIED);
    void* q = nullptr;
    EXPECT_EQ(s->QueryInterface(IID_ISequentialStream, &q), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(q)->Release(), 1u);
    EXPECT_EQ(s->Release(), 0u);
}

TEST_F(Files, StreamOnFileFailures) {
    IStream* s = reinterpret_cast<IStream*>(0x1);
    std::u16string missing = wide(dir_ + "/missing.bin");
    EXPECT_EQ(_XCreateStreamOnFile(missing.c_str(), STGM_SHARE_DENY_WRITE, &s), STG_E_FILENOTFOUND);
    EXPECT_EQ(s, nullptr);
    std::u16string dir = wide(dir_);
    EXPECT_EQ(_XCreateStreamOnFile(dir.c_str(), STGM_SHARE_DENY_WRITE, &s), STG_E_ACCESSDENIED);
    std::u16string file = wide(write("f", "x"));
    EXPECT_EQ(_XCreateStreamOnFile(file.c_str(), STGM_READWRITE, &s), STG_E_INVALIDFLAG);
    EXPECT_EQ(_XCreateStreamOnFile(nullptr, STGM_SHARE_DENY_WRITE, &s), STG_E_INVALIDPOINTER);
    EXPECT_EQ(_XCreateStreamOnFile(file.c_str(), STGM_SHARE_DENY_WRITE, nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(Files, LockBufferFromFile) {
    std::string content(70000, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31);
    std::u16string path = wide(write("picture.bin", content));
    DgioLockBuffer* lb = nullptr;
    ASSERT_EQ(_XCreateLBFromFile(&lb, path.c_str()), S_OK);
    auto got = bytes_of(lb);
    EXPECT_EQ(std::string(got.begin(), got.end()), content);
    lb->Release();

    std::u16string empty = wide(write("empty.bin", ""));
    ASSERT_EQ(_XCreateLBFromFile(&lb, empty.c_str()), S_OK);
    EXPECT_TRUE(bytes_of(lb).empty());
    lb->Release();

    std::u16string missing = wide(dir_ + "/none");
    EXPECT_EQ(_XCreateLBFromFile(&lb, missing.c_str()), STG_E_FILENOTFOUND);
    EXPECT_EQ(lb, nullptr);
    EXPECT_EQ(_XCreateLBFromFile(&lb, nullptr), E_INVALIDARG);
}

TEST_F(Files, ZlibOutputInflatesWithPython) {
    std::string input;
    for (int i = 0; i < 100 * 1024 / 16; ++i) input += "repetitive text ";
    HGLOBAL h = nullptr;
    ASSERT_EQ(_XZlibCompress(input.data(), static_cast<UINT>(input.size()), &h), S_OK);
    ASSERT_NE(h, nullptr);
    SIZE_T size = _XGblSize(h);
    EXPECT_LT(size, input.size());
    auto* p = static_cast<const char*>(_XGblLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<unsigned char>(p[0]) & 0x0F, 8);  // zlib header: deflate
    EXPECT_EQ(((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1])) % 31, 0);
    std::string packed = write("packed.z", std::string(p, size));
    std::string plain = write("plain.bin", input);
    _XGblUnlock(h);
    _XGblFree(h);
    std::string cmd =
        "/usr/bin/python3 -c \"import sys,zlib; d=open(sys.argv[1],'rb').read(); "
        "sys.exit(0 if zlib.decompress(d)==open(sys.argv[2],'rb').read() else 1)\" '" +
        packed + "' '" + plain + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(Zlib, NotCompressedWhenNotSmaller) {
    unsigned char noise[256];
    unsigned x = 12345;
    for (auto& b : noise) b = static_cast<unsigned char>((x = x * 1103515245 + 12345) >> 16);
    HGLOBAL h = reinterpret_cast<HGLOBAL>(0x1);
    EXPECT_EQ(_XZlibCompress(noise, sizeof noise, &h), S_OK);
    EXPECT_EQ(h, nullptr);
    h = reinterpret_cast<HGLOBAL>(0x1);
    EXPECT_EQ(_XZlibCompress(noise, 0, &h), S_OK);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(_XZlibCompress(nullptr, 10, &h), E_INVALIDARG);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(_XZlibCompress(noise, 10, nullptr), E_INVALIDARG);
}

TEST(GlobalMemory, ExactZeroFilledBlocksAndLockCount) {
    HGLOBAL h = _XGblAlloc(0x42, 1000);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(_XGblSize(h), 1000u);
    auto* p = static_cast<unsigned char*>(_XGblLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(_XGblLock(h), p);
    EXPECT_NE(_XGblUnlock(h), 0);
    EXPECT_EQ(_XGblUnlock(h), 0);
    EXPECT_EQ(_XGblFree(h), nullptr);
    EXPECT_EQ(_XGblLock(nullptr), nullptr);
    EXPECT_EQ(_XGblSize(nullptr), 0u);
}

}  // namespace
