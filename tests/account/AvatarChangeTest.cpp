/*
 * Drives an avatar change from the picker through the 640 scaling and the cropper to the upload
 * and the notice that updates the header. Picker tests go through open(), mine->editIcon() and
 * settle(), then act on the top controller; upload tests call mine->uploadImage() directly, and
 * the pan and pinch tests put a cropper in a tester of their own. Where a test needs its own photo
 * library or camera, it installs a static factory before the picker opens, and TearDown clears it.
 * Pictures drawn with known sizes and colours let results be checked by pixel.
 */
#include "account/AvatarCropViewController.h"
#include "account/IconChangeNotice.h"
#include "account/MineKeys.h"
#include "account/SelectPhotoViewController.h"
#include "account/UpdateIconBussiness.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestPaths.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageContext.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/OrientedPhoto.h"
#include "tests/support/PhonePhoto.h"

using platform::Json;

namespace {

// Draws a plain picture at scale 1, so the sizes passed in can be compared directly with
// pixelWidth() and pixelHeight().
std::shared_ptr<const platform::Image> picture(double width, double height)
{
    platform::ImageContext context({width, height}, 1, true);
    context.fillRect({0, 0, width, height}, platform::Color::rgb(0.2, 0.6, 0.3));
    return context.image();
}

class AvatarChange : public vqtest::MineTabTest {
protected:
    // Both factories are static and may hold a library or camera made by the test, so they are
    // cleared before the next test can be handed them.
    void TearDown() override
    {
        vq::SelectPhotoViewController::setPhotoLibraryFactory({});
        vq::SelectPhotoViewController::setCameraFactory({});
        MineTabTest::TearDown();
    }
};

}

TEST(AvatarScaling, The640RuleKeepsTheAspectAndLeavesSmallPicturesAlone)
{
    struct Case {
        double width;
        double height;
        int expectedWidth;
        int expectedHeight;
    };
    // The shorter side becomes 640 and the other follows: 3000 x 4000 gives 640 x 853, and 1000 x
    // 500 is enlarged to 1280 x 640. A 600 x 800 picture stays as it is although its height is
    // above 640.
    const std::vector<Case> cases{{3000, 4000, 640, 853}, {600, 800, 600, 800}, {1000, 500, 1280, 640}, {640, 640, 640, 640}};
    for (const auto& c : cases) {
        const auto scaled = vq::SelectPhotoViewController::imageByScalingToMaxSize(picture(c.width, c.height));
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->pixelWidth(), c.expectedWidth) << c.width << "x" << c.height;
        // The height may be off by one because the exact value can be a fraction: 4000 * 640 /
        // 3000 is 853.33.
        EXPECT_NEAR(scaled->pixelHeight(), c.expectedHeight, 1) << c.width << "x" << c.height;
    }
}

TEST_F(AvatarChange, TheParametersNeverCarryThePicture)
{
    vq::UpdateIconInterface interface;
    interface.init();
    interface.avatar = "abc";
    // The interface holds both the picture and its id, but the parameters are what gets sent, so a
    // picture among them would end up in the request.
    interface.image = picture(10, 10);
    const auto values = vq::keyValuesOf(interface);
    EXPECT_FALSE(values.contains("image"));
    EXPECT_EQ(values.value("avatar", ""), "abc");
}

