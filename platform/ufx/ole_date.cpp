// OLE dates: days since 1899-12-30 00:00, the fraction being the time of day. For a negative date the
// fraction still counts forward from the start of its day, so -1.25 is 1899-12-29 06:00 (the day -1 plus
// a quarter). Times are rounded to the nearest second. Dates are accepted for the years 100 to 9999.
//
// The broken-down record gives the day of the week from Sunday = 0 and the day of the year from
// 1 January = 1.
#include <cmath>

#include "platform/ufx/ufx12.h"

namespace {

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1970-01-01 back to 1899-12-30.
constexpr int64_t kEpochOffset = -25569;

int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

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
        day > days_in_month(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return -1;
    double days = static_cast<double>(days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                      kEpochOffset);
    double fraction = static_cast<double>((hour * 60 + minute) * 60 + second) / kSecondsPerDay;
    *out = days >= 0 ? days + fraction : days - fraction;
    return 0;
}
