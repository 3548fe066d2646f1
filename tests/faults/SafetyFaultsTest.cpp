#include "attendance/bus/BusScreens.h"
#include "attendance/bus/Keys.h"
#include "attendance/bus/SafetySbusViewController.h"
#include "attendance/health/HealthScreens.h"
#include "attendance/health/TemperatureController.h"
#include "core/Keys.h"
#include "core/net/RequestPaths.h"
#include "platform/graphics/Screen.h"
#include "platform/net/HttpSessionManager.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/MainNavigationViewController.h"
#include "shell/ScreenKeys.h"
#include "tests/faults/ReplyFaultFixture.h"
#include "tests/support/ScreenRoadFixture.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using vqtest::answer;
using vqtest::cutOff;
using vqtest::padded;
using vqtest::silence;

constexpr const char* kSafetyToday = "2025-12-13";
constexpr const char* kSafetyWholeDay = "2025-12-12";
constexpr const char* kSafetyDayFailed = "网络不给力哦！";
constexpr const char* kSafetyBusy = "网络繁忙，请稍候重试!";
constexpr double kSafetyTimeoutSeconds = 1.0;

// One spoiled reply of a safety route and what the parent sees of it.
struct SafetyFault {
    std::string name;
    vq::server::ForcedReply reply;
    // The text on screen afterwards.
    std::string sees;
};

std::ostream& operator<<(std::ostream& out, const SafetyFault& fault)
{
    return out << fault.name;
}

// The screens by name on a tab's stack, signed in, with a short transport limit for silences.
class SafetyFaultTest : public vqtest::ScreenRoadTest {
protected:
    void SetUp() override
    {
        ScreenRoadTest::SetUp();
        platform::Screen::main().reset();
        signIn("safety-token", "10001", platform::Json::array({child("20001", "李小明", "30001")}));
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerBusScreens();
        vq::registerHealthScreens();
    }

    void TearDown() override
    {
        platform::ui::ScreenRegistry::shared().clear();
        ScreenRoadTest::TearDown();
    }

    // A silence is the test's own peer, ended by the client's transport limit however busy the
    // machine; a reply that comes never races that limit.
    void spoil(const char* path, const vq::server::ForcedReply& reply)
    {
        platform::HttpSessionManager::setDefaultTimeoutInterval(
            reply.neverAnswer ? kSafetyTimeoutSeconds : platform::HttpSessionManager::kStandardTimeoutSeconds);
        stub().forceReply(path, reply);
    }

    template <class Screen>
    std::shared_ptr<Screen> open(platform::ui::ScreenKey key)
    {
        navigation = vq::MainNavigationViewController::make(platform::ui::ViewController::make());
        window->setRootViewController(navigation);
        auto opened = platform::ui::ScreenRegistry::shared().instantiateInitial<Screen>(key);
        navigation->pushViewController(opened, false);
        settle();
        loop().runUntilIdle();
        return opened;
    }

    std::shared_ptr<vq::MainNavigationViewController> navigation;
};

class SafetyBusDayFault : public SafetyFaultTest, public ::testing::WithParamInterface<SafetyFault> {};

TEST_P(SafetyBusDayFault, TheDayShowsAnErrorWithARetryAndTheRetryBringsItBack)
{
    auto bus = open<vq::SafetySbusViewController>(vq::kStoryboardSafetyBus);
    ASSERT_TRUE(loop().runUntil([&] { return bus->shownDay() == kSafetyToday; }));
    spoil(vq::kPathSafeCarStudent, GetParam().reply);
    bus->dayView(kSafetyWholeDay)->didTouch();
    platform::testing::ScreenTester t{window};
    // The day is chosen before its reply is read: wait for what the parent sees of the reply,
    // however long a reply of megabytes takes in a checked build on a busy machine.
    ASSERT_TRUE(loop().runUntil([&] { return bus->shownDay() == kSafetyWholeDay && t.showsTextContaining(GetParam().sees); }))
        << GetParam().sees;
    loop().runUntilIdle();
    if (GetParam().sees == kSafetyDayFailed) {
        EXPECT_FALSE(t.shows(vq::kTextNoRecord)) << "a failed day never reads as a day without records";
    }

    stub().clearForcedReply(vq::kPathSafeCarStudent);
    if (bus->showsDayError())
        ASSERT_TRUE(t.tap(vq::kTextRetry));
    else
        bus->goTodayClike();
    ASSERT_TRUE(loop().runUntil([&] { return !bus->safeBusList().empty() && !bus->showsDayError(); }));
    loop().runUntilIdle();
    EXPECT_FALSE(bus->safeBusList().empty()) << "nothing lost: the records come back";
}

