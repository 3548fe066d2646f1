/*
 * Drives the sending of a post from prepared photo files to the publish request, against a stub
 * server that logs requests and can be told what to answer. Some tests call the send itself and
 * look at its success or failure callback. Others use the background variant, which reports
 * through a notification and also settles the outbox: a sent post leaves it together with its
 * photo folder, a failed one stays for a retry. The last tests cover deleting an unsent post and
 * how photo entries and their files are prepared.
 */
#include "classcircle/ClassNewsPhotoEntries.h"
#include "classcircle/Keys.h"
#include "classcircle/SendResultNotice.h"
#include "core/push/DBBusinessUtil.h"
#include "core/util/Helpers.h"
#include "platform/crypto/Md5.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/classcircle/feed/MomentRoadFixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>

using vq::ClassNewsBusiness;

namespace {

class SendRoadTest : public vqtest::MomentRoadTest {
protected:
    // Collects what one send reports. The flag returned is atomic because the queue's thread sets
    // it while the test's thread polls it.
    struct Outcome {
        std::atomic<bool> returned{false};
        std::optional<vq::SendClassNewsModel> reply;
        std::optional<std::string> failure;
        bool failed = false;
    };

    static vq::PublishMedia photo(double red, platform::Size size = {60, 40})
    {
        return {platform::Image::solid(platform::Color::rgb(red, 0.5, 0.3), size), std::nullopt};
    }

    // Photos are written to disk here, under a folder named after createTime, so each post needs a
    // time of its own. Without media, images and the "0" resource type are left unset. The tab in
    // the content is there for the check on how published text is cleaned.
    vq::SendClassNewsInterface post(const std::string& createTime, std::vector<vq::PublishMedia> media)
    {
        vq::SendClassNewsInterface made;
        made.init();
        made.creat_at = createTime;
        made.label_type = "1";
        made.content = "第一行\t制表\n第二行";
        made.creator_role = made.client_role;
        if (!media.empty()) {
            made.images = vq::prepareImageEntries(createTime, media);
            made.resource_type = "0";
        }
        return made;
    }

    // Runs the road on a global queue as the publish page does, until an outcome arrives.
    void send(const vq::SendClassNewsInterface& made, Outcome& outcome)
    {
        // The post is copied into the block but the outcome is captured by reference, so the
        // caller's Outcome must outlive the block.
        platform::dispatch::globalQueue().async([made, &outcome] {
            ClassNewsBusiness::sendClassNewsWithInterface(made,
                [&outcome](const vq::SendClassNewsModel& reply) { outcome.reply = reply; },
                [&outcome](const std::optional<std::string>& text) {
                    outcome.failed = true;
                    outcome.failure = text;
                });
            outcome.returned = true;
        });
        // Waiting for the callback alone is not enough: the block still writes returned after it,
        // into an object on the test's stack. Waiting for returned alone could miss a callback
        // that has yet to arrive.
        ASSERT_TRUE(loop().runUntil([&] { return outcome.returned.load() && (outcome.reply || outcome.failed); }));
    }

    std::size_t uploads() { return stub().requestLog().entriesFor("/upload").size(); }
    // Counts PUT requests only, since the same path can be logged with other methods.
    std::size_t publishes()
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entriesFor("/vq/moments"))
            count += entry.method == "PUT";
        return count;
    }
};

TEST_F(SendRoadTest, ThreePhotosAreFilesUploadedInOrderAndTheirIdsLandByPosition)
{
    auto made = post("1700000000001", {photo(0.1), photo(0.5), photo(0.9)});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::filesystem::exists(vq::tempClassNewsImageFolder() / "1700000000001" / (std::to_string(i) + ".png")));
    Outcome outcome;
    send(made, outcome);
    ASSERT_TRUE(outcome.reply) << outcome.failure.value_or("");
    EXPECT_EQ(uploads(), 3u);
    const auto put = stub().requestLog().last("/vq/moments");
    ASSERT_TRUE(put);
    const auto body = platform::Json::parse(put->body);
    ASSERT_EQ(body.at("images").size(), 3u);
    // The stub's log keeps arrival order, and each image's path must be the MD5 of the body logged
    // at the same index. Swapped uploads or ids attached to the wrong entry would fail here.
    const auto logged = stub().requestLog().entriesFor("/upload");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(body.at("images").at(i).at("path"), platform::crypto::md5Hex(logged[i].body));
    // The tab becomes a space while the line break is kept.
    EXPECT_EQ(body.at("content"), "第一行 制表\n第二行");
    const auto moment = stub().momentBoard().findOne(*outcome.reply->moment_id, "");
    ASSERT_TRUE(moment);
    EXPECT_EQ(moment->at("images").size(), 3u);
}

