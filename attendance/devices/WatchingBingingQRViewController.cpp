/*
 * Scans a device's code with the camera and asks the server to bind that device to the child. Each
 * appearance starts the lines, builds a new capture session and then limits its scan area; each
 * disappearance takes the session, the preview and the timers down again. A scanned code stops the
 * capture and sends one request, whose answer pushes either the success page or the error screen.
 * The camera and request callbacks hold the screen weakly, so a late one does nothing once it is
 * gone.
 */
#include "attendance/devices/WatchingBingingQRViewController.h"

#include "attendance/devices/DeviceTypes.h"
#include "attendance/devices/EquipmentBindingSuccessViewController.h"
#include "attendance/devices/Keys.h"
#include "attendance/devices/MyEquipmentBusiness.h"
#include "attendance/devices/WatchingBindingErrorViewController.h"
#include "core/util/UIHelpers.h"
#include "platform/devices/CaptureDevice.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/OutsideServices.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"

#include <numbers>

namespace vq {

namespace {

constexpr double kScanLineHeight = 2;
constexpr double kScanHintGap = 20;

// The session is told to report these code types only: QR codes and four kinds of bar code.
const std::set<platform::MetadataObjectType> kScannedTypes{platform::MetadataObjectType::QRCode,
    platform::MetadataObjectType::EAN13, platform::MetadataObjectType::EAN8, platform::MetadataObjectType::Code128,
    platform::MetadataObjectType::Code39};

}

std::shared_ptr<WatchingBingingQRViewController> WatchingBingingQRViewController::make()
{
    return std::make_shared<WatchingBingingQRViewController>();
}

// Created on first use and then kept. It is a second mask, added above the one that loadView
// creates, and both have to be started and stopped together.
const std::shared_ptr<MySmartQRView>& WatchingBingingQRViewController::qrView()
{
    if (!m_qrView) {
        m_qrView = MySmartQRView::make(platform::Screen::main().bounds());
        m_qrView->setScanAreaSize({kScanAreaSide, kScanAreaSide});
        m_qrView->setBackgroundColor(platform::Color::clear());
    }
    return m_qrView;
}

void WatchingBingingQRViewController::loadView()
{
    const auto bounds = platform::Screen::main().bounds();
    auto root = platform::ui::View::make(bounds);
    root->setBackgroundColor(platform::Color::black());
    setView(root);
    m_scanContentBackgroud = MySmartQRView::make(bounds);
    root->addSubview(m_scanContentBackgroud);
    m_scanContent = platform::ui::View::make({bounds.width() / 2 - kScanAreaSide / 2, bounds.height() / 2 - kScanAreaSide / 2,
        kScanAreaSide, kScanAreaSide});
    // The moving line runs slightly past the bottom of this view before it starts again; clipping
    // hides that part.
    m_scanContent->setClipsToBounds(true);
    m_scanContent->setUserInteractionEnabled(false);
    m_lineImageView = platform::ui::ImageView::make({0, 0, kScanAreaSide, kScanLineHeight});
    m_lineImageView->setImage(imageWithName(std::string(kImageScanLine)));
    m_scanContent->addSubview(m_lineImageView);
    root->addSubview(m_scanContent);
    m_hint = platform::ui::Label::make(std::string(kTextScanHint), platform::Font::systemFont(14));
    m_hint->setTextColor(platform::Color::white());
    m_hint->setTextAlignment(platform::TextAlignment::Center);
    m_hint->setFrame({0, m_scanContent->frame().y() + kScanAreaSide + kScanHintGap, bounds.width(), 20});
    root->addSubview(m_hint);
}

void WatchingBingingQRViewController::viewDidLoad()
{
    setTitle(kTitleScanner);
    // Both masks get their size before their first layout, because each takes the width of its
    // line from it at that moment.
    m_scanContentBackgroud->setScanAreaSize(m_scanContent->frame().size);
    view()->addSubview(qrView());
    // The mask added just above covers the whole screen and would otherwise lie over the hint and
    // shade it.
    view()->bringSubviewToFront(m_hint.get());
}

// May be called while lines are running: the timer is tested here, and a mask whose line runs
// returns at once from startLine.
void WatchingBingingQRViewController::startLines()
{
    if (!isLineRunning()) {
        std::weak_ptr<WatchingBingingQRViewController> weak =
            std::static_pointer_cast<WatchingBingingQRViewController>(shared_from_this());
        m_timer = platform::dispatch::BeatTimer::scheduled(kLineTick, platform::weakAction(weak, &WatchingBingingQRViewController::show));
        m_timer->fire();
    }
    // The masks start their own lines at their first layout; they come back here after a stop.
    for (const auto& mask : {m_scanContentBackgroud, qrView()})
        if (mask->qrLine())
            mask->startLine();
}

// Moves the line one point per tick. For an area 200 high the position climbs to 201; the next
// tick finds it above 200, resets it to 0 and adds 1, so the line reappears at 1.
void WatchingBingingQRViewController::show()
{
    if (m_lineTopConstraint > m_scanContent->frame().height())
        m_lineTopConstraint = 0;
    m_lineTopConstraint += 1;
    auto frame = m_lineImageView->frame();
    frame.origin.y = m_lineTopConstraint;
    m_lineImageView->setFrame(frame);
}

void WatchingBingingQRViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageScanner);
    startLines();
    // The session has to exist before updateLayout, which passes it the scan area; in the reverse
    // order a new session would run without that limit. This also runs on the way back from a
    // pushed screen, which is how scanning resumes after a failed binding.
    configQRCoder();
    updateLayout();
}

void WatchingBingingQRViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageScanner);
    // Nothing of the camera or the lines runs behind another screen.
    stopCapture();
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    for (const auto& mask : {m_scanContentBackgroud, qrView()})
        mask->stopLine();
}

// Can be called repeatedly or before any session was made, since each pointer is tested and then
// reset. It serves both leaving the screen and preparing a new session.
void WatchingBingingQRViewController::stopCapture()
{
    if (m_captureSession)
        m_captureSession->stopRunning();
    // The device's frames go to one session at a time: the old one lets go before a new one takes it.
    m_captureSession.reset();
    if (m_previewLayer)
        m_previewLayer->removeFromSuperview();
    m_previewLayer.reset();
}

void WatchingBingingQRViewController::configQRCoder()
{
    // Without a camera the user gets an alert and no session is made; the lines keep moving, and
    // updateLayout copes with the null session.
    auto device = platform::CaptureDevice::defaultDevice();
    if (!device) {
        vq::showAlert(std::string(), kTextNoCamera);
        return;
    }
    // The old session must go first: assigning the result of make_unique would build the new
    // session while the old one still held the device.
    stopCapture();
    m_captureSession = std::make_unique<platform::CaptureSession>(device);
    m_captureSession->setMetadataObjectTypes(kScannedTypes);
    // The session belongs to this screen and keeps the handler, so a strong pointer here would
    // keep both alive for ever.
    std::weak_ptr<WatchingBingingQRViewController> weak =
        std::static_pointer_cast<WatchingBingingQRViewController>(shared_from_this());
    m_captureSession->setMetadataHandler([weak](platform::MetadataObjectType, const std::string& text) {
        if (auto self = weak.lock())
            self->captureOutput({text});
    });
    // The camera's frames are landscape: the preview turns them upright and fills the screen.
    const auto bounds = view()->bounds();
    // Width and height are swapped on purpose. On a 390 by 844 view the layer is 844 wide and 390
    // high around the centre (195, 422); a quarter turn about that centre makes it cover exactly
    // 390 by 844.
    m_previewLayer = platform::ui::ImageView::make({0, 0, bounds.height(), bounds.width()});
    m_previewLayer->setCenter({bounds.width() / 2, bounds.height() / 2});
    m_previewLayer->setTransform(platform::AffineTransform::rotation(std::numbers::pi / 2));
    m_previewLayer->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    m_previewLayer->setBackgroundColor(platform::Color::black());
    m_previewLayer->setUserInteractionEnabled(false);
    // The frame handler needs only the layer, and holds it weakly: frames that arrive after the
    // layer is released are dropped.
    std::weak_ptr<platform::ui::ImageView> preview = m_previewLayer;
    m_captureSession->setPreviewHandler([preview](std::shared_ptr<const platform::Image> frame) {
        if (auto layer = preview.lock())
            layer->setImage(std::move(frame));
    });
    // Index 0 puts the picture beneath the masks, the line and the hint, which were all added
    // earlier.
    view()->insertSubview(m_previewLayer, 0);
    // Started last, when both handlers and the code types are in place, so no early frame or code
    // is missed.
    m_captureSession->startRunning();
}

