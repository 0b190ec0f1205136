// The registry store: keys with parents and default values, names without regard to case, the errors of
// a missing key, of a key with keys below it and of a deleted key's handle, and the file that holds it all.
#include "txioapi/win/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/interop/interop.h"

namespace {

using txio::interop::TempDir;

// Runs the registry calls against a store file in a temporary directory and checks their results
// as well as the text that lands on disk. The fixture points the store setting at that file before
// each test and resets it afterwards. Tests write through HKEY_CLASSES_ROOT or a key opened below
// it, read back with Query and compare the raw file with ReadAll, which yields an empty string for
// a file it cannot open.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Any failure comes back as a marker text, which keeps an absent key apart from one with an empty
// value. The size goes in as bytes, 512 for 256 units, so a value of more than 255 characters
// fails too.
std::u16string Query(HKEY key, const WCHAR* sub, LONG* error = nullptr) {
    WCHAR buffer[256];
    LONG bytes = sizeof buffer;
    LONG r = RegQueryValueW(key, sub, buffer, &bytes);
    if (error != nullptr) *error = r;
    return r == ERROR_SUCCESS ? std::u16string(buffer) : std::u16string(u"<missing>");
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override { TxioPlatformSetRegistryFile(file.c_str()); }
    void TearDown() override { TxioPlatformSetRegistryFile(nullptr); }
    TempDir dir{"txio-registry"};
    std::string file = dir.file("store/registry");
};

TEST_F(Registry, KeysAndValuesPersistWithTheirParentsAndTheirCase) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"Alpha\\Beta\\Gamma", &key), ERROR_SUCCESS);
    // Tab, percent and newline have a meaning in the file's line format and must come back intact;
    // the accented letter is stored as plain UTF-8.
    EXPECT_EQ(RegSetValueW(key, nullptr, REG_SZ, u"tab\there, 100% \u00e9\nnext", 0), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    // A subkey through an open parent, and a value set by name below the root.
    ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"ALPHA", &key), ERROR_SUCCESS);
    // ALPHA opened the existing Alpha without renaming it, as the file shows below. Setting a
    // value by subkey name also creates Delta.
    EXPECT_EQ(RegSetValueW(key, u"Delta", REG_SZ, u"d", 0), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, u"alpha\\beta\\GAMMA"), u"tab\there, 100% \u00e9\nnext");
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, u"Alpha\\Delta"), u"d");
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, u"Alpha\\Beta"), u"");  // a parent made on the way has no value
    LONG error = 0;
    Query(HKEY_CLASSES_ROOT, u"Alpha\\Epsilon", &error);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);

    // One key a line with the case it was created with, the specials escaped; no temporary file stays.
    EXPECT_EQ(ReadAll(file),
              "# txioapi registry: a key a line, then a tab and its default value when it has one\n"
              "HKEY_CLASSES_ROOT\\Alpha\n"
              "HKEY_CLASSES_ROOT\\Alpha\\Beta\n"
              "HKEY_CLASSES_ROOT\\Alpha\\Beta\\Gamma\ttab%09here, 100%25 \xc3\xa9%0Anext\n"
              "HKEY_CLASSES_ROOT\\Alpha\\Delta\td\n");
    EXPECT_EQ(ReadAll(dir.file("store/registry.tmp." + std::to_string(getpid()))), "");
}

TEST_F(Registry, DeleteRefusesMissingKeysAndKeysWithChildren) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"A\\B", &key), ERROR_SUCCESS);
    // The exclamation mark (0x21) sorts before the backslash (0x5C), so A! lies between A and its
    // child. A search for children that looked only at the next key would take A for childless.
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, u"A!", REG_SZ, u"sorts between A and A\\B", 0), ERROR_SUCCESS);
    struct Case {
        const WCHAR* key;
        LONG expected;
    };
    // The cases share one store and depend on their order: A is refused while A\B exists, and goes
    // once a\b has removed that child.
    const Case cases[] = {
        {u"A", ERROR_ACCESS_DENIED},    {u"A\\C", ERROR_FILE_NOT_FOUND}, {u"A\\\\B", ERROR_INVALID_PARAMETER},
        {u"", ERROR_INVALID_PARAMETER}, {u"a\\b", ERROR_SUCCESS},        {u"A\\B", ERROR_FILE_NOT_FOUND},
        {u"A", ERROR_SUCCESS}};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, cases[i].key), cases[i].expected) << "case " << i;
    // The handle of a deleted key serves no more.
    EXPECT_EQ(RegSetValueW(key, nullptr, REG_SZ, u"x", 0), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, u"A!"), u"sorts between A and A\\B");
}

TEST_F(Registry, QueryGivesTheSizeAndRefusesShortBuffers) {
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, u"K", REG_SZ, u"value", 0), ERROR_SUCCESS);
    LONG bytes = 0;
    EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, u"K", nullptr, &bytes), ERROR_SUCCESS);
    // Five characters and the terminator, 6 units of 2 bytes.
    EXPECT_EQ(bytes, 12);
    WCHAR small[3] = {u'q', u'q', u'q'};
    bytes = sizeof small;
    EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, u"K", small, &bytes), ERROR_MORE_DATA);
    // The 6 bytes offered are too few, so the needed size replaces them and the buffer stays
    // untouched.
    EXPECT_EQ(bytes, 12);
    EXPECT_EQ(small[0], u'q');
    EXPECT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, u"K", 7, u"not text", 0), ERROR_INVALID_PARAMETER);
    // The address of a local was never handed out as a handle, yet the null result pointer is what
    // gets reported, so that is checked first.
    EXPECT_EQ(RegCreateKeyW(reinterpret_cast<HKEY>(&bytes), u"K", nullptr), ERROR_INVALID_PARAMETER);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyW(reinterpret_cast<HKEY>(&bytes), u"K", &key), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, ADamagedOrUnwritableStoreFailsAndStaysAsItWas) {
    // A file that does not parse is neither read nor overwritten.
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, u"K", REG_SZ, u"v", 0), ERROR_SUCCESS);
    // The letters zz are not hex digits, and this one line spoils the whole file, the good entry
    // for K included.
    std::ofstream(file, std::ios::app) << "HKEY_CLASSES_ROOT\\Bad%zz\n";
    const std::string damaged = ReadAll(file);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"New", &key), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"K"), ERROR_BADDB);
    EXPECT_EQ(ReadAll(file), damaged);

    // A store whose directory cannot be made.
    std::ofstream(dir.file("plain-file")) << "x";
    TxioPlatformSetRegistryFile(dir.file("plain-file/registry").c_str());
    EXPECT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, u"K", REG_SZ, u"v", 0), ERROR_REGISTRY_IO_FAILED);
    LONG error = 0;
    Query(HKEY_CLASSES_ROOT, u"K", &error);
    // A store that cannot be opened reads as empty, so only writing reports the I/O failure.
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, TheDefaultStoreLiesInTheUsersConfigurationDirectory) {
    const char* saved = getenv("XDG_CONFIG_HOME");
    // setenv may invalidate the pointer from getenv, so the value is copied first; saved then
    // serves only for its null test.
    std::string before = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    // The variable is redirected before the default store is selected, so the write goes to the
    // temporary directory and not to the user's real configuration.
    TxioPlatformSetRegistryFile(nullptr);
    EXPECT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, u"K", REG_SZ, u"v", 0), ERROR_SUCCESS);
    EXPECT_NE(ReadAll(dir.file("config/txioapi/registry")).find("HKEY_CLASSES_ROOT\\K\tv\n"), std::string::npos);
    if (saved != nullptr)
        setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
