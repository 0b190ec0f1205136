// The class object and factory of the writer class, and its registration through the registry object.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/ufx/sys_registry.h"
#include "server/inproc_server.h"
#include "tests/interop/interop.h"
#include "tests/server/server_test_util.h"
#include "txioapi/txioapi.h"

namespace txio {
namespace {

using server_test::ReadStore;
using server_test::RegisteredKeys;
using server_test::StoreContents;

// Calls the server's entry points directly and checks the class object, the writers its factory
// creates, and registration. For registration, a fixture redirects the registry to a temporary
// file and hands the registry object a trace, which both logs its calls and tells it where to
// fail. Each registration test then compares two independent results: the logged calls and the
// keys ReadStore finds in the file. RegisteredKeys supplies the expected keys, and its order
// matters for the log though not for the file's contents.
IClassFactory* Factory() {
    void* p = nullptr;
    EXPECT_EQ(DllGetClassObject(CLSID_CTxioFileWriter, IID_IClassFactory, &p), S_OK);
    return static_cast<IClassFactory*>(p);
}

TEST(ClassObject, HandsOutTheOneFactoryForTheWriterClassOnly) {
    // Never dereferenced: it only tells an out pointer left alone from one set to null. An unknown
    // class leaves it alone, a wrong interface clears it.
    void* sentinel = reinterpret_cast<void*>(0x1234);
    void* p = sentinel;
    EXPECT_EQ(DllGetClassObject(IID_TxioFileWriter, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, sentinel);
    EXPECT_EQ(DllGetClassObject(CLSID_CTxioFileWriter, IID_IClassFactory, nullptr), E_POINTER);
    p = sentinel;
    EXPECT_EQ(DllGetClassObject(CLSID_CTxioFileWriter, IID_TxioFileWriter, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);

    IClassFactory* first = Factory();
    void* unknown = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_CTxioFileWriter, IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(first));
    EXPECT_EQ(Factory(), first);
    // Three requests have handed the factory out by now, and still AddRef answers 2: the pointers
    // given out are not counted, which is why callers of Factory release nothing.
    EXPECT_EQ(first->AddRef(), 2u);
    EXPECT_EQ(first->Release(), 1u);
    EXPECT_EQ(first->LockServer(TRUE), S_OK);
    EXPECT_EQ(first->LockServer(FALSE), S_OK);
    // Balanced locks do not make the library ready to unload.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
}

TEST(ClassFactory, CreateInstanceChecksItsArgumentsAndAnswersTheWritersInterfaces) {
    IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    IUnknown* outer = factory;  // any object stands for an outer unknown
    void* sentinel = reinterpret_cast<void*>(0x1234);
    struct Case {
        const char* what;
        IUnknown* outer;
        const IID* iid;
        bool withOut;
        HRESULT expected;
    };
    const Case cases[] = {
        {"null out, checked before the outer", outer, &IID_TxioFileWriter, false, E_POINTER},
        {"aggregation", outer, &IID_TxioFileWriter, true, CLASS_E_NOAGGREGATION},
        // The writer made for it is destroyed again: the leak checker of the sanitizer build sees it.
        {"an interface the writer lacks", nullptr, &IID_IClassFactory, true, E_NOINTERFACE},
        {"IUnknown", nullptr, &IID_IUnknown, true, S_OK},
        {"TxioFileWriter", nullptr, &IID_TxioFileWriter, true, S_OK},
    };
    for (const Case& c : cases) {
        void* p = sentinel;
        EXPECT_EQ(factory->CreateInstance(c.outer, *c.iid, c.withOut ? &p : nullptr), c.expected) << c.what;
        if (!c.withOut) continue;
        if (FAILED(c.expected)) {
            EXPECT_EQ(p, nullptr) << c.what;
            continue;
        }
        // The caller holds the only reference, and the writer works.
        auto* unknown = static_cast<IUnknown*>(p);
        TxioFileWriter* writer = nullptr;
        ASSERT_EQ(unknown->QueryInterface(IID_TxioFileWriter, reinterpret_cast<void**>(&writer)), S_OK) << c.what;
        // QueryInterface made it two references; 1 left after giving back the first shows that
        // CreateInstance returned exactly one.
        EXPECT_EQ(unknown->Release(), 1u) << c.what;
        ASSERT_EQ(writer->NewDocument(), S_OK);
        TxioDocument* doc = nullptr;
        ASSERT_EQ(writer->get_data(&doc), S_OK);
        EXPECT_EQ(doc->AddText(u"abc\r", 4), S_OK);
        EXPECT_EQ(writer->Save(), S_OK) << c.what;
        doc->Release();
        EXPECT_EQ(writer->Release(), 0u) << c.what;
    }
}

// Registration against a store of the test's own, with the registry object's calls traced.
class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        TxioPlatformSetRegistryFile(file.c_str());
        // The registry object reaches the fixture's member through this address, so tests may
        // assign a new trace at will, but TearDown must take the address out before the member
        // dies.
        ufx::SetSysRegistryTrace(&trace);
        char* real = realpath("/proc/self/exe", nullptr);
        ASSERT_NE(real, nullptr);
        modulePath = real;
        free(real);
    }
    void TearDown() override {
        ufx::SetSysRegistryTrace(nullptr);
        TxioPlatformSetRegistryFile(nullptr);
    }
    // The store after a complete registration: the nine keys and the parent "CLSID".
    StoreContents Registered() const {
        StoreContents keys{{"CLSID", std::nullopt}};
        for (const auto& [path, value] : RegisteredKeys(modulePath)) keys[path] = value;
        return keys;
    }

