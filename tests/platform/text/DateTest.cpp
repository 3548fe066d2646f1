#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "tests/platform/text/DeviceSettings.h"

using namespace platform;

TEST(Date, NowReadsTheSharedClock)
{
    auto clock = VirtualClock::install();
    EXPECT_EQ(Date::now(), Date{VirtualClock::kDefaultStart});
    clock->setNow(1709568309.5);
    EXPECT_EQ(Date::now(), Date{1709568309.5});
    Clock::useSystemClock();
}

TEST(Date, ReadsMillisecondTextsTheWayThePhoneReadsNumbers)
{
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {"1709568309123", 1709568309.123},
        {"  1709568309123", 1709568309.123},
        {"1709568309123abc", 1709568309.123},
        {"+2000", 2.0},
        {"-1500", -1.5},
        {"1.5e3", 1.5},
        {"0", 0.0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"--5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& row : cases) {
        auto date = Date::fromMillisecondsText(row.text);
        ASSERT_EQ(date.has_value(), row.seconds.has_value()) << row.text;
        if (date) {
            EXPECT_DOUBLE_EQ(date->secondsSince1970, *row.seconds) << row.text;
        }
    }
}

TEST(Date, WritesWholeMillisecondsAndGivesAReadTextBack)
{
    for (const char* text : {"0", "1", "999", "1000", "1709568309123", "1765612800001", "4102444800999", "-1500"}) {
        auto date = Date::fromMillisecondsText(text);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->millisecondsText(), text);
    }
    EXPECT_EQ(Date{1.0009}.millisecondsText(), "1000");  // cut, not rounded
    EXPECT_EQ(Date{-0.0015}.millisecondsText(), "-2");   // towards the past
    EXPECT_EQ(Date{-0.0}.millisecondsText(), "0");
}

TEST(TimeZone, NamedZonesAndTheirOffsets)
{
    auto shanghai = TimeZone::named("Asia/Shanghai");
    ASSERT_TRUE(shanghai.has_value());
    EXPECT_EQ(shanghai->identifier(), "Asia/Shanghai");
    EXPECT_EQ(shanghai->secondsFromGMT(Date{1709568309}), 8 * 3600);

    auto newYork = TimeZone::named("America/New_York");
    ASSERT_TRUE(newYork.has_value());
    EXPECT_EQ(newYork->secondsFromGMT(Date{1704067200}), -5 * 3600);  // January
    EXPECT_EQ(newYork->secondsFromGMT(Date{1719792000}), -4 * 3600);  // July, summer time

    EXPECT_EQ(TimeZone::utc().secondsFromGMT(Date{1709568309}), 0);
    EXPECT_EQ(TimeZone::named("Mars/Olympus_Mons"), std::nullopt);
    EXPECT_EQ(TimeZone::named(""), std::nullopt);
}

TEST(TimeZone, TheDeviceZoneIsTheMachinesUntilSet)
{
    EXPECT_EQ(TimeZone::device(), TimeZone::machine());
    {
        vqtest::PinnedDevice device("Asia/Shanghai");
        EXPECT_EQ(TimeZone::device().identifier(), "Asia/Shanghai");
    }
    EXPECT_EQ(TimeZone::device(), TimeZone::machine());
}