TEST_F(AvatarChange, APickedPhotoIsCroppedToTwoHundredSquare)
{
    auto library = std::make_shared<platform::PhotoLibrary>(platform::Sandbox::documents() / "TestAlbum");
    // The answer is set before authorization is requested, and the loop is pumped so that it can
    // arrive before save() is tried.
    library->setAuthorizationAnswer(platform::PhotoLibrary::AuthorizationStatus::Authorized);
    library->requestAuthorization([](platform::PhotoLibrary::AuthorizationStatus) {});
    loop().pump();
    ASSERT_TRUE(library->save(*picture(1000, 500)));
    vq::SelectPhotoViewController::setPhotoLibraryFactory([library] { return library; });

    open();
    std::shared_ptr<const platform::Image> chosen;
    mine->editIcon();
    settle();
    auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(tester->navigationTitle(), "选择照片");
    picker->setSelectPhotoBlock([&chosen](const std::shared_ptr<const platform::Image>& image) { chosen = image; });
    ASSERT_EQ(picker->numberOfItemsInSection(*picker->selectPhotoCollectView(), 0), 2) << "the camera and one photo";
    EXPECT_EQ(picker->nColumnCount(), 4);
    // Item 0 is the camera, so the saved photo is item 1.
    picker->didSelectItemAtIndexPath(*picker->selectPhotoCollectView(), platform::ui::IndexPath::forItem(1, 0));
    ASSERT_TRUE(loop().runUntilIdle());  // the photo decodes on a worker
    settle();
    auto cropper = std::dynamic_pointer_cast<vq::AvatarCropViewController>(tester->topController());
    ASSERT_TRUE(cropper);
    // The frame is a square as wide as the 375-point screen, starting 150 points down.
    EXPECT_EQ(cropper->cropFrame(), (platform::Rect{0, 150, 375, 375}));
    EXPECT_EQ(cropper->maximumZoom(), 3);
    cropper->cancel();
    settle();
    EXPECT_EQ(tester->topScreenName(), "SelectPhotoViewController") << "cancelling the cropper returns to the grid";
    // Picking the same photo again after a cancel must open a new cropper; the picker may not stay
    // blocked by the first choice.
    picker->didSelectItemAtIndexPath(*picker->selectPhotoCollectView(), platform::ui::IndexPath::forItem(1, 0));
    ASSERT_TRUE(loop().runUntilIdle());  // the photo decodes on a worker
    settle();
    cropper = std::dynamic_pointer_cast<vq::AvatarCropViewController>(tester->topController());
    ASSERT_TRUE(cropper);
    cropper->finish();
    settle();
    ASSERT_TRUE(chosen);
    // The 1000 x 500 photo is scaled to 1280 x 640, the frame then holds a 640 square, and the
    // picture handed to the block is that square reduced to 200.
    EXPECT_EQ(chosen->pixelWidth(), 200);
    EXPECT_EQ(chosen->pixelHeight(), 200);
    EXPECT_EQ(tester->topScreenName(), "MineViewController") << "the picker closed first";
}

TEST_F(AvatarChange, APhonePhotoDecodesWhileTheGridKeepsPaintingThenOneCropperShowsIt)
{
    const auto album = platform::Sandbox::documents() / "TestAlbum";
    std::filesystem::create_directories(album);
    ASSERT_TRUE(platform::files::writeAtomically(album / "IMG_0001.jpg", vqtest::phonePhotoJpeg(0x20, 0xC0, 0x40)));
    auto library = std::make_shared<platform::PhotoLibrary>(album);
    vq::SelectPhotoViewController::setPhotoLibraryFactory([library] { return library; });
    open();
    mine->editIcon();
    settle();
    auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
    ASSERT_TRUE(picker);

    // Holds back decoding so that the frames below are painted while the photo is still pending.
    // The test waits for allTaken() before tapping, otherwise the decode could finish before the
    // hold is in place.
    vqtest::HeldDecodeQueue decoding;
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    picker->didSelectItemAtIndexPath(*picker->selectPhotoCollectView(), platform::ui::IndexPath::forItem(1, 0));
    // The second tap comes while the first photo is still waiting to be decoded.
    picker->didSelectItemAtIndexPath(*picker->selectPhotoCollectView(), platform::ui::IndexPath::forItem(1, 0));
    for (int frame = 0; frame < 4; ++frame) {
        settle();
        ASSERT_TRUE(platform::ViewRenderer::render(tester->window())) << "frame " << frame << " painted";
        // With decoding held, a cropper could only appear here if the photo had been decoded
        // somewhere other than the held queue.
        EXPECT_EQ(tester->topScreenName(), "SelectPhotoViewController") << "no photo is decoded on the main thread";
    }

    decoding.release();
    ASSERT_TRUE(loop().runUntil([&] { return std::dynamic_pointer_cast<vq::AvatarCropViewController>(tester->topController()) != nullptr; }));
    settle();
    auto cropper = std::dynamic_pointer_cast<vq::AvatarCropViewController>(tester->topController());
    ASSERT_TRUE(cropper);
    // The whole navigation stack is counted, because looking at the top screen alone would not
    // reveal a second cropper underneath.
    const auto stack = picker->navigationController()->viewControllers();
    EXPECT_EQ(std::count_if(stack.begin(), stack.end(),
                            [](const auto& screen) { return std::dynamic_pointer_cast<vq::AvatarCropViewController>(screen) != nullptr; }),
              1) << "a second tap while the photo decoded pushed no second cropper";
    const auto square = cropper->croppedImage();
    ASSERT_TRUE(square);
    // The photo was made with green 0xC0, which is 192 / 255 or about 0.753; the tolerance of 0.05
    // leaves room for JPEG loss.
    EXPECT_NEAR(square->pixel(square->pixelWidth() / 2, square->pixelHeight() / 2).green, 0xC0 / 255.0, 0.05);
}

