// Bad replies of the attendance routes and damaged month caches: a clear text where the parent
// acts, the cached month kept.
#include "attendance/records/Keys.h"
#include "attendance/records/MonthArchive.h"
#include "core/store/ObjectArchive.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "tests/attendance/AttendanceScreenFixture.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

using platform::Json;

namespace {

// One spoiled answer to a month request: the route it is forced onto, its status and body, and the
// outcome the caller should see. Whatever that outcome, the month cached earlier must stay as it
// was.
struct BadMonthReply {
    std::string name;
    const char* path;
    int status;
    std::string body;
    // Whether the request fails (else it succeeds with what could be read).
    bool fails;

    friend std::ostream& operator<<(std::ostream& out, const BadMonthReply& row) { return out << row.name; }
};

// Stops right after "data":, so each user appends the data value and then the brace that closes
// the envelope.
const char* kEnvelopeHead = R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":)";

std::vector<BadMonthReply> badMonthReplies()
{
    const std::string head = kEnvelopeHead;
    // Records are expected as an object keyed by day and the plan as a list, so the wrong
    // container fails the request. The last row has the right container with an unreadable
    // element, which is left out, and the request succeeds.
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
    // These two good requests fill both caches. Without them there would be no month to survive
    // the bad reply.
    ASSERT_FALSE(plan("2025-12").failed);
    ASSERT_FALSE(records("2025-12").failed);
    const auto& row = GetParam();
    stub().forceReply(row.path, forced(row.body, row.status));
    // Converting to std::string compares the text of the paths; comparing the two char pointers
    // would depend on where the literals are stored.
    const bool planPath = std::string(row.path) == vq::kPathAttendanceVacations;
    const bool failed = planPath ? plan("2025-12").failed : records("2025-12").failed;
    EXPECT_EQ(failed, row.fails);
    // Both caches are checked whichever route was spoiled. This matters most for PlanOfText: the
    // request succeeds with nothing readable in it, and that must not replace the 31 stored days.
    EXPECT_EQ(vq::HolidayModel::unarchive()->at("2025-12").vacations.size(), 31u);
    EXPECT_EQ(vq::DayModel::unarchive()->at("2025-12").dayArr.size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(AttendanceFaults, AttendanceBadReplyTest, ::testing::ValuesIn(badMonthReplies()),
    [](const ::testing::TestParamInfo<BadMonthReply>& row) { return row.param.name; });

class AttendanceFaultsTest : public vqtest::AttendanceScreenTest {};

TEST_F(AttendanceFaultsTest, DamagedRecordsAreLeftOutAndAnUnreadableDayStaysEmpty)
{
    // Three of the four days yield nothing: text instead of a list, a list holding a number, and
    // an empty list. The record of the 5th is an object, so it is kept, with its unreadable day
    // left absent and its images empty.
    stub().forceReply(vq::kPathParentAttendances, forced(std::string(kEnvelopeHead)
        + R"({"2025-12-02":"x","2025-12-03":[5],"2025-12-04":[],"2025-12-05":[{"_id":"b","attendance_day":"not a day","attendance_type":"1","images":"none"}]}})"));
    const auto reply = records("2025-12");
    ASSERT_FALSE(reply.failed);
    ASSERT_EQ(reply.reply->dayArr.size(), 1u);
    EXPECT_FALSE(reply.reply->dayArr[0].attendance_day);
    EXPECT_TRUE(reply.reply->dayArr[0].images.empty());
    openCalendar();
    tester->pumpUntilIdle();
    EXPECT_EQ(calendar->attendanceListView()->numberOfRowsInSection(0), 1);
}

// Keys that are no day of the shown month: none of them reaches the counts, the rest still do.
TEST_F(AttendanceFaultsTest, KeysThatAreNoDayOfTheMonthAreDroppedAndLogged)
{
    // The two proper days, one record of type 1 and one of type 3, account for the single present
    // and single absent day expected below.
    std::string data = R"({"2025-12-01":[{"_id":"a","attendance_day":"2025-12-01","attendance_type":"1"}],)"
                       R"("2025-12-02":[{"_id":"b","attendance_day":"2025-12-02","attendance_type":"3"}])";
    // Nine keys: impossible dates, days of other months, a day without its leading zero, extra
    // characters on either side, plain text and an empty key. Their records carry a valid
    // attendance_day, so filtering by that field instead of the key would let them through.
    const char* foreign[] = { "2026-13-45", "2025-12-32", "2025-11-30", "2025-02-29", "2025-12-1", "2025-12-01x",
        "x2025-12-01", "bad", "" };
    for (const char* key : foreign)
        data += std::string(",\"") + key + R"(":[{"_id":"f","attendance_day":"2025-12-03","attendance_type":"1"}])";
    // Adds the keys 2025-12-100 to 2025-12-3099. They begin like days of the shown month, so a
    // check of the prefix alone would accept them.
    for (int n = 0; n < 3000; ++n)
        data += ",\"2025-12-" + std::to_string(100 + n) + R"(":[{"_id":"g","attendance_type":"0"}])";
    stub().forceReply(vq::kPathParentAttendances, forced(std::string(kEnvelopeHead) + data + "}}"));
    std::vector<std::string> lines;
    platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    // The sink holds a reference to the local lines, so it has to be removed before the test ends.
    platform::Log::setSink(nullptr);
    EXPECT_EQ(calendar->stateArr().size(), 2u);
    EXPECT_EQ(calendar->attendanceView()->yidaoLabel()->text(), "1");
    EXPECT_EQ(calendar->attendanceView()->absentLabel()->text(), "1");
    EXPECT_EQ(vq::DayModel::unarchive()->at("2025-12").dayArr.size(), 2u);
    // A single line must carry both the month and the total of dropped keys, 9 + 3000 = 3009.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("2025-12") != std::string::npos && line.find("3009") != std::string::npos;
    }), lines.end());
}

