/*
 * Opens a moment's photos and runs the floating activity button. Decoding the button's frames and
 * building the button are started together and may finish in either order. Frames that come first
 * wait in m_activityFrames until buildActivityButton takes them, and frames that come later go
 * straight to the button. A tap opens the configured address in a web page.
 */
#include "classcircle/FirstViewController.h"

#include "classcircle/ActivityButtonFrames.h"
#include "classcircle/MomentPhotoBrowser.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/config/StrategyRule.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "kit/ImageNamed.h"
#include "kit/VXQWebViewController.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kActivityButtonDelay = 0.5;

}

std::optional<std::size_t> FirstViewController::photoBrowserIndex(long tapped, std::size_t loaded)
{
    return momentPhotoBrowserIndex(tapped, loaded);
}

void FirstViewController::showImageViewWithImageViews(const std::vector<MomentPicture>& pictures, long clickWhich,
    const std::string& type, const std::shared_ptr<platform::ui::View>& view, const std::vector<MomentPhoto>& imageMd5)
{
    showMomentPhotoBrowser(pictures, clickWhich, type, view, imageMd5);
}

void FirstViewController::showActivityButtonLater()
{
    // Missing switches count as off, so neither the decoding nor the delayed build is started.
    const auto switches = EnvironmentConfigModel::sharedEnvironmentConfigModel().switch_configs();
    if (!switches || !switches->parent_activity_switcher)
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Once the button exists the frames are not decoded again. The build below is still scheduled,
    // but returns at once.
    if (!m_activityButton) {
        decodeActivityButtonFrames(weak, [weak](ActivityButtonFrames frames) {
            if (auto self = std::static_pointer_cast<FirstViewController>(weak.lock()))
                self->activityFramesDecoded(std::move(frames));
        });
    }
    platform::dispatch::after(kActivityButtonDelay, platform::weakAction(weak, &FirstViewController::buildActivityButton));
}

void FirstViewController::buildActivityButton()
{
    // Repeated calls of showActivityButtonLater can leave several builds waiting. The first one to
    // succeed sets m_activityButton and the others stop here.
    if (m_activityButton || !isViewLoaded())
        return;
    const platform::Rect bounds = platform::Screen::main().bounds();
    // Placed from the right and bottom edges. On a 375 by 667 screen the origin is (300, 507), so
    // the right side ends at 380, 5 past the edge, and the bottom at 587, 80 above the lower edge.
    auto button = platform::ui::ImageView::make(platform::Rect{bounds.width() - 75, bounds.height() - 160, 80, 80});
    // Frames still being decoded: the first one shows, and they move once they are in.
    button->setImage(m_activityFrames ? m_activityFrames->front() : imageWithName("ac_click_0"));
    button->setAnimationRepeatCount(0);
    button->setUserInteractionEnabled(true);
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addGestureRecognizer(platform::ui::TapGestureRecognizer::make(platform::weakAction(weak, &FirstViewController::openActivityPage)));
    view()->addSubview(button);
    // Has to be set before animateActivityButton runs, because that method reads the button from
    // this member.
    m_activityButton = button;
    if (m_activityFrames) {
        animateActivityButton(std::move(*m_activityFrames));
        // A moved-from vector would still leave the optional engaged, so it is emptied explicitly.
        m_activityFrames.reset();
    }
}

void FirstViewController::activityFramesDecoded(ActivityButtonFrames frames)
{
    if (m_activityButton)
        animateActivityButton(std::move(frames));
    else
        m_activityFrames = std::move(frames);
}

void FirstViewController::animateActivityButton(ActivityButtonFrames frames)
{
    auto button = std::dynamic_pointer_cast<platform::ui::ImageView>(m_activityButton);
    if (!button || frames.empty())
        return;
    // The duration covers one full round, so it grows with the number of frames and each keeps the
    // same time. It is worked out before the move below, after which frames.size() could no longer
    // be relied on.
    button->setAnimationDuration(kActivityFrameSeconds * static_cast<double>(frames.size()));
    button->setAnimationImages(std::move(frames));
    button->startAnimating();
}

// Returns true when the page was pushed. Missing configuration becomes an empty address and goes
// through the same check as a configured one.
bool FirstViewController::openActivityPage()
{
    const auto addresses = EnvironmentConfigModel::sharedEnvironmentConfigModel().env_configs();
    const std::string address = addresses ? addresses->parent_activity_endpoint.value_or("") : std::string();
    auto stack = navigationController();
    if (!stack || !StrategyRule::isOpenableAddress(address))
        return false;
    auto page = VXQWebViewController::make();
    page->setWebUrl(address);
    stack->pushViewController(page, true);
    return true;
}

}
