/*
 * Checks the parent's session, one shared object filled from two places: the record in the parent
 * table, and the identity and selected child in user defaults. updateUserInfo stores a record and
 * reads it back into the session, init repeats that reading on the same object, and
 * updateCurrentChildInfo changes both the list in memory and the stored row. Encoding and decoding
 * bypass storage altogether.
 */
#include "core/Keys.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/util/Helpers.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

using platform::Json;
using vq::ParentInfoCenter;

namespace {

// Status starts as "1" so that a test can write "2" and recognise the change.
Json child(const std::string& id, const std::string& name)
{
    return Json { { "user_id", id }, { "user_display_name", name }, { "class_id", "c" + id }, { "status", "1" } };
}

// The parent id is a number here on purpose, so the tests also see it turned into the text "900".
// There is no address, which lets them check that an absent key leaves its property unset.
Json parentRecord(Json students = Json::array({ child("11", "大毛"), child("12", "二毛") }))
{
    return Json { { "parent_id", 900 }, { "parent_display_name", "张妈妈" }, { "user_avatar", "av" }, { "gender", "2" },
        { "phone", "13800000000" }, { "birthday", "1990-01-01" }, { "students", std::move(students) } };
}

class ParentSessionTest : public vqtest::SessionTest {
protected:
    ParentInfoCenter& session() { return ParentInfoCenter::sharedParentInfoCenter(); }
};

TEST_F(ParentSessionTest, RecordIsStoredThenReadBackIntoTheSession)
{
    session().updateUserInfo(parentRecord());
    EXPECT_EQ(session().parent_id(), "900");
    EXPECT_EQ(session().parent_display_name(), "张妈妈");
    EXPECT_EQ(session().phone(), "13800000000");
    EXPECT_EQ(session().birthday(), "1990-01-01");
    EXPECT_FALSE(session().address());
    ASSERT_EQ(session().students().size(), 2u);
    EXPECT_EQ(session().students()[1].user_display_name, "二毛");

    auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById("900", vq::kTableParentInfo);
    ASSERT_TRUE(row);
    // The parent id serves as the row's key and also as its position, while the type column stays
    // empty.
    EXPECT_EQ(row->position, "900");
    EXPECT_FALSE(row->type);
}

struct ChildCase {
    const char* name;
    // No value leaves the user default unwritten, whereas an empty text is really saved. Both must
    // lead to the first child.
    std::optional<std::string> selected;
    Json students;
    std::optional<std::string> expectedChild;
};

class CurrentChildTest : public ParentSessionTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(CurrentChildTest, SelectedChildElseTheFirst)
{
    const auto& c = GetParam();
    // The selection has to be saved before the record, because the current child is picked while
    // the record is read into the session. Saved afterwards, it would have no effect until the
    // next init.
    if (c.selected)
        vq::saveUserDefault(platform::Value(*c.selected), vq::kUserDefaultSelectedChild);
    session().updateUserInfo(parentRecord(c.students));
    auto current = session().currentChildInfo();
    // An empty list, or students that are not a list at all, must give no current child, even when
    // a selection is saved.
    EXPECT_EQ(current ? current->user_id : std::nullopt, c.expectedChild);
}

INSTANTIATE_TEST_SUITE_P(Children, CurrentChildTest,
    ::testing::Values(
        ChildCase { "SecondSelected", "12", Json::array({ child("11", "a"), child("12", "b") }), "12" },
        ChildCase { "EmptySelection", "", Json::array({ child("11", "a"), child("12", "b") }), "11" },
        ChildCase { "UnknownSelection", "77", Json::array({ child("11", "a"), child("12", "b") }), "11" },
        ChildCase { "NoSelection", std::nullopt, Json::array({ child("11", "a"), child("12", "b") }), "11" },
        ChildCase { "NoChildren", "11", Json::array(), std::nullopt },
        ChildCase { "ChildrenNotAList", std::nullopt, Json("oops"), std::nullopt }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ParentSessionTest, ChangedChildIsWrittenIntoTheStoredRecord)
{
    session().updateUserInfo(parentRecord());
    // Nothing is selected, so this is a copy of the first child, 11. Changing the copy touches
    // neither the session nor the row until it is passed back.
    auto changed = *session().currentChildInfo();
    changed.status = "2";
    session().updateCurrentChildInfo(changed);
    EXPECT_EQ(session().currentChildInfo()->status, "2");

    auto stored = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById("900", vq::kTableParentInfo);
    // The child is found by its user_id and replaced at its place in the stored list, while the
    // parent's other fields stay as they were.
    EXPECT_EQ((*stored->itemResult)["students"][0]["status"], "2");
    EXPECT_EQ((*stored->itemResult)["parent_display_name"], "张妈妈");
    // init reads from storage again, so this proves the change would outlive the object in memory.
    EXPECT_EQ(ParentInfoCenter::init().currentChildInfo()->status, "2");
}

TEST_F(ParentSessionTest, UnknownChildLeavesTheListButRewritesTheRow)
{
    session().updateUserInfo(parentRecord());
    const auto before = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById("900", vq::kTableParentInfo)->createdTime;
    // Moves the clock on so that a rewritten row gets a later time than the first write. Without
    // this step the two times could be equal and the rewrite would go unnoticed.
    clock->advance(60);
    vq::ChildInfoModel stranger;
    stranger.user_id = "404";
    stranger.status = "2";
    session().updateCurrentChildInfo(stranger);
    auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById("900", vq::kTableParentInfo);
    // An id that matches no child changes nothing in the list, yet the row is still written again.
    EXPECT_GT(row->createdTime, before);
    ASSERT_EQ(session().students().size(), 2u);
    EXPECT_EQ(session().students()[0].status, "1");
}

TEST_F(ParentSessionTest, RecordWithoutParentIdStoresNothing)
{
    Json record = parentRecord();
    record.erase("parent_id");
    session().updateUserInfo(record);
    // The record did carry a name, but without a parent id there is no key to store it under. The
    // session is filled from the stored row, so the name never reaches it.
    EXPECT_FALSE(session().parent_display_name());
    EXPECT_TRUE(session().students().empty());
    EXPECT_TRUE(vq::XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(vq::kTableParentInfo)->empty());
}

TEST_F(ParentSessionTest, IdentityGoesToUserDefaultsAndAMissingTokenLeavesNone)
{
    session().saveUserIdentifie(Json { { "access_token", "tok-1" }, { "current_user_id", 20001 } });
    EXPECT_EQ(session().access_token(), "tok-1");
    EXPECT_EQ(session().current_user_id(), "20001");
    EXPECT_EQ(vq::userDefaultForKey(vq::kUserDefaultCurrentUserId)->asText(), "20001");

    // Saving an identity without a token removes the old one. Otherwise user 20002 would go on
    // with the token saved for 20001.
    session().saveUserIdentifie(Json { { "current_user_id", "20002" } });
    EXPECT_FALSE(vq::userDefaultForKey(vq::kUserDefaultAccessToken));
    EXPECT_FALSE(session().access_token());
    EXPECT_EQ(session().current_user_id(), "20002");
}

TEST_F(ParentSessionTest, InitRereadsTheSharedSessionFromStorage)
{
    session().updateUserInfo(parentRecord());
    vq::saveUserDefault(platform::Value("12"), vq::kUserDefaultSelectedChild);
    // The new selection is in user defaults, but the session still holds the child chosen when the
    // record was read.
    EXPECT_EQ(session().currentChildInfo()->user_id, "11");
    EXPECT_EQ(&ParentInfoCenter::init(), &session());
    EXPECT_EQ(session().currentChildInfo()->user_id, "12");
}

TEST_F(ParentSessionTest, ATableHoldingTwoRecordsGivesTheLastWritten)
{
    Json other = parentRecord(Json::array({ child("31", "别家孩子") }));
    other["parent_id"] = "950";
    other["parent_display_name"] = "别家家长";
    auto& tool = vq::XGRKTBTool::sharedRKTBManager();
    // The record with the larger id and position is written first, so a session that picked the
    // largest of either would show 950 and fail here.
    tool.insertDBwithId(std::string("950"), std::nullopt, std::string("950"), other, std::string(vq::kTableParentInfo));
    tool.insertDBwithId(std::string("900"), std::nullopt, std::string("900"), parentRecord(), std::string(vq::kTableParentInfo));
    ASSERT_EQ(tool.getAllObjsFromTable(vq::kTableParentInfo)->size(), 2u);

    ParentInfoCenter::init();
    EXPECT_EQ(session().parent_id(), "900");
    EXPECT_EQ(session().parent_display_name(), "张妈妈");
    ASSERT_TRUE(session().currentChildInfo());
    EXPECT_EQ(session().currentChildInfo()->user_id, "11");
}

TEST_F(ParentSessionTest, CodingKeepsEveryPropertyWithoutRereading)
{
    session().saveUserIdentifie(Json { { "access_token", "t" }, { "current_user_id", "u" } });
    session().updateUserInfo(parentRecord());
    const Json coded = session().encodeWithCoder();
    EXPECT_EQ(coded["students"].size(), 2u);
    EXPECT_EQ(coded["currentChildInfo"]["user_id"], "11");

    // Decoding replaces the whole state. The token "t" is still in user defaults, yet the session
    // ends up without one because the given JSON has none, which shows that nothing was reread.
    session().initWithCoder(Json { { "parent_id", "1" }, { "students", Json::array() } });
    EXPECT_EQ(session().parent_id(), "1");
    EXPECT_FALSE(session().access_token());
    session().initWithCoder(coded);
    // Restoring the first encoding must bring back the token, both children and the current child,
    // with no difference at all.
    EXPECT_EQ(session().encodeWithCoder(), coded);
}

}
