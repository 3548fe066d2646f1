#include "platform/foundation/DateFormatter.h"
#include "tests/platform/text/DeviceSettings.h"

#include <cmath>
#include <thread>

using namespace platform;
using vqtest::zone;

namespace {

// 2024-03-04 16:05:09.123 UTC, a Monday; already Tuesday 00:05 in China.
constexpr double kFormattedMoment = 1709568309.123;

struct FormatCase {
    const char* pattern;
    const char* inUtc;
    const char* inShanghai;
    // A weekday beside a day without a year does not read back: the day wins.
    bool readsBack = true;
};

const FormatCase kFormats[] = {
    {"yyyy-MM-dd", "2024-03-04", "2024-03-05"},
    {"yyyy-MM", "2024-03", "2024-03"},
    {"yyyy-MM-dd HH:mm:ss", "2024-03-04 16:05:09", "2024-03-05 00:05:09"},
    {"EEEE", "星期一", "星期二"},
    {"yyyy年M月d日", "2024年3月4日", "2024年3月5日"},
    {"yyyy年MM月dd日", "2024年03月04日", "2024年03月05日"},
    {"yyyy年MM月d日", "2024年03月4日", "2024年03月5日"},
    {"yyyy年MM月d日 HH:mm", "2024年03月4日 16:05", "2024年03月5日 00:05"},
    {"yyyy年M月", "2024年3月", "2024年3月"},
    {"HH:mm", "16:05", "00:05"},
    {"MM-dd", "03-04", "03-05"},
    {"MM月dd日", "03月04日", "03月05日"},
    {"MM月d日", "03月4日", "03月5日"},
    {"M月d日", "3月4日", "3月5日"},
    {"MM月dd日 HH:mm", "03月04日 16:05", "03月05日 00:05"},
    {"MM月dd日 EEEE", "03月04日 星期一", "03月05日 星期二", false},
    {"yyyyMMdd", "20240304", "20240305"},
    {"M", "3", "3"},
    {"yyyy-MM-dd HH:mm:ss Z", "2024-03-04 16:05:09 +0000", "2024-03-05 00:05:09 +0800"},
    {"yyyy-MM-dd HH:mm:ss.SSS Z", "2024-03-04 16:05:09.123 +0000", "2024-03-05 00:05:09.123 +0800"},
};

}

TEST(DateFormatter, FormatsTheSystemsPatternsInAPinnedZoneAndInChinaTime)
{
    for (const auto& row : kFormats) {
        DateFormatter utc(row.pattern, TimeZone::utc());
        DateFormatter shanghai(row.pattern, zone("Asia/Shanghai"));
        EXPECT_EQ(utc.string(Date{kFormattedMoment}), row.inUtc) << row.pattern;
        EXPECT_EQ(shanghai.string(Date{kFormattedMoment}), row.inShanghai) << row.pattern;

        // What a formatter writes, it reads back to a moment that it writes the same way.
        for (auto* formatter : {&utc, &shanghai}) {
            if (!row.readsBack)
                continue;
            auto text = formatter->string(Date{kFormattedMoment});
            auto back = formatter->date(text);
            ASSERT_TRUE(back.has_value()) << row.pattern << " " << text;
            EXPECT_EQ(formatter->string(*back), text) << row.pattern;
        }
    }
}

TEST(DateFormatter, ReadsFullPatternsToTheExactMoment)
{
    DateFormatter shanghai("yyyy-MM-dd HH:mm:ss.SSS Z", zone("Asia/Shanghai"));
    auto back = shanghai.date("2024-03-05 00:05:09.123 +0800");
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->secondsSince1970, kFormattedMoment, 1e-6);

    // The written offset wins over the formatter's own zone.
    auto fromUtcText = shanghai.date("2024-03-04 16:05:09.123 +0000");
    ASSERT_TRUE(fromUtcText.has_value());
    EXPECT_NEAR(fromUtcText->secondsSince1970, kFormattedMoment, 1e-6);
}

TEST(DateFormatter, ReadsDaysAsMidnightInItsZone)
{
    // 2024-03-01 00:00:00 UTC.
    constexpr double kMarchFirst = 1709251200;
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy-MM-dd", "2024-03-01"},
        {"yyyy-MM-dd", "2024-3-1"},  // the attendance screen joins numbers without zeros
        {"yyyy-MM", "2024-03"},
        {"yyyyMMdd", "20240301"},
        {"yyyy年M月d日", "2024年3月1日"},
        {"yyyy年MM月dd日", "2024年03月01日"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(DateFormatter(row.pattern, TimeZone::utc()).date(row.text), Date{kMarchFirst}) << row.text;
        EXPECT_EQ(DateFormatter(row.pattern, zone("Asia/Shanghai")).date(row.text), Date{kMarchFirst - 8 * 3600})
            << row.text;
    }
}

