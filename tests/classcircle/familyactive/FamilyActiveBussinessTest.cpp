/*
 * Drives the family activity requests against a stub server and checks three things side by side:
 * the reply handed to the caller, the request the stub logged, and the rows left in the local
 * table. Listing a page also fills that table, so the cache checks first load a page and then read
 * it back without a cursor. Hand-ins are followed through the log, where the photo uploads must
 * come before the single PUT that names them. The last two tests need neither server nor table:
 * they check the merging of lists and the mapping of JSON to records.
 */
#include "tests/classcircle/familyactive/FamilyActiveRoadFixture.h"

#include "platform/crypto/Md5.h"

#include <atomic>

using vq::FamilyActiveBussiness;
using vq::FamilyActiveModel;

namespace {

constexpr const char* kFamilyUploadFailed = "上传图片失败，请重新发布!";

// An entry with just an id and a content, leaving every other field at its default. The merge
// tells entries apart by id, and the content shows which copy survived.
FamilyActiveModel familyEntry(const std::string& id, const std::string& content = "")
{
    FamilyActiveModel model;
    model._id = id;
    model.content = content;
    return model;
}

// The hand-in names each photo by the MD5 of its JPEG bytes, so this has to encode at the same
// quality as the upload. Another value than 0.7 would give other bytes and another digest.
std::string familyJpegMd5(const std::shared_ptr<const platform::Image>& image)
{
    const auto bytes = image->jpegData(0.7);
    return platform::crypto::md5Hex(std::string(bytes.begin(), bytes.end()));
}

}

class FamilyActiveBussinessTest : public vqtest::FamilyActiveRoadTest {};

TEST_F(FamilyActiveBussinessTest, TheFirstPageComesNewestFirstAndEveryEntryIsKept)
{
    const auto page = listPage(cursors(std::nullopt, std::nullopt));
    // The page runs from fa-1012 down to fa-1003, ten entries, which leaves fa-1002 and fa-1001
    // for the next one.
    ASSERT_EQ(page.size(), 10u);
    EXPECT_EQ(page.front()._id, "fa-1012");
    EXPECT_EQ(page.back()._id, "fa-1003");
    ASSERT_TRUE(page[0].courses && !page[0].courses->empty());
    EXPECT_EQ((*page[0].courses)[0].course_id, "course-1");
    EXPECT_EQ((*page[0].courses)[0].title, "月亮的秘密");
    ASSERT_TRUE(page[1].homeworks && page[1].homeworks->size() == 1);
    const auto& homework = (*page[1].homeworks)[0];
    ASSERT_TRUE(homework.images);
    EXPECT_EQ(homework.images->size(), 2u);
    EXPECT_EQ(homework.user_display_name, "李小明");
    // Neither cursor travels on the first page.
    const auto sent = stub().requestLog().last("/vq/familyactivities");
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->queryValue("max_pos"));
    EXPECT_FALSE(sent->queryValue("min_pos"));
    EXPECT_FALSE(sent->queryValue("count"));
    // Reading without an entry to start from gives the page just stored, so all ten entries
    // reached the table.
    EXPECT_EQ(ids(FamilyActiveBussiness::getFamilyActiveListFromDBWith(std::nullopt)).size(), 10u);
}

TEST_F(FamilyActiveBussinessTest, PullDownAndLoadMoreSendTheirCursors)
{
    const auto first = listPage(cursors(std::nullopt, std::nullopt));
    ASSERT_EQ(first.size(), 10u);
    // The cursor for older entries is the updated_at of the last entry shown, sent as min_pos.
    // With fa-1003 as the last, two entries remain.
    const auto older = listPage(cursors(std::nullopt, first.back().updated_at));
    EXPECT_EQ(ids(older), (std::vector<std::string>{"fa-1002", "fa-1001"}));
    EXPECT_EQ(stub().requestLog().last("/vq/familyactivities")->queryValue("min_pos"), first.back().updated_at);

    // Pulling down sends the updated_at of the first entry as max_pos. Nothing is newer than
    // fa-1012, so the list is empty, and min_pos from the request before must not linger.
    const auto newer = listPage(cursors(first.front().updated_at, std::nullopt));
    EXPECT_TRUE(newer.empty());
    EXPECT_EQ(stub().requestLog().last("/vq/familyactivities")->queryValue("max_pos"), first.front().updated_at);
    EXPECT_FALSE(stub().requestLog().last("/vq/familyactivities")->queryValue("min_pos"));
}

