/*
 * Sends the teacher side's requests to a stub server and checks the models that come back, then
 * checks two things kept on the device: the tag archive and the sort order of the student list.
 * The run helper wraps a request with its success and failure callbacks and hands back the reply
 * or the failure. The set-up gives the session's token to a teacher after the base set-up has run.
 * Tests that look at what was sent read it from the stub's request log.
 */
#include "contacts/contactbook/HomeContactBussiness.h"
#include "contacts/contactbook/Keys.h"
#include "core/config/PlistJson.h"
#include "core/net/RequestPaths.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "tests/contacts/contactbook/ContactBookRoadFixture.h"

using vq::HomeContactBussiness;
using vq::StudentScore;

namespace {

// The name doubles as the id, so an expected order can be written as a list of names.
StudentScore teacherSideStudent(const std::string& name, const std::string& score)
{
    StudentScore student;
    student.student_id = name;
    student.student_score = score;
    student.studentInfo.emplace();
    student.studentInfo->studentname = name;
    return student;
}

std::vector<std::string> teacherSideIds(const std::vector<StudentScore>& list)
{
    std::vector<std::string> ids;
    for (const auto& student : list)
        ids.push_back(student.student_id.value_or(""));
    return ids;
}

}

// The teacher side's requests: the session's token is a teacher's.
class TeacherSideRequestsTest : public vqtest::ContactBookRoadTest {
protected:
    void SetUp() override
    {
        ContactBookRoadTest::SetUp();
        stub().accessTokens().add(kToken, {{"t-301", "张老师", "", "3"}});
    }
};

TEST_F(TeacherSideRequestsTest, TagGroupsGiveTheirTypeToTheirTags)
{
    const auto reply = run<std::vector<vq::TagViewModel>>(
        [&](auto s, auto f) { HomeContactBussiness::getTagFromServer(made(), s, f); });
    // Stops before the reply is dereferenced below, since a failed request may carry none.
    ASSERT_FALSE(reply.failed) << reply.failureText.value_or("<none>");
    ASSERT_EQ(reply.reply->size(), 2u);
    const auto& habits = (*reply.reply)[1];
    ASSERT_EQ(habits.childTagsArr.size(), 1u);
    // The tag has to carry its group's type 2 and the group's name as parent, and the colour
    // follows from that type.
    EXPECT_EQ(habits.childTagsArr[0].type, "2");
    EXPECT_EQ(habits.childTagsArr[0].parent_tag_name, "习惯");
    EXPECT_EQ(habits.childTagsArr[0].labelColor(), "#99dc58");
}

TEST_F(TeacherSideRequestsTest, TagColoursFollowTheType)
{
    // A missing type falls back to the colour of type 5.
    const std::vector<std::pair<std::optional<std::string>, std::string>> table = {
        {"1", "#48c7ae"}, {"2", "#99dc58"}, {"3", "#c1dc0e"}, {"4", "#6ec96a"}, {"5", "#ff8f6d"}, {std::nullopt, "#ff8f6d"}};
    for (const auto& [type, colour] : table) {
        vq::ChildTag tag;
        tag.type = type;
        EXPECT_EQ(tag.labelColor(), colour) << type.value_or("<none>");
    }
}

TEST_F(TeacherSideRequestsTest, SchoolTeachersAndTheClassScoresComeAsModels)
{
    const auto teachers = run<HomeContactBussiness::Teachers>(
        [&](auto s, auto f) { HomeContactBussiness::getleaderAddressFromServer(made(), s, f); });
    ASSERT_FALSE(teachers.failed);
    ASSERT_EQ(teachers.reply->size(), 2u);
    EXPECT_EQ((*teachers.reply)[1].user_display_name, "赵园长");

    const auto scores = run<std::vector<StudentScore>>(
        [&](auto s, auto f) { HomeContactBussiness::getWholeClassContactFromServer(made(), s, f); });
    ASSERT_FALSE(scores.failed);
    ASSERT_EQ(scores.reply->size(), 3u);
    EXPECT_EQ((*scores.reply)[0].student_score, "5");
    EXPECT_FALSE((*scores.reply)[0].isChangedScore);
    ASSERT_TRUE((*scores.reply)[0].studentInfo);
    EXPECT_EQ((*scores.reply)[0].studentInfo->studentname, "王小明");
    // The total covers all three students: the first has 5, so the other two add 2. An empty list
    // gives 0.
    EXPECT_EQ(HomeContactBussiness::countWholeClassScore(*scores.reply), 7);
    EXPECT_EQ(HomeContactBussiness::countWholeClassScore({}), 0);
}