void WatchingBingingQRViewController::updateLayout()
{
    const auto screen = platform::Screen::main().size();
    auto mask = qrView();
    auto frame = mask->frame();
    frame.origin = {screen.width / 2 - frame.width() / 2, screen.height / 2 - frame.height() / 2};
    mask->setFrame(frame);
    // The capture device's coordinates are landscape: x runs down the screen, y across it.
    const double W = view()->frame().width();
    const double H = view()->frame().height();
    const double w = mask->scanAreaSize().width;
    const double h = mask->scanAreaSize().height;
    // The area is given in fractions of the view, with the axes exchanged. For a view 400 by 800
    // and a 200 square this is x 300 / 800 = 0.375, y 100 / 400 = 0.25, width 200 / 800 = 0.25 and
    // height 200 / 400 = 0.5. The view must have a size above zero, as both sides are divisors.
    m_rectOfInterest = {(H - h) / 2 / H, (W - w) / 2 / W, h / H, w / W};
    if (m_captureSession)
        m_captureSession->setRectOfInterest(m_rectOfInterest);
}

// Uses the first code and ignores the rest. The session is stopped but not reset, because this
// call comes from the session's own handler; stopCapture releases it later, when the screen
// disappears or a new session is prepared.
void WatchingBingingQRViewController::captureOutput(const std::vector<std::string>& codes)
{
    if (codes.empty())
        return;
    // One scan sends one request: the capture stops before anything else.
    if (m_captureSession)
        m_captureSession->stopRunning();
    if (m_previewLayer)
        m_previewLayer->removeFromSuperview();
    // Kept in a member because the answer arrives later, and both the success and the failure path
    // have to hide it.
    m_bindingHud = Hub::showMessage(kTextBinding, view());
    MySmartBingDeviceInterface interface;
    interface.init();
    interface.device_id = codes.front();
    interface.type = deviceTypeText(static_cast<long>(m_deviceType));
    bindingDevice(interface);
}

void WatchingBingingQRViewController::bindingDevice(const MySmartBingDeviceInterface& interface)
{
    std::weak_ptr<WatchingBingingQRViewController> weak =
        std::static_pointer_cast<WatchingBingingQRViewController>(shared_from_this());
    // Copied into the success handler, since the record gets its device type from the request and
    // the caller's `interface` is a local that may be gone by then.
    const auto sentType = interface.type.value_or("");
    MyEquipmentBusiness::bindingDevice(interface,
        [weak, sentType](const std::optional<MySmartBindingResultModel>& result) {
            if (auto self = weak.lock())
                self->bindingSucceeded(result, sentType);
        },
        [weak](const std::optional<std::string>& text) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->m_bindingHud)
                self->m_bindingHud->hide(true);
            // The error screen always says something, also for a reply that carried no text.
            self->showBindingError(text && !text->empty() ? *text : std::string(kTextBindingFailedNoText));
        });
}

void WatchingBingingQRViewController::bindingSucceeded(const std::optional<MySmartBindingResultModel>& result,
    const std::string& sentType)
{
    if (m_bindingHud)
        m_bindingHud->hide(true);
    // A reply without a record names no device and no page: the parent scans again.
    if (!result) {
        showBindingError(kTextNoBindingRecord);
        return;
    }
    // Works on a copy, as the result is const and the type still has to be added before the page
    // receives it.
    auto record = *result;
    record.device_type = sentType;
    auto page = EquipmentBindingSuccessViewController::make();
    page->setBindingResultmodel(record);
    // A type without a known title leaves the page's own title untouched.
    if (const auto title = deviceTitle(deviceTypeOf(sentType)))
        page->setTitle(*title);
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

// Both failure paths end here: a refused request and a reply without a record. Text and type are
// set before the push, because the error screen reads them once, when its view loads.
void WatchingBingingQRViewController::showBindingError(const std::string& text)
{
    m_bindingErrorInfo = text;
    auto screen = std::dynamic_pointer_cast<WatchingBindingErrorViewController>(
        platform::ui::ScreenRegistry::shared().instantiateViewController(kScreenWatchBinding, kScreenWatchBindingError));
    if (!screen)
        screen = WatchingBindingErrorViewController::make();
    screen->setErrorInfo(m_bindingErrorInfo);
    screen->setDeviceType(m_deviceType);
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

}
