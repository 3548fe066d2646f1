#include "classcircle/FirstViewController.h"

#include "classcircle/ActivityButtonFrames.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/config/StrategyRule.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Screen.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "ui/QXPhoto.h"
#include "ui/QXPhotoBrowser.h"
#include "ui/VXQWebViewController.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kActivityButtonDelay = 0.5;

// The image view of photo `position`: the first subview for a single photo, the grid's views after it.
std::shared_ptr<platform::ui::ImageView> mediaPhotoView(const platform::ui::View& area, std::size_t position)
{
    const auto& views = area.subviews();
    const bool single = views.size() <= 1;
    const std::size_t at = single ? 0 : position + 1;
    return at < views.size() ? std::dynamic_pointer_cast<platform::ui::ImageView>(views[at]) : nullptr;
}

// The grid view that shows a loaded outbox picture: the list skips photos whose file is missing,
// so positions in it do not match the grid's.
std::shared_ptr<platform::ui::ImageView> mediaViewShowing(const platform::ui::View& area,
                                                          const std::shared_ptr<const platform::Image>& image)
{
    for (const auto& view : area.subviews())
        if (auto photo = std::dynamic_pointer_cast<platform::ui::ImageView>(view); photo && photo->image() == image)
            return photo;
    return nullptr;
}

std::optional<std::string> mediaImageId(const std::vector<MomentPhoto>& ids, std::size_t i)
{
    if (i >= ids.size())
        return std::nullopt;
    if (const auto* id = std::get_if<std::string>(&ids[i]))
        return *id;
    return std::get<SendCLassNewsImageModel>(ids[i]).path;
}

// Where the tapped photo stands in the list handed over.
long mediaTappedPosition(const std::vector<MomentPicture>& pictures, long clickWhich, const platform::ui::View* area)
{
    if (!area || clickWhich < 0)
        return clickWhich;
    const auto tapped = mediaPhotoView(*area, static_cast<std::size_t>(clickWhich));
    if (!tapped || !tapped->image())
        return clickWhich;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (const auto* image = std::get_if<std::shared_ptr<const platform::Image>>(&pictures[i]); image && *image == tapped->image())
            return static_cast<long>(i);
    return clickWhich;
}

}

std::optional<std::size_t> FirstViewController::photoBrowserIndex(long tapped, std::size_t loaded)
{
    if (loaded == 0 || tapped < 0)
        return std::nullopt;
    return std::min(static_cast<std::size_t>(tapped), loaded - 1);
}

void FirstViewController::showImageViewWithImageViews(const std::vector<MomentPicture>& pictures, long clickWhich,
    const std::string& type, const std::shared_ptr<platform::ui::View>& view, const std::vector<MomentPhoto>& imageMd5)
{
    const auto start = photoBrowserIndex(mediaTappedPosition(pictures, clickWhich, view.get()), pictures.size());
    if (!start)
        return;
    std::vector<std::shared_ptr<QXPhoto>> photos;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto photo = QXPhoto::make();
        photo->setImageMd5(mediaImageId(imageMd5, i));
        photo->setLabel(type);
        std::shared_ptr<platform::ui::ImageView> source;
        if (const auto* address = std::get_if<std::string>(&pictures[i])) {
            photo->setUrl(*address);
            source = view ? mediaPhotoView(*view, i) : nullptr;
        } else {
            const auto& image = std::get<std::shared_ptr<const platform::Image>>(pictures[i]);
            photo->setUrl(std::nullopt);
            source = view ? mediaViewShowing(*view, image) : nullptr;
            if (!source)
                photo->setImage(image);
        }
        if (source)
            photo->setSrcImageView(source);
        photos.push_back(photo);
    }
    auto browser = QXPhotoBrowser::make();
    browser->setCurrentPhotoIndex(*start);
    browser->setPhotos(std::move(photos));
    browser->show();
}

void FirstViewController::showActivityButtonLater()
{
    const auto switches = EnvironmentConfigModel::sharedEnvironmentConfigModel().switch_configs();
    if (!switches || !switches->parent_activity_switcher)
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::dispatch::after(kActivityButtonDelay, [weak] {
        if (auto screen = std::static_pointer_cast<FirstViewController>(weak.lock()))
            screen->buildActivityButton();
    });
}

void FirstViewController::buildActivityButton()
{
    if (m_activityButton || !isViewLoaded())
        return;
    const platform::Rect bounds = platform::Screen::main().bounds();
    auto button = platform::ui::ImageView::make(platform::Rect{bounds.width() - 75, bounds.height() - 160, 80, 80});
    auto frames = activityButtonFrames();
    button->setImage(frames.front());
    button->setAnimationDuration(kActivityFrameSeconds * static_cast<double>(frames.size()));
    button->setAnimationImages(std::move(frames));
    button->setAnimationRepeatCount(0);
    button->setUserInteractionEnabled(true);
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto screen = std::static_pointer_cast<FirstViewController>(weak.lock()))
            screen->openActivityPage();
    }));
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