TEST_F(AvatarChange, CancelInTheGridClosesThePickerWithoutUploading)
{
    open();
    mine->editIcon();
    settle();
    ASSERT_TRUE(tester->tap("取消"));
    settle();
    EXPECT_EQ(tester->topScreenName(), "MineViewController");
    // The whole request log is searched, so an upload started at any moment of the test would be
    // found.
    for (const auto& entry : server->requestLog().entries())
        EXPECT_NE(entry.path, "/upload");
}

TEST_F(AvatarChange, TheUploadSendsTheImageIdAndUpdatesSessionAndHeader)
{
    open();
    std::shared_ptr<const platform::Image> posted;
    // The observer is in place before the upload starts, so the notice cannot be missed.
    // changedIconOf() yields a picture only for a notice with the right payload, and the wait
    // below depends on that.
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationUpdateIconView, [&](const platform::Notification& note) {
        if (auto image = vq::changedIconOf(note))
            posted = image;
    }, this);
    const auto avatar = picture(200, 200);
    mine->uploadImage(avatar);
    EXPECT_TRUE(showsOverlay("正在上传头像"));
    ASSERT_TRUE(loop().runUntil([&] { return posted != nullptr; }));
    // These compare pointers: the notice and the header must hold the very picture that was
    // uploaded, not a copy downloaded again.
    EXPECT_EQ(posted, avatar);
    EXPECT_EQ(mine->iconView()->image(), avatar);

    const auto sent = server->requestLog().last(vq::kPathStudentAvatar);
    ASSERT_TRUE(sent);
    const auto body = Json::parse(sent->body);
    EXPECT_FALSE(body.contains("image"));
    const std::string imageId = body.value("avatar", "");
    // An MD5 digest written in hexadecimal has 32 characters.
    EXPECT_EQ(imageId.size(), 32u) << "the image server's MD5 id";
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    EXPECT_EQ(session.currentChildInfo()->user_avatar, imageId);
    // Calling init() again before reading shows that the new id comes back from the stored record
    // and not just from the session in memory.
    vq::ParentInfoCenter::init();
    EXPECT_EQ(vq::ParentInfoCenter::sharedParentInfoCenter().currentChildInfo()->user_avatar, imageId) << "stored in the parent record";
}

