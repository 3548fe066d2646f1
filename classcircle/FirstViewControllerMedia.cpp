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
#include "ui/VXQWebViewController.h"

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
    const auto switches = EnvironmentConfigModel::sharedEnvironmentConfigModel().switch_configs();
    if (!switches || !switches->parent_activity_switcher)
        return;
    if (!m_activityButton)
        m_activityFrames = activityButtonFramesLater();
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::dispatch::after(kActivityButtonDelay, platform::weakAction(weak, &FirstViewController::buildActivityButton));
}

void FirstViewController::buildActivityButton()
{
    if (m_activityButton || !isViewLoaded())
        return;
    const platform::Rect bounds = platform::Screen::main().bounds();
    auto button = platform::ui::ImageView::make(platform::Rect{bounds.width() - 75, bounds.height() - 160, 80, 80});
    auto frames = takeActivityButtonFrames(m_activityFrames);
    m_activityFrames = {};
    button->setImage(frames.front());
    button->setAnimationDuration(kActivityFrameSeconds * static_cast<double>(frames.size()));
    button->setAnimationImages(std::move(frames));
    button->setAnimationRepeatCount(0);
    button->setUserInteractionEnabled(true);
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addGestureRecognizer(platform::ui::TapGestureRecognizer::make(platform::weakAction(weak, &FirstViewController::openActivityPage)));
    view()->addSubview(button);
    button->startAnimating();
    m_activityButton = button;
}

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
