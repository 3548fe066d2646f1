#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform::ui {

// The 2-point load bar under a navigation bar: fills to the progress and fades out once it is full.
class WebViewProgressView : public View {
public:
    static constexpr double kHeight = 2;
    static constexpr double kBarAnimationDuration = 0.27;
    static constexpr double kFadeAnimationDuration = 0.27;
    static constexpr double kFadeOutDelay = 0.1;

    explicit WebViewProgressView(const Rect& frame = {});
    static std::shared_ptr<WebViewProgressView> make(const Rect& frame = {});
    std::string className() const override { return "WebViewProgressView"; }

    double progress() const { return m_progress; }
    // Clamped to 0...1 (a NaN counts as 0). At 1 the view fades out; below 1 it shows again.
    void setProgress(double progress, bool animated = false);
    const std::shared_ptr<View>& progressBarView() const { return m_bar; }

    void layoutSubviews() override;

private:
    std::shared_ptr<View> m_bar;
    double m_progress = 0;
    // Bumped by every change, so a fade that ends after a new load began leaves the bar alone.
    unsigned long m_generation = 0;
};

}
