/*
 * Paints a hint in a text view that is empty. From construction to destruction the view is
 * registered for text changes; an edit, a new hint or a new colour only marks it for redrawing,
 * and draw then decides whether the hint is due.
 */
#include "kit/CustomTextView.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextStyle.h"

#include <algorithm>

namespace vq {

CustomTextView::CustomTextView(const platform::Rect& frame)
    : TextView(frame)
{
    registerClientOfEveryView(*this);
}

CustomTextView::~CustomTextView()
{
    // Pairs with the registration in the constructor, so that later edits are not reported to a
    // destroyed view.
    unregisterClientOfEveryView(*this);
}

std::shared_ptr<CustomTextView> CustomTextView::make(const platform::Rect& frame)
{
    return std::make_shared<CustomTextView>(frame);
}

void CustomTextView::setPlaceHolder(std::string placeHolder)
{
    m_placeHolder = std::move(placeHolder);
    setNeedsDisplay();
}

platform::Color CustomTextView::placeHolderColor() const
{
    // The default is not stored, so setting no colour brings the grey back.
    return m_placeHolderColor.value_or(platform::Color::gray(2.0 / 3.0));
}

void CustomTextView::setPlaceHolderColor(std::optional<platform::Color> color)
{
    m_placeHolderColor = color;
    setNeedsDisplay();
}

void CustomTextView::draw(platform::GraphicsContext& context, const platform::Rect& dirty)
{
    TextView::draw(context, dirty);
    if (hasText() || m_placeHolder.empty())
        return;
    const platform::Rect rect = bounds();
    // Insets the hint by 5 at the sides and 8 above and below. The lower limit keeps tiny views
    // from a negative size: a width of 8 gives 0, not -2.
    const platform::Rect area{rect.x() + 5, rect.y() + 8, std::max(0.0, rect.width() - 10),
                              std::max(0.0, rect.height() - 16)};
    platform::TextStyle style;
    style.font = platform::Font::systemFont(15);
    style.color = placeHolderColor();
    context.drawText(m_placeHolder, area, style);
}

}
