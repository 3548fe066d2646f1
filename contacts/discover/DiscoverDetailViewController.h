#pragma once

#include "contacts/discover/CollectablePageController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationBar.h"
#include "shell/ArticlePage.h"

#include <memory>

namespace vq {

// The discover tab's article page, pushed for a tapped link of the discover page or of the device
// brand page with `urlString` and the title of the page the link was on. Refuses link taps while
// offline and keeps the navigation bar full height in landscape.
class DiscoverDetailViewController : public CollectablePageController, public ArticlePage {
public:
    static std::shared_ptr<DiscoverDetailViewController> make() { return std::make_shared<DiscoverDetailViewController>(); }
    std::string className() const override { return "DiscoverDetailViewController"; }

    // Screens of other features hand the address over through `ArticlePage`.
    void setUrlString(std::string urlString) override { CollectablePageController::setUrlString(std::move(urlString)); }

    // Kept in viewDidLoad.
    const std::shared_ptr<platform::ui::NavigationBar>& navBar() const { return m_navBar; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void statusBarOrientationChange(const platform::Notification&);
    void adaptStatusBar();

protected:
    const char* pageViewName() const override;
    double collectBarTop() const override;
    bool startsOfflineLinks() const override { return false; }
    bool completesProgress() const override { return true; }
    std::string loadedAddress(platform::ui::WebView&) const override;

private:
    std::shared_ptr<platform::ui::NavigationBar> m_navBar;
};

}
