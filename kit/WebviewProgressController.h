#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/WebViewProgressProxy.h"
#include "platform/ui/WebViewProgressView.h"

#include <memory>

namespace vq {

// A page screen with a 2-point load bar along the bottom of the navigation bar. The bar is fed by
// the progress proxy, which is also the web view's delegate and passes its calls on to the screen.
class WebviewProgressController : public platform::ui::ViewController, public platform::ui::WebViewDelegate {
public:
    WebviewProgressController() = default;
    static std::shared_ptr<WebviewProgressController> make();
    std::string className() const override { return "WebviewProgressController"; }

    // Both made in viewDidLoad.
    const std::shared_ptr<platform::ui::WebViewProgressView>& progressView() const { return m_progressView; }
    platform::ui::WebViewProgressProxy& progressProxy() { return *m_progressProxy; }

    void viewDidLoad() override;
    // The bar belongs to the navigation bar only while this screen shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The proxy's progress report.
    virtual void webViewProgress(double progress);

protected:
    // Makes the proxy the web view's delegate, forwarding to this screen.
    void attachWebView(const std::shared_ptr<platform::ui::WebView>& webView);
    // The navigation bar of the navigation controller showing this screen, if any.
    std::shared_ptr<platform::ui::NavigationBar> navigationBar() const;
    // True once the screen has left its navigation stack or presentation (popped, dismissed, or
    // its window's root replaced), as opposed to being covered by another screen.
    bool hasLeftForGood() const;

private:
    platform::Rect progressFrame() const;

    std::unique_ptr<platform::ui::WebViewProgressProxy> m_progressProxy = std::make_unique<platform::ui::WebViewProgressProxy>();
    std::shared_ptr<platform::ui::WebViewProgressView> m_progressView;
};

}
