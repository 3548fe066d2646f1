#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/ui/WebError.h"
#include "platform/ui/WebNavigationType.h"

namespace platform::ui {

class WebView;

// What a web view tells its owner about page loads. Every method is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoad(WebView&, const HttpRequest&, WebNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoad(WebView&, const WebError&) {}
};

}
