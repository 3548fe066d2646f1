// The session ends whatever is in flight: closing the window or SIGTERM at each moment of a
// hand-in, a post and an avatar (photos being prepared, each picture's upload held by the
// stand-in, the final request held, or taken with its reply lost) ends the client within a bound
// with status 0, and what the parent confirmed reaches the stand-in then or after the next launch
// (a hand-in or post offered and sent again with one tap, an avatar sent again by the mine tab);
// once.
#include "tests/app/DesktopSessionFixture.h"
#include "tests/support/OrientedPhoto.h"

namespace {

constexpr int kPhotos = 3;
// From the request to end to the process gone: the end's own bounds (1.5 s for what is about to
// finish, 2 s for a worker's task) and the teardown of a sanitized build on a busy machine. The end
// watch (8 s) must not be what ended it: its line is looked for.
constexpr double kEndLimitSeconds = 12;
constexpr const char* kUploadPath = "/upload";
constexpr const char* kHandInPath = "/vq/familyactivities/homework";
constexpr const char* kPostPath = "/vq/moments";
constexpr const char* kAvatarPath = "/vq/common/student/avatar";
constexpr const char* kOverrunLine = "the end of the session overran";
// Every worker's wait is released at the end: none is left running for the end to give up.
constexpr const char* kLeftRunningLine = "work still running at the end was not waited for";
// The line of an end asked for again: one close or one signal is one request.
constexpr const char* kAskedAgainLine = "vaxiqo: asked again to end; ending now";

enum class Road { HandIn, Post, Avatar };
// FinalRequestTakenReplyLost: the final request held past the end, then let through to its route:
// the server has it, the client never heard so.
enum class Moment { PhotosBeingPrepared, UploadHeld, FinalRequestHeld, FinalRequestTakenReplyLost };
enum class Ending { WindowClosed, Sigterm };

struct Case {
    std::string name;
    Road road;
    Moment moment;
    int heldUpload;  // for UploadHeld: the picture held, from 1
    Ending ending;
};

class SessionEnd : public DesktopSession, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        DesktopSession::SetUp();
        if (IsSkipped())
            return;
        // Phone photos as phones store them: 4032 x 3024, tagged to be turned upright.
        fs::create_directories(root / "pictures");
        const std::string photo = vqtest::orientedPhotoJpeg(6);
        for (int i = 0; i < kPhotos; ++i)
            std::ofstream(root / "pictures" / ("IMG_000" + std::to_string(i) + ".jpg"), std::ios::binary) << photo;
        clientErrors = root / "client-errors.txt";
    }

    std::size_t requestsTo(const std::string& path, const std::string& method)
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entriesFor(path))
            count += entry.method == method;
        return count;
    }

    bool waitForRequests(const std::string& path, const std::string& method, std::size_t count)
    {
        return waitFor([&](const Seen&) { return requestsTo(path, method) >= count; });
    }

    // An album's grid of photos: the last collection on the screen.
    static std::optional<Shown> grid(const Seen& now)
    {
        std::optional<Shown> last;
        for (const auto& item : now.scrolls)
            if (item.text.rfind("CollectionView ", 0) == 0)
                last = item;
        return last;
    }

    // Mine tab, 家庭活动, the first activity's 马上完成, the album's photos picked, 完成.
    bool confirmAHandIn()
    {
        Seen s;
        if (!clickUntil("我的", [](const Seen& now) { return now.screen == "MineViewController"; }, &s))
            return false;
        if (!clickUntil("家庭活动", [](const Seen& now) { return now.screen == "FamilyActiveTableViewController"; }, &s))
            return false;
        if (!clickUntil("马上完成", [](const Seen& now) { return now.title == "相机胶卷"; }, &s))
            return false;
        // The grid: the camera first, then the album's photos, four a row.
        if (!waitFor([&](const Seen& now) { return grid(now).has_value(); }, &s))
            return false;
        const Shown shown = *grid(s);
        const double cell = shown.width / 4;
        for (int item = 1; item <= kPhotos; ++item) {
            const double x = shown.x + cell * (item % 4 + 0.5), y = shown.y + cell * (item / 4 + 0.5);
            if (!moveTo(x, y, s) || !xdotool({"click", "1"}))
                return false;
            // Each pick shows its number on the photo before the next click.
            if (!waitFor([&](const Seen& now) { return now.find(std::to_string(item)) != nullptr; }, &s, 20))
                return false;
        }
        return click("完成");
    }

    // The tab bar's 发布, 相册 in its menu, the album's photos picked, 完成, then 发送 on the publish page.
    bool sendAPost()
    {
        Seen s;
        if (!clickUntil("发布", [](const Seen& now) { return now.find("相册") != nullptr; }, &s))
            return false;
        if (!clickUntil("相册", [](const Seen& now) { return now.screen == "PhotoPickerController"; }, &s))
            return false;
        if (!waitFor([&](const Seen& now) { return grid(now).has_value(); }, &s))
            return false;
        const Shown shown = *grid(s);
        const double cell = shown.width / 4;
        for (int item = 0; item < kPhotos; ++item) {
            if (!moveTo(shown.x + cell * (item % 4 + 0.5), shown.y + cell * (item / 4 + 0.5), s) || !xdotool({"click", "1"}))
                return false;
            if (!waitFor([&](const Seen& now) { return now.find(std::to_string(item + 1)) != nullptr; }, &s, 20))
                return false;
        }
        if (!clickUntil("完成", [](const Seen& now) { return now.screen == "PublishActivityViewController"; }, &s))
            return false;
        return click("发送");
    }

    // Mine tab, the avatar above the child's name, the album's first photo, 完成 in the cropper.
    bool changeTheAvatar()
    {
        Seen s;
        if (!clickUntil("我的", [](const Seen& now) { return now.screen == "MineViewController"; }, &s))
            return false;
        if (!waitForSettledScreen(&s) || !waitForText("李小明", &s))
            return false;
        const Shown* name = s.find("李小明");
        if (!moveTo(name->centerX(), name->y - 40, s) || !xdotool({"click", "1"}))
            return false;
        if (!waitFor([](const Seen& now) { return now.title == "选择照片"; }, &s))
            return false;
        if (!waitFor([&](const Seen& now) { return grid(now).has_value(); }, &s) || !waitForSettledScreen(&s))
            return false;
        // The camera first, then the album's photos, four a row.
        const Shown shown = *grid(s);
        const double cell = shown.width / 4;
        if (!moveTo(shown.x + cell * 1.5, shown.y + cell * 0.5, s) || !xdotool({"click", "1"}))
            return false;
        if (!waitFor([](const Seen& now) { return now.screen == "AvatarCropViewController"; }, &s))
            return false;
        return click("完成");
    }

    bool confirm(Road road)
    {
        switch (road) {
        case Road::HandIn:
            return confirmAHandIn();
        case Road::Post:
            return sendAPost();
        case Road::Avatar:
            return changeTheAvatar();
        }
        return false;
    }

    bool end(Ending ending) { return ending == Ending::Sigterm ? kill(client, SIGTERM) == 0 : closeWindow(); }

    // The client ends within the bound, status 0, without the end watch having to end it.
    void expectEndedWell()
    {
        const auto status = exitStatus(client, kEndLimitSeconds);
        if (!status)
            endProcess(client);
        client = -1;
        ASSERT_TRUE(status.has_value()) << "the client did not end within " << kEndLimitSeconds << " s\n"
                                        << fileText(clientErrors);
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(fileText(clientErrors).find(kOverrunLine), std::string::npos) << fileText(clientErrors);
        EXPECT_EQ(fileText(clientErrors).find(kLeftRunningLine), std::string::npos) << fileText(clientErrors);
        EXPECT_EQ(fileText(clientErrors).find(kAskedAgainLine), std::string::npos) << fileText(clientErrors);
    }

    // A held request is let go with a refusal: the session that sent it has ended, and its
    // route never sees it. The refusal stays until the held requests have taken it.
    void refuseHeld(const std::string& path)
    {
        vq::server::ForcedReply refused;
        refused.status = 503;
        stub().forceReply(path, refused);
        ASSERT_TRUE(waitFor([&](const Seen&) { return stub().heldRequests() == 0; }));
        stub().clearForcedReplies();
    }

    std::size_t entriesOf(const fs::path& folder) const
    {
        std::error_code error;
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder, error))
            ++count;
        return count;
    }
    std::size_t unsentHandIns() const { return entriesOf(data / "Library" / "UnsentHandIns"); }
    // What the road keeps for the next launch (a post's outbox is its own screen's).
    std::size_t kept(Road road) const
    {
        return road == Road::HandIn ? unsentHandIns() : road == Road::Avatar ? entriesOf(data / "Library" / "UnsentAvatar") : 0;
    }
};

