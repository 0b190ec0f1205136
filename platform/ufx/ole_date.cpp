// OLE dates: days since 1899-12-30 00:00, the fraction being the time of day. For a negative date the
// fraction still counts forward from the start of its day, so -1.25 is 1899-12-29 06:00 (the day -1 plus
// a quarter). Times are rounded to the nearest second. Dates are accepted for the years 100 to 9999.
//
// The broken-down record gives the day of the week from Sunday = 0 and the day of the year from
// 1 January = 1.
#include <cmath>

#include "platform/ufx/ufx12.h"
#include "platform/extensions/extensions.h"

namespace {

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1970-01-01 back to 1899-12-30.
constexpr int64_t kEpochOffset = -25569;

using txio::civil::civil_from_days;
using txio::civil::days_from_civil;
using txio::civil::days_in_month;
using txio::civil::leap;

// The OLE day numbers of 0100-01-01 and 9999-12-31, with a day of margin for rounding.
const double kMinDate = static_cast<double>(days_from_civil(kMinYear, 1, 1) - kEpochOffset) - 1;
const double kMaxDate = static_cast<double>(days_from_civil(kMaxYear, 12, 31) - kEpochOffset) + 2;

}  // namespace

int _XTmFromDate(DATE date, ufx::XTm* out) {
    if (out == nullptr || !std::isfinite(date) || date < kMinDate || date > kMaxDate) return -1;
    double whole = std::trunc(date);
    auto day = static_cast<int64_t>(whole);
    auto seconds = static_cast<int64_t>(std::llround(std::fabs(date - whole) * kSecondsPerDay));
    if (seconds >= kSecondsPerDay) {  // rounded up to the next midnight
        ++day;
        seconds -= kSecondsPerDay;
    }
    int64_t unixDay = day + kEpochOffset;
    int64_t y;
    unsigned m, d;
    civil_from_days(unixDay, y, m, d);
    if (y < kMinYear || y > kMaxYear) return -1;
    ufx::XTm tm;
    tm.second = static_cast<int>(seconds % 60);
    tm.minute = static_cast<int>(seconds / 60 % 60);
    tm.hour = static_cast<int>(seconds / 3600);
    tm.day = static_cast<int>(d);
    tm.month = static_cast<int>(m);
    tm.year = static_cast<int>(y);
    tm.dayOfWeek = static_cast<int>(((unixDay % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    tm.dayOfYear = static_cast<int>(unixDay - days_from_civil(y, 1, 1)) + 1;
    *out = tm;
    return 0;
}

int _XDateFromTm(int year, int month, int day, int hour, int minute, int second, DATE* out) {
    if (out == nullptr || year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 ||
        day > static_cast<int>(days_in_month(year, static_cast<unsigned>(month))) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return -1;
    double days = static_cast<double>(days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                      kEpochOffset);
    double fraction = static_cast<double>((hour * 60 + minute) * 60 + second) / kSecondsPerDay;
    *out = days >= 0 ? days + fraction : days - fraction;
    return 0;
}
