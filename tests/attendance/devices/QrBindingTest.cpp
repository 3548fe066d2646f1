#include "attendance/devices/EquipmentBindingSuccessViewController.h"
#include "attendance/devices/EquipmentBrandHomeViewController.h"
#include "attendance/devices/MySmartQRView.h"
#include "attendance/devices/WatchBindingViewController.h"
#include "attendance/devices/WatchingBindingErrorViewController.h"
#include "attendance/devices/WatchingBingingQRViewController.h"
#include "core/Keys.h"
#include "core/net/RequestPaths.h"
#include "platform/graphics/Screen.h"
#include "platform/render/RetainedFrame.h"
#include "platform/ui/AlertController.h"
#include "tests/attendance/devices/DeviceScreenFixture.h"

namespace {

// Adds the way to the scanner and a view of the binding requests to the device screen fixture.
class QrBindingTest : public vqtest::DeviceScreenTest {
protected:
    // Mine page, devices home, introduction, scanner.
    std::shared_ptr<vq::WatchingBingingQRViewController> openScanner(unsigned long type)
    {
        pushNamed(vq::kScreenEquipmentHome);
        auto intro = vq::WatchBindingViewController::watchBinding();
        intro->setDeviceType(type);
        navigation->pushViewController(intro, false);
        settle();
        // EXPECT is used because ASSERT cannot return from a function that has a result. If the
        // tap fails, the cast below gives null and the caller's own ASSERT stops the test.
        EXPECT_TRUE(tester->tap("扫码绑定"));
        settle();
        return std::dynamic_pointer_cast<vq::WatchingBingingQRViewController>(top());
    }

    // Copies the PUT requests logged under the binding path, oldest first, so a test can count how
    // often a binding was sent.
    std::vector<vq::server::LoggedRequest> puts()
    {
        std::vector<vq::server::LoggedRequest> found;
        for (const auto& entry : stub().requestLog().entriesFor(vq::kPathDeviceBinding))
            if (entry.method == "PUT")
                found.push_back(entry);
        return found;
    }
};

TEST_F(QrBindingTest, AWatchCodeBindsAndOpensTheWatchsPage)
{
    // Installed before the scanner opens, because without a default device the scanner shows an
    // alert and has no capture session.
    auto camera = installCamera();
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->title(), "扫一扫");
    ASSERT_TRUE(scanner->captureSession());
    EXPECT_TRUE(scanner->captureSession()->isRunning());

    ASSERT_TRUE(camera->push(centredCode("W100200")));
    ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<vq::EquipmentBindingSuccessViewController>(top()) != nullptr; }));
    const auto sent = puts();
    // Exactly one request, since the code can be read again from later frames.
    ASSERT_EQ(sent.size(), 1u);
    const auto body = platform::json::parse(sent[0].body);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->value("device_id", ""), "W100200");
    EXPECT_EQ(body->value("type", ""), "1");
    EXPECT_EQ(body->value("student_id", ""), "c-1");

    auto page = std::dynamic_pointer_cast<vq::EquipmentBindingSuccessViewController>(top());
    EXPECT_EQ(page->title(), "智能手表");
    ASSERT_TRUE(page->bindingResultmodel());
    EXPECT_EQ(page->bindingResultmodel()->device_type, "1");
    // rfind with start 0 compared to 0 means "starts with": the parameters named here must come
    // first and in this order, and more may follow.
    EXPECT_EQ(page->urlString().rfind(stub().url("/pages/device_page?watchId=W100200&token=token-dev&userId=u-dev&studentId=c-1"), 0), 0u);
    // Passes whether the session was released or just stopped.
    EXPECT_FALSE(scanner->captureSession() && scanner->captureSession()->isRunning()) << "the capture stops with the first code";
}

TEST_F(QrBindingTest, SeveralCodesBindTheFirstOnlyOnce)
{
    auto camera = installCamera();
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    // Both codes lie inside the scan square, which on this frame runs from x 223.5 to 443.5, so
    // either one could be bound.
    ASSERT_TRUE(camera->push(frameWithCodes({{"W100200", {232, 144}}, {"B300400", {350, 144}}})));
    // A second frame with a readable code, pushed straight after the first, must not lead to
    // another request.
    ASSERT_TRUE(camera->push(centredCode("W100200")));
    ASSERT_TRUE(settleUntil([&] { return !puts().empty(); }));
    // Gives a wrong second request time to reach the log; the wait above ends with the first one.
    settle();
    const auto sent = puts();
    ASSERT_EQ(sent.size(), 1u);
    const auto code = platform::json::parse(sent[0].body)->value("device_id", "");
    // Which of the two codes is found first is left open. What counts is that just one of them was
    // sent.
    EXPECT_TRUE(code == "W100200" || code == "B300400") << code;
}

