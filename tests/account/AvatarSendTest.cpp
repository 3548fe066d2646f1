// An avatar the parent sent from the cropper reaches the server or says it failed, wherever the
// parent went meanwhile; the mine tab shows it when the parent is back.
#include "account/AvatarCropViewController.h"
#include "account/MineKeys.h"
#include "account/SelectPhotoViewController.h"
#include "account/SettingTableViewController.h"
#include "core/net/RequestPaths.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/graphics/ImageContext.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/HeldDecodeQueue.h"

#include <cmath>
#include <string>

namespace {

// The album's test photo is filled with this one colour, so a picture shown later can be
// recognised from a single pixel.
const platform::Color kPhotoColour = platform::Color::rgb(0.2, 0.6, 0.3);

bool showsThePhoto(const std::shared_ptr<const platform::Image>& image)
{
    if (!image)
        return false;
    const auto centre = image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
    return std::abs(centre.red - kPhotoColour.red) < 0.05 && std::abs(centre.green - kPhotoColour.green) < 0.05
        && std::abs(centre.blue - kPhotoColour.blue) < 0.05;
}

class AvatarSend : public vqtest::MineTabTest {
public:
    // Ways the mine tab goes while the picture is on its way (the upload's overlay holds the
    // parent's taps meanwhile), and comes back.
    void pushAnotherScreen()
    {
        mine->navigationController()->pushViewController(vq::SettingTableViewController::make(), false);
        settle();
        ASSERT_NE(tester->topScreenName(), "MineViewController");
    }
    void popBackToTheTab()
    {
        mine->navigationController()->popViewController(false);
        settle();
        ASSERT_EQ(tester->topScreenName(), "MineViewController");
    }
    // The window and its screens close, as when the session closes them.
    void closeTheWindow()
    {
        // A weak pointer taken before the owners let go. If the send in flight held the screen
        // strongly, it would not be expired below and the case would not test a closed screen at
        // all.
        std::weak_ptr<vq::MineViewController> gone = mine;
        tester.reset();
        mine.reset();
        platform::ui::Application::sharedApplication().reset();
        ASSERT_TRUE(gone.expired());
    }
    // Gives the inherited opening the plain no-argument form that LeavingCase::comeBack points to.
    void reopen() { open(); }
    // The tab shown anew while the picture is still held (waiting for idle would wait for it).
    void reopenWhileHeld()
    {
        // The new tab has to replace the old one first, because the tester is built around a
        // navigation controller holding it.
        mine = vq::MineViewController::make();
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(mine));
        settle();
    }

protected:
    void SetUp() override
    {
        MineTabTest::SetUp();
        library = std::make_shared<platform::PhotoLibrary>(platform::Sandbox::documents() / "TestAlbum");
        library->requestAuthorization([](platform::PhotoLibrary::AuthorizationStatus) {});
        // Gives the authorization answer a turn of the loop before the photo is saved.
        loop().pump();
        // Twice as wide as it is high, and one colour throughout: whichever part the cropper
        // takes, its centre matches kPhotoColour.
        platform::ImageContext context({1000, 500}, 1, true);
        context.fillRect({0, 0, 1000, 500}, kPhotoColour);
        ASSERT_TRUE(library->save(*context.image()));
        // The factory captures its own shared pointer, so the pickers it serves see this one album
        // with its saved photo.
        auto shared = library;
        vq::SelectPhotoViewController::setPhotoLibraryFactory([shared] { return shared; });
    }

    void TearDown() override
    {
        // The factory is static and would otherwise hand this test's album to the pickers of later
        // tests.
        vq::SelectPhotoViewController::setPhotoLibraryFactory({});
        MineTabTest::TearDown();
    }

    // The tab's avatar tapped, the album's photo tapped, the cropper shown.
    void openTheCropper()
    {
        ASSERT_TRUE(tester->tap(mine->iconView()));
        settle();
        auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
        ASSERT_TRUE(picker);
        // The cells have to be laid out before one can be fetched and tapped. The photo is at item
        // 1, not item 0.
        picker->selectPhotoCollectView()->layoutIfNeeded();
        ASSERT_TRUE(tester->tap(picker->selectPhotoCollectView()->cellForItemAtIndexPath(platform::ui::IndexPath::forItem(1, 0))));
        // The cropper comes up only after the tapped photo has been prepared, so the loop runs
        // until it is on top.
        ASSERT_TRUE(loop().runUntil([&] { return std::dynamic_pointer_cast<vq::AvatarCropViewController>(tester->topController()) != nullptr; }));
        settle();
    }

