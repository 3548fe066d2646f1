#pragma once

#include "attendance/devices/MySmartBindingResultModel.h"
#include "attendance/devices/MySmartBingDeviceInterface.h"
#include "attendance/devices/MySmartQRView.h"
#include "platform/devices/CaptureSession.h"
#include "platform/foundation/BeatTimer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The scanner: the camera reads the code printed on the device inside the centred square, and
// the first code read binds the device. Success opens the device page, failure the error screen.
// Every appearance starts a new capture; leaving the screen stops the capture and the scan lines.
class WatchingBingingQRViewController : public platform::ui::ViewController {
public:
    // The masks' beat: the three lines step in the same turn, so in one frame.
    static constexpr double kLineTick = MySmartQRView::kLineTick;
    static constexpr double kScanAreaSide = 220;

    static std::shared_ptr<WatchingBingingQRViewController> make();
    std::string className() const override { return "WatchingBingingQRViewController"; }

    unsigned long deviceType() const { return m_deviceType; }
    void setDeviceType(unsigned long type) { m_deviceType = type; }

    void configQRCoder();
    void updateLayout();
    // One tick of the scan line inside `scanContent`.
    void show();
    // A batch of codes read together: the first binds.
    void captureOutput(const std::vector<std::string>& codes);
    void bindingDevice(const MySmartBingDeviceInterface& interface);

    const std::shared_ptr<MySmartQRView>& qrView();
    const std::shared_ptr<MySmartQRView>& scanContentBackgroud() const { return m_scanContentBackgroud; }
    const std::shared_ptr<platform::ui::View>& scanContent() const { return m_scanContent; }
    const std::shared_ptr<platform::ui::ImageView>& lineImageView() const { return m_lineImageView; }
    double lineTopConstraint() const { return m_lineTopConstraint; }
    platform::CaptureSession* captureSession() const { return m_captureSession.get(); }
    const std::shared_ptr<platform::ui::ImageView>& previewLayer() const { return m_previewLayer; }
    const std::string& bindingErrorInfo() const { return m_bindingErrorInfo; }
    // The normalised area of interest last given to the capture.
    const platform::Rect& rectOfInterest() const { return m_rectOfInterest; }
    bool isLineRunning() const { return m_timer && m_timer->isValid(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startLines();
    void stopCapture();
    void bindingSucceeded(const std::optional<MySmartBindingResultModel>& result, const std::string& sentType);
    // The segue "bindingError".
    void showBindingError(const std::string& text);

    unsigned long m_deviceType = 0;
    std::shared_ptr<MySmartQRView> m_scanContentBackgroud;
    std::shared_ptr<platform::ui::View> m_scanContent;
    std::shared_ptr<platform::ui::ImageView> m_lineImageView;
    std::shared_ptr<platform::ui::Label> m_hint;
    double m_lineTopConstraint = 0;
    std::shared_ptr<MySmartQRView> m_qrView;
    std::unique_ptr<platform::CaptureSession> m_captureSession;
    std::shared_ptr<platform::ui::ImageView> m_previewLayer;
    std::shared_ptr<platform::ui::ProgressHUD> m_bindingHud;
    std::string m_bindingErrorInfo;
    platform::Rect m_rectOfInterest{0, 0, 1, 1};
    std::shared_ptr<platform::dispatch::BeatTimer> m_timer;
};

}
