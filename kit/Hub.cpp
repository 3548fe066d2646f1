#include "kit/Hub.h"

#include "core/net/NetWorkManagerReachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

using platform::ui::ProgressHUD;

std::shared_ptr<platform::ui::View> keyWindow()
{
    return platform::ui::Application::sharedApplication().keyWindow();
}

std::shared_ptr<platform::ui::View> orKeyWindow(std::shared_ptr<platform::ui::View> view)
{
    return view ? view : keyWindow();
}

std::shared_ptr<platform::ui::ImageView> iconView(const std::string& name)
{
    return platform::ui::ImageView::make(imageWithName(name));
}

}

std::shared_ptr<ProgressHUD> Hub::hudToView(ViewPtr view)
{
    hideHUD();
    auto hud = ProgressHUD::showHUDAddedTo(orKeyWindow(std::move(view)), true);
    if (!hud)
        return nullptr;
    hud->setMinSize({200, 100});
    hud->setLabelFont(platform::Font::systemFont(14));
    hud->setDetailsLabelFont(platform::Font::systemFont(17));
    hud->setRemoveFromSuperViewOnHide(true);
    return hud;
}

std::shared_ptr<ProgressHUD> Hub::showMessage(const std::string& text, ViewPtr view)
{
    auto hud = hudToView(orKeyWindow(std::move(view)));
    if (hud)
        hud->setLabelText(text);
    return hud;
}

void Hub::showSuccess(const std::string& text, ViewPtr view)
{
    show(text, kSuccessIcon, std::move(view));
}

void Hub::showError(const std::string& text, ViewPtr view)
{
    show(text, kErrorIcon, std::move(view));
}

void Hub::show(const std::string& text, const std::string& icon, ViewPtr view)
{
    auto hud = hudToView(orKeyWindow(std::move(view)));
    if (!hud)
        return;
    hud->setLabelText(text);
    hud->setCustomView(iconView(icon));
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->hide(true, 1.0);
}

void Hub::showMessageWithAutoHide(const std::string& text, ViewPtr view)
{
    if (auto hud = showMessage(text, std::move(view)))
        hud->hide(true, 2.0);
}

void Hub::showMessageWithNoneIcon(const std::string& text, double delay, ViewPtr view)
{
    auto hud = showMessage(text, std::move(view));
    if (!hud)
        return;
    hud->setLabelFont(platform::Font::systemFont(15));
    hud->setMinSize({0, 0});
    hud->setMode(ProgressHUD::Mode::Text);
    hud->hide(true, delay);
}

void Hub::showMessage(const std::string& text, double delay, ViewPtr view)
{
    if (auto hud = showMessage(text, std::move(view)))
        hud->hide(true, delay);
}

void Hub::showMessage(const std::string& text, const std::string& detail, const std::string& icon, double delay,
                      ViewPtr view)
{
    auto hud = hudToView(orKeyWindow(std::move(view)));
    if (!hud)
        return;
    hud->setMinSize({120, 120});
    hud->setLabelText(text);
    hud->setDetailsLabelText(detail);
    hud->setCustomView(iconView(icon));
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->hide(true, delay);
}

void Hub::changeHubType(HUD& hud, int type)
{
    hud.setMode(ProgressHUD::Mode::CustomView);
    if (type == 2) {
        hud.setMode(ProgressHUD::Mode::Text);
        return;
    }
    if (type == 1)
        hud.setCustomView(iconView(kErrorIcon));
    else if (type == 0)
        hud.setCustomView(iconView(kSuccessIcon));
}

void Hub::hideHUDForView(ViewPtr view)
{
    ProgressHUD::hideHUDForView(orKeyWindow(std::move(view)), true);
}

void Hub::hideHUD()
{
    hideHUDForView({});
}

std::shared_ptr<ProgressHUD> Hub::showMessag(const std::string& text, ViewPtr view)
{
    auto hud = ProgressHUD::showHUDAddedTo(orKeyWindow(std::move(view)), true);
    if (!hud)
        return nullptr;
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    return hud;
}

void Hub::installErrorOverlayHook()
{
    setErrorOverlayHook([](const std::string& text) { showError(text); });
}

}
