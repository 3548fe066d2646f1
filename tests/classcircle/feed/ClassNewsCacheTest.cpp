/*
 * Checks how class-circle moments are merged with a server reply, cached in the local database,
 * filtered and sorted, and how unsent posts are kept in an outbox. A merge does two things at
 * once: it returns the new list for the screen and rewrites the cached rows, so several tests
 * compare both. Server moments and unsent posts share one list type but not one store: unsent ones
 * stay in the merged list yet are never cached with the moments. Unsent posts show up in the id
 * lists as their creation time in brackets.
 */
#include "classcircle/ClassNewsBusiness.h"
#include "core/push/DBBusinessUtil.h"
#include "tests/classcircle/feed/MomentRoadFixture.h"

using vq::ClassNewsBusiness;
using vq::ClassNewsList;
using vq::GetClassNewsListModel;

namespace {

class ClassNewsCacheTest : public vqtest::MomentRoadTest {
protected:
    static ClassNewsList thirty()
    {
        ClassNewsList list;
        // Adding 100 keeps the number at three digits, p101 to p130, so its text order matches its
        // number order.
        for (int i = 1; i <= 30; ++i)
            list.push_back(moment("c" + std::to_string(i), "p" + std::to_string(100 + i)));
        return list;
    }

    static vq::ClassNewsModel value(const std::string& id, const std::string& content = "")
    {
        // Dereferencing copies the moment, so changing the content touches no shared record.
        auto record = *moment(id, "p9" + id);
        if (!content.empty())
            record.content = content;
        return record;
    }
};

TEST_F(ClassNewsCacheTest, MergePutsAdditionsFirstReplacesUpdatesAndRemovesDeletions)
{
    GetClassNewsListModel reply;
    reply.add = {value("a1"), value("a2"), value("a3")};
    reply.update = {value("c5", "改过的")};
    reply.del = {"c2"};
    const auto merged = ClassNewsBusiness::updateClassNewsList(thirty(), reply);
    // 30 moments plus 3 additions minus 1 deletion leave 32.
    ASSERT_EQ(merged.size(), 32u);
    EXPECT_EQ(ids(merged)[0], "a1");
    EXPECT_EQ(ids(merged)[3], "c1");
    EXPECT_EQ(ids(merged)[4], "c3");
    // Behind the three additions come c1, c3, c4 and c5, so c5 keeps its place and only its
    // content is replaced.
    EXPECT_EQ(merged[6]->moment_id, "c5");
    EXPECT_EQ(merged[6]->content, "改过的");
    // The cache takes only 20 of the 32 merged moments, while the returned list keeps them all.
    EXPECT_EQ(cachedIds().size(), 20u);
}

TEST_F(ClassNewsCacheTest, MergeTable)
{
    struct Row {
        const char* name;
        std::vector<std::string> add;
        std::vector<std::string> update;
        std::vector<std::string> del;
        std::vector<std::string> expected;
    };
    // Unknown ids change nothing, and an unknown update is not inserted. With c2 in the list
    // twice, a deletion removes just the first one. An update naming an id that the same reply
    // adds leaves that id in the list once.
    const std::vector<Row> rows{
        {"unknown update", {}, {"zz"}, {}, {"c1", "c2", "c3"}},
        {"unknown delete", {}, {}, {"zz"}, {"c1", "c2", "c3"}},
        {"delete first of two", {}, {}, {"c2"}, {"c1", "c3", "c2"}},
        {"addition and deletion", {"a1"}, {}, {"c1"}, {"a1", "c2", "c3", "c2"}},
        {"update of an addition", {"a1"}, {"a1"}, {}, {"a1", "c1", "c2", "c3", "c2"}},
    };
    for (const auto& row : rows) {
        ClassNewsList list{moment("c1"), moment("c2"), moment("c3"), moment("c2")};
        // Tests whether the name begins with "unknown"; those rows start without the second c2.
        if (std::string(row.name).rfind("unknown", 0) == 0)
            list.pop_back();
        GetClassNewsListModel reply;
        for (const auto& id : row.add)
            reply.add.push_back(value(id));
        for (const auto& id : row.update)
            reply.update.push_back(value(id, "新"));
        reply.del = row.del;
        EXPECT_EQ(ids(ClassNewsBusiness::updateClassNewsList(list, reply)), row.expected) << row.name;
    }
}

TEST_F(ClassNewsCacheTest, DeletedMomentsLoseTheirRowsAndUnsentPostsAreNeverWritten)
{
    GetClassNewsListModel first;
    first.add = {value("a1"), value("a2")};
    auto list = ClassNewsBusiness::updateClassNewsList({unsent("111")}, first);
    // The unsent post was in the merged list but gets no row. The rows read back with a2 before
    // a1, the reverse of the reply's order.
    EXPECT_EQ(cachedIds(), (std::vector<std::string>{"a2", "a1"}));
    GetClassNewsListModel second;
    second.del = {"a1"};
    list = ClassNewsBusiness::updateClassNewsList(list, second);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"a2", "(111)"}));
    EXPECT_EQ(cachedIds(), (std::vector<std::string>{"a2"}));
}

