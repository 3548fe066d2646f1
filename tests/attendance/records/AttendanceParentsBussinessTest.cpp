/*
 * Checks the parents' side of attendance: fetching a month's plan and its records, shaping the
 * replies into HolidayModel and DayModel, archiving both by month, and sending a leave. The plan
 * and records helpers ask the stub server for one month and return the outcome, after which a test
 * reads the archive back through unarchive. Several tests rely on that order, since the archive is
 * filled by the calls themselves. Forced replies stand in for the stub's own when a test needs an
 * empty, odd or failing answer.
 */
#include "attendance/records/Keys.h"
#include "core/net/RequestPaths.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "tests/attendance/AttendanceRoadFixture.h"

using platform::Json;
using vq::AttendanceParentsBussiness;
using vq::DayModel;
using vq::HolidayModel;

class AttendanceParentsBussinessTest : public vqtest::AttendanceRoadTest {};

TEST_F(AttendanceParentsBussinessTest, AMonthPlanListsEveryDayAndIsKeptUnderTheRequestedMonth)
{
    const auto reply = plan("2025-12");
    ASSERT_FALSE(reply.failed) << reply.failureText.value_or("<none>");
    ASSERT_TRUE(reply.reply && *reply.reply);
    const HolidayModel& month = **reply.reply;
    EXPECT_EQ(month.date, "2025-12");
    ASSERT_EQ(month.vacations.size(), 31u);
    // Positions are the day less one: index 5 is the 6th and index 7 is the 8th. Status "0" is a
    // school day, "1" a rest day and "2" a holiday; the 1st is a Monday, so its "2" does not come
    // from the weekday.
    EXPECT_EQ(month.vacations[0].status, "2");   // a holiday
    EXPECT_EQ(month.vacations[5].day, "06");     // Saturday
    EXPECT_EQ(month.vacations[5].status, "1");
    EXPECT_EQ(month.vacations[7].status, "0");   // Monday
    EXPECT_EQ(stub().requestLog().last(vq::kPathAttendanceVacations)->queryValue("date"), "2025-12");

    const auto archived = HolidayModel::unarchive();
    ASSERT_TRUE(archived);
    // The archive maps a month key to its model, so several months can be kept side by side.
    ASSERT_TRUE(archived->count("2025-12"));
    EXPECT_EQ(archived->at("2025-12").vacations.size(), 31u);
}

TEST_F(AttendanceParentsBussinessTest, RecordsComeLatestDayFirstWithOnlyTheFirstRecordOfADay)
{
    const auto reply = records("2025-12");
    ASSERT_FALSE(reply.failed) << reply.failureText.value_or("<none>");
    const auto& days = reply.reply->dayArr;
    std::vector<std::string> order;
    for (const auto& record : days)
        order.push_back(record.attendance_day2.value_or(""));
    // Each day appears once even where the reply holds more records for it. The order is by
    // attendance_day2, whose zero-padded form sorts as text in date order.
    EXPECT_EQ(order, (std::vector<std::string>{"2025-12-10", "2025-12-09", "2025-12-08", "2025-12-05", "2025-12-04",
                         "2025-12-03", "2025-12-02"}));
    EXPECT_EQ(days[1]._id, "att-09");
    EXPECT_EQ(days[1].attendance_type, "1");
    // attendance_day is the form for display, without a leading zero, and attendance_day2 keeps
    // the plain date.
    EXPECT_EQ(days[1].attendance_day, "2025年12月9日");
    EXPECT_EQ(days[6].images.size(), 3u);
    EXPECT_TRUE(DayModel::unarchive()->count("2025-12"));
}

TEST_F(AttendanceParentsBussinessTest, AnEmptyPlanKeepsTheArchivedOneAndAnEmptyMonthReplacesItsRecords)
{
    // Both archives are filled first, so the empty replies that follow have something to keep or
    // to replace.
    ASSERT_FALSE(plan("2025-12").failed);
    ASSERT_FALSE(records("2025-12").failed);
    stub().forceReply(vq::kPathAttendanceVacations, forced(envelope("[]")));
    stub().forceReply(vq::kPathParentAttendances, forced(envelope("{}")));

    const auto emptyPlan = plan("2025-12");
    ASSERT_FALSE(emptyPlan.failed);
    // The call succeeded, but the optional inside the reply is empty: an empty plan counts as no
    // plan, not as a month without days.
    EXPECT_FALSE(*emptyPlan.reply);
    EXPECT_EQ(HolidayModel::unarchive()->at("2025-12").vacations.size(), 31u);

    const auto emptyMonth = records("2025-12");
    ASSERT_FALSE(emptyMonth.failed);
    EXPECT_TRUE(emptyMonth.reply->dayArr.empty());
    // Records behave the other way round from plans. An empty month is a real answer, so it
    // overwrites the seven archived records.
    EXPECT_TRUE(DayModel::unarchive()->at("2025-12").dayArr.empty());
}