TEST_P(SessionEnd, TheClientEndsAtOnceAndWhatWasConfirmedReachesTheServerOnce)
{
    const Case& at = GetParam();
    const std::string finalPath = at.road == Road::HandIn ? kHandInPath : at.road == Road::Post ? kPostPath : kAvatarPath;
    const std::string finalMethod = at.road == Road::Avatar ? "POST" : "PUT";
    const auto sent = [&] { return requestsTo(finalPath, finalMethod); };
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(signInByTyping()) << fileText(described);

    std::size_t held = 0;
    if (at.moment == Moment::UploadHeld) {
        vq::server::ForcedReply holding;
        holding.neverAnswer = true;
        holding.letThrough = static_cast<std::size_t>(at.heldUpload - 1);
        stub().forceReply(kUploadPath, holding);
    } else if (at.moment == Moment::FinalRequestHeld || at.moment == Moment::FinalRequestTakenReplyLost) {
        vq::server::ForcedReply forced;
        forced.neverAnswer = true;
        stub().forceReply(finalPath, forced);
    }
    ASSERT_TRUE(confirm(at.road)) << fileText(described);
    // The confirming tap is handled before the end comes: what it keeps, or the page it closes,
    // shows it (an end before the tap is handled confirms nothing).
    if (at.road == Road::Post) {
        ASSERT_TRUE(waitFor([](const Seen& now) { return now.screen != "PublishActivityViewController"; })) << fileText(described);
    } else {
        ASSERT_TRUE(waitFor([&](const Seen&) { return kept(at.road) > 0 || sent() > 0; })) << fileText(described);
    }
    if (at.moment == Moment::UploadHeld) {
        ASSERT_TRUE(waitForRequests(kUploadPath, "POST", static_cast<std::size_t>(at.heldUpload))) << fileText(described);
    }
    if (at.moment == Moment::FinalRequestHeld || at.moment == Moment::FinalRequestTakenReplyLost) {
        ASSERT_TRUE(waitForRequests(finalPath, finalMethod, 1)) << fileText(described);
        held = 1;
    }

    ASSERT_TRUE(end(at.ending));
    expectEndedWell();
    if (at.moment == Moment::UploadHeld)
        refuseHeld(kUploadPath);
    if (at.moment == Moment::FinalRequestHeld)
        refuseHeld(finalPath);
    bool replyLost = at.moment == Moment::FinalRequestTakenReplyLost;
    if (replyLost) {
        stub().clearForcedReplies();
        ASSERT_TRUE(waitFor([&](const Seen&) { return stub().heldRequests() == 0; }));
        held = 0;
    }

    // What the route took while the session ended (the photos may have been prepared and sent
    // within the end's moment), and what is kept for the next launch: one or the other.
    const std::size_t taken = sent() - held;
    ASSERT_LE(taken, 1u);
    if (at.moment != Moment::PhotosBeingPrepared) {
        EXPECT_EQ(taken, replyLost ? 1u : 0u);
    }
    // Ended while the photos were prepared, the final request may go out within the end's moment
    // and its reply be lost: it is then taken and kept both, as when the reply is lost on purpose.
    if (at.moment == Moment::PhotosBeingPrepared && at.road != Road::Post && taken == 1 && kept(at.road) == 1)
        replyLost = true;
    if (at.road != Road::Post) {
        EXPECT_EQ(kept(at.road), replyLost ? 1u : 1u - taken);
    }

    // The next launch: what was not sent is offered, and one tap sends it.
    startClient();
    Seen s;
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.screen == "FirstViewController"; }, &s)) << fileText(described);
    if (taken == 0 && at.road == Road::HandIn) {
        ASSERT_TRUE(waitFor([](const Seen& now) { return now.alert && now.find("作业没有提交成功"); }, &s)) << fileText(described);
        EXPECT_TRUE(s.containsText(std::to_string(kPhotos) + "张照片")) << fileText(described);
        ASSERT_TRUE(click("重新提交")) << fileText(described);
        ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("已提交成功") != nullptr; }, &s)) << fileText(described);
    }
    // Taken with its reply lost: the next launch finds it on the server and lets it go unoffered.
    if (replyLost && at.road == Road::HandIn) {
        ASSERT_TRUE(waitFor([&](const Seen& now) { return unsentHandIns() == 0 && !now.alert; }, &s)) << fileText(described);
    }
    if (replyLost && at.road == Road::Post) {
        EXPECT_TRUE(waitFor([](const Seen& now) { return now.find("刚刚") && !now.find("发布失败,点击重发"); }, &s)) << fileText(described);
    }
    // The avatar is sent again once the mine tab shows.
    if (taken == 0 && at.road == Road::Avatar) {
        ASSERT_TRUE(clickUntil("我的", [&](const Seen&) { return sent() - held == 1; }, &s)) << fileText(described);
        ASSERT_TRUE(waitFor([&](const Seen&) { return kept(at.road) == 0; }, &s)) << fileText(described);
    }
    if (taken == 0 && at.road == Road::Post) {
        ASSERT_TRUE(clickUntil("发布失败,点击重发", [&](const Seen&) { return sent() - held == 1; }, &s)) << fileText(described);
        EXPECT_TRUE(waitFor([](const Seen& now) { return !now.find("发布失败,点击重发"); }, &s)) << fileText(described);
    }
    // An avatar taken with its reply lost is sent again once the mine tab shows: the same picture.
    std::size_t sends = 1;
    if (replyLost && at.road == Road::Avatar) {
        ASSERT_TRUE(clickUntil("我的", [&](const Seen&) { return kept(at.road) == 0; }, &s)) << fileText(described);
        sends = 2;
    }
    EXPECT_EQ(sent() - held, sends);
    EXPECT_EQ(kept(at.road), 0u);
    // The second session ends as well, and sent nothing more.
    ASSERT_TRUE(end(at.ending));
    expectEndedWell();
    EXPECT_EQ(sent() - held, sends);
}