    interop::TempDir dir{"txio-server"};
    std::string file = dir.file("registry");
    std::string modulePath;  // the objects of the library lie in the test program itself
    ufx::XSysRegistryTrace trace;
};

TEST_F(Registration, WritesTheNineKeysInOrderAndRemovesThemAgain) {
    ASSERT_EQ(DllRegisterServer(), S_OK);
    std::vector<std::string> expected;
    for (const auto& [path, value] : RegisteredKeys(modulePath)) {
        expected.push_back("create " + path);
        expected.push_back("set " + path + "=" + value);
        expected.push_back("close " + path);
    }
    expected.push_back("release");
    EXPECT_EQ(trace.calls, expected);
    EXPECT_EQ(ReadStore(file), Registered());
    // Registering again changes nothing.
    ASSERT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(ReadStore(file), Registered());

    trace.calls.clear();
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    expected.clear();
    // Deletion can follow the writing order because each parent comes after its subkeys there; a
    // key with keys still below it would be refused.
    for (const auto& [path, value] : RegisteredKeys(modulePath)) expected.push_back("delete " + path);
    expected.push_back("release");
    EXPECT_EQ(trace.calls, expected);
    EXPECT_EQ(ReadStore(file), (StoreContents{{"CLSID", std::nullopt}}));

    // Nothing left to remove: every key is still attempted, and the result says it failed.
    trace.calls.clear();
    EXPECT_EQ(DllUnregisterServer(), E_FAIL);
    EXPECT_EQ(trace.calls, expected);
}

TEST_F(Registration, FailuresStopRegistrationAndFailUnregistrationAfterEveryKey) {
    const auto keys = RegisteredKeys(modulePath);
    // The class key is fourth in the list but exists from the first key on, as its parent, and has
    // no value until its own turn.
    const std::string classKey = keys[3].first;
    struct Case {
        const char* what;
        bool unregister;  // of a registered class; otherwise a registration into an empty store
        ufx::XSysRegistryTrace failure;
        bool unwritable;
        StoreContents after;
        // A finished key takes three calls, create, set and close, and failed calls count too.
        // When the second value fails, that is 3 for the first key, then create, failed set and
        // close, then the release, 7 in all. A failing third create gives 3 + 3 + 1 + 1 = 8.
        size_t calls;  // of the registry object, its release included
    };
    ufx::XSysRegistryTrace noObject;
    noObject.failCreation = true;
    ufx::XSysRegistryTrace third, second, secondDelete;
    third.failCreateAt = 3;
    second.failSetAt = 2;
    // With the second delete failing, ProgID stays, so the later delete of the class key is
    // refused for its child. All nine are attempted even so: 9 deletes and the release make 10.
    secondDelete.failDeleteAt = 2;
    const Case cases[] = {
        {"no registry object", false, noObject, false, {}, 0},
        {"no registry object to unregister with", true, noObject, false, Registered(), 0},
        {"the third key cannot be created: the first two stay",
         false,
         third,
         false,
         {{"CLSID", std::nullopt},
          {classKey, std::nullopt},
          {keys[0].first, keys[0].second},
          {keys[1].first, keys[1].second}},
         3 + 3 + 1 + 1},
        {"the second value cannot be set",
         false,
         second,
         false,
         {{"CLSID", std::nullopt},
          {classKey, std::nullopt},
          {keys[0].first, keys[0].second},
          {keys[1].first, std::nullopt}},
         3 + 3 + 1},
        {"a store that cannot be written", false, {}, true, {}, 1 + 1},
        // The class key keeps its value: it still has the ProgID key below it.
        {"the second key cannot be deleted: every other is",
         true,
         secondDelete,
         false,
         {{"CLSID", std::nullopt}, {classKey, keys[3].second}, {keys[1].first, keys[1].second}},
         9 + 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own store. In the unwritable one, the fifth, case-5 is a plain file,
        // so case-5/file cannot become a directory and ReadStore finds nothing there.
        const std::string store = dir.file("case-" + std::to_string(++n) + (c.unwritable ? "/file/registry" : ""));
        if (c.unwritable) interop::write_text_file(dir.file("case-" + std::to_string(n)), "a file, not a directory");
        TxioPlatformSetRegistryFile(store.c_str());
        // Reset first so that the preparing registration runs without failures. Assigning
        // c.failure afterwards also drops the calls logged by it, so that only the measured call
        // is counted.
        trace = ufx::XSysRegistryTrace{};
        if (c.unregister) {
            ASSERT_EQ(DllRegisterServer(), S_OK) << c.what;
        }
        trace = c.failure;
        EXPECT_EQ(c.unregister ? DllUnregisterServer() : DllRegisterServer(), E_FAIL) << c.what;
        EXPECT_EQ(ReadStore(store), c.after) << c.what;
        EXPECT_EQ(trace.calls.size(), c.calls) << c.what;
        // Without a registry object nothing was called, and back() needs a non-empty vector.
        if (c.calls != 0) {
            EXPECT_EQ(trace.calls.back(), "release") << c.what;
        }
    }
}

}  // namespace
}  // namespace txio
