/*
 * Checks the functions that turn timestamps and day strings into the texts shown to users.
 * Timestamps go in as strings of milliseconds, and a fixed current time is passed along, so
 * results do not depend on the real clock. They do depend on the device time zone, which the
 * fixture sets to UTC and one test changes to Shanghai.
 */
#include "kit/DateExtension.h"

#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::Date;
using platform::TimeZone;

namespace {

// 2024-06-15 12:00:00 UTC, 20:00 in Shanghai.
constexpr double kNow = 1718452800;

std::string millis(double seconds)
{
    // The cast drops any fraction of a millisecond. The 64-bit type is needed because
    // 1718452800000 does not fit in 32 bits.
    return std::to_string(static_cast<std::int64_t>(seconds * 1000));
}

class DateExtension : public ::testing::Test {
protected:
    void SetUp() override { TimeZone::setDevice(TimeZone::utc()); }
    // The device zone is shared by the process; nullopt removes the override so that later tests
    // are not affected.
    void TearDown() override { TimeZone::setDevice(std::nullopt); }

    void useShanghai() { TimeZone::setDevice(TimeZone::named("Asia/Shanghai")); }

    const Date now{kNow};
};

TEST_F(DateExtension, RelativeTimeBandEdges)
{
    // Each pair of rows sits on both sides of a limit, and units are rounded down: 3599 / 60 gives
    // 59 minutes and 3600 gives one hour. From 259200 seconds, three days, a date appears. Times
    // less than a day ahead read as just now, but a full day ahead gives the date.
    const struct {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {0, "刚刚"},       {59, "刚刚"},          {-59, "刚刚"},        {59.9, "刚刚"},
        {60, "1分钟前"},   {3599, "59分钟前"},    {3600, "1小时前"},    {86399, "23小时前"},
        {86400, "昨天"},   {172799, "昨天"},      {172800, "2天前"},    {259199, "2天前"},
        {259200, "06月12日"}, {-300, "刚刚"}, {-3600, "刚刚"}, {-7200, "刚刚"}, {-86399, "刚刚"}, {-86400, "06月16日"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::getUTCFormateDate(millis(kNow - c.secondsAgo), now), c.text) << c.secondsAgo;
}

TEST_F(DateExtension, EarlierYearAndUnreadableTimestamps)
{
    const double march2023 = 1678003200;  // 2023-03-05 08:00 UTC
    // The month is padded to two digits but the day is not, unlike the dashed form below, which
    // pads both.
    EXPECT_EQ(vq::getUTCFormateDate(millis(march2023), now), "2023年03月5日");
    EXPECT_EQ(vq::getUTCFormateDateJustTime(millis(march2023), now), "2023年03月5日 08:00");
    EXPECT_EQ(vq::getYMDFromTimestamp(millis(march2023), false, now), "2023年03月5日");
    EXPECT_EQ(vq::getYMDFromTimestamp(millis(march2023), true, now), "2023-03-05");
    // Text without a number is read as 0, so the result is the start of 1970 and not an empty
    // string.
    for (const char* text : {"", "abc", "-"})
        EXPECT_EQ(vq::getUTCFormateDate(text, now), "1970年01月1日") << text;
}

TEST_F(DateExtension, FarOffTimestampsGiveADateTextNotARelativeOne)
{
    // These values lie outside the 64-bit range of about ±9.22e18, where converting a double to an
    // integer is undefined in C++. The test fixes no exact date, only that the text is not
    // relative and not empty.
    for (const char* text : {"1e300", "-1e300", "1e19", "-9.3e18", "1.7976931348623157e308"}) {
        const std::string shown = vq::getUTCFormateDate(text, now);
        EXPECT_EQ(shown.find("前"), std::string::npos) << text << ": " << shown;
        EXPECT_NE(shown, "刚刚") << text;
        EXPECT_NE(shown, "昨天") << text;
        EXPECT_FALSE(vq::getUTCFormateDateJustTime(text, now).empty()) << text;
        EXPECT_FALSE(vq::getYMDFromTimestamp(text, true, now).empty()) << text;
        EXPECT_FALSE(vq::getFormatTime(text, now).empty()) << text;
    }
}

TEST_F(DateExtension, TodayDependsOnTheDeviceZone)
{
    // The two moments are five hours apart. In UTC midnight lies between them, so the earlier one
    // is yesterday; in Shanghai both fall on June 15, so it is today and shows only its time.
    const Date earlyNow{kNow - 11 * 3600};  // 01:00 UTC, 09:00 in Shanghai
    const Date moment{kNow - 16 * 3600};    // 20:00 UTC the day before, 04:00 in Shanghai
    const auto stamp = millis(moment.secondsSince1970);

    EXPECT_FALSE(vq::isToday(moment, earlyNow));
    EXPECT_TRUE(vq::isYesterday(moment, earlyNow));
    EXPECT_EQ(vq::getUTCFormateDateJustTime(stamp, earlyNow), "06月14日 20:00");

    useShanghai();
    EXPECT_TRUE(vq::isToday(moment, earlyNow));
    EXPECT_EQ(vq::getUTCFormateDateJustTime(stamp, earlyNow), "04:00");
    EXPECT_EQ(vq::getUTCFormateDate(stamp, earlyNow), "5小时前");
}

TEST_F(DateExtension, TodayAndYesterdayRules)
{
    const double midnight = kNow - 12 * 3600;
    EXPECT_TRUE(vq::isToday(Date{midnight}, now));
    EXPECT_FALSE(vq::isToday(Date{kNow - 86400}, now));
    EXPECT_FALSE(vq::isToday(Date{kNow + 86400}, now));
    EXPECT_FALSE(vq::isToday(Date{kNow - 23 * 3600}, now));  // yesterday's calendar date
    // Yesterday is a calendar day, not a span of 24 hours: 00:01 and 23:59 on June 14 both belong
    // to it.
    EXPECT_TRUE(vq::isYesterday(Date{midnight - 86400 + 60}, now));
    EXPECT_TRUE(vq::isYesterday(Date{midnight - 60}, now));
    // June 15 is day 167 of 2024, so 150 days back is January 17 and 170 days back is December 28,
    // 2023.
    EXPECT_TRUE(vq::isThisYear(Date{kNow - 150 * 86400}, now));
    EXPECT_FALSE(vq::isThisYear(Date{kNow - 170 * 86400}, now));
    // The difference is split into calendar units. From May 6, 10:58:59 to June 15, 12:00 is one
    // month, 9 days and 1:01:01, so day is 9 and not 40.
    EXPECT_EQ(vq::deltaWithNow(Date{kNow - 40 * 86400 - 3661}, now).day, 9);
}

TEST_F(DateExtension, ContactHeaders)
{
    // February 30 matches the pattern but does not exist, so it gives nullopt like text that is no
    // date at all.
    const struct {
        const char* day;
        std::optional<std::string> text;
    } cases[] = {
        {"2024-06-15", "今天"},           {"2024-06-14", "昨天"},         {"2024-03-02", "03月02日"},
        {"2023-12-31", "2023年12月31日"}, {"2024-02-30", std::nullopt},   {"yesterday", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::getContactFormatTime(c.day, now), c.text) << c.day;
}

TEST_F(DateExtension, CalendarFormatTime)
{
    EXPECT_EQ(vq::getFormatTime(millis(kNow - 2 * 3600 - 5), now), "2小时前");
    EXPECT_EQ(vq::getFormatTime(millis(kNow - 300), now), "5分钟前");
    // 90 seconds still reads as just now here, while getUTCFormateDate changes to minutes at 60.
    EXPECT_EQ(vq::getFormatTime(millis(kNow - 90), now), "刚刚");
    EXPECT_EQ(vq::getFormatTime(millis(kNow - 86400), now), "昨天");
    EXPECT_EQ(vq::getFormatTime(millis(kNow - 10 * 86400), now), "06月05日");
}

TEST_F(DateExtension, TimestampAndDayTexts)
{
    // Milliseconds are cut, not rounded: 0.1239 seconds gives 123.
    EXPECT_EQ(vq::getNowTimeStamp(Date{kNow + 0.1239}), "1718452800123");
    EXPECT_EQ(vq::formatterDate1("2024-03-02"), "03月02日");
    EXPECT_EQ(vq::formatterDate2("2024年03月02日"), "20240302");
    EXPECT_EQ(vq::formatterDate1("2024/03/02"), std::nullopt);
    // Without a time the result is midnight in the device zone, here UTC. The next line is one
    // hour later, which adds 3600.
    EXPECT_EQ(vq::formatterDateString("20240302"), (Date{1709337600}));
    EXPECT_EQ(vq::formatterDateString("2024-03-02 01:00:00"), (Date{1709341200}));
    EXPECT_EQ(vq::formatterDateString("March"), std::nullopt);
}

}
