/*
 * Checks the teacher's side of attendance: merging stored students with server records into a
 * class list, handing on a failure, turning codes into texts and colours, and keeping leave
 * records in the local store. The class list starts from the student table, so tests that expect
 * rows call storeStudent before asking. The calls answer through a success and a failure callback;
 * run gathers these into one outcome, while the failure test passes its own callbacks to count
 * them.
 */
#include "attendance/records/AttendanceBussiness.h"
#include "attendance/records/Keys.h"
#include "core/net/RequestPaths.h"
#include "core/store/XGRKTBTool.h"
#include "tests/attendance/AttendanceRoadFixture.h"

using platform::Json;
using vq::AttendanceBussiness;
using vq::AttendancesModel;

// The class's side is the teacher's: the session's token is a teacher's.
class AttendanceBussinessTest : public vqtest::AttendanceRoadTest {
protected:
    void SetUp() override
    {
        AttendanceRoadTest::SetUp();
        stub().accessTokens().add(kToken, {{"t-301", "张老师", "", "3"}});
    }

    OutcomeOf<std::vector<AttendancesModel>> classAttendance()
    {
        vq::AttendanceInterface interface;
        interface.init();
        // Set after init, so that nothing init puts there can replace the fixed day the test asks
        // about.
        interface.datetime = "2025-12-12";
        return run<std::vector<AttendancesModel>>([&](auto success, auto failure) {
            AttendanceBussiness::getAttendanceInfoFromServerWithInterface(interface, success, failure);
        });
    }

    // Writes one row into the student table the class list is built from. The id serves both as
    // the row's key and as user_id inside the stored JSON.
    static void storeStudent(const std::string& id, const std::string& name)
    {
        vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(id, std::nullopt, "1",
            Json{{"user_id", id}, {"user_display_name", name}}, std::string(vq::kAttTableStudentInfo));
    }
};

TEST_F(AttendanceBussinessTest, WithNoStudentsStoredTheClassListIsEmpty)
{
    const auto reply = classAttendance();
    ASSERT_FALSE(reply.failed);
    // Stored students decide which rows exist. The same request gives three rows in the next test,
    // yet with an empty table the outcome is an empty success and not a failure.
    EXPECT_TRUE(reply.reply->empty());
}

TEST_F(AttendanceBussinessTest, ServerRecordsReplaceTheirStudentsPlaceholdersAndPlaceholdersComeFirst)
{
    storeStudent("20001", "李小明");
    storeStudent("20002", "李小红");
    storeStudent("20009", "王小虎");
    const auto reply = classAttendance();
    ASSERT_FALSE(reply.failed);
    ASSERT_EQ(reply.reply->size(), 3u);
    // 20009 was stored last but comes first: no server record took its placeholder's place, and
    // leftover placeholders go ahead of the server's records. Three students give three rows, so a
    // record replaces a placeholder and does not add to it.
    EXPECT_EQ((*reply.reply)[0].student_id, "20009");
    EXPECT_EQ((*reply.reply)[0].attendanceText(), "未签到");
    EXPECT_EQ((*reply.reply)[1].student_id, "20001");
    EXPECT_EQ((*reply.reply)[1].studentInfo->studentname, "李小明");
    EXPECT_EQ((*reply.reply)[2].attendanceText(), "请假");
    EXPECT_EQ((*reply.reply)[2].leaveText(), "病假");
}

TEST_F(AttendanceBussinessTest, AFailedClassRequestCallsOnlyTheFailure)
{
    storeStudent("20001", "李小明");
    stub().forceReply(vq::kPathAttendances, forced(R"({"return_code":"1","error_code":"9","error_msg":"班级不存在"})"));
    int successes = 0;
    std::optional<std::string> failure;
    bool done = false;
    vq::AttendanceInterface interface;
    interface.init();
    // The callbacks are written out here so that a success call would be counted even if the
    // failure came as well. Only the failure sets done, so the wait below cannot end on a success.
    AttendanceBussiness::getAttendanceInfoFromServerWithInterface(interface,
        [&](const std::vector<AttendancesModel>&) { ++successes; },
        [&](const std::optional<std::string>& text) { failure = text; done = true; });
    ASSERT_TRUE(loop().runUntil([&] { return done; }));
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failure, "班级不存在");
}

TEST_F(AttendanceBussinessTest, CodesReadAsTextsAndColours)
{
    struct Row { const char* type; const char* leave; const char* text; const char* colour; const char* leaveText; };
    // The last row covers the fallbacks: attendance type "5" has no text of its own and reads as
    // not signed in. For the leave type only "1" gives the sick-leave text; "0", "x" and an unset
    // value all give the other one.
    for (const auto& row : std::vector<Row>{{"1", "1", "入园", "b5d169", "病假"}, {"2", "0", "离园", "5fa5e1", "事假"},
             {"3", nullptr, "请假", "fec734", "事假"}, {"5", "x", "未签到", "bbbbbb", "事假"}}) {
        AttendancesModel model;
        model.attendance_type = row.type;
        // A null entry leaves leave_type as the model constructs it, which is the unset case.
        if (row.leave)
            model.leave_type = row.leave;
        EXPECT_EQ(model.attendanceText(), row.text) << row.type;
        EXPECT_EQ(model.attendanceColor(), row.colour) << row.type;
        EXPECT_EQ(model.leaveText(), row.leaveText) << row.type;
    }
}

TEST_F(AttendanceBussinessTest, LeaveRecordsAreStoredAndReadBackAnchoredOnTheirId)
{
    vq::AbsebceInterface interface;
    interface.init();
    const auto reply = run<std::vector<vq::AbsenceModel>>([&](auto success, auto failure) {
        AttendanceBussiness::getAbsenceInfoFromServerWithInterface(interface, success, failure);
    });
    ASSERT_FALSE(reply.failed);
    ASSERT_EQ(reply.reply->size(), 1u);
    EXPECT_EQ(reply.reply->front()._id, "leave-1");
    // The request stored its record as a side effect, so a read without an anchor finds it with no
    // further call to the server.
    EXPECT_EQ(AttendanceBussiness::getAbsenceListFromromDBWith(std::nullopt).size(), 1u);

    auto& store = vq::XGRKTBTool::sharedRKTBManager();
    // One row is already there, so ten more make eleven and exceed the row limit passed with each
    // insert. The JSON in these rows holds the same _id, "older"; just the row ids, "older-0" to
    // "older-9", tell them apart.
    for (int i = 0; i < 10; ++i)
        store.insertDBwithId("older-" + std::to_string(i), std::nullopt, std::to_string(i), "100" + std::to_string(i),
            Json{{"_id", "older"}}, std::string(vq::kAttTableAttentLeave), vq::kAttAttentLeaveMaxRows, std::nullopt,
            std::nullopt, std::nullopt);
    // The eleventh row pushed the oldest out.
    EXPECT_EQ(store.getObjCountFromTable(vq::kAttTableAttentLeave), 10);
    vq::AbsenceModel anchor;
    // Matches a row id and not the _id inside the stored JSON. With a created_at that fits no row,
    // the four results show that the id alone fixes the place to read from.
    anchor._id = "older-5";
    anchor.created_at = "no row has this id";
    EXPECT_EQ(AttendanceBussiness::getAbsenceListFromromDBWith(anchor).size(), 4u);
}
