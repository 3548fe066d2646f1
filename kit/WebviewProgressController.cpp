/*
 * Feeds load progress from the proxy into a thin progress view that is hung on the navigation bar
 * while the screen shows. viewDidLoad wires the proxy and makes the progress view, so it must run
 * before the appear and disappear methods, which use that view unchecked.
 */
#include "kit/WebviewProgressController.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"

namespace vq {

using platform::ui::WebViewProgressView;

std::shared_ptr<WebviewProgressController> WebviewProgressController::make()
{
    return std::make_shared<WebviewProgressController>();
}

void WebviewProgressController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_progressProxy->setWebViewProxyDelegate(this);
    // The raw `this` relies on the proxy being owned by this screen. The call goes through the
    // virtual method, so a subclass can override it.
    m_progressProxy->setProgressDelegate([this](double progress) { webViewProgress(progress); });
    m_progressView = WebViewProgressView::make(progressFrame());
    m_progressView->setProgress(0, false);
}

void WebviewProgressController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto bar = navigationBar()) {
        // Measured again, because the navigation bar may have been absent or of another size when
        // the view loaded.
        m_progressView->setFrame(progressFrame());
        bar->addSubview(m_progressView);
    }
}

void WebviewProgressController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_progressView->removeFromSuperview();
}

void WebviewProgressController::webViewProgress(double progress)
{
    // Progress can be reported before viewDidLoad has made the view.
    if (m_progressView)
        m_progressView->setProgress(progress, true);
}

void WebviewProgressController::attachWebView(const std::shared_ptr<platform::ui::WebView>& webView)
{
    m_progressProxy->attach(webView);
}

std::shared_ptr<platform::ui::NavigationBar> WebviewProgressController::navigationBar() const
{
    auto navigation = navigationController();
    return navigation ? navigation->navigationBar() : nullptr;
}

bool WebviewProgressController::hasLeftForGood() const
{
    // Climbs to the outermost container: a screen covered within its stack still has a parent
    // whose view is in a window, while a popped one is its own top.
    const ViewController* top = this;
    while (auto up = top->parent())
        top = up.get();
    if (top->presentingViewController())
        return false;
    auto view = top->viewIfLoaded();
    return !view || !view->window();
}

platform::Rect WebviewProgressController::progressFrame() const
{
    // Along the bar's bottom edge, as wide as the bar.
    const auto bar = navigationBar();
    const platform::Rect bounds = bar ? bar->bounds()
                                      : platform::Rect{0, 0, platform::Screen::main().size().width, platform::ui::NavigationBar::kHeight};
    // With a bar 44 high and a progress view 2 high, y is 42.
    return {0, bounds.height() - WebViewProgressView::kHeight, bounds.width(), WebViewProgressView::kHeight};
}

}