TEST_F(FamilyActiveBussinessTest, TheCacheIsOrderedByIdTextWhateverTheServerOrder)
{
    // The ids are neither ascending nor descending here, and two of the entries have no
    // updated_at, so the reply order and the cache order can be told apart.
    stub().forceReply("/vq/familyactivities", forced(R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0",
        "data":[{"_id":"b-2","type":"1","updated_at":"3"},{"_id":"c-9","type":"2","courses":[]},{"_id":"a-7","type":"1"}]})"));
    const auto page = listPage(cursors(std::nullopt, std::nullopt));
    EXPECT_EQ(ids(page), (std::vector<std::string>{"b-2", "c-9", "a-7"}));
    const auto cached = FamilyActiveBussiness::getFamilyActiveListFromDBWith(std::nullopt);
    // Compared as text from high to low, "c-9" comes before "b-2" and "a-7", although the server
    // sent "b-2" first.
    EXPECT_EQ(ids(cached), (std::vector<std::string>{"c-9", "b-2", "a-7"}));
    // A course without courses is kept like any other entry.
    EXPECT_EQ(cached[0].type, "2");
    const auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(std::string("b-2"), vq::kTableFamilyActive);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, "1");
    // The position is the id text itself, not the entry's place in the reply.
    EXPECT_EQ(row->position, "b-2");
    // The stored object is the element as it arrived.
    EXPECT_EQ(row->itemResult, (platform::Json{{"_id", "b-2"}, {"type", "1"}, {"updated_at", "3"}}));
}

TEST_F(FamilyActiveBussinessTest, AnEntryReceivedTwiceKeepsOneRowWithTheLaterContent)
{
    // Both replies carry the id "a-1" with different contents. The second must replace the stored
    // row: a second row would make the count 2, and a skipped write would leave the first content.
    stub().forceReply("/vq/familyactivities", forced(R"({"return_code":"0","data":[{"_id":"a-1","content":"旧的"}]})"));
    listPage(cursors(std::nullopt, std::nullopt));
    stub().forceReply("/vq/familyactivities", forced(R"({"return_code":"0","data":[{"_id":"a-1","content":"新的"}]})"));
    listPage(cursors(std::nullopt, std::nullopt));
    const auto cached = FamilyActiveBussiness::getFamilyActiveListFromDBWith(std::nullopt);
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].content, "新的");
}

TEST_F(FamilyActiveBussinessTest, AnEmptyPageLeavesTheTableAsItWas)
{
    listPage(cursors(std::nullopt, std::nullopt));
    // A success may carry an empty array or no data at all. Both give the caller an empty list,
    // and neither may clear the ten rows stored before.
    for (const char* body : {R"({"return_code":"0","data":[]})", R"({"return_code":"0"})"}) {
        SCOPED_TRACE(body);
        stub().forceReply("/vq/familyactivities", forced(body));
        EXPECT_TRUE(listPage(cursors(std::nullopt, std::nullopt)).empty());
        EXPECT_EQ(FamilyActiveBussiness::getFamilyActiveListFromDBWith(std::nullopt).size(), 10u);
    }
}

TEST_F(FamilyActiveBussinessTest, TheCacheAfterAnEntryGivesAtMostTenOlderRows)
{
    listPage(cursors(std::nullopt, std::nullopt));
    EXPECT_TRUE(FamilyActiveBussiness::getFamilyActiveListFromDBWith(familyEntry("fa-1003")).size() <= 10u);
    // An entry without an id gives no rows. This differs from passing no entry, which gives the
    // newest rows.
    EXPECT_TRUE(FamilyActiveBussiness::getFamilyActiveListFromDBWith(FamilyActiveModel{}).empty());
}