INSTANTIATE_TEST_SUITE_P(Replies, SafetyBusDayFault, ::testing::Values(
    SafetyFault{"ServerError", answer(500, ""), kSafetyDayFailed},
    SafetyFault{"NotJson", answer(200, "<html>维护中</html>"), kSafetyDayFailed},
    SafetyFault{"CutOff", cutOff(R"({"return_code":"0","data":{"enter":[{"attendance_type":"1"}]}})", 20), kSafetyDayFailed},
    SafetyFault{"Refused", answer(200, R"({"return_code":"1","error_code":"7","error_msg":"校车服务维护中"})"), kSafetyDayFailed},
    SafetyFault{"Silence", silence(), kSafetyDayFailed},
    // A success with nothing usable in it is a day without records, shown as such.
    SafetyFault{"DataIsText", answer(200, R"({"return_code":"0","data":"none"})"), vq::kTextNoRecord},
    SafetyFault{"RecordsAreNotObjects", answer(200, R"({"return_code":"0","data":{"enter":[1,"x",null],"leave":{}}})"),
        vq::kTextNoRecord},
    SafetyFault{"HugeButGood", padded(R"({"return_code":"0","data":{"enter":[{"attendance_type":"1","attendance_time":"07:00"}]}})",
        4 * 1024 * 1024), "上车时间：07:00"}),
    [](const auto& testInfo) { return testInfo.param.name; });

class SafetyBusConfirmFault : public SafetyFaultTest, public ::testing::WithParamInterface<SafetyFault> {};

// A spoiled confirmation reply changes nothing and shows nothing: the parent may tap again.
TEST_P(SafetyBusConfirmFault, TheConfirmationChangesNothingAndTheDayStays)
{
    auto bus = open<vq::SafetySbusViewController>(vq::kStoryboardSafetyBus);
    ASSERT_TRUE(loop().runUntil([&] { return bus->safeBusList().size() == 4; }));
    spoil(vq::kPathSafeCarUpdateInfo, GetParam().reply);
    bus->confirmHome();
    ASSERT_TRUE(bus->confirmingHome());
    ASSERT_TRUE(loop().runUntil([&] { return !bus->confirmingHome(); }));
    platform::testing::ScreenTester t{window};
    t.pumpUntilIdle();
    EXPECT_FALSE(t.showsTextContaining(GetParam().sees)) << GetParam().sees;
    EXPECT_FALSE(platform::ui::ProgressHUD::HUDForView(bus->view()));
    EXPECT_EQ(bus->safeBusList().size(), 4u) << "no arrival home was made up";
    EXPECT_EQ(bus->shownDay(), kSafetyToday);
}

// Here `sees` is what must not come up: the failure's own text, or any word of failing.
INSTANTIATE_TEST_SUITE_P(Replies, SafetyBusConfirmFault, ::testing::Values(
    SafetyFault{"ServerError", answer(502, ""), kSafetyBusy},
    SafetyFault{"NotJson", answer(200, "ok"), "失败"},
    SafetyFault{"Refused", answer(200, R"({"return_code":"1","error_code":"8","error_msg":"今日已确认"})"), "今日已确认"},
    SafetyFault{"RefusedWithoutText", answer(200, R"({"return_code":"1","error_code":"8"})"), "失败"}),
    [](const auto& testInfo) { return testInfo.param.name; });

struct HealthFault {
    std::string name;
    const char* path;
    vq::server::ForcedReply reply;
};

std::ostream& operator<<(std::ostream& out, const HealthFault& fault)
{
    return out << fault.name;
}

class TemperatureFault : public SafetyFaultTest, public ::testing::WithParamInterface<HealthFault> {};

