// An encrypted save to a file killed at any moment leaves no clear text of the document in any file of
// its directory (the target, or a staging file beside it); the save that is let finish decrypts here.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "crypt/crypt_context.h"
#include "tests/interop/interop.h"
#include "writer/file_writer.h"

namespace txio {
namespace {

const std::u16string kMarker = u"Kill-point marker 7f3a";

std::vector<char> Utf16(const std::u16string& s) {
    std::vector<char> out;
    for (char16_t c : s) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// Builds a document of many paragraphs holding the marker and saves it encrypted at path; the child's
// exit code says whether the save succeeded.
[[noreturn]] void SaveInChild(const std::string& path) {
    CryptContext* crypt = AllocateCryptContext();
    InitCryptoApiContext(crypt, kFileWord, kDefaultProvider, PROV_RSA_FULL, u"pw", CALG_SHA1, CALG_RC4, 0, nullptr, 0,
                         kFlagsPropertiesClear);
    CTxioFileWriter* writer = new CTxioFileWriter;
    std::u16string wide(path.begin(), path.end());
    HRESULT hr = writer->NewWordDocfileEncrypted(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                                 crypt);
    ReleaseCryptContext(crypt);
    TxioDocument* doc = nullptr;
    if (hr == S_OK) hr = writer->get_data(&doc);
    const std::u16string paragraph = kMarker + u" and more words to fill the line\r";
    for (int i = 0; hr == S_OK && i < 120000; ++i) hr = doc->AddText(paragraph.data(), UINT(paragraph.size()));
    if (hr == S_OK) hr = writer->Save();
    if (doc != nullptr) doc->Release();
    writer->Release();
    _exit(hr == S_OK ? 0 : 1);
}

// Every regular file of the directory that holds the marker's bytes.
std::vector<std::string> FilesWithMarker(const std::string& dir) {
    std::vector<std::string> found;
    const std::vector<char> needle = Utf16(kMarker);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return found;
    while (dirent* e = readdir(d)) {
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end()) found.push_back(path);
    }
    closedir(d);
    return found;
}

void RemoveFiles(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((dir + "/" + e->d_name).c_str());
    closedir(d);
}

// Runs the save in a child, killed after `after` when that is given; the child's status.
int RunSave(const std::string& path, std::chrono::microseconds after, bool kill) {
    pid_t pid = fork();
    if (pid == 0) SaveInChild(path);
    if (pid < 0) return -1;
    if (kill) {
        std::this_thread::sleep_for(after);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(KilledEncryptedSave, NoFileEverHoldsTheClearText) {
    interop::TempDir dir("txio-killed-save");
    const std::string path = dir.file("secret.doc");
    // A whole save first, to know how long one takes.
    const auto start = std::chrono::steady_clock::now();
    int status = RunSave(path, {}, false);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FilesWithMarker(dir.path()), std::vector<std::string>{});

    // The finished document decrypts here, to the text.
    std::u16string wide(path.begin(), path.end());
    IStorage* file = nullptr;
    ASSERT_EQ(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &file), S_OK);
    struct Source : TxioPasswordSource {
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE Request(ULONG code, ULONG, VARIANT* value) override {
            if (code != 0) return S_OK;
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocString(u"pw");
            return S_OK;
        }
    } source;
    IStorage* clear = nullptr;
    ASSERT_EQ(DecryptWordDocument(file, &source, nullptr, &clear), S_OK);
    IStream* word = nullptr;
    ASSERT_EQ(clear->OpenStream(u"WordDocument", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &word), S_OK);
    std::vector<char> head(0x800 + 2 * kMarker.size());
    ULONG read = 0;
    word->Read(head.data(), ULONG(head.size()), &read);
    const std::vector<char> marker = Utf16(kMarker);
    EXPECT_TRUE(std::equal(marker.begin(), marker.end(), head.begin() + 0x800));
    word->Release();
    clear->Release();
    file->Release();

    // Killed at points spread over the whole save, from the build to the commit.
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        RemoveFiles(dir.path());
        RunSave(path, whole * k / 13, true);
        EXPECT_EQ(FilesWithMarker(dir.path()), std::vector<std::string>{});
    }
    RemoveFiles(dir.path());
}

}  // namespace
}  // namespace txio