TEST(DateFormatter, TextsThatAreNoDateOfThePatternReadAsAbsent)
{
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy-MM-dd", ""},
        {"yyyy-MM-dd", "abc"},
        {"yyyy-MM-dd", "2023-02-29"},  // not a leap year
        {"yyyy-MM-dd", "2024-02-30"},
        {"yyyy-MM-dd", "2024-13-01"},
        {"yyyy-MM-dd", "2024-00-10"},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-01 25:00:00"},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-01"},
        {"yyyy-MM-dd", "2024/03/01"},
        {"yyyy-MM-dd", "2024-03-01 10:00:00"},  // left-over text
        {"yyyy-MM-dd", "2024-03-0x"},
        {"yyyyMMdd", "2024-03-01"},
        {"yyyy年M月d日", "2024-03-01"},
        {"yyyy-MM-dd", "2024-03-\xff"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(DateFormatter(row.pattern, TimeZone::utc()).date(row.text), std::nullopt)
            << row.pattern << " / " << row.text;
}

TEST(DateFormatter, ANewPatternTakesEffectAtOnce)
{
    DateFormatter formatter("yyyy-MM-dd", TimeZone::utc());
    EXPECT_EQ(formatter.string(Date{kFormattedMoment}), "2024-03-04");
    formatter.setDateFormat("yyyy年M月d日");
    EXPECT_EQ(formatter.string(Date{kFormattedMoment}), "2024年3月4日");
    EXPECT_EQ(formatter.date("2024-03-04"), std::nullopt);
}

TEST(DateFormatter, WithoutAZoneOfItsOwnItFollowsTheDevice)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm");
    {
        vqtest::PinnedDevice device("Asia/Shanghai");
        EXPECT_EQ(formatter.string(Date{kFormattedMoment}), "2024-03-05 00:05");
        EXPECT_EQ(formatter.timeZone().identifier(), "Asia/Shanghai");
    }
    {
        vqtest::PinnedDevice device("UTC");
        EXPECT_EQ(formatter.string(Date{kFormattedMoment}), "2024-03-04 16:05");
        formatter.setTimeZone(zone("Asia/Shanghai"));
        EXPECT_EQ(formatter.string(Date{kFormattedMoment}), "2024-03-05 00:05");
    }
}

TEST(DateFormatter, TheLocaleNamesWeekdays)
{
    vqtest::PinnedDevice device("UTC");
    DateFormatter weekday("EEEE");
    EXPECT_EQ(weekday.string(Date{kFormattedMoment}), "星期一");
    weekday.setLocale(Locale("en_US_POSIX"));
    EXPECT_EQ(weekday.string(Date{kFormattedMoment}), "Monday");

    // The millisecond stamp is formatted under "zh-Hant": still Western digits.
    DateFormatter stamp("yyyy-MM-dd HH:mm:ss.SSS Z");
    stamp.setLocale(Locale("zh-Hant"));
    EXPECT_EQ(stamp.string(Date{kFormattedMoment}), "2024-03-04 16:05:09.123 +0000");

    DateFormatter day("MM月dd日");
    day.setLocale(Locale("zh-hans"));
    EXPECT_EQ(day.string(Date{kFormattedMoment}), "03月04日");
}

TEST(DateFormatter, OneFormatterServesManyThreads)
{
    DateFormatter shared("yyyy-MM-dd HH:mm:ss", zone("Asia/Shanghai"));
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared, &wrong, t] {
            for (int i = 0; i < 200; ++i) {
                const Date moment{kFormattedMoment + t * 86400 + i};
                if (shared.date(shared.string(moment)) != Date{std::floor(moment.secondsSince1970)})
                    ++wrong[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(DateFormatter, GivesStandAloneWeekdayNamesSundayFirst)
{
    DateFormatter formatter("", zone("Asia/Shanghai"));
    formatter.setLocale(Locale("zh_CN"));
    using Width = DateFormatter::SymbolWidth;
    EXPECT_EQ(formatter.weekdaySymbols(Width::veryShort),
              (std::vector<std::string>{"日", "一", "二", "三", "四", "五", "六"}));
    EXPECT_EQ(formatter.weekdaySymbols(Width::shorter),
              (std::vector<std::string>{"周日", "周一", "周二", "周三", "周四", "周五", "周六"}));
    EXPECT_EQ(formatter.weekdaySymbols(Width::full),
              (std::vector<std::string>{"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"}));
}
