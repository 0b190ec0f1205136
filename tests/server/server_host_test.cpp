// A host of the built library as a COM client uses it: it registers the server, finds the writer class
// from its ProgID through the registry, loads the file registered for it, creates a writer through the
// class factory and saves a document, which the readers open as one of the in-process server's.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/interop/interop.h"
#include "tests/server/server_test_util.h"
#include "txioapi/txioapi.h"
#include "txioapi/win/registry.h"

namespace txio {
namespace {

using namespace interop;

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using RegisterFn = HRESULT (*)();

std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }  // ASCII texts
std::u16string Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The default value of a key, "" when it is missing.
std::string Value(const std::string& key) {
    WCHAR buffer[1024];
    LONG bytes = sizeof buffer;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, Utf16(key).c_str(), buffer, &bytes) != ERROR_SUCCESS) return {};
    return Utf8(buffer);
}

// A library loaded for the test, with its server entry points.
struct Server {
    explicit Server(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (handle == nullptr) return;
        registerServer = reinterpret_cast<RegisterFn>(dlsym(handle, "DllRegisterServer"));
        unregisterServer = reinterpret_cast<RegisterFn>(dlsym(handle, "DllUnregisterServer"));
        getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    }
    ~Server() {
        if (handle != nullptr) dlclose(handle);
    }
    bool ok() const { return registerServer != nullptr && unregisterServer != nullptr && getClassObject != nullptr; }
    void* handle;
    RegisterFn registerServer = nullptr;
    RegisterFn unregisterServer = nullptr;
    GetClassObjectFn getClassObject = nullptr;
};

class ServerHost : public ::testing::Test {
protected:
    void SetUp() override { TxioPlatformSetRegistryFile(dir.file("registry").c_str()); }
    void TearDown() override { TxioPlatformSetRegistryFile(nullptr); }
    TempDir dir{"txio-server-host"};
};

TEST_F(ServerHost, ALibraryInADirectoryWithBackslashesRegistersItsPathWithSlashes) {
    const std::string copyDir = dir.file("with\\back\\slashes");
    ASSERT_TRUE(std::filesystem::create_directories(copyDir));
    const std::string copy = copyDir + "/libtxioapi.so";
    std::filesystem::copy_file(TXIO_LIBRARY, copy);
    Server server(copy);
    ASSERT_TRUE(server.ok()) << dlerror();
    ASSERT_EQ(server.registerServer(), S_OK);
    EXPECT_EQ(Value("CLSID\\" + server_test::kClassId + "\\InprocServer32"),
              dir.file("with/back/slashes/libtxioapi.so"));
}

TEST_F(ServerHost, ActivatesTheWriterClassFromItsProgIdAndSavesADocumentTheReadersOpen) {
    {
        Server server(TXIO_LIBRARY);
        ASSERT_TRUE(server.ok()) << dlerror();
        ASSERT_EQ(server.registerServer(), S_OK);
    }
    // From the version-independent ProgID to the class id and the file that serves it.
    const std::string progId = Value("Quorvant.CTxioFileWriter\\CurVer");
    ASSERT_EQ(progId, "Quorvant.CTxioFileWriter.1");
    const std::string classId = Value(progId + "\\CLSID");
    WCHAR expected[39];
    ASSERT_EQ(StringFromGUID2(CLSID_CTxioFileWriter, expected, 39), 39);
    ASSERT_EQ(classId, Utf8(expected));
    const std::string file = Value("CLSID\\" + classId + "\\InprocServer32");
    char* real = realpath(TXIO_LIBRARY, nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(file, real);
    free(real);

    const std::string path = dir.file("through-the-factory.doc");
    // About 4000 characters: antiword refuses very short text.
    std::u16string text = u"A document written by a writer that the class factory of the in-process server made.\r";
    for (int i = 0; i < 40; ++i)
        text += u"Its paragraph " + Utf16(std::to_string(i)) + u" has words enough for every reader.\r";
    {
        Server server(file);
        ASSERT_TRUE(server.ok()) << dlerror();
        IClassFactory* factory = nullptr;
        ASSERT_EQ(server.getClassObject(CLSID_CTxioFileWriter, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        TxioFileWriter* writer = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_TxioFileWriter, reinterpret_cast<void**>(&writer)), S_OK);
        factory->Release();
        ASSERT_EQ(writer->NewWordDocfile(Utf16(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE),
                  S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        ASSERT_EQ(doc->AddText(text.c_str(), static_cast<int>(text.size())), S_OK);
        ASSERT_EQ(writer->Save(), S_OK);
        doc->Release();
        EXPECT_EQ(writer->Release(), 0u);
        EXPECT_EQ(server.unregisterServer(), S_OK);
    }
    EXPECT_EQ(Value("Quorvant.CTxioFileWriter"), "");

    // The File Information Block of the in-process server: nFib 191, the word at 0x26, 133 fc/lcb pairs
    // and a cswNew of 0 after them.
    BytesResult stream = olefile_read(path, "WordDocument");
    ASSERT_TRUE(stream.ok) << stream.error;
    ASSERT_GT(stream.bytes.size(), 0x9Au + 8 * 133 + 2);
    auto word = [&](size_t at) { return static_cast<unsigned>(stream.bytes[at] | stream.bytes[at + 1] << 8); };
    EXPECT_EQ(fib_magic(stream.bytes), 0xA5EC);
    EXPECT_EQ(word(0x02), 191u);
    EXPECT_EQ(word(0x26), 0x00A4u);
    EXPECT_EQ(word(0x98), 133u);
    EXPECT_EQ(word(0x9A + 8 * 133), 0u);

    // antiword takes every nFib below 192 for a Word older than Word 6 and refuses the file on that alone
    // (run here by hand: antiword_text reads such a file again with nFib 192 in this configuration):
    // the same file with nFib 192 reads in full.
    ProcessResult refused = run_process({"antiword", "-m", "UTF-8.txt", path}, Seconds(60));
    EXPECT_FALSE(refused.succeeded());
    EXPECT_NE(refused.err.find("before Word 6"), std::string::npos) << refused.describe("antiword");
    const std::string renumbered = dir.file("renumbered.doc");
    std::string error;
    ASSERT_TRUE(with_nfib(path, 192, renumbered, &error)) << error;
    TextResult antiword = antiword_text(renumbered);
    ASSERT_TRUE(antiword.ok) << antiword.error;
    EXPECT_NE(normalize_text(antiword.text).find("Its paragraph 39 has words enough for every reader."),
              std::string::npos)
        << antiword.text;
    PoiDocument poi = poi_read(path);
    ASSERT_TRUE(poi.ok) << poi.error;
    EXPECT_NE(poi.text.find("Its paragraph 39 has words enough for every reader."), std::string::npos) << poi.text;
    TextResult office = libreoffice_text(path);
    ASSERT_TRUE(office.ok) << office.error;
    EXPECT_EQ(normalize_text(office.text), normalize_text(Utf8(text)));
}

}  // namespace
}  // namespace txio
