/*
 * Keeps a page count and a current page, and draws them as a centred row of dots. Every change of
 * page goes through setCurrentPage, which holds the page between 0 and the last one; only a tap
 * sends ValueChanged.
 */
#include "platform/ui/PageControl.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kDot = 7;
constexpr double kDotSpacing = 9;

}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

std::shared_ptr<PageControl> PageControl::make(const Rect& frame)
{
    return std::make_shared<PageControl>(frame);
}

void PageControl::setNumberOfPages(long pages)
{
    m_pages = std::max(0L, pages);
    // Brings the current page back into range: with page 4 of 5 current, a new count of 3 makes it
    // 2.
    setCurrentPage(m_current);
    updateVisibility();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(long page)
{
    m_current = m_pages == 0 ? 0 : std::clamp(page, 0L, m_pages - 1);
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    updateVisibility();
    setNeedsDisplay();
}

void PageControl::updateVisibility()
{
    if (m_hidesForSinglePage)
        setHidden(m_pages <= 1);
}

void PageControl::didTap(const Touch& touch)
{
    const Point p = touch.locationIn(this);
    const long before = m_current;
    // The middle of the control decides the direction, and a tap right on it goes forward. On the
    // first or last page the clamp can leave the page as it was, and then no action is sent.
    setCurrentPage(p.x >= bounds().midX() ? m_current + 1 : m_current - 1);
    if (m_current != before)
        sendActions(ValueChanged);
}

Size PageControl::sizeThatFits(Size) const
{
    return {double(m_pages) * (kDot + kDotSpacing), 37};
}

void PageControl::draw(GraphicsContext& context, const Rect&)
{
    if (m_pages <= 0)
        return;
    // There is one gap fewer than dots: 3 pages take 3 * 7 + 2 * 9 = 39, so in a width of 100 the
    // first dot starts at 30.5 and the next at 46.5.
    const double width = double(m_pages) * kDot + double(m_pages - 1) * kDotSpacing;
    double x = (bounds().width() - width) / 2;
    const double y = (bounds().height() - kDot) / 2;
    for (long i = 0; i < m_pages; ++i, x += kDot + kDotSpacing) {
        const Color color = i == m_current ? m_currentDotColor.value_or(Color::white())
                                           : m_dotColor.value_or(Color::white().withAlpha(0.2));
        context.beginPath();
        context.addEllipse({x, y, kDot, kDot});
        context.setFillColor(color);
        context.fillPath();
    }
}

}