TEST_F(ClassNewsCacheTest, AMergeOfTwelveWritesTwelveRowsAndNoReplyRewritesTheList)
{
    ClassNewsList list;
    for (int i = 0; i < 12; ++i)
        list.push_back(moment("m" + std::to_string(i)));
    // With no reply there is nothing to merge, but the list is still written; its twelve moments
    // are all cached.
    ClassNewsBusiness::updateClassNewsList(list, std::nullopt);
    EXPECT_EQ(cachedIds().size(), 12u);
}

TEST_F(ClassNewsCacheTest, CachedRowsComeBackWithTheRestoredKeysOnly)
{
    auto record = value("r1");
    // The fields that the cache does not restore are filled in here too, so that finding them
    // empty afterwards shows they were dropped on the way.
    record.already_read = "1";
    record.resource_type = "0";
    record.readers_count = "3";
    record.video = vq::VideoModel{"c", "v"};
    record.thumbups = {{"t1", "u1", "甲", "avatar-u1", "1", false}};
    record.relation_obj = platform::Json{{"id", "fa-1"}};
    GetClassNewsListModel reply;
    reply.add = {record};
    ClassNewsBusiness::updateClassNewsList({}, reply);
    const auto rows = ClassNewsBusiness::getClassNewsListFromDBWith();
    ASSERT_EQ(rows.size(), 1u);
    const auto restored = ClassNewsBusiness::recordFromCachedObject(*rows.front().itemResult);
    EXPECT_EQ(restored->moment_id, "r1");
    EXPECT_EQ(restored->lable, "1");
    EXPECT_EQ(restored->already_read, "1");
    EXPECT_EQ(restored->relation_obj->at("id"), "fa-1");
    // The video, resource type and reader count do not survive the cache, and a like keeps its
    // user's name but loses the avatar. Code working on cached moments must cope without them.
    EXPECT_FALSE(restored->video);
    EXPECT_FALSE(restored->resource_type);
    EXPECT_FALSE(restored->readers_count);
    ASSERT_EQ(restored->thumbups.size(), 1u);
    EXPECT_EQ(restored->thumbups[0].user_display_name, "甲");
    EXPECT_FALSE(restored->thumbups[0].user_avatar);
}

TEST_F(ClassNewsCacheTest, FilterKeepsServerMomentsOfTheCategory)
{
    const ClassNewsList list{moment("n1", "", "2"), moment("m1", "", "1"), unsent("5", "2"), moment("n2", "", "2")};
    // The unsent post has the wanted category and is still left out, as the filter passes server
    // moments only; m1 fails on its category.
    EXPECT_EQ(ids(ClassNewsBusiness::classNewsListFilter(list, 2)), (std::vector<std::string>{"n1", "n2"}));
}

