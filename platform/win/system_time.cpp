// System times, the tick count and the version number.
//
// A FILETIME counts 100-nanosecond intervals since 1601-01-01 00:00 UTC; SYSTEMTIME is its broken-down
// form. The conversions are exact calendar arithmetic (proleptic Gregorian) without time zones.
#include "txioapi/win/kernel.h"

#include <time.h>
#include "platform/win/civil_date.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDays1601To1970 = 134774;

using txio::civil::civil_from_days;
using txio::civil::days_from_civil;
using txio::civil::days_in_month;
using txio::civil::leap;

void ticks_to_filetime(uint64_t ticks, FILETIME* ft) {
    ft->dwLowDateTime = static_cast<DWORD>(ticks);
    ft->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

uint64_t now_ticks() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    int64_t seconds = static_cast<int64_t>(ts.tv_sec) + kDays1601To1970 * 86400;
    return static_cast<uint64_t>(seconds * kTicksPerSecond + ts.tv_nsec / 100);
}

}  // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
    if (st == nullptr || ft == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The years a FILETIME can hold from 1601 on; the day of week is ignored, as on Windows.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > days_in_month(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
        st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = days_from_civil(st->wYear, st->wMonth, st->wDay) + kDays1601To1970;
    int64_t ticks = days * kTicksPerDay + ((st->wHour * 60 + st->wMinute) * 60 + st->wSecond) * kTicksPerSecond +
                    static_cast<int64_t>(st->wMilliseconds) * 10000;
    ticks_to_filetime(static_cast<uint64_t>(ticks), ft);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
    if (ft == nullptr || st == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t ticks = static_cast<uint64_t>(ft->dwHighDateTime) << 32 | ft->dwLowDateTime;
    if (ticks > 0x7FFFFFFFFFFFFFFFull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = static_cast<int64_t>(ticks / kTicksPerDay);
    uint64_t rest = ticks % kTicksPerDay;
    int64_t y;
    unsigned m, d;
    civil_from_days(days - kDays1601To1970, y, m, d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    uint64_t seconds = rest / kTicksPerSecond;
    st->wHour = static_cast<WORD>(seconds / 3600);
    st->wMinute = static_cast<WORD>(seconds / 60 % 60);
    st->wSecond = static_cast<WORD>(seconds % 60);
    st->wMilliseconds = static_cast<WORD>(rest % kTicksPerSecond / 10000);
    return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* ft) {
    if (ft != nullptr) ticks_to_filetime(now_ticks(), ft);
}

void GetSystemTime(SYSTEMTIME* st) {
    if (st == nullptr) return;
    FILETIME ft;
    ticks_to_filetime(now_ticks(), &ft);
    FileTimeToSystemTime(&ft, st);
}

// Milliseconds since the system started, wrapping at 2^32 like the Windows counter.
DWORD GetTickCount(void) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

// The packed version of an NT-family system (high bit clear): major 6 in the low byte, minor 2 in the
// next, build 9200 in the high word, which is what current Windows reports to programs without a manifest.
DWORD GetVersion(void) { return 6u | 2u << 8 | 9200u << 16; }
