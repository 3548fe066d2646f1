/*
 * Relays each load call of the web view to the proxy delegate, if one is set. Progress takes
 * another route: the web view's progress handler feeds the WebViewProgress member directly.
 */
#include "platform/ui/WebViewProgressProxy.h"

#include "platform/ui/WebView.h"

namespace platform::ui {

WebViewProgressProxy::~WebViewProgressProxy()
{
    // The progress handler points into m_progress, so it must go together with the delegate. A web
    // view that has been given another delegate since is left as it is.
    if (auto webView = m_webView.lock()) {
        if (webView->delegate() == this) {
            webView->setDelegate(nullptr);
            webView->setProgressHandler({});
        }
    }
}

void WebViewProgressProxy::attach(const std::shared_ptr<WebView>& webView)
{
    if (!webView)
        return;
    m_webView = webView;
    webView->setDelegate(this);
    m_progress.attach(*webView);
}

bool WebViewProgressProxy::webViewShouldStartLoad(WebView& webView, const HttpRequest& request, WebNavigationType type)
{
    // Without a proxy delegate every load may start, as in the base class.
    return !m_proxyDelegate || m_proxyDelegate->webViewShouldStartLoad(webView, request, type);
}

void WebViewProgressProxy::webViewDidStartLoad(WebView& webView)
{
    if (m_proxyDelegate)
        m_proxyDelegate->webViewDidStartLoad(webView);
}

void WebViewProgressProxy::webViewDidFinishLoad(WebView& webView)
{
    if (m_proxyDelegate)
        m_proxyDelegate->webViewDidFinishLoad(webView);
}

void WebViewProgressProxy::webViewDidFailLoad(WebView& webView, const WebError& error)
{
    if (m_proxyDelegate)
        m_proxyDelegate->webViewDidFailLoad(webView, error);
}

}
