#include "app/Launch.h"

#include "app/LayerHooks.h"
#include "app/Screens.h"
#include "app/Tour.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/VersionHosts.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/devices/LongPollPushTransport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/TextLayout.h"
#include "platform/net/Url.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/OutsideServices.h"
#include "kit/ZKTextView.h"

namespace vq {

namespace {

bool isLoopback(const platform::Url& url)
{
    return url.scheme == "http" && (url.host == "127.0.0.1" || url.host == "localhost");
}

// The push service and, against a stand-in on this machine, the version services live with the
// application server that the configuration names.
void connectOutsideServices()
{
    const auto endpoint = platform::Url::parse(RequestEnvironment::apiEndpoint().value_or(""));
    const auto origin = endpoint ? endpoint->origin() : std::string();
    auto& services = OutsideServices::shared();
    services.reset();
    if (!origin.empty())
        services.setPushTransport(platform::LongPollPushTransport::create(origin,
            [] { return ParentInfoCenter::sharedParentInfoCenter().access_token().value_or(""); }));
    if (endpoint && isLoopback(*endpoint)) {
        auto hosts = VersionHosts::current();
        hosts.betaApiHost = hosts.betaDownloadHost = hosts.betaManifestHost = hosts.storeHost = origin;
        VersionHosts::set(hosts);
    }
}

}

void prepareClient()
{
    // The text context first: Pango then reads the font configuration on its own thread while
    // the launch goes on, instead of when the first label is measured.
    platform::TextLayout::context();
    platform::dispatch::globalQueue().async([] {
        platform::TextLayout::loadFaces({platform::Font::systemFont(15), platform::Font::boldSystemFont(17),
            platform::Font(ZKTextView::kFontFamily, 15)});
    });
    installLayerHooks();
    registerClientScreens();
}

std::shared_ptr<AppDelegate> launchClient()
{
    connectOutsideServices();
    auto delegate = AppDelegate::make();
    auto& app = platform::ui::Application::sharedApplication();
    app.setDelegate(delegate);
    app.finishLaunching();
    app.becomeActive();
    return delegate;
}

std::string rootName(const std::shared_ptr<AppDelegate>& delegate)
{
    auto root = delegate->window() ? delegate->window()->rootViewController() : nullptr;
    return root ? root->className() : std::string();
}

bool waitForRoot(const std::shared_ptr<AppDelegate>& delegate, const std::string& name)
{
    return Tour::waitFor([&] { return rootName(delegate) == name; });
}

}
