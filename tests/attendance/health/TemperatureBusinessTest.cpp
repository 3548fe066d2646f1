/*
 * Exercises the two temperature requests and the decoding of their replies against a stubbed
 * server. The fixture signs in one parent with one child; today() and history() then send a
 * request and hand back an outcome holding the decoded reply or the failure text. A forced reply
 * must be set before the helper runs, since the helper sends the request itself. The last test
 * decodes history data directly, without a request.
 */
#include "attendance/health/TemperatureBusiness.h"
#include "core/net/RequestPaths.h"
#include "tests/support/RequestRoadFixture.h"

#include <gtest/gtest.h>

namespace {

using vq::TemperatureBusiness;
using vq::TemperatureHistoryModel;
using vq::TemperatureTodayModel;

class TemperatureRequests : public vqtest::RequestRoadTest {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        // The child's first id, 20001, is the student_id that the request test looks for in the
        // query.
        signIn("health-token", "10001", platform::Json::array({child("20001", "李小明", "30001")}));
    }

    OutcomeOf<std::vector<TemperatureTodayModel>> today()
    {
        vq::TemperatureTodayInterface interface;
        interface.init();
        // The generic lambda lets run() supply its own success and failure handlers and collect
        // the result from them.
        return run<std::vector<TemperatureTodayModel>>([&](auto success, auto failure) {
            TemperatureBusiness::getTemperatureFromServer(interface, success, failure);
        });
    }

    OutcomeOf<TemperatureHistoryModel> history()
    {
        vq::TemperatureHistoryInterface interface;
        interface.init();
        return run<TemperatureHistoryModel>([&](auto success, auto failure) {
            TemperatureBusiness::getTemperatureHistoryFromServer(interface, success, failure);
        });
    }
};

TEST_F(TemperatureRequests, TodaysReadingsComeInReplyOrderWithTheCommonParameters)
{
    const auto outcome = today();
    ASSERT_TRUE(outcome.reply);
    ASSERT_EQ(outcome.reply->size(), 2u);
    EXPECT_EQ(outcome.reply->at(0).temperature, "36.6");
    EXPECT_EQ(outcome.reply->at(0).time, "202512130815");
    EXPECT_EQ(outcome.reply->at(1)._id, "temp-2");
    const auto sent = stub().requestLog().last(vq::kPathHealthyToday);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "GET");
    EXPECT_EQ(sent->queryValue("student_id"), "20001");
}

TEST_F(TemperatureRequests, AnEmptyDayIsAnEmptyListNotAFailure)
{
    stub().forceReply(vq::kPathHealthyToday, forced(R"({"return_code":"0","data":[]})"));
    const auto outcome = today();
    ASSERT_TRUE(outcome.reply);
    EXPECT_TRUE(outcome.reply->empty());
}

TEST_F(TemperatureRequests, TheHistoryHasAMonthOfReadingsAndTheDayCounts)
{
    const auto outcome = history();
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->line.size(), 30u);
    EXPECT_EQ(outcome.reply->line.front().date, "11-14");
    // The three counts add up to the month of readings: 19 + 8 + 3 = 30.
    EXPECT_EQ(outcome.reply->normal, "19");
    EXPECT_EQ(outcome.reply->fever, "8");
    EXPECT_EQ(outcome.reply->low_temperature, "3");
}

TEST_F(TemperatureRequests, AFailureArrivesAsTheEnginesText)
{
    stub().forceReply(vq::kPathHealthyStatistics, forced(R"({"return_code":"1","error_code":"9","error_msg":"暂无体温数据"})"));
    const auto outcome = history();
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.failureText, "暂无体温数据");
}

TEST(TemperatureHistoryShape, AMissingCountStaysEmptyAndTheOthersAreCopied)
{
    // The bare 3 is not an object and is dropped, leaving one reading; the unquoted 36.5 and 2
    // come out as texts.
    const auto data = platform::json::parse(R"({"line":[{"date":"12-01","temperature":36.5,"time":"08:00"},3],
        "statistics":{"normal":"20","fever":2}})");
    ASSERT_TRUE(data);
    const auto history = TemperatureHistoryModel::fromData(*data);
    ASSERT_EQ(history.line.size(), 1u);
    EXPECT_EQ(history.line.front().temperature, "36.5");
    EXPECT_EQ(history.normal, "20");
    EXPECT_EQ(history.fever, "2");
    EXPECT_FALSE(history.low_temperature);
    // An array where the object belongs gives an empty history instead of an error.
    EXPECT_TRUE(TemperatureHistoryModel::fromData(platform::ParsedJson::array()).line.empty());
}

}