TEST_F(TeacherSideRequestsTest, WritingAndDeletingARecordAnswerWithTheReply)
{
    auto put = made<vq::PutContactTagInterface>();
    put.students = std::vector<std::string>{"20001"};
    put.tag_id = "c11";
    const auto written = run<vq::RequestBaseResult>(
        [&](auto s, auto f) { HomeContactBussiness::putContactTagToServer(put, s, f); });
    ASSERT_FALSE(written.failed);
    EXPECT_EQ(written.reply->return_code, "0");
    // Looks for exact text, so the body must be written without spaces and the students must be an
    // array even when there is one.
    EXPECT_NE(stub().requestLog().last(vq::kPathHomeContacts)->body.find("\"students\":[\"20001\"]"), std::string::npos);

    const auto deleted = run<platform::ParsedJson>(
        [&](auto s, auto f) { HomeContactBussiness::deleteStudentScoreFromServer(made(), s, f); });
    ASSERT_FALSE(deleted.failed);
    // The record was written on this same path, so the last log entry is the delete only because
    // it is read after that request has answered.
    EXPECT_EQ(stub().requestLog().last(vq::kPathHomeContacts)->method, "DELETE");
}

TEST_F(TeacherSideRequestsTest, TheTagArchiveReadsBackItsGroups)
{
    // With no archive file there is no value at all, rather than an empty list. This has to be
    // checked before the file is written below.
    EXPECT_FALSE(vq::TagViewModel::tagArr());
    const platform::Json groups = platform::Json::array({{{"type", "1"}, {"parent_tag_name", "能力"},
        {"childTagsArr", platform::Json::array({{{"tag_id", "c1"}, {"tag_name", "动手"}}})}}});
    // The file is written here directly, under the name tagArr reads, so the reader is tested
    // without depending on the app's own writer.
    ASSERT_TRUE(platform::KeyedArchive::archiveRootObject(vq::PlistJson::toValue(groups),
        platform::Sandbox::documents() / "tag.archive"));
    const auto read = vq::TagViewModel::tagArr();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].parent_tag_name, "能力");
    ASSERT_EQ((*read)[0].childTagsArr.size(), 1u);
    EXPECT_EQ((*read)[0].childTagsArr[0].tag_name, "动手");
}

TEST_F(TeacherSideRequestsTest, TheStoredSortTypeChoosesTheOrder)
{
    // Scores 3, 10 and x separate the orders. As numbers 10 comes after 3, while as text it would
    // come before; x ranks below both.
    const std::vector<StudentScore> list = {teacherSideStudent("张三", "3"), teacherSideStudent("陈一", "10"),
        teacherSideStudent("王五", "x")};
    struct Row {
        std::optional<platform::Value> stored;
        std::vector<std::string> expected;
    };
    // No value, 0 and abc all fall back to name order by pinyin: Chen, Wang, Zhang. 1112 sorts by
    // rising score and 1113 by falling score, whether stored as number or text. 1114 gives an
    // empty list, not the default order.
    const std::vector<Row> table = {
        {std::nullopt, {"陈一", "王五", "张三"}},
        {platform::Value("0"), {"陈一", "王五", "张三"}},
        {platform::Value("abc"), {"陈一", "王五", "张三"}},
        {platform::Value(1112), {"王五", "张三", "陈一"}},
        {platform::Value("1113"), {"陈一", "张三", "王五"}},
        {platform::Value(1114), {}},
    };
    for (const auto& row : table) {
        // The setting is written on every pass, with an empty value for the first row, so no row
        // depends on what the one before stored.
        vq::saveUserDefault(row.stored.value_or(platform::Value()), vq::kUserDefaultStudentListSortType);
        EXPECT_EQ(teacherSideIds(HomeContactBussiness::sortStudentList(list)), row.expected)
            << (row.stored ? row.stored->asText() : "<none>");
    }
}