TEST_F(SendRoadTest, TheSecondUploadFailingStopsTheRoadAndKeepsThePost)
{
    auto made = post("1700000000002", {photo(0.1), photo(0.5), photo(0.9)});
    ClassNewsBusiness::saveUnsentPost(made);
    auto* board = &stub();
    // The observer runs as requests are logged. When the second upload appears in the log, it
    // forces a 500 for that path, so the first upload succeeds and the second fails. The empty
    // block gives the main loop something to run after each request.
    stub().requestLog().setObserver([board] {
        if (board->requestLog().entriesFor("/upload").size() == 2)
            board->forceReply("/upload", vq::server::ForcedReply{500, "busy", "text/plain"});
        platform::RunLoop::main().post([] {});
    });
    Outcome outcome;
    send(made, outcome);
    EXPECT_EQ(outcome.failure, vq::kTextUploadFailed);
    // Two of three photos were tried: the third is not sent after the failure, and nothing is
    // published.
    EXPECT_EQ(uploads(), 2u);
    EXPECT_EQ(publishes(), 0u);
    EXPECT_TRUE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("1700000000002")));
}

TEST_F(SendRoadTest, AMissingPhotoFileFailsBeforeAnyUpload)
{
    auto made = post("1700000000003", {photo(0.1), photo(0.5)});
    // Only the second file is removed. Zero uploads then shows that the files are checked before
    // the first one is sent, not one by one along the way.
    std::filesystem::remove(vq::tempClassNewsImageFolder() / "1700000000003" / "1.png");
    Outcome outcome;
    send(made, outcome);
    EXPECT_EQ(outcome.failure, vq::kTextUploadFailed);
    EXPECT_EQ(uploads(), 0u);
}

TEST_F(SendRoadTest, APostWithoutPhotosIsPublishedAtOnce)
{
    Outcome outcome;
    send(post("1700000000004", {}), outcome);
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(publishes(), 1u);
}

TEST_F(SendRoadTest, AVideoPostEndsWithAFailureText)
{
    auto made = post("1700000000005", {});
    // The type is overwritten after post() because the helper sets only the photo type.
    made.resource_type = "1";
    Outcome outcome;
    send(made, outcome);
    EXPECT_EQ(outcome.failure, vq::kTextVideoNotSent);
    EXPECT_EQ(publishes(), 0u);
}

TEST_F(SendRoadTest, AReplyWithoutMomentIdIsAFailure)
{
    // Both replies carry the success code "0"; the first has no moment_id at all and the second an
    // empty one. Each must count as a failure.
    const std::vector<std::string> replies{R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0"})",
        R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","moment_id":"","pos":"9"})"};
    long long createTime = 1700000000006;
    for (const auto& reply : replies) {
        stub().forceReply("/vq/moments", forced(reply));
        // Each reply gets a new creation time, 1700000000006 and then 1700000000007, so the outbox
        // check looks at this round's post.
        const auto made = post(std::to_string(createTime++), {});
        ClassNewsBusiness::saveUnsentPost(made);
        std::optional<vq::SendResult> result;
        platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationRefreshSendClassNews,
            [&result](const platform::Notification& n) { result = *vq::sendResultOf(n); }, this);
        ClassNewsBusiness::sendNewPostInBackground(made);
        ASSERT_TRUE(loop().runUntil([&] { return result.has_value(); })) << reply;
        // The observer writes to result, which ends with this round of the loop, so it has to be
        // removed before the next round posts its notification.
        platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
        // Not counted as sent: the post stays in the outbox for a retry.
        EXPECT_EQ(result->at(vq::kSendResultMomentId), "") << reply;
        EXPECT_TRUE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(made.creat_at)) << reply;
    }
}

TEST_F(SendRoadTest, ANewPostLeavesTheOutboxAndItsPhotosAfterASuccess)
{
    auto made = post("1700000000007", {photo(0.2)});
    ClassNewsBusiness::saveUnsentPost(made);
    std::optional<vq::SendResult> result;
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationRefreshSendClassNews,
        [&result](const platform::Notification& n) { result = *vq::sendResultOf(n); }, this);
    ClassNewsBusiness::sendNewPostInBackground(made);
    ASSERT_TRUE(loop().runUntil([&] { return result.has_value(); }));
    // A non-empty moment id is what marks the result as a success; failed sends report an empty
    // string.
    EXPECT_FALSE(result->at(vq::kSendResultMomentId).empty());
    EXPECT_EQ(result->at(vq::kSendResultCreateTime), "1700000000007");
    EXPECT_FALSE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("1700000000007")));
    EXPECT_FALSE(std::filesystem::exists(vq::tempClassNewsImageFolder() / "1700000000007"));
}