TEST_F(AttendanceParentsBussinessTest, TheArchiveKeyIsTheRequestedMonthEvenWhenTheReplyNamesAnother)
{
    stub().forceReply(vq::kPathAttendanceVacations,
        forced(envelope(R"([{"_id":"p","date":"2030-01","vacations":[{"day":"01","status":"1"}]}])")));
    ASSERT_FALSE(plan("2026-01").failed);
    const auto archived = HolidayModel::unarchive();
    ASSERT_TRUE(archived->count("2026-01"));
    EXPECT_FALSE(archived->count("2030-01"));
    // Just the key comes from the request; the model inside keeps the date the reply gave, so the
    // two can differ.
    EXPECT_EQ(archived->at("2026-01").date, "2030-01");
}

TEST_F(AttendanceParentsBussinessTest, ALastDayOfDecemberStaysInItsYearWhateverTheDeviceZone)
{
    // Midnight of 31 December in China is 08:00 on the 30th in Los Angeles, 16 hours behind, so a
    // day read in one zone and written in the other would slip back by one. The date also lies in
    // the first ISO week of 2026, where a week-based year would print 2026.
    vqtest::DeviceZone zone("America/Los_Angeles");
    const auto reply = Json::parse(envelope(
        R"({"2025-12-31":[{"_id":"a","attendance_day":"2025-12-31","attendance_type":"1"}],"2026-01-01":[{"_id":"b","attendance_day":"2026-01-01","attendance_type":"3"}]})"));
    // The reply is handed over directly, without the server. It holds a day of each month, so the
    // month argument has to filter: each call keeps one record of the two.
    const auto december = AttendanceParentsBussiness::dayModelFromReply(vq::RequestMethod::Reply(reply), "2025-12");
    ASSERT_EQ(december.dayArr.size(), 1u);
    EXPECT_EQ(december.dayArr[0].attendance_day, "2025年12月31日");
    const auto january = AttendanceParentsBussiness::dayModelFromReply(vq::RequestMethod::Reply(reply), "2026-01");
    ASSERT_EQ(january.dayArr.size(), 1u);
    EXPECT_EQ(january.dayArr[0].attendance_day, "2026年1月1日");
}

TEST_F(AttendanceParentsBussinessTest, AFailedMonthHandsOnTheTextAndArchivesNothing)
{
    stub().forceReply(vq::kPathParentAttendances, forced(R"({"return_code":"1","error_code":"5","error_msg":"服务器忙"})"));
    const auto reply = records("2025-12");
    EXPECT_TRUE(reply.failed);
    EXPECT_EQ(reply.failureText, "服务器忙");
    // Nothing was archived before, and a failure must not leave even an empty month behind, which
    // would look like a month without records.
    EXPECT_FALSE(DayModel::unarchive());
}

TEST_F(AttendanceParentsBussinessTest, ALeaveSendsItsDaysAndTypeAndTheMonthThenListsThem)
{
    auto interface = monthInterface("");
    // A leave names its days in attendances, so the month the helper filled in is taken out.
    interface.date.reset();
    interface.attendances = std::vector<std::string>{"2025-12-15", "2025-12-16"};
    interface.leave_type = "0";
    const auto reply = run<vq::RequestMethod::Reply>([&](auto success, auto failure) {
        AttendanceParentsBussiness::PutAskLeaveFromServerWithInterface(interface, success, failure);
    });
    ASSERT_FALSE(reply.failed) << reply.failureText.value_or("<none>");
    const auto sent = Json::parse(stub().requestLog().last(vq::kPathLeaveAttendance)->body);
    EXPECT_EQ(sent["attendances"], Json::array({"2025-12-15", "2025-12-16"}));
    EXPECT_EQ(sent["leave_type"], "0");

    const auto month = records("2025-12");
    ASSERT_FALSE(month.failed);
    // The stub keeps the leave it was sent, so the next fetch lists it. The 16th is the later of
    // the two days and comes first, with type "3" for leave.
    EXPECT_EQ(month.reply->dayArr.front().attendance_day2, "2025-12-16");
    EXPECT_EQ(month.reply->dayArr.front().attendance_type, "3");
}
