#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace platform::ui {
class PageControl;
}

namespace vq {

// The three guide pages shown once per new build: swiped sideways, with page dots; the last
// page's button "立即体验" goes on to the root choice.
class GuideViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
public:
    static std::shared_ptr<GuideViewController> make();
    std::string className() const override { return "GuideViewController"; }

    void viewDidLoad() override;
    void setupScrollView();
    void setupPageNumber();
    void scrollViewDidScroll(platform::ui::ScrollView&) override;
    void login();

    std::shared_ptr<platform::ui::PageControl> pageControl() const { return m_pageControl.lock(); }

private:
    std::weak_ptr<platform::ui::PageControl> m_pageControl;
};

}
