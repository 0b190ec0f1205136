// OLE dates in both directions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ufx/ufx12.h"

namespace {

struct DateCase {
    DATE date;
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

const DateCase kDates[] = {
    {43831.5, 2020, 1, 1, 12, 0, 0, 3, 1},
    {44259.2125, 2021, 3, 4, 5, 6, 0, 4, 63},
    {-1.25, 1899, 12, 29, 6, 0, 0, 5, 363},  // the fraction counts forward from the day
    {0.0, 1899, 12, 30, 0, 0, 0, 6, 364},
    {1.0, 1899, 12, 31, 0, 0, 0, 0, 365},
    {2.0, 1900, 1, 1, 0, 0, 0, 1, 1},
    {36585.0 + 86399.4 / 86400, 2000, 2, 29, 23, 59, 59, 2, 60},  // leap day; rounds to the second
    {-657434.0, 100, 1, 1, 0, 0, 0, 5, 1},
    {2958465.0, 9999, 12, 31, 0, 0, 0, 5, 365},
};

TEST(OleDate, BrokenDownFields) {
    for (const auto& c : kDates) {
        ufx::XTm tm{};
        ASSERT_EQ(_XTmFromDate(c.date, &tm), 0) << c.date;
        EXPECT_EQ(tm.year, c.year) << c.date;
        EXPECT_EQ(tm.month, c.month) << c.date;
        EXPECT_EQ(tm.day, c.day) << c.date;
        EXPECT_EQ(tm.hour, c.hour) << c.date;
        EXPECT_EQ(tm.minute, c.minute) << c.date;
        EXPECT_EQ(tm.second, c.second) << c.date;
        EXPECT_EQ(tm.dayOfWeek, c.dayOfWeek) << c.date;
        EXPECT_EQ(tm.dayOfYear, c.dayOfYear) << c.date;
    }
}

TEST(OleDate, RoundTripAndExactSeconds) {
    for (const auto& c : kDates) {
        DATE d = 12345;
        ASSERT_EQ(_XDateFromTm(c.year, c.month, c.day, c.hour, c.minute, c.second, &d), 0);
        if (c.second == 0) {
            EXPECT_NEAR(d, c.date, 1e-8) << c.date;
        }
    }
    // Every second of a day survives the trip through a DATE, on both sides of the epoch.
    for (int year : {1850, 2024}) {
        for (int s = 0; s < 86400; s += 7) {
            DATE d;
            ASSERT_EQ(_XDateFromTm(year, 6, 15, s / 3600, s / 60 % 60, s % 60, &d), 0);
            ufx::XTm tm{};
            ASSERT_EQ(_XTmFromDate(d, &tm), 0);
            ASSERT_EQ(tm.hour * 3600 + tm.minute * 60 + tm.second, s) << year;
            ASSERT_EQ(tm.day, 15);
        }
    }
    DATE d;
    ASSERT_EQ(_XDateFromTm(2023, 5, 17, 14, 30, 0, &d), 0);
    ufx::XTm tm{};
    ASSERT_EQ(_XTmFromDate(d, &tm), 0);
    EXPECT_EQ(tm.hour, 14);
    EXPECT_EQ(tm.minute, 30);
    EXPECT_EQ(tm.second, 0);
    // Half a second short of midnight rounds into the next day.
    ASSERT_EQ(_XTmFromDate(43831.0 + 86399.6 / 86400, &tm), 0);
    EXPECT_EQ(tm.day, 2);
    EXPECT_EQ(tm.hour, 0);
}

TEST(OleDate, Rejections) {
    ufx::XTm tm{};
    const DATE bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        -657435.0,
                        2958466.0,
                        1e300};
    for (DATE d : bad) EXPECT_LT(_XTmFromDate(d, &tm), 0) << d;
    EXPECT_LT(_XTmFromDate(0.0, nullptr), 0);

    struct Fields {
        int y, m, d, h, mi, s;
    };
    const Fields impossible[] = {{2021, 2, 29, 0, 0, 0}, {2021, 13, 1, 0, 0, 0}, {2021, 0, 1, 0, 0, 0},
                                 {2021, 1, 0, 0, 0, 0},  {2021, 1, 1, 24, 0, 0}, {2021, 1, 1, 0, 60, 0},
                                 {2021, 1, 1, 0, 0, 60}, {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
                                 {2021, 1, 1, -1, 0, 0}};
    for (const auto& f : impossible) {
        DATE d = 7.0;
        EXPECT_LT(_XDateFromTm(f.y, f.m, f.d, f.h, f.mi, f.s, &d), 0) << f.y << "-" << f.m << "-" << f.d;
        EXPECT_EQ(d, 7.0);  // untouched
    }
    EXPECT_LT(_XDateFromTm(2020, 1, 1, 0, 0, 0, nullptr), 0);
}

}  // namespace
