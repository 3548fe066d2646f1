/*
 * Draws progress as a child bar whose width is the view's width times the progress, while the
 * view's own alpha shows or hides the whole. setProgress moves both, and layoutSubviews recomputes
 * the bar from the stored progress when the view is laid out.
 */
#include "platform/ui/WebViewProgressView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

WebViewProgressView::WebViewProgressView(const Rect& frame)
    : View(frame)
    , m_bar(View::make(Rect{0, 0, 0, frame.height()}))
{
    setUserInteractionEnabled(false);
    m_bar->setBackgroundColor(Color::rgb(22.0 / 255, 126.0 / 255, 251.0 / 255));
    addSubview(m_bar);
}

std::shared_ptr<WebViewProgressView> WebViewProgressView::make(const Rect& frame)
{
    return std::make_shared<WebViewProgressView>(frame);
}

void WebViewProgressView::setProgress(double progress, bool animated)
{
    m_progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    const unsigned long generation = ++m_generation;
    const double width = bounds().width() * m_progress;
    const double height = bounds().height();
    // A shrinking bar jumps instead of running backwards: on a view 320 wide, going from 1 to 0.1
    // takes the bar from 320 to 32 at once.
    const bool growing = width >= m_bar->frame().width();
    View::animate(animated && growing ? kBarAnimationDuration : 0, [&] { m_bar->setFrame(Rect{0, 0, width, height}); });

    if (m_progress >= 1) {
        // The completion may run after the view is gone, so it holds the view weakly.
        std::weak_ptr<View> weak = weak_from_this();
        View::animate(
            animated ? kFadeAnimationDuration : 0, kFadeOutDelay, [this] { setAlpha(0); },
            [weak, generation](bool) {
                auto self = std::static_pointer_cast<WebViewProgressView>(weak.lock());
                if (self && self->m_generation == generation)
                    self->m_bar->setFrame(Rect{0, 0, 0, self->bounds().height()});
            });
    } else {
        View::animate(animated ? kFadeAnimationDuration : 0, [this] { setAlpha(1); });
    }
}

void WebViewProgressView::layoutSubviews()
{
    m_bar->setFrame(Rect{0, 0, bounds().width() * m_progress, bounds().height()});
}

}
