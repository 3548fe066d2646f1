// Bad replies of the attendance routes and damaged month caches: a clear text where the parent
// acts, the cached month kept.
#include "attendance/records/Keys.h"
#include "attendance/records/MonthArchive.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "tests/attendance/AttendanceScreenFixture.h"

#include <ostream>

using platform::Json;

namespace {

struct BadMonthReply {
    std::string name;
    const char* path;
    int status;
    std::string body;
    // Whether the request fails (else it succeeds with what could be read).
    bool fails;

    friend std::ostream& operator<<(std::ostream& out, const BadMonthReply& row) { return out << row.name; }
};

const char* kEnvelopeHead = R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":)";

std::vector<BadMonthReply> badMonthReplies()
{
    const std::string head = kEnvelopeHead;
    return {
        {"RecordsAsAList", vq::kPathParentAttendances, 200, head + "[1,2]}", true},
        {"RecordsAsText", vq::kPathParentAttendances, 200, head + R"("none"})", true},
        {"PlanAsAnObject", vq::kPathAttendanceVacations, 200, head + R"({"date":"2025-12"}})", true},
        {"PlanNotJson", vq::kPathAttendanceVacations, 200, "<html>busy</html>", true},
        {"RecordsServerError", vq::kPathParentAttendances, 500, "", true},
        {"PlanOfText", vq::kPathAttendanceVacations, 200, head + R"(["plan"]})", false},
    };
}

}

class AttendanceBadReplyTest : public vqtest::AttendanceScreenTest, public ::testing::WithParamInterface<BadMonthReply> {};

TEST_P(AttendanceBadReplyTest, TheCachedMonthSurvivesABadReply)
{
    ASSERT_FALSE(plan("2025-12").failed);
    ASSERT_FALSE(records("2025-12").failed);
    const auto& row = GetParam();
    stub().forceReply(row.path, forced(row.body, row.status));
    const bool planPath = std::string(row.path) == vq::kPathAttendanceVacations;
    const bool failed = planPath ? plan("2025-12").failed : records("2025-12").failed;
    EXPECT_EQ(failed, row.fails);
    EXPECT_EQ(vq::HolidayModel::unarchive()->at("2025-12").vacations.size(), 31u);
    EXPECT_EQ(vq::DayModel::unarchive()->at("2025-12").dayArr.size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(AttendanceFaults, AttendanceBadReplyTest, ::testing::ValuesIn(badMonthReplies()),
    [](const ::testing::TestParamInfo<BadMonthReply>& row) { return row.param.name; });

class AttendanceFaultsTest : public vqtest::AttendanceScreenTest {};

TEST_F(AttendanceFaultsTest, DamagedRecordsAreLeftOutAndAnUnreadableDayStaysEmpty)
{
    stub().forceReply(vq::kPathParentAttendances, forced(std::string(kEnvelopeHead)
        + R"({"2025-12-02":"x","2025-12-03":[5],"2025-12-04":[],"bad":[{"_id":"b","attendance_day":"not a day","attendance_type":"1","images":"none"}]}})"));
    const auto reply = records("2025-12");
    ASSERT_FALSE(reply.failed);
    ASSERT_EQ(reply.reply->dayArr.size(), 1u);
    EXPECT_FALSE(reply.reply->dayArr[0].attendance_day);
    EXPECT_TRUE(reply.reply->dayArr[0].images.empty());
    openCalendar();
    tester->pumpUntilIdle();
    EXPECT_EQ(calendar->attendanceListView()->numberOfRowsInSection(0), 1);
}

TEST_F(AttendanceFaultsTest, BadMonthRepliesLeaveTheScreenOnItsCachedMonth)
{
    ASSERT_FALSE(plan("2025-12").failed);
    ASSERT_FALSE(records("2025-12").failed);
    stub().forceReply(vq::kPathAttendanceVacations, forced(std::string(kEnvelopeHead) + R"({"x":1}})"));
    stub().forceReply(vq::kPathParentAttendances, forced("not json at all"));
    openCalendar();
    ASSERT_TRUE(loop().runUntil([&] { return calendar->monthAnswers() == 2; }));
    tester->pumpUntilIdle();
    EXPECT_EQ(calendar->stateArr().size(), 7u);
    EXPECT_EQ(calendar->attendanceView()->yingdaoLabel()->text(), "22");
    EXPECT_EQ(calendar->attendanceView()->yidaoLabel()->text(), "4");
    EXPECT_EQ(calendar->attendanceView()->absentLabel()->text(), "3");
}

TEST_F(AttendanceFaultsTest, ASpoiledLeaveReplyShowsAClearTextAndChangesNothing)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    stub().forceReply(vq::kPathLeaveAttendance, forced("<html>oops</html>"));
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 15));
    calendar->askPopView()->okBtnCLike();
    ASSERT_TRUE(loop().runUntil([&] {
        for (const auto& hud : tester->findAllOfType<platform::ui::ProgressHUD>())
            if (!hud->labelText().empty())
                return true;
        return false;
    }));
    EXPECT_EQ(calendar->countModel().absent, "3");
    EXPECT_TRUE(dayCell(2025, 12, 15)->dotView()->isHidden());
}

TEST_F(AttendanceFaultsTest, AGarbledCacheFileReadsAsNoneAndIsWrittenAfresh)
{
    const auto file = platform::Sandbox::caches() / vq::kAttArchiveAttendanceList;
    platform::files::makeFolders(platform::Sandbox::caches());
    ASSERT_TRUE(platform::files::writeAtomically(file, "bplist00 garbage \x01\x02\x03"));
    EXPECT_FALSE(vq::DayModel::unarchive());
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    EXPECT_EQ(vq::DayModel::unarchive()->at("2025-12").dayArr.size(), 7u);
}

TEST_F(AttendanceFaultsTest, ADamagedMonthEntryIsLeftOutAndTheOthersKept)
{
    Json months = Json::object();
    months["2025-11"] = "damaged";
    months["2025-12"] = Json{{"_id", "p"}, {"date", "2025-12"}, {"vacations", Json::array({Json{{"day", "01"}, {"status", "1"}}})}};
    ASSERT_TRUE(vq::MonthArchive::write(vq::kAttArchiveAttendanceHoliday, months));
    const auto plans = vq::HolidayModel::unarchive();
    ASSERT_TRUE(plans);
    EXPECT_FALSE(plans->count("2025-11"));
    ASSERT_TRUE(plans->count("2025-12"));
    EXPECT_EQ(plans->at("2025-12").vacations.size(), 1u);
}
