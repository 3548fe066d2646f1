/*
 * Draws one day of the calendar as a number over a circle and a dot, and passes its taps on. A new
 * date goes through reload, which writes the number and then hands the cell to the manager's
 * delegateManager() for preparation; a tap goes to the same place. The manager is held weakly, and
 * without one the cell neither refreshes nor reports taps.
 */
#include "attendance/calendar/QZCalendarDayView.h"

#include "attendance/calendar/QZCalendarManager.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/GestureRecognizer.h"

#include <cmath>

namespace vq {

namespace {

constexpr double kCircleCornerRadius = 6;
constexpr double kDotOffsetRatio = 2.2;
constexpr double kNumberFontSize = 15;

// The number label's height and the circle's side follow the screen, not the cell.
double cellSide()
{
    // A screen 375 wide gives 330 / 7, about 47.1.
    return (platform::Screen::main().bounds().size.width - 45) / 7;
}

// One day-number formatter for every cell of the process.
const platform::DateFormatter& dayNumberFormatter(const QZDateHelper& helper)
{
    // Only the first call uses its helper; later calls get the same formatter whichever helper
    // they pass.
    static const auto shared = [&helper] {
        auto made = helper.createDateFormatter();
        made->setDateFormat("d");
        return made;
    }();
    return *shared;
}

}

std::shared_ptr<QZCalendarDayView> QZCalendarDayView::make()
{
    auto day = std::make_shared<QZCalendarDayView>();
    // build() runs after make_shared because it calls shared_from_this(), which would throw inside
    // the constructor.
    day->build();
    return day;
}

void QZCalendarDayView::build()
{
    setClipsToBounds(true);
    m_circleView = platform::ui::View::make();
    m_circleView->setBorderWidth(1);
    m_circleView->setCornerRadius(kCircleCornerRadius);
    m_dotView = platform::ui::View::make();
    m_dotView->setBackgroundColor(platform::Color::rgb(1, 0, 0));
    m_dotView->setHidden(true);
    m_textLabel = platform::ui::Label::make();
    m_textLabel->setTextColor(platform::Color::black());
    m_textLabel->setTextAlignment(platform::TextAlignment::Center);
    m_textLabel->setFont(platform::Font::systemFont(kNumberFontSize));
    // Added from back to front, so the number is drawn over the circle and the dot.
    addSubview(m_circleView);
    addSubview(m_dotView);
    addSubview(m_textLabel);
    setUserInteractionEnabled(true);
    // The cell owns the recognizer and so its handler; a strong pointer here would form a cycle
    // and the cell would never be freed.
    std::weak_ptr<QZCalendarDayView> weak = std::static_pointer_cast<QZCalendarDayView>(shared_from_this());
    addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->didTouch();
    }));
}

void QZCalendarDayView::setDate(platform::Date date)
{
    m_date = date;
    reload();
}

void QZCalendarDayView::reload()
{
    auto manager = m_manager.lock();
    if (!manager)
        return;
    // The number is written before prepareDayView, so whatever that call changes on the cell
    // stays. With no manager the date is still stored and shows at the next reload that has one.
    m_textLabel->setText(dayNumberFormatter(manager->dateHelper()).string(m_date));
    manager->delegateManager().prepareDayView(*this);
}

void QZCalendarDayView::didTouch()
{
    if (auto manager = m_manager.lock())
        manager->delegateManager().didTouchDayView(*this);
}

void QZCalendarDayView::layoutSubviews()
{
    const auto size = bounds().size;
    const double side = cellSide();
    m_textLabel->setFrame({0, 0, size.width, side});
    // The circle and the dot go round the number, which sits at the top: a week strip's row is
    // as tall as a month page and only its top shows.
    const double middle = side / 2;
    m_circleView->setFrame({(size.width - side) / 2, middle - side / 2, side, side});
    const double dot = std::round(static_cast<float>(m_dotRatio * std::min(size.width, size.height)));
    // The dot's centre lies 2.2 dot sizes below the circle's centre. With a side of 47 and a dot
    // of 5 that is 23.5 + 11 = 34.5, so the dot spans 32 to 37, inside the circle's lower half.
    m_dotView->setFrame({size.width / 2 - dot / 2, middle + kDotOffsetRatio * dot - dot / 2, dot, dot});
    m_dotView->setCornerRadius(dot / 2);
}

}