// The avatar notice carrying anything but its own payload keeps the header's picture: a bare
// picture, a text, nothing.
TEST_F(AvatarChange, WrongPayloadsOfTheAvatarNoticeAreIgnored)
{
    open();
    const auto shown = picture(200, 200);
    // A valid notice first puts a known picture in the header; without it, an ignored payload
    // could not be told from a header that never changes.
    vq::postIconChange(shown);
    ASSERT_EQ(mine->iconView()->image(), shown);
    // std::any matches the exact type, so a pointer to const Image and an empty pointer to
    // non-const Image are two different payloads here, and neither is the one the notice expects.
    const std::vector<std::any> wrongPayloads{std::any(picture(100, 100)),
        std::any(std::shared_ptr<platform::Image>()), std::any(std::string("avatar-20001")), std::any()};
    for (std::size_t i = 0; i < wrongPayloads.size(); ++i) {
        SCOPED_TRACE(i);
        platform::NotificationCenter::defaultCenter().post(vq::kNotificationUpdateIconView, wrongPayloads[i]);
        EXPECT_EQ(mine->iconView()->image(), shown);
    }
}

TEST_F(AvatarChange, AFailedUploadKeepsTheOldAvatar)
{
    open();
    // Only the avatar request is forced to fail; the image server's path keeps its usual reply.
    // This covers a failure after the picture itself has been sent.
    stub().forceReply(vq::kPathStudentAvatar, forced(R"({"return_code":"1","error_code":"1","error_msg":"服务器开小差"})"));
    bool posted = false;
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationUpdateIconView,
        [&](const platform::Notification&) { posted = true; }, this);
    mine->uploadImage(picture(200, 200));
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("上传失败,请重试!"); }));
    EXPECT_FALSE(posted);
    // The child still has the avatar id it was signed in with, so the session may not be updated
    // before the server has accepted the change.
    EXPECT_EQ(vq::ParentInfoCenter::sharedParentInfoCenter().currentChildInfo()->user_avatar, "avatar-20001");
}

// The session ends and another family signs in while the picture is still on its way to the
// image server: the picture becomes nobody's avatar, and the other family's child keeps theirs.
TEST_F(AvatarChange, AnUploadOfAnEndedSessionNeverReachesTheNextOne)
{
    open();
    auto held = forced("");
    // The upload stays unanswered, which keeps it in flight while the session changes.
    held.neverAnswer = true;
    stub().forceReply("/upload", held);
    mine->uploadImage(picture(200, 200));
    // The new family may sign in only after the upload has reached the server; otherwise the
    // request would not belong to the ended session.
    ASSERT_TRUE(loop().runUntil([&] { return !server->requestLog().entriesFor("/upload").empty(); }));

    signIn("next-token", "10009", Json::array({child("20009", "赵小刚", "30009")}));
    stub().clearForcedReply("/upload");
    ASSERT_TRUE(loop().runUntil([&] {
        // Either outcome ends the wait: the failure message, or an avatar request that should not
        // have been sent. A wrong request therefore fails at the check below with its own message
        // instead of running into a timeout.
        return showsOverlay("上传失败,请重试!") || server->requestLog().last(vq::kPathStudentAvatar).has_value();
    }));
    // Gives a late avatar request time to arrive before the log is checked for its absence.
    loop().runUntilIdle();
    EXPECT_FALSE(server->requestLog().last(vq::kPathStudentAvatar).has_value()) << "sent under the next family's session";
    EXPECT_EQ(vq::ParentInfoCenter::sharedParentInfoCenter().currentChildInfo()->user_avatar, "avatar-20009");
}

TEST_F(AvatarChange, ACameraPictureIsKeptInTheAlbumAndCropped)
{
    auto library = std::make_shared<platform::PhotoLibrary>(platform::Sandbox::documents() / "CameraAlbum");
    vq::SelectPhotoViewController::setPhotoLibraryFactory([library] { return library; });
    auto camera = platform::CameraController::make();
    // The fixture image stands in for the shot: 3000 x 4000 becomes 640 x 853, so the square in
    // the frame measures 640.
    camera->setFixtureImage(picture(3000, 4000));
    vq::SelectPhotoViewController::setCameraFactory([camera] { return camera; });
    open();
    mine->editIcon();
    settle();
    auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
    ASSERT_TRUE(picker);
    picker->didSelectItemAtIndexPath(*picker->selectPhotoCollectView(), platform::ui::IndexPath::forItem(0, 0));
    settle();
    // The camera has to be on screen before it can take the picture, hence the settle() after
    // choosing item 0.
    ASSERT_TRUE(camera->takePicture());
    settle();
    auto cropper = std::dynamic_pointer_cast<vq::AvatarCropViewController>(tester->topController());
    ASSERT_TRUE(cropper);
    // The library started without photos, so the one asset is the camera's picture.
    EXPECT_EQ(library->assets().size(), 1u) << "the picture as taken went to the album";
    const auto square = cropper->croppedImage();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 640) << "reduced by the 640 rule before the cropper";
}