// Follows the type through the whole path: the number 5 set on the introduction screen goes out as
// the text "5" and decides the title of the page that opens.
TEST_F(QrBindingTest, ABandSendsTypeFiveAndItsPageIsTheBands)
{
    auto camera = installCamera();
    auto scanner = openScanner(5);
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(camera->push(centredCode("B300400")));
    ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<vq::EquipmentBindingSuccessViewController>(top()) != nullptr; }));
    EXPECT_EQ(platform::json::parse(puts().at(0).body)->value("type", ""), "5");
    EXPECT_EQ(top()->title(), "智能手环");
    EXPECT_EQ(top()->navigationItem().rightBarButtonItem() != nullptr, true) << "a band can be unbound";
}

TEST_F(QrBindingTest, OnlyCodesInsideTheCentredSquareAreRead)
{
    auto camera = installCamera();
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    const auto screen = platform::Screen::main().size();
    const double W = screen.width;
    const double H = screen.height;
    // The area is given in fractions of the landscape sensor frame, so x runs along the screen's
    // height and y along its width. For a screen of 375 by 667, x is 223.5 / 667, about 0.335, and
    // y is 77.5 / 375, about 0.207.
    const auto roi = scanner->rectOfInterest();
    EXPECT_DOUBLE_EQ(roi.x(), (H - 220) / 2 / H);
    EXPECT_DOUBLE_EQ(roi.y(), (W - 220) / 2 / W);
    EXPECT_DOUBLE_EQ(roi.width(), 220 / H);
    EXPECT_DOUBLE_EQ(roi.height(), 220 / W);
    EXPECT_EQ(scanner->captureSession()->rectOfInterest().x(), roi.x());

    // Starting at x 5 or 570, these codes lie beside the square, which spans x 223.5 to 443.5 on a
    // frame 667 wide.
    for (const platform::Point corner : {platform::Point{5, 5}, platform::Point{570, 280}, platform::Point{5, 280}}) {
        ASSERT_TRUE(camera->push(frameWithCodes({{"W100200", corner}})));
        settle();
    }
    EXPECT_TRUE(puts().empty()) << "codes outside the square are not read";
    ASSERT_TRUE(scanner->previewLayer());
    EXPECT_TRUE(scanner->previewLayer()->image()) << "the preview shows what the camera sees";
    // The same code in the middle is read, which shows that the frames before were refused for
    // their place and not because the scanner had stopped.
    ASSERT_TRUE(camera->push(centredCode("W100200")));
    EXPECT_TRUE(settleUntil([&] { return puts().size() == 1; }));
}

TEST_F(QrBindingTest, TheScanLinesRunDownTheSquareAndStartAgainAtItsTop)
{
    // The mask is tried on its own first, with show() called by hand as one tick of its line. The
    // square is 220 high and centred, so it runs from height / 2 - 110 to height / 2 + 110.
    auto mask = vq::MySmartQRView::make(platform::Screen::main().bounds());
    mask->setScanAreaSize({220, 220});
    mask->layoutSubviews();
    ASSERT_TRUE(mask->qrLine());
    const double height = mask->bounds().height();
    const double top = height / 2 - 110;
    EXPECT_DOUBLE_EQ(mask->qrLine()->frame().y(), top);
    EXPECT_TRUE(mask->isLineRunning());
    double highest = 0;
    bool wrapped = false;
    // 240 ticks are enough to see the line restart at least once.
    for (int tick = 0; tick < 240; ++tick) {
        const double before = mask->qrLineY();
        mask->show();
        highest = std::max(highest, mask->qrLine()->frame().y());
        // A smaller value than before means that the line has jumped back. It may do so once it is
        // within 4 points of the square's bottom, and it starts again 1 point below the top.
        if (mask->qrLineY() < before) {
            wrapped = true;
            EXPECT_DOUBLE_EQ(mask->qrLineY(), top + 1) << "back one point below the top";
            EXPECT_GT(before, height / 2 + 110 - 4);
        }
    }
    EXPECT_TRUE(wrapped);
    // The line may pass the turning point by one point at most before it jumps back.
    EXPECT_LE(highest, height / 2 + 110 - 4 + 1);

    installCamera();
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    double previous = scanner->lineTopConstraint();
    bool restarted = false;
    // The scanner's own line is driven by its timer, so the clock is moved one tick at a time and
    // the loop run after each. This line turns beyond 220 and restarts at 1.
    for (int tick = 0; tick < 300; ++tick) {
        clock->advance(vq::WatchingBingingQRViewController::kLineTick);
        loop().pump();
        if (scanner->lineTopConstraint() < previous) {
            restarted = true;
            EXPECT_EQ(scanner->lineTopConstraint(), 1);
            EXPECT_GT(previous, 220);
        }
        previous = scanner->lineTopConstraint();
    }
    EXPECT_TRUE(restarted);
}

