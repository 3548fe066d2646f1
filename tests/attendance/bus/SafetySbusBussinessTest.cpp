/*
 * Checks how the school bus requests are sent and how their replies become an ordered list of
 * records. The request tests sign in a parent with one child, run a call against the stub server,
 * then read the outcome and, where it matters, the logged request. The parameterized tests skip
 * the network and hand JSON straight to recordsOfReply, so odd reply shapes can be listed as rows.
 * Both compare records as short strings such as "enter1", the half of the day followed by the
 * attendance type.
 */
#include "attendance/bus/Keys.h"
#include "attendance/bus/SafetySbusBussiness.h"
#include "core/net/RequestPaths.h"
#include "tests/support/RequestRoadFixture.h"

#include <gtest/gtest.h>

namespace {

using vq::AttendanceTimeModel;
using vq::SafetySbusBussiness;

class SafetySbusRequests : public vqtest::RequestRoadTest {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        signIn("bus-token", "parent-1", platform::Json::array({child("student-1", "王小明", "class-1")}));
    }

    // Only the day is set here; the student_id that the first test finds in the query comes from
    // the child signed in by SetUp.
    OutcomeOf<SafetySbusBussiness::Records> day(const std::string& datetime)
    {
        vq::SafetySbusInterface interface;
        interface.init();
        interface.datetime = datetime;
        return run<SafetySbusBussiness::Records>([&](auto success, auto failure) {
            SafetySbusBussiness::getSafetyBusFromServer(interface, success, failure);
        });
    }

    // A missing field turns into "?", so an incomplete record shows up in a failed comparison
    // instead of ending the test with an empty optional.
    static std::vector<std::string> kinds(const SafetySbusBussiness::Records& records)
    {
        std::vector<std::string> out;
        for (const auto& record : records)
            out.push_back(record.enterOrleave.value_or("?") + record.attendance_type.value_or("?"));
        return out;
    }
};

TEST_F(SafetySbusRequests, EveryMorningRecordComesBeforeEveryAfternoonOneInServerOrder)
{
    const auto outcome = day("2025-12-12");
    ASSERT_TRUE(outcome.reply);
    // The second half runs 4, 1, 2: a list sorted by type would fail here, as the order has to be
    // the server's.
    EXPECT_EQ(kinds(*outcome.reply), (std::vector<std::string>{"enter1", "enter2", "enter3", "leave4", "leave1", "leave2"}));
    EXPECT_EQ(outcome.reply->front().attendance_time, "07:30");
    EXPECT_EQ(outcome.reply->front()._id, "bus-5");
    EXPECT_FALSE(outcome.reply->front().lastmodel);
    const auto sent = stub().requestLog().last(vq::kPathSafeCarStudent);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->queryValue("datetime"), "2025-12-12");
    EXPECT_EQ(sent->queryValue("student_id"), "student-1");
}

TEST_F(SafetySbusRequests, AnEmptyDayIsASuccessWithNoRecords)
{
    const auto outcome = day("2025-12-11");
    ASSERT_TRUE(outcome.reply);
    EXPECT_TRUE(outcome.reply->empty());
}

TEST_F(SafetySbusRequests, NumericAndUnknownTypesStayAndNonObjectsAreSkipped)
{
    const auto outcome = day("2025-12-10");
    ASSERT_TRUE(outcome.reply);
    // The leave record's time is earlier than the enter record's, and still it comes after it.
    EXPECT_EQ(kinds(*outcome.reply), (std::vector<std::string>{"enter1", "leave2", "leave7"}));
}

TEST_F(SafetySbusRequests, TheConfirmationSendsItsDayOnlyWhenSet)
{
    vq::SafetySbusInterface interface;
    interface.init();
    auto outcome = run<vq::RequestMethod::Reply>([&](auto success, auto failure) {
        SafetySbusBussiness::postSafetyBusConfirmHomeFromServer(interface, success, failure);
    });
    ASSERT_TRUE(outcome.reply);
    auto sent = stub().requestLog().last(vq::kPathSafeCarUpdateInfo);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    // The whole key has to be absent from the body, not merely empty.
    EXPECT_EQ(sent->body.find("datetime"), std::string::npos);

    interface.datetime = "2025-12-13";
    outcome = run<vq::RequestMethod::Reply>([&](auto success, auto failure) {
        SafetySbusBussiness::postSafetyBusConfirmHomeFromServer(interface, success, failure);
    });
    ASSERT_TRUE(outcome.reply);
    sent = stub().requestLog().last(vq::kPathSafeCarUpdateInfo);
    ASSERT_TRUE(sent);
    EXPECT_NE(sent->body.find(R"("datetime":"2025-12-13")"), std::string::npos);
}

TEST_F(SafetySbusRequests, AServerRefusalArrivesAsItsText)
{
    // The refusal is in the body's return_code and error_msg, and the test expects that error_msg
    // unchanged as the failure text.
    stub().forceReply(vq::kPathSafeCarStudent, forced(R"({"return_code":"1","error_code":"500","error_msg":"校车服务维护中"})"));
    const auto outcome = day("2025-12-12");
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.failureText, "校车服务维护中");
}

struct BusReplyRow {
    const char* name;
    const char* reply;
    std::vector<std::string> kinds;
};

class SafetySbusReplyShapes : public ::testing::TestWithParam<BusReplyRow> {};

TEST_P(SafetySbusReplyShapes, TheListFollowsTheReply)
{
    const auto parsed = platform::json::parse(GetParam().reply);
    ASSERT_TRUE(parsed);
    std::vector<std::string> kinds;
    for (const auto& record : SafetySbusBussiness::recordsOfReply(*parsed))
        kinds.push_back(record.enterOrleave.value_or("?") + record.attendance_type.value_or("?"));
    EXPECT_EQ(kinds, GetParam().kinds);
}

// Missing or wrongly shaped parts count as empty rather than as errors. In HalfNotAnArray the
// enter object is ignored while leave is still read, and its numeric type 2 becomes "2", giving
// "leave2". In ClientFieldsOverwritten the record sits under enter, so the "leave" it carries is
// replaced and the result is "enter3".
INSTANTIATE_TEST_SUITE_P(Replies, SafetySbusReplyShapes, ::testing::Values(
    BusReplyRow{"NoData", R"({"return_code":"0"})", {}},
    BusReplyRow{"DataNotAnObject", R"({"return_code":"0","data":[1,2]})", {}},
    BusReplyRow{"EmptyHalves", R"({"data":{"enter":[],"leave":[]}})", {}},
    BusReplyRow{"OnlyLeave", R"({"data":{"leave":[{"attendance_type":"4"},{"attendance_type":"1"}]}})", {"leave4", "leave1"}},
    BusReplyRow{"HalfNotAnArray", R"({"data":{"enter":{"attendance_type":"1"},"leave":[{"attendance_type":2}]}})", {"leave2"}},
    BusReplyRow{"ClientFieldsOverwritten", R"({"data":{"enter":[{"attendance_type":"3","enterOrleave":"leave"}]}})", {"enter3"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}