TEST_F(AttendanceFaultsTest, BadMonthRepliesLeaveTheScreenOnItsCachedMonth)
{
    ASSERT_FALSE(plan("2025-12").failed);
    ASSERT_FALSE(records("2025-12").failed);
    stub().forceReply(vq::kPathAttendanceVacations, forced(std::string(kEnvelopeHead) + R"({"x":1}})"));
    stub().forceReply(vq::kPathParentAttendances, forced("not json at all"));
    openCalendar();
    // Waits for two answers, the plan and the records, so that neither bad reply is still on its
    // way when the screen is checked.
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
    // Touching the 15th brings up the question, and its confirm button then sends the leave
    // request that meets the spoiled reply.
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 15));
    calendar->askPopView()->okBtnCLike();
    ASSERT_TRUE(loop().runUntil([&] {
        for (const auto& hud : tester->findAllOfType<platform::ui::ProgressHUD>())
            if (!hud->labelText().empty())
                return true;
        return false;
    }));
    // The absent count stays at its earlier 3 and the 15th gets no dot, so the screen does not
    // mark the leave before the server has confirmed it.
    EXPECT_EQ(calendar->countModel().absent, "3");
    EXPECT_TRUE(dayCell(2025, 12, 15)->dotView()->isHidden());
}

TEST_F(AttendanceFaultsTest, AGarbledCacheFileReadsAsNoneAndIsWrittenAfresh)
{
    const auto file = platform::Sandbox::caches() / vq::kAttArchiveAttendanceList;
    platform::files::makeFolders(platform::Sandbox::caches());
    // The text opens with the signature of a binary property list, so a check of the first bytes
    // alone would take the file for a real archive; it fails when its content is read.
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
    // This entry is sound and its neighbour is plain text. Both go through MonthArchive::write, so
    // the file as a whole is readable and the damage is confined to one month.
    months["2025-12"] = Json{{"_id", "p"}, {"date", "2025-12"}, {"vacations", Json::array({Json{{"day", "01"}, {"status", "1"}}})}};
    ASSERT_TRUE(vq::MonthArchive::write(vq::kAttArchiveAttendanceHoliday, months));
    const auto plans = vq::HolidayModel::unarchive();
    ASSERT_TRUE(plans);
    EXPECT_FALSE(plans->count("2025-11"));
    ASSERT_TRUE(plans->count("2025-12"));
    EXPECT_EQ(plans->at("2025-12").vacations.size(), 1u);
}

// What can stand where a month cache should be: each is moved aside with a console line, and the
// month is cached again.
struct BlockedMonthCache {
    std::string name;
    // A plain function pointer, so the lambdas in the table below cannot capture anything; the
    // path to occupy comes in as the argument.
    void (*plant)(const std::filesystem::path&);

    friend std::ostream& operator<<(std::ostream& out, const BlockedMonthCache& row) { return out << row.name; }
};

class AttendanceBlockedCacheTest : public vqtest::AttendanceScreenTest,
                                   public ::testing::WithParamInterface<BlockedMonthCache> {};

TEST_P(AttendanceBlockedCacheTest, IsMovedAsideLoggedAndTheMonthCachedAgain)
{
    const auto file = platform::Sandbox::caches() / vq::kAttArchiveAttendanceList;
    platform::files::makeFolders(platform::Sandbox::caches());
    // Planted before the calendar opens, so the obstacle is already there when the month is first
    // read and cached.
    GetParam().plant(file);
    std::vector<std::string> lines;
    platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    platform::Log::setSink(nullptr);
    const auto months = vq::DayModel::unarchive();
    ASSERT_TRUE(months);
    EXPECT_EQ(months->at("2025-12").dayArr.size(), 7u);
    bool logged = false;
    for (const auto& line : lines)
        logged = logged || (line.find(vq::kAttArchiveAttendanceList) != std::string::npos
            && line.find("已损坏") != std::string::npos);
    EXPECT_TRUE(logged);
    int setAside = 0;
    // rfind with position 0 tests for a prefix, and each match adds 1. Exactly one is expected:
    // none would mean the obstacle was not kept, and a second that something was set aside again.
    for (const auto& entry : std::filesystem::directory_iterator(platform::Sandbox::caches()))
        setAside += entry.path().filename().string().rfind(std::string(vq::kAttArchiveAttendanceList) + ".corrupt-", 0) == 0;
    EXPECT_EQ(setAside, 1);
}

// The folder has a subfolder, so neither a plain remove nor writing a file over it would clear the
// way. The archived list decodes without error but is not keyed by month, so the shape has to be
// checked after decoding.
INSTANTIATE_TEST_SUITE_P(AttendanceFaults, AttendanceBlockedCacheTest,
    ::testing::Values(
        BlockedMonthCache{"AFolder", [](const std::filesystem::path& file) {
            std::filesystem::create_directories(file / "inside");
        }},
        BlockedMonthCache{"AnArchiveOfAList", [](const std::filesystem::path& file) {
            const auto list = vq::ObjectArchive::archive(Json::array({1, 2}));
            platform::files::writeAtomically(file, std::string(list->begin(), list->end()));
        }}),
    [](const ::testing::TestParamInfo<BlockedMonthCache>& row) { return row.param.name; });