TEST_F(QrBindingTest, LeavingTheScannerStopsTheCaptureAndTheLines)
{
    installCamera();
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(scanner->isLineRunning());
    ASSERT_TRUE(scanner->qrView()->isLineRunning());
    // Popped while the capture and the lines are running, as the checks above made sure. The
    // scanner is still held by the test, so they must stop because it left the screen, not because
    // it was destroyed.
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(scanner->captureSession());
    EXPECT_FALSE(scanner->isLineRunning());
    EXPECT_FALSE(scanner->qrView()->isLineRunning());
    EXPECT_FALSE(scanner->scanContentBackgroud()->isLineRunning());
}

// No camera is installed here, and the fixture's TearDown clears the default device, so one from
// an earlier test cannot be found.
TEST_F(QrBindingTest, WithoutACameraTheScannerSaysSoAndStaysIdle)
{
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(window->topPresentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "没有可用摄像头");
    EXPECT_EQ(alert->actions().at(0)->title(), "好的");
    EXPECT_FALSE(scanner->captureSession());
    EXPECT_TRUE(scanner->isLineRunning()) << "the mask still moves";
}

// The lines go on moving without a camera; each of their steps repaints a few rows of the
// window's frame, not all of it.
TEST_F(QrBindingTest, WithoutACameraEachStepOfTheLinesRepaintsOnlyTheLines)
{
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    // The alert is closed and settled first, so that its disappearance is not counted as
    // repainting by the lines.
    ASSERT_TRUE(tester->tap("好的"));
    settle();
    platform::RetainedFrame frame(platform::Screen::main().size(), 2);
    // The first paint gives the frame its starting content; the later ones return the rectangles
    // that changed since.
    frame.paint(window.get());
    const long whole = static_cast<long>(frame.pixelWidth()) * frame.pixelHeight();
    for (int step = 0; step < 10; ++step) {
        clock->advance(vq::WatchingBingingQRViewController::kLineTick);
        loop().pump();
        long repainted = 0;
        for (const auto& rect : frame.paint(window.get()))
            repainted += static_cast<long>(rect.width) * rect.height;
        EXPECT_GT(repainted, 0) << "the lines move";
        // The limit is a twentieth of the window. For 375 by 667 points at scale 2 that is about
        // 50,000 of 1,000,500 pixels, or some 66 full rows. Overlapping rectangles count twice,
        // which makes the check stricter.
        EXPECT_LT(repainted, whole / 20) << "step " << step;
    }
}

