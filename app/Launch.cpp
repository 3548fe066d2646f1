#include "app/Launch.h"

#include "app/Screens.h"
#include "app/Tour.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/VersionHosts.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/devices/LongPollPushTransport.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/OutsideServices.h"
#include "ui/ZKTextView.h"

namespace vq {

namespace {

// "http://127.0.0.1:8480/vq" -> "http://127.0.0.1:8480"
std::string originOf(const std::string& url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

bool isLoopback(const std::string& origin)
{
    return origin.rfind("http://127.0.0.1", 0) == 0 || origin.rfind("http://localhost", 0) == 0;
}

// The push service and, against a stand-in on this machine, the version services live with the
// application server that the configuration names.
void connectOutsideServices()
{
    const auto origin = originOf(RequestEnvironment::apiEndpoint().value_or(""));
    auto& services = OutsideServices::shared();
    services.reset();
    if (!origin.empty())
        services.setPushTransport(platform::LongPollPushTransport::create(origin,
            [] { return ParentInfoCenter::sharedParentInfoCenter().access_token().value_or(""); }));
    if (isLoopback(origin)) {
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
