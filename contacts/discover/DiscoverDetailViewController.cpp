/*
 * Fills in what the article page adds to `CollectablePageController`: its page-view name, the
 * collect bar's position, the loaded address and the navigation bar's height in landscape. The
 * orientation observer lives from an appearance to the next disappearance. Its handler passes only
 * landscape changes on to `adaptStatusBar`, which works on the navigation bar kept in
 * `viewDidLoad`.
 */
#include "contacts/discover/DiscoverDetailViewController.h"

#include "contacts/discover/DiscoverKeys.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"

namespace vq {

using platform::ui::Application;

namespace {

constexpr double kDiscoverDetailTopBarsHeight = 64;

}

void DiscoverDetailViewController::viewDidLoad()
{
    // Kept before the base class loads, so its code already finds the bar set. Without a
    // navigation controller it stays null and `adaptStatusBar` does nothing.
    if (auto navigation = navigationController())
        m_navBar = navigation->navigationBar();
    CollectablePageController::viewDidLoad();
}

void DiscoverDetailViewController::viewWillAppear(bool animated)
{
    CollectablePageController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Dropping an earlier registration first keeps it to one even if the page appears twice with
    // no disappearance between; otherwise one rotation would run the handler twice.
    center.removeObserversOfOwner(this, Application::kDidChangeStatusBarOrientation);
    center.addObserverForName(Application::kDidChangeStatusBarOrientation,
        [weak = std::weak_ptr<DiscoverDetailViewController>(
             std::static_pointer_cast<DiscoverDetailViewController>(shared_from_this()))](const platform::Notification& note) {
            if (auto self = weak.lock())
                self->statusBarOrientationChange(note);
        },
        this);
}

void DiscoverDetailViewController::viewWillDisappear(bool animated)
{
    CollectablePageController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this, Application::kDidChangeStatusBarOrientation);
}

void DiscoverDetailViewController::statusBarOrientationChange(const platform::Notification&)
{
    using Orientation = Application::InterfaceOrientation;
    const auto orientation = Application::sharedApplication().statusBarOrientation();
    if (orientation == Orientation::LandscapeLeft || orientation == Orientation::LandscapeRight)
        adaptStatusBar();
}

void DiscoverDetailViewController::adaptStatusBar()
{
    if (!m_navBar || !isVersionNotLower(platform::Device::currentDevice().systemVersion(), std::string("7.0")))
        return;
    const platform::Rect frame = m_navBar->frame();
    // Only a bar that starts at the very top is stretched: a frame of (0, 0, 568, 32) becomes (0,
    // 0, 568, 64), while one at y 20 keeps its height.
    if (frame.y() == 0)
        m_navBar->setFrame({frame.x(), frame.y(), frame.width(), kDiscoverDetailTopBarsHeight});
}

const char* DiscoverDetailViewController::pageViewName() const
{
    return kPageViewDiscoverDetail;
}

double DiscoverDetailViewController::collectBarTop() const
{
    // Puts the bar on the view's bottom edge. Asking before the view is loaded gives 0 and does
    // not force it to load.
    return viewIfLoaded() ? viewIfLoaded()->frame().height() - kCollectBarHeight : 0;
}

std::string DiscoverDetailViewController::loadedAddress(platform::ui::WebView& webView) const
{
    return webView.url();
}

}