// The scanner's lines (its own and the two masks') step on one beat: whatever turns of the loop
// they were started in, each frame of the window shows all three moved, so there is one frame a
// step, not one per line.
TEST_F(QrBindingTest, WithoutACameraAllThreeLinesMoveInOneFrameAStep)
{
    // Repeats the way of openScanner up to the tap. The rest must run in millisecond turns,
    // because settle() moves half a second at a time and would hide when the lines were started.
    pushNamed(vq::kScreenEquipmentHome);
    auto intro = vq::WatchBindingViewController::watchBinding();
    intro->setDeviceType(1);
    navigation->pushViewController(intro, false);
    settle();
    platform::RetainedFrame frame(platform::Screen::main().size(), 2);
    frame.paint(window.get());
    // A millisecond a turn of the loop, as a window's turns come, with a frame after each.
    const auto paced = [&](int milliseconds, const std::function<void()>& eachFrame) {
        for (int ms = 0; ms < milliseconds; ++ms) {
            clock->setNow(clock->now() + 0.001);
            loop().pump();
            // An empty result means that nothing changed in this turn, so just the turns that
            // painted something count as frames.
            if (!frame.paint(window.get()).empty())
                eachFrame();
        }
    };
    ASSERT_TRUE(tester->tap("扫码绑定"));
    paced(1000, [] {});
    ASSERT_TRUE(tester->tap("好的"));
    // Lets the alert go away completely before counting; its animation would add frames in which
    // the lines stand still.
    paced(1000, [] {});
    auto scanner = std::dynamic_pointer_cast<vq::WatchingBingingQRViewController>(top());
    ASSERT_TRUE(scanner);

    const auto lines = [&] {
        return std::vector<double>{scanner->lineImageView()->frame().y(), scanner->qrView()->qrLine()->frame().y(),
            scanner->scanContentBackgroud()->qrLine()->frame().y()};
    };
    auto before = lines();
    int frames = 0;
    paced(200, [&] {
        ++frames;
        const auto after = lines();
        // A line with a beat of its own would show up here as a frame in which it has not moved.
        for (std::size_t line = 0; line < after.size(); ++line)
            EXPECT_NE(after[line], before[line]) << "line " << line << ", frame " << frames;
        before = after;
    });
    // One frame for each tick in 0.2 seconds, give or take one for where the period begins. Three
    // separate beats would give about three times as many.
    EXPECT_NEAR(frames, 0.2 / vq::WatchingBingingQRViewController::kLineTick, 1);
}

TEST_F(QrBindingTest, AFailedBindingShowsTheServersTextAndLeadsBackToHomeOrScanner)
{
    auto camera = installCamera();
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(camera->push(centredCode("NOT-A-DEVICE")));
    ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top()) != nullptr; }));
    auto error = std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top());
    EXPECT_EQ(error->title(), "智能手表");
    EXPECT_EQ(error->errorTipButton()->currentTitle(), "设备编号无效，请确认后重试");

    ASSERT_TRUE(tester->tap("重新扫描"));
    settle();
    // The same scanner object returns to the top, so it has to start a new capture after the first
    // code stopped the old one.
    ASSERT_EQ(top(), scanner);
    ASSERT_TRUE(scanner->captureSession() && scanner->captureSession()->isRunning()) << "a new capture on appearing";
    // A band's code in a scanner opened for a watch: the code exists, but its type does not match,
    // so the server gives a different text from the first.
    ASSERT_TRUE(camera->push(centredCode("B300400")));
    ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top()) != nullptr; }));
    EXPECT_EQ(std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top())->errorInfo(), "设备类型不符，请确认后重试");

    int removals = 0;
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationTabBarRemoveSys,
        [&](const platform::Notification&) { ++removals; }, this);
    // This way out goes past the scanner and the introduction to the devices home, and must post
    // the tab bar notification exactly once.
    std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top())->popClick();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<vq::EquipmentBrandHomeViewController>(top()));
    EXPECT_EQ(removals, 1);
}

TEST_F(QrBindingTest, ErrorTitlesFollowTheTypeAndAReplyWithoutRecordIsAnError)
{
    // Types 1 and 5 have their own titles; 2 and 0 stand for the rest, which share the general
    // one.
    const struct {
        unsigned long type;
        const char* title;
    } cases[] = {{1, "智能手表"}, {5, "智能手环"}, {2, "绑定失败"}, {0, "绑定失败"}};
    for (const auto& c : cases) {
        auto error = vq::WatchingBindingErrorViewController::make();
        error->setDeviceType(c.type);
        error->loadViewIfNeeded();
        error->viewDidLoad();
        EXPECT_EQ(error->title(), c.title);
    }

    // The server reports success but sends no record. There is no server text to show in this
    // case, so the scanner has to supply its own.
    stub().forceReply(vq::kPathDeviceBinding, forced(R"({"return_code":"0","data":[]})"));
    auto camera = installCamera();
    auto scanner = openScanner(1);
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(camera->push(centredCode("W100200")));
    ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top()) != nullptr; }));
    EXPECT_EQ(std::dynamic_pointer_cast<vq::WatchingBindingErrorViewController>(top())->errorInfo(), "绑定结果为空，请重新扫描");
}

}