TEST_F(FamilyActiveBussinessTest, TheDetailIsTheRepliesDataObject)
{
    vq::FamilyActiveDetailInterface interface;
    interface.init();
    interface.activity_id = "fa-1009";
    auto outcome = run<std::optional<FamilyActiveModel>>([&](auto success, auto failure) {
        FamilyActiveBussiness::getFamilyActiveDetailToServerWithInterface(interface, success, failure);
    });
    // Two layers are checked before the model is read: whether success was called, and whether it
    // carried a model.
    ASSERT_TRUE(outcome.reply && *outcome.reply);
    EXPECT_EQ((**outcome.reply)._id, "fa-1009");
    ASSERT_TRUE((**outcome.reply).homeworks);
    EXPECT_EQ((**outcome.reply).homeworks->at(0).images->size(), 5u);
    EXPECT_EQ(stub().requestLog().last("/vq/familyactivities/view")->queryValue("activity_id"), "fa-1009");

    // An unknown id ends in the failure callback, with the server's own message as its text.
    interface.activity_id = "nothing";
    auto missing = run<std::optional<FamilyActiveModel>>([&](auto success, auto failure) {
        FamilyActiveBussiness::getFamilyActiveDetailToServerWithInterface(interface, success, failure);
    });
    EXPECT_TRUE(missing.failed);
    EXPECT_EQ(missing.failureText, "该活动不存在");
}

TEST_F(FamilyActiveBussinessTest, AHandInUploadsThreePhotosInOrderThenSendsOnePut)
{
    const auto outcome = send(handIn("fa-1012", {0.1, 0.5, 0.9}));
    EXPECT_TRUE(outcome.succeeded) << outcome.failureText.value_or("");
    const auto entries = stub().requestLog().entries();
    // Keeps just the uploads and the hand-in from the log, with their methods, so that other
    // requests cannot disturb the comparison of the order.
    std::vector<std::string> road;
    for (const auto& logged : entries)
        if (logged.path == "/upload" || logged.path == "/vq/familyactivities/homework")
            road.push_back(logged.method + " " + logged.path);
    EXPECT_EQ(road, (std::vector<std::string>{"POST /upload", "POST /upload", "POST /upload",
        "PUT /vq/familyactivities/homework"}));
    const auto put = stub().requestLog().last("/vq/familyactivities/homework");
    const auto body = platform::json::parse(put->body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["activity_id"], "fa-1012");
    EXPECT_EQ((*body)["resource_type"], "0");
    EXPECT_EQ((*body)["sync_to_moment"], "0");
    // An unset content leaves the key out instead of sending an empty text.
    EXPECT_FALSE(body->contains("content"));
    const auto& images = (*body)["images"];
    ASSERT_EQ(images.size(), 3u);
    // Each shade gives a different JPEG and so a different digest, which makes swapped photos show
    // up. The names follow the shades too: 0.1, 0.5 and 0.9 give IMG_1.JPG, IMG_5.JPG and
    // IMG_9.JPG.
    const double shades[] = {0.1, 0.5, 0.9};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(images[i]["path"], familyJpegMd5(photo(shades[i])));
        EXPECT_EQ(images[i]["name"], "IMG_" + std::to_string(int(shades[i] * 10)) + ".JPG");
        EXPECT_FALSE(images[i].contains("flash"));
    }
}

TEST_F(FamilyActiveBussinessTest, AFailedSecondUploadSendsNothingMore)
{
    auto* refusing = &stub();
    // The exchange lets the refusal be set once, even if the observer runs again while the log
    // still holds two uploads.
    std::atomic<bool> forcedOnce{false};
    stub().requestLog().setObserver([refusing, &forcedOnce] {
        // Logged before it is answered: the second upload meets the refusal.
        if (refusing->requestLog().entriesFor("/upload").size() == 2 && !forcedOnce.exchange(true))
            refusing->forceReply("/upload", vq::server::ForcedReply{500, "busy", "text/plain"});
        // The empty task gives the main loop a turn, so that whatever waits there can look at its
        // condition again.
        platform::RunLoop::main().post([] {});
    });
    const auto outcome = send(handIn("fa-1012", {0.1, 0.5, 0.9}));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.failureText, kFamilyUploadFailed);
    // The uploads go one after another. The first succeeds, the second fails, and the third is
    // never started, so the log holds two and no PUT.
    EXPECT_EQ(stub().requestLog().entriesFor("/upload").size(), 2u);
    EXPECT_TRUE(stub().requestLog().entriesFor("/vq/familyactivities/homework").empty());
    // The observer refers to a local variable of this test and has to be removed before that
    // variable goes away.
    stub().requestLog().setObserver({});
}

