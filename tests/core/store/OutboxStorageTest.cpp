/*
 * Checks the outbox of class posts: a post is saved through DBBusinessUtil into the signed-in
 * user's database and read back as a full SendClassNewsInterface. SetUp signs in a parent with one
 * child, and that session supplies values a stored row lacks. The creation time serves as row id
 * and position, so it decides both which row a save replaces and where the post stands in the
 * list. Some tests go under DBBusinessUtil to XGRKTBTool to look at a row, plant one or reopen the
 * file.
 */
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

using platform::Json;
using vq::DBBusinessUtil;
using vq::SendClassNewsInterface;

namespace {

class OutboxTest : public vqtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        signInWithChild("11", "大毛");
    }

    // Can be called again within a test to change the child and the token. The user id stays "p1",
    // so posts saved under the earlier child remain in the database that is then open.
    void signInWithChild(const std::string& id, const std::string& name)
    {
        // The login order: the user id, that user's database, then the session.
        vq::saveUserDefault(platform::Value("p1"), vq::kUserDefaultCurrentUserId);
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(Json { { "access_token", "tok-" + id }, { "current_user_id", "p1" } });
        session.updateUserInfo(Json { { "parent_id", "p1" },
            { "students", Json::array({ { { "user_id", id }, { "user_display_name", name }, { "status", "1" } } }) } });
    }

    // The photo path is built from the creation time, so a post read back can be matched to the
    // one saved.
    SendClassNewsInterface post(const std::string& createdAt, const std::string& content)
    {
        SendClassNewsInterface post;
        post.init();
        post.creat_at = createdAt;
        post.label_type = "1";
        post.content = content;
        post.resource_type = "0";
        vq::SendCLassNewsImageModel photo;
        photo.imagePath = createdAt + "/0.png";
        photo.size = "1024";
        post.images = std::vector { photo };
        return post;
    }

    std::vector<std::string> contents()
    {
        std::vector<std::string> out;
        for (const auto& stored : DBBusinessUtil::getAllSendClassnewsFromDB())
            out.push_back(stored.content.value_or(""));
        return out;
    }
};

// Posts are saved out of order on purpose: the list follows the creation time, latest first, and
// not the order of saving. The times have equal length, so comparing them as text gives the same
// order as comparing numbers.
TEST_F(OutboxTest, LaterPostComesFirstAndTheOrderSurvivesARestart)
{
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(post("1765612800000", "first"));
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(post("1765612801000", "second"));
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(post("1765612799000", "earliest"));
    EXPECT_EQ(contents(), (std::vector<std::string> { "second", "first", "earliest" }));
    EXPECT_EQ(DBBusinessUtil::getFirstSendClassnewsInterfaceFromDB()->content, "second");

    vq::XGRKTBTool::sharedRKTBManager().storeManger()->close();
    // Dropping the closed store makes the next read open the file again, so the second check sees
    // what reached the disk.
    vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
    EXPECT_EQ(contents(), (std::vector<std::string> { "second", "first", "earliest" }));
}

TEST_F(OutboxTest, SavingTheSamePostTwiceKeepsOneRowWithTheLaterContent)
{
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(post("1765612800000", "draft"));
    // The same creation time means the same row id, so this save replaces the draft instead of
    // adding a second row.
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(post("1765612800000", "final"));
    EXPECT_EQ(contents(), std::vector<std::string> { "final" });
}

TEST_F(OutboxTest, ReadingBackRestoresTheStoredCommonParametersOverTheCurrentSession)
{
    auto saved = post("1765612800000", "hello");
    // An unset field should leave no key in the stored object, which the last check of this test
    // looks for.
    saved.module_name = std::nullopt;
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(saved);
    // From here the session says child 22 and "tok-22", so the values for 11 expected below can
    // only come from the stored row.
    signInWithChild("22", "二毛");

    auto back = DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("1765612800000"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user_id, "11");
    EXPECT_EQ(back->user_name, "大毛");
    EXPECT_EQ(back->access_token, "tok-11");
    EXPECT_EQ(back->api_version, "1.2");
    ASSERT_TRUE(back->images);
    ASSERT_EQ(back->images->size(), 1u);
    EXPECT_EQ(back->images->front().imagePath, "1765612800000/0.png");
    EXPECT_EQ(back->images->front().size, "1024");

    auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById("1765612800000", vq::kTableSendClassnews);
    EXPECT_EQ(row->type, "1");
    EXPECT_EQ(row->position, "1765612800000");
    EXPECT_TRUE((*row->itemResult)["images"].is_array());
    EXPECT_FALSE(row->itemResult->contains("module_name"));
}

TEST_F(OutboxTest, FieldsTheRowLacksComeFromTheCurrentSession)
{
    // Planted past DBBusinessUtil so that the object holds just two fields. The user id expected
    // below must then be filled in from the session that SetUp signed in.
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId("5", "1", "5", Json { { "creat_at", "5" }, { "content", "bare" } },
        std::string(vq::kTableSendClassnews));
    auto back = DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("5"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->content, "bare");
    EXPECT_EQ(back->user_id, "11");
    EXPECT_EQ(back->is_graduation, "1");
}

TEST_F(OutboxTest, MissingKeysAndUnknownRowsChangeNothing)
{
    // A post without a creation time has no row id, so saving it must store nothing. Deleting by
    // an unknown or absent time must likewise leave the "kept" row alone.
    auto noKey = post("x", "no key");
    noKey.creat_at = std::nullopt;
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(noKey);
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(post("1", "kept"));
    DBBusinessUtil::deleteSendClassnewsInterfaceFromDBByCreateTime(std::string("404"));
    DBBusinessUtil::deleteSendClassnewsInterfaceFromDBByCreateTime(std::nullopt);
    EXPECT_EQ(contents(), std::vector<std::string> { "kept" });
    EXPECT_FALSE(DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("404")));
    DBBusinessUtil::deleteSendClassnewsInterfaceFromDBByCreateTime(std::string("1"));
    EXPECT_TRUE(DBBusinessUtil::getAllSendClassnewsFromDB().empty());
    EXPECT_FALSE(DBBusinessUtil::getFirstSendClassnewsInterfaceFromDB());
}

}
