// Kernel stand-ins: system times, modules, the tick count and the version, global memory blocks.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <zlib.h>

#include "txioapi/win/kernel.h"

namespace {

TEST(SystemTime, FileTimeConversionsBothWays) {
    struct Case {
        SYSTEMTIME st;  // year, month, weekday, day, hour, minute, second, ms
        uint64_t ticks;
    };
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
        {{2000, 2, 2, 29, 23, 59, 59, 999}, 125963423999990000ull},
        {{2021, 3, 4, 4, 5, 6, 0, 0}, 132593079600000000ull},
    };
    for (const auto& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        EXPECT_EQ(static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime, c.ticks) << c.st.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
    }
}

TEST(SystemTime, RejectsImpossibleTimes) {
    FILETIME ft;
    const SYSTEMTIME bad[] = {
        {2021, 2, 0, 29, 0, 0, 0, 0},  // not a leap year
        {2021, 13, 0, 1, 0, 0, 0, 0}, {1600, 12, 0, 31, 0, 0, 0, 0},  {2021, 1, 0, 1, 24, 0, 0, 0},
        {2021, 1, 0, 1, 0, 60, 0, 0}, {2021, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const auto& st : bad) EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wMonth << "/" << st.wDay;
    FILETIME huge = {0xFFFFFFFFu, 0x80000000u};
    SYSTEMTIME out;
    EXPECT_FALSE(FileTimeToSystemTime(&huge, &out));
    EXPECT_FALSE(SystemTimeToFileTime(nullptr, &ft));
}

TEST(SystemTime, NowIsPlausible) {
    SYSTEMTIME st;
    GetSystemTime(&st);
    EXPECT_GE(st.wYear, 2024);
    FILETIME a, b;
    GetSystemTimeAsFileTime(&a);
    GetSystemTimeAsFileTime(&b);
    EXPECT_LE(static_cast<uint64_t>(a.dwHighDateTime) << 32 | a.dwLowDateTime,
              static_cast<uint64_t>(b.dwHighDateTime) << 32 | b.dwLowDateTime);
    DWORD t1 = GetTickCount(), t2 = GetTickCount();
    EXPECT_LE(t2 - t1, 1000u);
    DWORD v = GetVersion();
    EXPECT_EQ(v & 0x80000000u, 0u);  // NT family
    EXPECT_GE(v & 0xFF, 5u);
    EXPECT_TRUE(DisableThreadLibraryCalls(nullptr));
}

TEST(Module, LoadLibraryFindsSymbolsAndPath) {
    HMODULE z = LoadLibraryA("libz.so.1");
    ASSERT_NE(z, nullptr);
    FARPROC version = GetProcAddress(z, "zlibVersion");
    ASSERT_NE(version, nullptr);
    auto fn = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(version));
    EXPECT_STREQ(fn(), zlibVersion());
    EXPECT_EQ(GetProcAddress(z, "no_such_function_here"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    WCHAR path[512];
    DWORD n = GetModuleFileNameW(z, path, 512);
    ASSERT_GT(n, 0u);
    std::u16string p(path, n);
    EXPECT_NE(p.find(u"libz.so"), std::u16string::npos);
    EXPECT_EQ(p[0], u'/');
    // Too small a buffer: truncated, terminated, nSize returned.
    EXPECT_EQ(GetModuleFileNameW(z, path, 4), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(path[3], 0);
    EXPECT_TRUE(FreeLibrary(z));
    EXPECT_FALSE(FreeLibrary(z));  // no longer open through this layer

    EXPECT_EQ(LoadLibraryA("libdoes-not-exist.so"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
}

TEST(Module, FileNameOfAnAddressAndOfTheProgram) {
    WCHAR path[1024];
    // An address inside a module names that module: here the platform library itself.
    DWORD n = GetModuleFileNameW(reinterpret_cast<HMODULE>(reinterpret_cast<void*>(&GetTickCount)), path, 1024);
    ASSERT_GT(n, 0u);
    EXPECT_NE(std::u16string(path, n).find(u"libtxioplatform"), std::u16string::npos);
    n = GetModuleFileNameW(nullptr, path, 1024);
    ASSERT_GT(n, 0u);
    EXPECT_NE(std::u16string(path, n).find(u"platform_win_test"), std::u16string::npos);
}

TEST(Module, FileNameIsTheRealPathOfTheFile) {
    // A library loaded through a link in another directory names the file itself.
    HMODULE z = LoadLibraryA("libz.so.1");
    ASSERT_NE(z, nullptr);
    WCHAR path[1024];
    DWORD n = GetModuleFileNameW(z, path, 1024);
    ASSERT_GT(n, 0u);
    FreeLibrary(z);
    std::string real(path, path + n);
    char tmpl[] = "/tmp/txio-module-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string link = std::string(tmpl) + "/linked-zlib.so";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    HMODULE linked = LoadLibraryA(link.c_str());
    ASSERT_NE(linked, nullptr);
    n = GetModuleFileNameW(linked, path, 1024);
    EXPECT_EQ(std::string(path, path + n), real);
    FreeLibrary(linked);
    unlink(link.c_str());
    rmdir(tmpl);
}

// A block grown a little at a time and shrunk in turn: its size is always the one last given, its bytes
// survive every move, and bytes it regains with GMEM_ZEROINIT read as zeros, whatever it held there before.
TEST(GlobalMemory, BlocksGrownAndShrunkKeepTheirSizeAndBytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, nullptr);
    constexpr size_t kEnd = 300000;
    for (size_t size = 1000; size <= kEnd; size += 1000) {
        ASSERT_EQ(GlobalReAlloc(h, size, 0), h);
        ASSERT_EQ(GlobalSize(h), size);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        for (size_t i = size - 1000; i < size; ++i) p[i] = static_cast<unsigned char>(i % 251 + 1);
        GlobalUnlock(h);
    }
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    for (size_t i = 0; i < kEnd; ++i) ASSERT_EQ(p[i], i % 251 + 1) << i;
    GlobalUnlock(h);
    for (size_t small : {size_t{200000}, size_t{10}}) {
        ASSERT_EQ(GlobalReAlloc(h, small, 0), h);
        EXPECT_EQ(GlobalSize(h), small);
        ASSERT_EQ(GlobalReAlloc(h, small + 5000, GMEM_ZEROINIT), h);
        EXPECT_EQ(GlobalSize(h), small + 5000);
        p = static_cast<unsigned char*>(GlobalLock(h));
        for (size_t i = 0; i < small; ++i) ASSERT_EQ(p[i], i % 251 + 1) << i;
        for (size_t i = small; i < small + 5000; ++i) ASSERT_EQ(p[i], 0) << i;
        GlobalUnlock(h);
        ASSERT_EQ(GlobalReAlloc(h, small, 0), h);
    }
    EXPECT_EQ(GlobalFree(h), nullptr);
}

}  // namespace
