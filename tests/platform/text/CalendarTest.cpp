#include "platform/foundation/Calendar.h"
#include "tests/platform/text/DeviceSettings.h"

using namespace platform;
using vqtest::zone;

namespace {
constexpr double kMoment = 1709568309.123;  // 2024-03-04 16:05:09 UTC, Monday

Date utcDay(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return Calendar(TimeZone::utc()).date(year, month, day, hour, minute, second);
}
}

TEST(Calendar, ComponentsDependOnTheZone)
{
    EXPECT_EQ(Calendar(TimeZone::utc()).components(Date{kMoment}),
              (DateComponents{2024, 3, 4, 16, 5, 9, 2, 10}));
    EXPECT_EQ(Calendar(zone("Asia/Shanghai")).components(Date{kMoment}),
              (DateComponents{2024, 3, 5, 0, 5, 9, 3, 10}));
}

TEST(Calendar, CurrentUsesTheDeviceZone)
{
    vqtest::PinnedDevice device("Asia/Shanghai");
    EXPECT_EQ(Calendar::current().timeZone().identifier(), "Asia/Shanghai");
    EXPECT_EQ(Calendar::current().components(Date{kMoment}).day, 5);
}

TEST(Calendar, DatesFromPartsCarryOverLikeThePlatform)
{
    Calendar shanghai(zone("Asia/Shanghai"));
    EXPECT_EQ(shanghai.date(2024, 3, 1), Date{1709251200 - 8 * 3600});
    EXPECT_EQ(shanghai.date(2024, 3, 0), shanghai.date(2024, 2, 29));  // last day of the month before
    EXPECT_EQ(shanghai.date(2023, 3, 0), shanghai.date(2023, 2, 28));
    EXPECT_EQ(shanghai.date(2024, 13, 1), shanghai.date(2025, 1, 1));
    EXPECT_EQ(shanghai.date(2024, 3, 5, 10, 30, 15), Date{1709605815});
}

TEST(Calendar, StartOfDayIsLocalMidnight)
{
    EXPECT_EQ(Calendar(zone("Asia/Shanghai")).startOfDay(Date{kMoment}), Date{1709568000});  // 03-05 00:00 +8
    EXPECT_EQ(Calendar(TimeZone::utc()).startOfDay(Date{kMoment}), Date{1709510400});
}

TEST(Calendar, AddingMonthsKeepsToTheMonthsEnd)
{
    Calendar utc(TimeZone::utc());
    EXPECT_EQ(utc.adding(utcDay(2024, 1, 31), CalendarUnit::month, 1), utcDay(2024, 2, 29));
    EXPECT_EQ(utc.adding(utcDay(2023, 1, 31), CalendarUnit::month, 1), utcDay(2023, 2, 28));
    EXPECT_EQ(utc.adding(utcDay(2024, 3, 31), CalendarUnit::month, -1), utcDay(2024, 2, 29));
    EXPECT_EQ(utc.adding(utcDay(2024, 2, 29), CalendarUnit::year, 1), utcDay(2025, 2, 28));
    EXPECT_EQ(utc.adding(utcDay(2024, 12, 31, 23), CalendarUnit::hour, 2), utcDay(2025, 1, 1, 1));
}

TEST(Calendar, AddingADayKeepsTheTimeOfDayOverSummerTime)
{
    Calendar newYork(zone("America/New_York"));
    const Date saturday = newYork.date(2024, 3, 9, 9, 0);
    const Date sunday = newYork.adding(saturday, CalendarUnit::day, 1);
    EXPECT_EQ(newYork.components(sunday).hour, 9);
    EXPECT_EQ(sunday.timeIntervalSince(saturday), 23 * 3600);
    EXPECT_EQ(newYork.difference(saturday, sunday), (DateComponents{0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST(Calendar, DifferencesCountWholeYearsThenMonthsThenTheRest)
{
    struct Case {
        Date from;
        Date to;
        DateComponents expected;
    };
    const Case cases[] = {
        {utcDay(2024, 1, 31), utcDay(2024, 3, 1), {0, 1, 1, 0, 0, 0}},
        {utcDay(2023, 1, 31), utcDay(2023, 3, 1), {0, 1, 1, 0, 0, 0}},
        {utcDay(2024, 1, 31), utcDay(2024, 2, 29), {0, 1, 0, 0, 0, 0}},
        {utcDay(2024, 1, 30), utcDay(2024, 2, 28), {0, 0, 29, 0, 0, 0}},
        {utcDay(2023, 2, 28), utcDay(2024, 2, 29), {1, 0, 1, 0, 0, 0}},
        {utcDay(2024, 2, 29), utcDay(2025, 2, 28), {1, 0, 0, 0, 0, 0}},
        {utcDay(2024, 2, 29), utcDay(2025, 3, 1), {1, 0, 1, 0, 0, 0}},
        {utcDay(2024, 1, 15), utcDay(2024, 3, 20), {0, 2, 5, 0, 0, 0}},
        {utcDay(2023, 12, 20, 10), utcDay(2024, 1, 19, 9, 59, 59), {0, 0, 29, 23, 59, 59}},
        {utcDay(2024, 3, 1, 10), utcDay(2024, 3, 1, 10), {0, 0, 0, 0, 0, 0}},
        {utcDay(2024, 3, 1), utcDay(2024, 1, 31), {0, -1, -1, 0, 0, 0}},
        {utcDay(2024, 3, 1, 0, 5), utcDay(2024, 3, 1), {0, 0, 0, 0, -5, 0}},
    };
    Calendar utc(TimeZone::utc());
    for (const auto& row : cases) {
        const auto got = utc.difference(row.from, row.to);
        EXPECT_EQ(got, row.expected) << row.from.secondsSince1970 << " -> " << row.to.secondsSince1970 << ": "
                                     << got.year << "y " << got.month << "m " << got.day << "d " << got.hour
                                     << "h " << got.minute << "min " << got.second << "s";
    }
}

TEST(Calendar, DaysInMonthFollowTheLeapYearRule)
{
    Calendar utc(TimeZone::utc());
    EXPECT_EQ(utc.daysInMonth(utcDay(2024, 2, 10)), 29);
    EXPECT_EQ(utc.daysInMonth(utcDay(2023, 2, 10)), 28);
    EXPECT_EQ(utc.daysInMonth(utcDay(2000, 2, 10)), 29);
    EXPECT_EQ(utc.daysInMonth(utcDay(2100, 2, 10)), 28);
    EXPECT_EQ(utc.daysInMonth(utcDay(2024, 4, 30)), 30);
    EXPECT_EQ(utc.daysInMonth(utcDay(2024, 12, 31)), 31);
}

TEST(Calendar, TheFirstWeekdayIsTheLocalesUnlessSet)
{
    Calendar american(TimeZone::utc(), Locale("en_US"));
    EXPECT_EQ(american.firstWeekday(), 1);
    Calendar chinese(TimeZone::utc(), Locale("zh_CN"));
    EXPECT_EQ(chinese.firstWeekday(), 1);
    Calendar hans(TimeZone::utc(), Locale("zh-Hans-CN"));
    EXPECT_EQ(hans.firstWeekday(), 1);
    Calendar german(TimeZone::utc(), Locale("de_DE"));
    EXPECT_EQ(german.firstWeekday(), 2);
    german.setFirstWeekday(1);
    EXPECT_EQ(german.firstWeekday(), 1);
    german.setFirstWeekday(9);
    EXPECT_EQ(german.firstWeekday(), 1);
}