TEST_P(TemperatureFault, TheGaugeTheCountsAndTheChartStay)
{
    auto health = open<vq::TemperatureController>(vq::kScreenTemperature);
    ASSERT_TRUE(loop().runUntil([&] { return health->tempChart()->lineView() != nullptr; }));
    loop().runUntilIdle();
    const auto line = health->tempChart()->lineView();
    spoil(GetParam().path, GetParam().reply);
    health->viewWillAppear(false);
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().entriesFor(GetParam().path).size() == 2; }));
    loop().runUntilIdle();
    EXPECT_EQ(health->temperatureView()->temperatureLabel()->text(), "36.6");
    EXPECT_EQ(health->temperatureView()->noticeLabel()->text(), "宝宝今日体温正常，请放心！");
    EXPECT_EQ(health->highTempLabel()->text(), "发热 8天");
    EXPECT_EQ(health->lowTempLabel()->text(), "低温 3天");
    if (std::string(GetParam().path) == vq::kPathHealthyStatistics) {
        EXPECT_EQ(health->tempChart()->lineView(), line) << "the chart keeps its readings";
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, TemperatureFault, ::testing::Values(
    HealthFault{"TodayServerError", vq::kPathHealthyToday, answer(500, "")},
    HealthFault{"TodayDataIsAnObject", vq::kPathHealthyToday, answer(200, R"({"return_code":"0","data":{"temperature":"39"}})")},
    HealthFault{"TodayReadingsAreNotObjects", vq::kPathHealthyToday, answer(200, R"({"return_code":"0","data":[39.5,"x"]})")},
    HealthFault{"TodayReadingIsNoNumber", vq::kPathHealthyToday,
        answer(200, R"({"return_code":"0","data":[{"temperature":"nan","time":"x"}]})")},
    HealthFault{"HistoryNotJson", vq::kPathHealthyStatistics, answer(200, "{")},
    HealthFault{"HistoryRefused", vq::kPathHealthyStatistics, answer(200, R"({"return_code":"1","error_code":"9","error_msg":"维护中"})")},
    HealthFault{"HistoryDataIsAnArray", vq::kPathHealthyStatistics, answer(200, R"({"return_code":"0","data":[1,2]})")},
    HealthFault{"HistoryLineIsText", vq::kPathHealthyStatistics,
        answer(200, R"({"return_code":"0","data":{"line":"none","statistics":"none"}})")}),
    [](const auto& testInfo) { return testInfo.param.name; });


// A reading that is no plain decimal: the gauge shows no reading and the chart leaves it out,
// never the number a lenient float reader would make of it.
class TemperatureReadingFault : public SafetyFaultTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TemperatureReadingFault, ShowsAsNoReadingOnTheGaugeAndTheChart)
{
    const std::string reading = GetParam();
    stub().forceReply(vq::kPathHealthyToday,
        answer(200, R"({"return_code":"0","data":[{"temperature":")" + reading + R"(","time":"202512130815"}]})"));
    stub().forceReply(vq::kPathHealthyStatistics, answer(200, R"({"return_code":"0","data":{"line":[)"
        R"({"date":"12-12","temperature":"36.5","time":"t1"},{"date":"12-13","temperature":")" + reading
        + R"(","time":"t2"}],"statistics":{"normal":"1","fever":"0","low_temperature":"0"}}})"));
    auto health = open<vq::TemperatureController>(vq::kScreenTemperature);
    ASSERT_TRUE(loop().runUntil([&] { return health->tempChart()->lineView() != nullptr; }));
    loop().runUntilIdle();
    const auto gauge = health->temperatureView();
    EXPECT_TRUE(gauge->dushuView()->isHidden());
    EXPECT_TRUE(gauge->noticeLabel()->isHidden());
    EXPECT_EQ(gauge->temperatureLabel()->text(), "");
    const auto& points = health->tempChart()->lineView()->dataArray();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].value, 36.5f);
    EXPECT_EQ(points[1].value, vq::HXTempModel::kNotDrawn);
}

INSTANTIATE_TEST_SUITE_P(Readings, TemperatureReadingFault,
    ::testing::Values("36e5", "36e400", "36,5", "40e-1", "3.6e1", "inf", "nan", "0x24", " 36.5", "36.5 ", "+36.5",
        "-36.5", "36.", ".5", "36.5.1", "3650", "1e2"),
    [](const auto& testInfo) {
        std::string name = "Reading";
        for (char c : std::string(testInfo.param))
            name += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : "_" + std::to_string(int(c));
        return name;
    });

}
