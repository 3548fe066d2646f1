/*
 * Loads the configured brand address in a web view and sends tapped links to a separate article
 * screen. The address is read from the environment configuration both when the view loads and at
 * each appearance, and each appearance starts a new load. Navigation requests pass through
 * webViewShouldStartLoad, which picks out the tapped links and hands their address to openArticle.
 */
#include "attendance/devices/EquipmentBrandViewController.h"

#include "attendance/devices/Keys.h"
#include "core/config/EnvironmentConfigModel.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ArticlePage.h"
#include "shell/ScreenKeys.h"
#include "kit/TopBars.h"

namespace vq {

namespace {


std::string brandAddress()
{
    // Missing server settings and a missing brand address both end as an empty string.
    const auto servers = EnvironmentConfigModel::sharedEnvironmentConfigModel().env_configs();
    return servers ? servers->brand_equipment_url.value_or("") : std::string();
}

}

std::shared_ptr<EquipmentBrandViewController> EquipmentBrandViewController::make()
{
    return std::make_shared<EquipmentBrandViewController>();
}

void EquipmentBrandViewController::viewDidLoad()
{
    const auto screen = platform::Screen::main().size();
    view()->setFrame({0, kTopBarsHeight, screen.width, screen.height});
    setUrlString(brandAddress());
    BaseWebViewController::viewDidLoad();
}

void EquipmentBrandViewController::viewWillAppear(bool animated)
{
    BaseWebViewController::viewWillAppear(animated);
    // Read again so that a configuration that changed since the last appearance takes effect.
    setUrlString(brandAddress());
    // The web view is added last and so lies over the error view.
    view()->addSubview(errorView());
    view()->addSubview(webView());
    loadUrlString();
}

bool EquipmentBrandViewController::webViewShouldStartLoad(platform::ui::WebView& webView, const platform::HttpRequest& request,
    platform::ui::WebNavigationType type)
{
    // Loads of other kinds, such as the page's own first one, are left alone.
    if (type == platform::ui::WebNavigationType::LinkClicked) {
        openArticle(request.url);
        webView.stopLoading();
    }
    return true;
}

void EquipmentBrandViewController::openArticle(const std::string& address)
{
    auto article = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kScreenDiscoverDetail);
    if (!article)
        return;
    // The address must be set before the push. A screen that is no ArticlePage is still pushed,
    // just without it.
    if (auto page = std::dynamic_pointer_cast<ArticlePage>(article))
        page->setUrlString(address);
    article->setTitle(webView()->pageTitle());
    // The brand page is a child of the devices home: the home's stack takes the article.
    if (auto navigation = navigationController())
        navigation->pushViewController(article, true);
}

}
