#pragma once

#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/WebViewProgress.h"

#include <functional>
#include <memory>

namespace platform::ui {

// Sits between a web view and the screen showing it: the web view's delegate, it passes every
// load call on to the screen and reports the estimated load progress (0...1) alongside.
class WebViewProgressProxy : public WebViewDelegate {
public:
    WebViewProgressProxy() = default;
    ~WebViewProgressProxy() override;

    // Becomes the web view's delegate and listens to its progress. Detaches itself from the web
    // view when it goes away first.
    void attach(const std::shared_ptr<WebView>& webView);

    // Receives the forwarded load calls (not owned).
    void setWebViewProxyDelegate(WebViewDelegate* delegate) { m_proxyDelegate = delegate; }
    WebViewDelegate* webViewProxyDelegate() const { return m_proxyDelegate; }
    // Receives the estimated progress.
    void setProgressDelegate(WebViewProgress::ProgressHandler handler) { m_progress.setProgressHandler(std::move(handler)); }
    double progress() const { return m_progress.progress(); }

    bool webViewShouldStartLoad(WebView&, const HttpRequest&, WebNavigationType) override;
    void webViewDidStartLoad(WebView&) override;
    void webViewDidFinishLoad(WebView&) override;
    void webViewDidFailLoad(WebView&, const WebError&) override;

    WebViewProgressProxy(const WebViewProgressProxy&) = delete;
    WebViewProgressProxy& operator=(const WebViewProgressProxy&) = delete;

private:
    WebViewDelegate* m_proxyDelegate = nullptr;
    WebViewProgress m_progress;
    std::weak_ptr<WebView> m_webView;
};

}