TEST_F(AvatarChange, WithoutACameraTheCameraItemDoesNothing)
{
    // No fixture image is set on this controller, which is how the test gets a device without a
    // camera.
    vq::SelectPhotoViewController::setCameraFactory([] { return platform::CameraController::make(); });
    open();
    mine->editIcon();
    settle();
    auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
    ASSERT_TRUE(picker);
    picker->didSelectItemAtIndexPath(*picker->selectPhotoCollectView(), platform::ui::IndexPath::forItem(0, 0));
    settle();
    EXPECT_EQ(tester->topController(), picker);
    EXPECT_FALSE(picker->presentedViewController());
}

TEST(AvatarGrid, ColumnsFollowTheCountWithThreeForZero)
{
    // The column count is a double so that the division keeps its fraction. Zero falls back to
    // three columns, a height of 125 and a width of 124; four columns give 93.75 and 92.75. The
    // width is one point less than the height.
    for (const auto& [count, columns] : std::vector<std::pair<long, double>>{{0, 3}, {4, 4}}) {
        auto picker = vq::SelectPhotoViewController::make();
        picker->setNColumnCount(count);
        auto collection = platform::ui::CollectionView::make({}, std::make_shared<platform::ui::CollectionViewFlowLayout>());
        const auto size = picker->sizeForItemAtIndexPath(*collection, platform::ui::IndexPath::forItem(0, 0));
        ASSERT_TRUE(size);
        EXPECT_DOUBLE_EQ(size->height, 375 / columns) << count;
        EXPECT_DOUBLE_EQ(size->width, 375 / columns - 1) << count;
    }
}

namespace {

// A picture whose 16-point blocks are coloured by where they lie: red across, green down.
std::shared_ptr<const platform::Image> mapPicture(double width, double height)
{
    // On a 640 x 480 picture neighbouring blocks differ by 16 / 640 = 0.025 in red and 16 / 480 =
    // 0.033 in green. The tolerance of 0.02 used with these pictures is below both, so a crop
    // shifted into the next block fails.
    platform::ImageContext context({width, height}, 1, true);
    for (double x = 0; x < width; x += 16)
        for (double y = 0; y < height; y += 16)
            context.fillRect({x, y, 16, 16}, platform::Color::rgb(x / width, y / height, 0.5));
    return context.image();
}

}

