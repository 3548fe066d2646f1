/*
 * Builds the taller feed header by adding a bubble to the base header's parts, and passes taps on
 * the bubble to a weakly held delegate. A tap without a living delegate does nothing.
 */
#include "classcircle/ClassNewsGeTuiVIew.h"

#include "classcircle/MomentScreen.h"
#include "platform/foundation/WeakAction.h"

namespace vq {

std::shared_ptr<ClassNewsGeTuiVIew> ClassNewsGeTuiVIew::initWithNibname(const std::string&)
{
    auto banner = std::make_shared<ClassNewsGeTuiVIew>();
    banner->buildParts();
    banner->stateView = XGBageView::make();
    banner->addSubview(banner->stateView);
    return banner;
}

void ClassNewsGeTuiVIew::SingleTap(platform::ui::GestureRecognizer& recognizer)
{
    if (auto delegate = myDelegate())
        delegate->XGStateViewClike(recognizer);
}

void ClassNewsGeTuiVIew::layoutSubviews()
{
    const double width = MomentScreen::width();
    setFrame({0, 0, width, kBannerHeight});
    setBackgroundColor(platform::Color::white());
    bigImageView->setFrame({0, 0, width, 150});
    // One recognizer however often the banner lays out: one report per tap.
    if (!m_tap) {
        std::weak_ptr<platform::ui::View> weak = weak_from_this();
        m_tap = platform::ui::TapGestureRecognizer::make(platform::weakAction(weak, &ClassNewsGeTuiVIew::SingleTap));
        m_tap->setNumberOfTapsRequired(1);
        stateView->addGestureRecognizer(m_tap);
    }
    layoutChild(10);
    // Centres the bubble: on a width of 375 it starts at 102.5. It ends at 232, within the
    // banner's 240.
    stateView->setFrame({(width - 170) / 2, 192, 170, 40});
}

}