TEST_F(ClassNewsCacheTest, SortIsNewestFirstAndKeepsEqualTimesInOrder)
{
    ClassNewsList list{unsent("1000"), unsent("3000"), unsent("2000"), unsent("3000")};
    // Both posts of time 3000 look alike in the id list, so the earlier one is marked to show that
    // equal times keep their order.
    list[1]->content = "first 3000";
    ClassNewsBusiness::sortClassNewsByTime(list);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"(3000)", "(3000)", "(2000)", "(1000)"}));
    EXPECT_EQ(list[0]->content, "first 3000");
}

TEST_F(ClassNewsCacheTest, TheOutboxComesBackNewestFirstMarkedForRetry)
{
    // Saved out of time order, so that the order read back can come neither from insertion nor
    // from its reverse.
    for (const char* time : {"1000", "3000", "2000"}) {
        vq::SendClassNewsInterface post;
        post.init();
        post.creat_at = time;
        post.label_type = "1";
        post.content = std::string("帖子") + time;
        ClassNewsBusiness::saveUnsentPost(post);
    }
    const auto posts = ClassNewsBusiness::getFailRequestList();
    EXPECT_EQ(ids(posts), (std::vector<std::string>{"(3000)", "(2000)", "(1000)"}));
    for (const auto& post : posts) {
        // Posts read from the outbox wait for a retry and are not being sent; they carry the
        // signed-in child as creator and owner.
        EXPECT_TRUE(post->retry);
        EXPECT_FALSE(post->retrySending);
        EXPECT_EQ(post->is_owner, "1");
        EXPECT_EQ(post->creator_id, kChildId);
        EXPECT_EQ(post->creator_display_name, "李小明");
    }
}

TEST_F(ClassNewsCacheTest, OutboxRowsHoldNoTokenAndTakeTheSessionsOnReading)
{
    vq::SendClassNewsInterface post;
    post.init();
    post.creat_at = "42";
    ClassNewsBusiness::saveUnsentPost(post);
    // Saving the same post again replaces its row, because the creation time is the key; the count
    // below stays at 1.
    ClassNewsBusiness::saveUnsentPost(post);
    const auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(std::string("42"), vq::kTableSendClassnews);
    ASSERT_TRUE(row && row->itemResult);
    EXPECT_FALSE(row->itemResult->contains("access_token"));
    EXPECT_EQ(vq::XGRKTBTool::sharedRKTBManager().getObjCountFromTable(vq::kTableSendClassnews), 1);
    stub().accessTokens().add("token-renewed");
    vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(
        platform::Json{{"access_token", "token-renewed"}, {"current_user_id", "10001"}});
    const auto back = vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("42"));
    ASSERT_TRUE(back);
    // The row holds no token, so the post takes the one of the session at reading time and can
    // still be sent after a renewal.
    EXPECT_EQ(back->access_token, "token-renewed");
}

TEST_F(ClassNewsCacheTest, AnOutboxPostBecomesASendingRecordOfOnesOwn)
{
    vq::SendClassNewsInterface post;
    post.init();
    post.creat_at = "77";
    post.label_type = "1";
    post.content = "你好";
    post.creator_role = "1";
    vq::SendCLassNewsImageModel photo;
    photo.imagePath = "77/0.png";
    post.images = std::vector<vq::SendCLassNewsImageModel>{photo};
    const auto record = ClassNewsBusiness::interfaceConvertToModel(post);
    EXPECT_TRUE(record->isUnsent());
    // The flags are the reverse of those on a post read from the outbox: this record is being
    // sent, not waiting for a retry.
    EXPECT_TRUE(record->retrySending);
    EXPECT_FALSE(record->retry);
    EXPECT_EQ(record->created_at, "77");
    EXPECT_EQ(record->lable, "1");
    // The count comes from the post's own image list, whose one photo is known only by its local
    // path.
    EXPECT_EQ(record->photoCount(), 1u);
    EXPECT_EQ(record->creator_avatar, "avatar-20001");
}

}
