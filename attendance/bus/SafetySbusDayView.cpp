/*
 * Draws one calendar day as a number over a circle, with a small dot that starts hidden. setDay
 * stores the date and writes the number but leaves status and colours alone, so the owner has to
 * style the view afterwards. layoutSubviews fits the three parts into the current bounds.
 */
#include "attendance/bus/SafetySbusDayView.h"

#include "platform/graphics/Font.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kCircleSide = 34;
constexpr double kDotSide = 4;

}

SafetySbusDayView::SafetySbusDayView()
{
    m_circleView = platform::ui::View::make();
    m_circleView->setBorderWidth(1);
    m_circleView->setUserInteractionEnabled(false);
    m_dotView = platform::ui::View::make();
    m_dotView->setHidden(true);
    m_dotView->setUserInteractionEnabled(false);
    m_textLabel = platform::ui::Label::make();
    m_textLabel->setFont(platform::Font::systemFont(14));
    m_textLabel->setTextAlignment(platform::TextAlignment::Center);
    m_textLabel->setUserInteractionEnabled(false);
    addSubview(m_circleView);
    addSubview(m_dotView);
    addSubview(m_textLabel);
}

std::shared_ptr<SafetySbusDayView> SafetySbusDayView::make()
{
    return std::make_shared<SafetySbusDayView>();
}

void SafetySbusDayView::setDay(platform::Date date, std::string dayText, int dayOfMonth, bool fromAnotherMonth)
{
    m_date = date;
    m_dayText = std::move(dayText);
    m_fromAnotherMonth = fromAnotherMonth;
    m_textLabel->setText(std::to_string(dayOfMonth));
}

void SafetySbusDayView::layoutSubviews()
{
    const auto size = bounds().size;
    // The circle shrinks to keep 2 points free on each side of a small cell. In a 50 by 40 cell
    // the side is min(34, 46, 36) = 34; the circle spans y 3 to 37 and the dot y 31 to 35, inside
    // its lower edge.
    const double side = std::min({kCircleSide, size.width - 4, size.height - 4});
    m_circleView->setFrame({(size.width - side) / 2, (size.height - side) / 2, side, side});
    m_circleView->setCornerRadius(side / 2);
    m_textLabel->setFrame(m_circleView->frame());
    m_dotView->setFrame({(size.width - kDotSide) / 2, (size.height + side) / 2 - kDotSide - 2, kDotSide, kDotSide});
    m_dotView->setCornerRadius(kDotSide / 2);
}

}
