/*
 * Makes the small header and tag views of the contact-book lists. A date header must come from
 * makeHeadDateView, because layoutSubviews uses the label that it creates.
 */
#include "contacts/contactbook/SummaryViews.h"

#include "kit/ColorHex.h"

namespace vq {

std::shared_ptr<TagView> TagView::tagView()
{
    return std::make_shared<TagView>();
}

std::shared_ptr<HeadDateView> HeadDateView::makeHeadDateView()
{
    auto view = std::make_shared<HeadDateView>();
    view->setBackgroundColor(colorWithHexString("#F2F2F2").value_or(platform::Color::white()));
    view->m_dateLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(13));
    view->m_dateLabel->setTextColor(colorWithHexString("#999999").value_or(platform::Color::gray(0.6)));
    view->addSubview(view->m_dateLabel);
    return view;
}

void HeadDateView::layoutSubviews()
{
    const auto size = bounds().size;
    // The label keeps 15 points free on both sides: a 375-point header gives it 345, and one of 30
    // points or less gives it zero width.
    m_dateLabel->setFrame({15, 0, std::max(0.0, size.width - 30), size.height});
}

}