TEST_F(SendRoadTest, ANewPostThatFailsStaysAndTheKeyWindowSaysSo)
{
    // The failure message is looked for in the key window, so the test starts from a reset
    // application and makes its own window key.
    platform::ui::Application::sharedApplication().reset();
    auto window = platform::ui::Window::make();
    window->makeKeyAndVisible();
    stub().forceReply("/vq/moments", forced(R"({"return_code":"1","error_code":"500","error_msg":"忙","des_expired":"0"})"));
    auto made = post("1700000000008", {});
    ClassNewsBusiness::saveUnsentPost(made);
    std::optional<vq::SendResult> result;
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationRefreshSendClassNews,
        [&result](const platform::Notification& n) { result = *vq::sendResultOf(n); }, this);
    ClassNewsBusiness::sendNewPostInBackground(made);
    ASSERT_TRUE(loop().runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->at(vq::kSendResultMomentId), "");
    EXPECT_TRUE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("1700000000008")));
    // The message is one of the window's subviews, so each is tested for being a HUD with the
    // expected label.
    bool shown = false;
    for (const auto& view : window->subviews())
        if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view))
            shown = shown || hud->labelText() == vq::kTextSendFailed;
    EXPECT_TRUE(shown);
    // The window and application are cleared again so that later tests do not inherit this key
    // window.
    window.reset();
    platform::ui::Application::sharedApplication().reset();
}

TEST_F(SendRoadTest, DeletingAnUnsentPostRemovesItsRowAndPhotos)
{
    auto made = post("1700000000009", {photo(0.3)});
    ClassNewsBusiness::saveUnsentPost(made);
    ClassNewsBusiness::deleteUnsentPost(std::string("1700000000009"));
    EXPECT_FALSE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("1700000000009")));
    EXPECT_FALSE(std::filesystem::exists(vq::tempClassNewsImageFolder() / "1700000000009"));
    // Joined to the photo folder, ".." would name its parent. Deleting a post by that time must
    // leave the parent in place.
    ClassNewsBusiness::deleteUnsentPost(std::string(".."));
    EXPECT_TRUE(std::filesystem::exists(vq::tempClassNewsImageFolder().parent_path()));
}

TEST_F(SendRoadTest, PhotoEntriesDescribeThePreparedImage)
{
    // The date is given in seconds, and the entry reports it in milliseconds: 1700000000 becomes
    // "1700000000000".
    platform::PhotoAsset asset{"a1", "IMG_1.JPG", platform::Date{1700000000}, std::nullopt};
    const auto entries = vq::prepareImageEntries("1700000000010",
        {photo(0.4, {1280, 960}), vq::PublishMedia{platform::Image::solid(platform::Color::white(), {20, 20}), asset}});
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].imagePath, "1700000000010/0.png");
    // A photo without an asset has no latitude at all, while one with an asset that lacks a
    // location gets "0.00".
    EXPECT_FALSE((*entries)[0].gpsLatitude);
    EXPECT_EQ((*entries)[1].name, "IMG_1.JPG");
    EXPECT_EQ((*entries)[1].datetime, "1700000000000");
    EXPECT_EQ((*entries)[1].gpsLatitude, "0.00");
    EXPECT_EQ((*entries)[1].imageWidth, "20");
    // One media item without an image makes the whole call fail, and no folder for that post is
    // left behind.
    EXPECT_FALSE(vq::prepareImageEntries("1700000000011", {vq::PublishMedia{}}));
    EXPECT_FALSE(std::filesystem::exists(vq::tempClassNewsImageFolder() / "1700000000011"));
}

TEST_F(SendRoadTest, AFileWhereThePhotoFolderBelongsIsMovedAsideAndThePhotosAreWritten)
{
    const auto folder = vq::tempClassNewsImageFolder();
    // The folder is removed and its parent recreated so that a plain file can take the folder's
    // exact name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder.parent_path());
    { std::ofstream(folder) << "not a folder"; }
    const auto entries = vq::prepareImageEntries("1700000000012", {photo(0.1), photo(0.6)});
    ASSERT_TRUE(entries);
    for (const auto& entry : *entries) {
        // Entry paths are relative to the photo folder, so reading them back through the same
        // folder shows that it is a real directory again.
        const auto file = folder / *entry.imagePath;
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 0u);
    }
    bool keptAside = false;
    // rfind with position 0 tests for a prefix: the old file must still exist beside the folder,
    // under the folder's name followed by ".corrupt-" and some suffix.
    for (const auto& sibling : std::filesystem::directory_iterator(folder.parent_path()))
        keptAside = keptAside || sibling.path().filename().string().rfind(folder.filename().string() + ".corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

}
