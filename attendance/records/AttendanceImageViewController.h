#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "kit/QXPhotoBrowser.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// The photos of one sign-in or sign-out, in the photo browser's attendance mode, titled with the
// record's day.
class AttendanceImageViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<AttendanceImageViewController> make() { return std::make_shared<AttendanceImageViewController>(); }
    ~AttendanceImageViewController() override;
    std::string className() const override { return "AttendanceImageViewController"; }

    std::vector<std::string> imageViews;  // photo addresses
    std::string dateStr;                  // "yyyy年M月d日"

    const std::shared_ptr<QXPhotoBrowser>& browser() const { return m_browser; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<platform::ui::ImageView> m_placeholder;
    std::shared_ptr<QXPhotoBrowser> m_browser;
};

}