TEST_F(AvatarChange, TheParentPansAndZoomsThePictureUnderTheFrame)
{
    const auto source = mapPicture(640, 480);
    auto cropper = vq::AvatarCropViewController::make(source, {0, 150, 375, 375}, 3);
    // Replaces the fixture's tester with one whose navigation starts at the cropper, so open() and
    // the picker are not needed.
    tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(cropper));
    tester->pumpUntilIdle();
    // At rest the 480-point short side fills the 375-point frame, a scale of 0.78125. The frame
    // then covers 480 of the 640 points across, leaving (640 - 480) / 2 = 80 on either side.
    const double resting = 375.0 / 480;
    EXPECT_EQ(cropper->cropRect(), (platform::Rect{80, 0, 480, 480})) << "at rest the frame holds the centred square";

    ASSERT_TRUE(tester->swipe(cropper->scrollView(), platform::testing::ScreenTester::Direction::Right, 50));
    tester->pumpUntilIdle();
    const auto panned = cropper->cropRect();
    // A swipe of 50 screen points is 50 / 0.78125 = 64 picture points, and moving the picture
    // right moves the crop left, from 80 to 16.
    EXPECT_NEAR(panned.x(), 80 - 50 / resting, 0.5) << "the picture follows the finger";
    EXPECT_EQ(panned.y(), 0) << "the short side already fills the frame: no room to move down";

    cropper->scrollView()->setZoomScale(cropper->scrollView()->maximumZoomScale());
    tester->pumpUntilIdle();
    const auto zoomed = cropper->cropRect();
    EXPECT_NEAR(cropper->scrollView()->zoomScale(), resting * 3, 1e-9) << "the largest zoom is three times the resting one";
    // Three times the resting scale is 2.34375, and 375 / 2.34375 leaves 160 picture points in the
    // frame.
    EXPECT_NEAR(zoomed.width(), 160, 1e-6);
    EXPECT_NEAR(zoomed.center().x, panned.center().x, 0.5) << "the zoom keeps the point under the frame's centre";
    EXPECT_NEAR(zoomed.center().y, 240, 0.5);

    const auto square = cropper->croppedImage();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 160);
    // Compares points two pixels inside opposite corners of the 160 square. Staying off the edge
    // keeps the samples within one colour block even though int() drops the fraction of the crop's
    // origin.
    for (const auto& [dx, dy] : {std::pair{2, 2}, std::pair{157, 157}}) {
        const auto want = source->pixel(int(zoomed.x()) + dx, int(zoomed.y()) + dy);
        const auto got = square->pixel(dx, dy);
        EXPECT_NEAR(got.red, want.red, 0.02);
        EXPECT_NEAR(got.green, want.green, 0.02);
    }

    // At this zoom 2000 screen points are about 853 picture points, more than the whole width, so
    // the crop has to stop with its right edge at 640.
    ASSERT_TRUE(tester->swipe(cropper->scrollView(), platform::testing::ScreenTester::Direction::Left, 2000));
    tester->pumpUntilIdle();
    EXPECT_NEAR(cropper->cropRect().maxX(), 640, 1e-6) << "the frame never leaves the picture";
}

namespace {

// One row of the pinch test. The expected side is 480 divided by the product of the spreads, with
// that product held between 1 and 3.
struct CropPinchCase {
    const char* name;
    std::vector<double> spreads;  // one pinch each: the fingers' spread over their landing spread
    double side;    // the square handed back, in the picture's points
};

// Adds the parameter through WithParamInterface because the fixture already derives from the test
// base class, which TestWithParam would bring in a second time.
class AvatarCropPinch : public AvatarChange, public ::testing::WithParamInterface<CropPinchCase> {};

}