    // ...then 完成, with the picture held at the image server.
    void sendHeld()
    {
        // The hold must be in place before the tap on the done button, or the upload could be
        // answered before the test has left the tab.
        auto held = forced("");
        held.neverAnswer = true;
        stub().forceReply("/upload", held);
        openTheCropper();
        ASSERT_TRUE(tester->tap(vq::kTextCropDone));
        settle();
        ASSERT_EQ(tester->topScreenName(), "MineViewController");
        // The tab is already back while the upload is unanswered. Waiting for the log entry makes
        // sure that the picture is under way before the caller leaves.
        ASSERT_TRUE(loop().runUntil([&] { return !server->requestLog().entriesFor("/upload").empty(); }));
    }

    // Reads the avatar from the session's current child, not from a screen, so it also works with
    // the window closed. An absent avatar reads as an empty string.
    std::string storedAvatar() const
    {
        return vq::ParentInfoCenter::sharedParentInfoCenter().currentChildInfo()->user_avatar.value_or("");
    }

    std::shared_ptr<platform::PhotoLibrary> library;
};

// One way of leaving the tab with the way back that matches it. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct LeavingCase {
    const char* name;
    void (AvatarSend::*leave)();
    void (AvatarSend::*comeBack)();
};

// Adds the parameter beside AvatarSend instead of inside it, so the tests without cases can go on
// using AvatarSend with TEST_F.
class AvatarSendLeaving : public AvatarSend, public ::testing::WithParamInterface<LeavingCase> {};

}

TEST_P(AvatarSendLeaving, TheAvatarReachesTheServerAndTheTabShowsIt)
{
    open();
    const std::string before = storedAvatar();
    sendHeld();
    (this->*GetParam().leave)();

    // From here the upload can succeed. The request that names the new avatar to the server
    // follows it, which is why the next line waits for another path.
    stub().clearForcedReply("/upload");
    ASSERT_TRUE(loop().runUntil([&] { return server->requestLog().last(vq::kPathStudentAvatar).has_value(); }));
    // The log shows the request before its reply has been taken in, so the session's child is read
    // only after the loop is idle.
    ASSERT_TRUE(loop().runUntilIdle());
    const auto sent = platform::Json::parse(server->requestLog().last(vq::kPathStudentAvatar)->body);
    EXPECT_EQ(sent.value("avatar", ""), storedAvatar()) << "the session's child carries the new avatar";
    // The equality above would also hold for two empty strings; this check makes sure that the
    // avatar really changed.
    EXPECT_NE(storedAvatar(), before);

    (this->*GetParam().comeBack)();
    // After a reopening, mine is a new screen. The lambda reads the member at each turn and so
    // looks at the tab now shown.
    ASSERT_TRUE(loop().runUntil([&] { return showsThePhoto(mine->iconView()->image()); })) << "the mine tab shows the new avatar";
}

INSTANTIATE_TEST_SUITE_P(Cases, AvatarSendLeaving, ::testing::Values(
    LeavingCase{"AnotherScreenOverTheTab", &AvatarSend::pushAnotherScreen, &AvatarSend::popBackToTheTab},
    LeavingCase{"TheWindowClosesTheScreen", &AvatarSend::closeTheWindow, &AvatarSend::reopen}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AvatarSend, AFailureAfterTheWindowClosedIsSaidWhereTheParentIsNow)
{
    open();
    const std::string before = storedAvatar();
    sendHeld();
    closeTheWindow();
    reopenWhileHeld();

    // Replaces the held reply by a failure with status 500, once the old window is gone and the
    // new tab is up.
    stub().forceReply("/upload", forced("", 500));
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay(vq::kTextAvatarUploadFailed); }));
    // A failed upload must stop the chain: no avatar is named to the server, and the child keeps
    // the old one.
    EXPECT_FALSE(server->requestLog().last(vq::kPathStudentAvatar).has_value());
    EXPECT_EQ(storedAvatar(), before);
}

// Leaving the picker while the tapped photo is prepared gives it up: no cropper comes up later
// and nothing is sent.
TEST_F(AvatarSend, CancelWhileTheTappedPhotoIsPreparedSendsNothing)
{
    open();
    ASSERT_TRUE(tester->tap(mine->iconView()));
    settle();
    auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
    ASSERT_TRUE(picker);
    // Holds back the decoding from before the tap, so that the photo is still being prepared when
    // the picker is cancelled.
    vqtest::HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    picker->selectPhotoCollectView()->layoutIfNeeded();
    ASSERT_TRUE(tester->tap(picker->selectPhotoCollectView()->cellForItemAtIndexPath(platform::ui::IndexPath::forItem(1, 0))));
    tester->pump();
    ASSERT_TRUE(tester->tap(vq::kTextCancel));
    settle();
    // Lets the decoding finish after the picker has been left; running until idle then gives a
    // late cropper or upload every chance to appear.
    decoding.release();
    ASSERT_TRUE(loop().runUntilIdle());
    settle();
    EXPECT_EQ(tester->topScreenName(), "MineViewController");
    EXPECT_TRUE(server->requestLog().entriesFor("/upload").empty());
}