// A second close of the window ends the client at once, whatever the first end still waits for:
// here the family activities' list, which the stand-in never answers and which would hold the
// first end to its bound. The line of an end asked for again tells it ended so.
class SecondClose : public DesktopSession {};

TEST_F(SecondClose, ClosingTheWindowAgainEndsTheClientAtOnce)
{
    clientErrors = root / "client-errors.txt";
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(signInByTyping()) << fileText(described);
    vq::server::ForcedReply holding;
    holding.neverAnswer = true;
    stub().forceReply("/vq/familyactivities", holding);
    ASSERT_TRUE(clickUntil("我的", [](const Seen& now) { return now.screen == "MineViewController"; })) << fileText(described);
    ASSERT_TRUE(clickUntil("家庭活动", [&](const Seen&) { return stub().heldRequests() > 0; })) << fileText(described);

    ASSERT_TRUE(closeWindow());
    ASSERT_TRUE(closeWindow());
    const auto status = exitStatus(client, kEndLimitSeconds);
    if (!status)
        endProcess(client);
    client = -1;
    stub().clearForcedReplies();
    ASSERT_TRUE(status.has_value()) << fileText(clientErrors);
    EXPECT_EQ(*status, 0);
    EXPECT_NE(fileText(clientErrors).find(kAskedAgainLine), std::string::npos) << fileText(clientErrors);
}