// Two fingers zoom the picture to any zoom between the resting one and three times it, about
// their centre (here the frame's), and the square handed back is the one the frame then covers.
TEST_P(AvatarCropPinch, ThePinchedSquareIsWhatTheCropperHandsBack)
{
    const auto& c = GetParam();
    const auto source = mapPicture(640, 480);
    auto cropper = vq::AvatarCropViewController::make(source, {0, 150, 375, 375}, 3);
    std::shared_ptr<const platform::Image> handed;
    cropper->setOnFinish([&handed](const std::shared_ptr<const platform::Image>& square) { handed = square; });
    tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(cropper));
    tester->pumpUntilIdle();

    for (const double spread : c.spreads) {
        // Each pinch starts from the zoom the one before it left, so the loop settles between them
        // and the spreads multiply.
        ASSERT_TRUE(tester->pinch(cropper->scrollView(), spread));
        tester->pumpUntilIdle();
    }
    // Read before Done is tapped, so the handed picture is compared with what the frame covered at
    // that moment.
    const auto square = cropper->cropRect();
    EXPECT_NEAR(square.width(), c.side, 1e-6);
    EXPECT_NEAR(square.center().x, 320, 1e-6) << "the point under the fingers stays under them";
    EXPECT_NEAR(square.center().y, 240, 1e-6);

    ASSERT_TRUE(tester->tap(vq::kTextCropDone));
    tester->pumpUntilIdle();
    ASSERT_TRUE(handed);
    // The side can be a fraction while pixels are whole: 480 / 1.7 is 282.35, so a difference of
    // one is accepted.
    EXPECT_NEAR(handed->pixelWidth(), c.side, 1);
    EXPECT_EQ(handed->pixelWidth(), handed->pixelHeight());
    // Two pixels in from the far edge, matching the 2 used at the near one: a 160 square gives
    // 157.
    const int last = handed->pixelWidth() - 3;
    for (const auto& [dx, dy] : {std::pair{2, 2}, std::pair{last, 2}, std::pair{2, last}, std::pair{last, last}}) {
        const auto want = source->pixel(int(square.x()) + dx, int(square.y()) + dy);
        const auto got = handed->pixel(dx, dy);
        EXPECT_NEAR(got.red, want.red, 0.02) << dx << "," << dy;
        EXPECT_NEAR(got.green, want.green, 0.02) << dx << "," << dy;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AvatarCropPinch, ::testing::Values(
    CropPinchCase{"BetweenTheEnds", {1.7}, 480 / 1.7},
    CropPinchCase{"TwoPinchesMultiply", {1.2, 1.5}, 480 / 1.8},
    CropPinchCase{"PastTheLargestStopsAtThreeTimes", {5}, 160},
    CropPinchCase{"ClosedPastRestStopsThere", {2.5, 0.2}, 480}),
    [](const auto& param) { return std::string(param.param.name); });

// The cropper is given the photo upright, whatever orientation the phone stored it in.
TEST_F(AvatarChange, EveryOrientationReachesTheCropperUpright)
{
    const auto album = platform::Sandbox::documents() / "TestAlbum";
    std::filesystem::create_directories(album);
    auto library = std::make_shared<platform::PhotoLibrary>(album);
    vq::SelectPhotoViewController::setPhotoLibraryFactory([library] { return library; });
    open();
    for (const auto& row : vqtest::everyOrientation()) {
        // The album is emptied for each orientation so that item 1 is the photo just written and
        // not one left from the previous round.
        std::filesystem::remove_all(album);
        std::filesystem::create_directories(album);
        ASSERT_TRUE(platform::files::writeAtomically(album / "IMG_0001.jpg", vqtest::orientedPhotoJpeg(row.tag)));
        mine->editIcon();
        settle();
        auto picker = std::dynamic_pointer_cast<vq::SelectPhotoViewController>(tester->topController());
        ASSERT_TRUE(picker) << row.tag;
        picker->didSelectItemAtIndexPath(*picker->selectPhotoCollectView(), platform::ui::IndexPath::forItem(1, 0));
        ASSERT_TRUE(loop().runUntil([&] { return std::dynamic_pointer_cast<vq::AvatarCropViewController>(tester->topController()) != nullptr; }));
        settle();
        auto cropper = std::dynamic_pointer_cast<vq::AvatarCropViewController>(tester->topController());
        ASSERT_TRUE(cropper);
        const auto shown = cropper->picture();
        ASSERT_TRUE(shown) << row.tag;
        // The stored turned photos must come out taller than wide and the others wider than tall.
        // A picture with its tag ignored would have the two sides swapped.
        EXPECT_EQ(shown->pixelWidth() < shown->pixelHeight(), row.turned) << row.tag;
        EXPECT_EQ(std::min(shown->pixelWidth(), shown->pixelHeight()), 640) << "the 640 rule, " << row.tag;
        // Size alone cannot tell an upright picture from one upside down or mirrored; the marked
        // corner can.
        vqtest::expectMarkedAt(*shown, row.marked, row.tag, "cropper");
        // cancel() returns to the grid and popClick() closes the picker, so the next round can
        // open a fresh one with editIcon().
        cropper->cancel();
        settle();
        picker->popClick();
        settle();
    }
}
