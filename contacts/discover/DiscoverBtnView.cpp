/*
 * Builds a bar of two buttons with a thin grey divider between them and turns a tap on either into
 * a call of the matching public callback. The constructor makes and wires the parts, but only
 * `make` adds them as subviews, so a bar built by the constructor alone shows just its background.
 * The callbacks are looked up at the moment of the tap: they may be set or replaced after the bar
 * is made, and an empty one is skipped.
 */
#include "contacts/discover/DiscoverBtnView.h"

#include "contacts/discover/DiscoverKeys.h"
#include "platform/graphics/Screen.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

std::shared_ptr<platform::ui::Button> makeBarButton(const platform::Rect& frame, const char* title, const char* image,
                                                    const char* selectedImage)
{
    using platform::ui::Control;
    auto button = platform::ui::Button::make(frame);
    button->setTitle(std::string(title), Control::Normal);
    button->setTitleColor(platform::Color::white(), Control::Normal);
    button->titleLabel()->setFont(platform::Font::systemFont(18));
    button->setTintColor(platform::Color::gray(2.0 / 3.0));
    button->setImage(imageWithName(std::string(image)), Control::Normal);
    button->setImage(imageWithName(std::string(selectedImage)), Control::Selected);
    button->setImageEdgeInsets({0, 0, 0, 20});
    return button;
}

}

DiscoverBtnView::DiscoverBtnView(const platform::Rect& frame) : platform::ui::View(frame)
{
    using platform::ui::Control;
    // Widths follow the screen, not `frame`. On a 320-point screen half is 160: the divider covers
    // 159 to 161 and the second button starts at 161.
    const double half = platform::Screen::main().size().width / 2;
    setBackgroundColor(platform::Color::black().withAlpha(0.8));
    m_collectionBtn = makeBarButton({0, 0, half, kHeight}, kTextCollect, kImageCollect, kImageCollected);
    m_teachingHomeBtn = makeBarButton({half + 1, 0, half, kHeight}, kTextSaveToTeaching, kImageTeachingHome, kImageTeachingHomeSaved);
    m_divider = platform::ui::View::make({half - 1, 10, 2, 30});
    m_divider->setBackgroundColor(platform::Color::gray(2.0 / 3.0));
    // The bar owns its buttons, so the handlers hold a plain `this`; an owning pointer here would
    // form a cycle that keeps the bar alive.
    m_collectionBtn->addTarget(Control::TouchUpInside, [this](Control&) {
        if (collectionBtnClick)
            collectionBtnClick();
    });
    m_teachingHomeBtn->addTarget(Control::TouchUpInside, [this](Control&) {
        if (teachingHomeBtnClick)
            teachingHomeBtnClick();
    });
}

std::shared_ptr<DiscoverBtnView> DiscoverBtnView::make(const platform::Rect& frame)
{
    auto bar = std::make_shared<DiscoverBtnView>(frame);
    // Added once the bar is shared: from the constructor a button would not know its superview,
    // and a finger lifted on it anywhere but the window's corner would count as lifted outside.
    bar->addSubview(bar->m_collectionBtn);
    bar->addSubview(bar->m_teachingHomeBtn);
    bar->addSubview(bar->m_divider);
    return bar;
}

}