// Every moment of the road, each way of ending.
std::vector<Case> cases(Road road)
{
    std::vector<Case> all;
    for (Ending ending : {Ending::WindowClosed, Ending::Sigterm}) {
        const std::string how = ending == Ending::WindowClosed ? "WindowClosed" : "Sigterm";
        all.push_back({"PhotosBeingPrepared" + how, road, Moment::PhotosBeingPrepared, 0, ending});
        const int pictures = road == Road::Avatar ? 1 : kPhotos;
        for (int held = 1; held <= pictures; ++held)
            all.push_back({"Upload" + std::to_string(held) + "Held" + how, road, Moment::UploadHeld, held, ending});
        all.push_back({"FinalRequestHeld" + how, road, Moment::FinalRequestHeld, 0, ending});
        // An avatar sent twice is the same avatar: it is not asked about first.
        if (road != Road::Avatar)
            all.push_back({"FinalRequestTakenReplyLost" + how, road, Moment::FinalRequestTakenReplyLost, 0, ending});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(HandIn, SessionEnd, ::testing::ValuesIn(cases(Road::HandIn)),
    [](const auto& testInfo) { return testInfo.param.name; });
INSTANTIATE_TEST_SUITE_P(Post, SessionEnd, ::testing::ValuesIn(cases(Road::Post)),
    [](const auto& testInfo) { return testInfo.param.name; });
INSTANTIATE_TEST_SUITE_P(Avatar, SessionEnd, ::testing::ValuesIn(cases(Road::Avatar)),
    [](const auto& testInfo) { return testInfo.param.name; });

}
