/*
 * Fills, shows and stacks the parts of a list's empty state. make wires the button and the tap to
 * the delegate; after that each reloadEmptyDataSet decides visibility and, when showing, pulls
 * content through fill and asks for layout at once, which uses the offset and spacing that fill
 * stored. Source and delegate are locked at each use, so either may go away: without a delegate
 * the view still shows, without a source its parts are all hidden.
 */
#include "platform/ui/EmptyDataSetView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kHorizontalPadding = 20;
constexpr double kReloadButtonHeight = 44;

// An empty string hides the label just as a missing text does, so layout leaves no room for it.
void fillLabel(Label& label, const std::optional<EmptyDataSetText>& text)
{
    label.setHidden(!text || text->text.empty());
    if (!text)
        return;
    label.setText(text->text);
    label.setFont(text->font);
    label.setTextColor(text->color);
}

}

// The wiring sits outside the constructor because a weak pointer to the view can be had only once
// a shared_ptr owns it. A view constructed directly has its parts, but they are not subviews and
// taps are not connected.
std::shared_ptr<EmptyDataSetView> EmptyDataSetView::make()
{
    auto view = std::make_shared<EmptyDataSetView>();
    for (const std::shared_ptr<View>& part :
         {std::shared_ptr<View>(view->m_imageView), std::shared_ptr<View>(view->m_titleLabel),
          std::shared_ptr<View>(view->m_detailLabel), std::shared_ptr<View>(view->m_button)})
        view->addSubview(part);
    // The view owns the button and the recognizer, which keep these closures; a strong capture
    // would be a cycle that keeps the view alive.
    std::weak_ptr<EmptyDataSetView> weak = view;
    view->m_button->addTarget(Control::TouchUpInside, [weak](Control&) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->emptyDataSetDidTapButton(*self);
    });
    auto tap = TapGestureRecognizer::make([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        // A tap on the button is the button's.
        if (self && !self->m_button->isHidden() && self->m_button->frame().contains(recognizer.locationIn(self.get())))
            return;
        if (self)
            self->didTapView();
    });
    // The button keeps its own touches.
    tap->setCancelsTouchesInView(false);
    view->addGestureRecognizer(tap);
    return view;
}

EmptyDataSetView::EmptyDataSetView()
    : m_imageView(ImageView::make())
    , m_titleLabel(Label::make())
    , m_detailLabel(Label::make())
    , m_button(Button::make())
{
    setHidden(true);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_detailLabel->setTextAlignment(TextAlignment::Center);
    m_detailLabel->setNumberOfLines(0);
    m_imageView->setContentMode(ContentMode::Center);
}

void EmptyDataSetView::reloadEmptyDataSet(long itemCount)
{
    auto delegate = m_delegate.lock();
    // The delegate is asked only when the count is zero; any other count hides the view.
    const bool display = itemCount == 0 && (!delegate || delegate->emptyDataSetShouldDisplay(*this));
    setHidden(!display);
    auto list = std::dynamic_pointer_cast<ScrollView>(superview());
    // Lifts the scroll block that an earlier reload may have set while the view showed.
    if (!display) {
        if (list)
            list->setScrollEnabled(true);
        return;
    }
    fill();
    setUserInteractionEnabled(!delegate || delegate->emptyDataSetShouldAllowTouch(*this));
    // With no delegate the list stays still while the view shows, although touches on the view are
    // allowed.
    if (list)
        list->setScrollEnabled(delegate && delegate->emptyDataSetShouldAllowScroll(*this));
    if (auto host = superview())
        host->bringSubviewToFront(this);
    // fill may have changed which parts show and how large they are, so their frames are worked
    // out anew.
    setNeedsLayout();
    layoutIfNeeded();
}

void EmptyDataSetView::fill()
{
    auto source = m_source.lock();
    if (!source) {
        for (const std::shared_ptr<View>& part :
             {std::shared_ptr<View>(m_imageView), std::shared_ptr<View>(m_titleLabel),
              std::shared_ptr<View>(m_detailLabel), std::shared_ptr<View>(m_button)})
            part->setHidden(true);
        return;
    }
    auto image = source->imageForEmptyDataSet(*this);
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);
    fillLabel(*m_titleLabel, source->titleForEmptyDataSet(*this));
    fillLabel(*m_detailLabel, source->descriptionForEmptyDataSet(*this));
    const auto buttonTitle = source->buttonTitleForEmptyDataSet(*this);
    m_button->setHidden(!buttonTitle || buttonTitle->text.empty());
    if (buttonTitle) {
        m_button->setTitle(buttonTitle->text);
        m_button->setTitleColor(buttonTitle->color);
        m_button->titleLabel()->setFont(buttonTitle->font);
    }
    m_button->setBackgroundImage(source->buttonBackgroundImageForEmptyDataSet(*this));
    // Without a colour from the source the background goes back to clear, so one from an earlier
    // reload does not linger.
    setBackgroundColor(source->backgroundColorForEmptyDataSet(*this).value_or(Color::clear()));
    m_verticalOffset = source->verticalOffsetForEmptyDataSet(*this);
    m_space = source->spaceHeightForEmptyDataSet(*this);
}

void EmptyDataSetView::didTapView()
{
    if (auto delegate = m_delegate.lock())
        delegate->emptyDataSetDidTapView(*this);
}

void EmptyDataSetView::layoutSubviews()
{
    // The frame has to follow the host first, since the widths and the centring below are taken
    // from the view's own bounds.
    if (auto host = superview())
        setFrame(host->bounds());
    const double width = std::max(0.0, bounds().width() - 2 * kHorizontalPadding);
    struct Part {
        std::shared_ptr<View> view;
        Size size;
    };
    // Hidden parts are left out, so they take up neither height nor a gap.
    std::vector<Part> parts;
    if (!m_imageView->isHidden())
        parts.push_back({m_imageView, m_imageView->image() ? m_imageView->image()->size() : Size{}});
    for (const auto& label : {m_titleLabel, m_detailLabel}) {
        if (!label->isHidden())
            parts.push_back({label, {width, label->sizeThatFits({width, 0}).height}});
    }
    if (!m_button->isHidden())
        parts.push_back({m_button, {width, kReloadButtonHeight}});

    // A 60 high image and a 20 high title with a space of 11 make 91; in a view 300 high with no
    // offset the image starts at 104.5 and the title at 175.5. The check for no parts matters
    // because the size is unsigned and 0 - 1 would wrap to a huge number.
    double total = 0;
    for (const Part& part : parts)
        total += part.size.height;
    total += m_space * double(parts.empty() ? 0 : parts.size() - 1);
    double y = (bounds().height() - total) / 2 + m_verticalOffset;
    for (const Part& part : parts) {
        part.view->setFrame(Rect{bounds().midX() - part.size.width / 2, y, part.size.width, part.size.height});
        y += part.size.height + m_space;
    }
}

}