TEST_F(FamilyActiveBussinessTest, AHandInWithoutPhotosSendsOnlyThePut)
{
    // With no photos there is nothing to wait for, yet the hand-in itself must still go out, once.
    send(handIn("fa-1012", {}));
    EXPECT_TRUE(stub().requestLog().entriesFor("/upload").empty());
    EXPECT_EQ(stub().requestLog().entriesFor("/vq/familyactivities/homework").size(), 1u);
}

TEST_F(FamilyActiveBussinessTest, HomeworkIsDeletedByItsIdOnlyByItsOwnFamily)
{
    // Each call builds a fresh request, so no homework id is carried over from the deletion
    // before.
    auto remove = [&](const std::string& homework) {
        vq::FamilyActiveDeleteInterface interface;
        interface.init();
        interface.homework_id = homework;
        return run<vq::RequestBaseResult>([&](auto success, auto failure) {
            FamilyActiveBussiness::deleteFamilyActiveHomeworkToServerWithInterface(interface, success, failure);
        });
    };
    EXPECT_FALSE(remove("hw-1").failed);
    const auto sent = stub().requestLog().last("/vq/familyactivities/homework");
    EXPECT_EQ(sent->method, "DELETE");
    EXPECT_EQ(sent->queryValue("homework_id"), "hw-1");
    // The first call removed hw-1, so asking again meets the server's answer for a homework that
    // does not exist.
    EXPECT_EQ(remove("hw-1").failureText, "该作业不存在");

    // From here on requests go out as another family. The homework hw-2 exists, so the refusal is
    // about who owns it, not about a missing id.
    signIn("other-token", "10002", platform::Json::array({child("20002", "张小红", "30001")}));
    EXPECT_EQ(remove("hw-2").failureText, "只能删除自己家庭提交的作业");
}

TEST(FamilyActiveMerge, NewEntriesReplaceTheirOlderCopiesAndStandOnTop)
{
    std::vector<FamilyActiveModel> shown{familyEntry("A", "old"), familyEntry("B")};
    const std::vector<FamilyActiveModel> fresh{familyEntry("A", "new"), familyEntry("C")};
    // Bound by reference because the merge changes the shown list in place and returns that same
    // list, which the address comparison below relies on. Here A(old), B merged with A(new), C
    // gives A(new), C, B: the fresh entries keep their own order, and the old copy of A is
    // dropped.
    const auto& merged = FamilyActiveBussiness::compareNewFamilyActiveList(fresh, shown);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0]._id, "A");
    EXPECT_EQ(merged[0].content, "new");
    EXPECT_EQ(merged[1]._id, "C");
    EXPECT_EQ(merged[2]._id, "B");
    EXPECT_EQ(&merged, &shown);
}

TEST(FamilyActiveRecords, HomeworkImagesMapAsTextsAndTheCourseIdIsRenamed)
{
    // The numbers 2 and 1700000000000 arrive unquoted and must be stored as texts, while
    // typeValue() gives the number back. The course's "id" key lands in course_id.
    const auto model = platform::json::mapObject<FamilyActiveModel>(platform::json::parse(R"({"_id":"x","type":2,
        "courses":[{"id":"c1","title":"课","url":"http://a/b"}],
        "homeworks":[{"_id":"h","images":["m1","m2"],"created_at":1700000000000}]})").value());
    EXPECT_EQ(model.type, "2");
    EXPECT_EQ(model.typeValue(), 2);
    EXPECT_EQ(model.courses->at(0).course_id, "c1");
    EXPECT_EQ(*model.homeworks->at(0).images, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(model.homeworks->at(0).created_at, "1700000000000");
}
