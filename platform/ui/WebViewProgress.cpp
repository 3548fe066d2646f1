/*
 * Maps raw load progress onto the range 0.1 to 0.9 and passes each value it stores to the handler.
 * Within a load, an estimate no higher than the stored one is dropped without a call.
 */
#include "platform/ui/WebViewProgress.h"

#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void WebViewProgress::attach(WebView& webView)
{
    webView.setProgressHandler([this](double raw) { update(raw); });
}

void WebViewProgress::update(double raw)
{
    if (std::isnan(raw) || raw <= 0) {
        set(kInitialProgress);
        return;
    }
    if (raw >= 1) {
        set(1);
        return;
    }
    // A raw 0.5 gives 0.1 + 0.8 * 0.5 = 0.5.
    const double estimate = kInitialProgress + (kFinalProgressBeforeDone - kInitialProgress) * raw;
    if (estimate > m_progress)
        set(estimate);
}

void WebViewProgress::reset() { set(0); }

void WebViewProgress::set(double progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    if (m_handler)
        m_handler(m_progress);
}

}
