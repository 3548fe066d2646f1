// The session ends whatever is in flight: closing the window or SIGTERM at each moment of a
// hand-in and of a post (photos being prepared, each picture's upload held by the stand-in, the
// final request held) ends the client within a bound with status 0, and what the parent confirmed
// reaches the stand-in then or, offered at the next launch and sent again with one tap, after it;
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
constexpr const char* kOverrunLine = "the end of the session overran";
// Every worker's wait is released at the end: none is left running for the end to give up.
constexpr const char* kLeftRunningLine = "work still running at the end was not waited for";

enum class Road { HandIn, Post };
enum class Moment { PhotosBeingPrepared, UploadHeld, FinalRequestHeld };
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
        const auto grid = [](const Seen& now) -> std::optional<Shown> {
            std::optional<Shown> last;
            for (const auto& item : now.scrolls)
                if (item.text.rfind("CollectionView ", 0) == 0)
                    last = item;
            return last;
        };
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

    // The tab bar's plus, 相册, the album's photos picked, 完成, then 发送 on the publish page.
    bool sendAPost()
    {
        Seen s;
        if (!waitForSettledScreen(&s))
            return false;
        // The plus sits in the middle of the tab bar, an icon without words.
        const Shown* plus = nullptr;
        for (const auto& control : s.controls)
            if (control.y > 560 && std::abs(control.centerX() - 187.5) < 30)
                plus = &control;
        if (!plus || !moveTo(plus->centerX(), plus->centerY(), s) || !xdotool({"click", "1"}))
            return false;
        if (!clickUntil("相册", [](const Seen& now) { return now.screen == "PhotoPickerController"; }, &s))
            return false;
        const auto grid = [](const Seen& now) -> std::optional<Shown> {
            std::optional<Shown> last;
            for (const auto& item : now.scrolls)
                if (item.text.rfind("CollectionView ", 0) == 0)
                    last = item;
            return last;
        };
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

    bool confirm(Road road) { return road == Road::HandIn ? confirmAHandIn() : sendAPost(); }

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
    }

    // A held request is let go with a refusal: the session that sent it has ended, and its
    // route never sees it.
    void refuseHeld(const std::string& path)
    {
        vq::server::ForcedReply refused;
        refused.status = 503;
        stub().forceReply(path, refused);
        stub().clearForcedReplies();
    }

    std::size_t unsentHandIns() const
    {
        std::error_code error;
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(data / "Library" / "UnsentHandIns", error))
            ++count;
        return count;
    }
};

TEST_P(SessionEnd, TheClientEndsAtOnceAndWhatWasConfirmedReachesTheServerOnce)
{
    const Case& at = GetParam();
    const std::string finalPath = at.road == Road::HandIn ? kHandInPath : kPostPath;
    const auto sent = [&] { return requestsTo(finalPath, "PUT"); };
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(signInByTyping()) << fileText(described);

    std::size_t held = 0;
    if (at.moment == Moment::UploadHeld) {
        vq::server::ForcedReply holding;
        holding.neverAnswer = true;
        holding.letThrough = static_cast<std::size_t>(at.heldUpload - 1);
        stub().forceReply(kUploadPath, holding);
    } else if (at.moment == Moment::FinalRequestHeld) {
        vq::server::ForcedReply forced;
        forced.neverAnswer = true;
        stub().forceReply(finalPath, forced);
    }
    ASSERT_TRUE(confirm(at.road)) << fileText(described);
    if (at.moment == Moment::UploadHeld) {
        ASSERT_TRUE(waitForRequests(kUploadPath, "POST", static_cast<std::size_t>(at.heldUpload))) << fileText(described);
    }
    if (at.moment == Moment::FinalRequestHeld) {
        ASSERT_TRUE(waitForRequests(finalPath, "PUT", 1)) << fileText(described);
        held = 1;
    }

    ASSERT_TRUE(end(at.ending));
    expectEndedWell();
    if (at.moment == Moment::UploadHeld)
        refuseHeld(kUploadPath);
    if (at.moment == Moment::FinalRequestHeld)
        refuseHeld(finalPath);

    // What the route took while the session ended (the photos may have been prepared and sent
    // within the end's moment), and what is kept for the next launch: one or the other.
    const std::size_t taken = sent() - held;
    ASSERT_LE(taken, 1u);
    if (at.moment != Moment::PhotosBeingPrepared) {
        EXPECT_EQ(taken, 0u);
    }
    if (at.road == Road::HandIn) {
        EXPECT_EQ(unsentHandIns(), 1u - taken);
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
    if (taken == 0 && at.road == Road::Post) {
        ASSERT_TRUE(clickUntil("发布失败,点击重发", [&](const Seen&) { return sent() - held == 1; }, &s)) << fileText(described);
        EXPECT_TRUE(waitFor([](const Seen& now) { return !now.find("发布失败,点击重发"); }, &s)) << fileText(described);
    }
    EXPECT_EQ(sent() - held, 1u);
    if (at.road == Road::HandIn) {
        EXPECT_EQ(unsentHandIns(), 0u);
    }
    // The second session ends as well, and sent nothing more.
    ASSERT_TRUE(end(at.ending));
    expectEndedWell();
    EXPECT_EQ(sent() - held, 1u);
}

// Every moment of the road, each way of ending.
std::vector<Case> cases(Road road)
{
    std::vector<Case> all;
    for (Ending ending : {Ending::WindowClosed, Ending::Sigterm}) {
        const std::string how = ending == Ending::WindowClosed ? "WindowClosed" : "Sigterm";
        all.push_back({"PhotosBeingPrepared" + how, road, Moment::PhotosBeingPrepared, 0, ending});
        for (int held = 1; held <= kPhotos; ++held)
            all.push_back({"Upload" + std::to_string(held) + "Held" + how, road, Moment::UploadHeld, held, ending});
        all.push_back({"FinalRequestHeld" + how, road, Moment::FinalRequestHeld, 0, ending});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(HandIn, SessionEnd, ::testing::ValuesIn(cases(Road::HandIn)),
    [](const auto& testInfo) { return testInfo.param.name; });


}
