/*
 * Draws a row of equal-width segments and turns a tap into a selection. Titles and enabled flags
 * sit in two parallel vectors that inserting and removing edit at the same index, so a flag stays
 * with its title, and the selected index moves along with those edits. Edits made from code only
 * ask for a redraw; a tap that changes the selection also sends ValueChanged.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

const Font kSegmentFont = Font::systemFont(13);

}

SegmentedControl::SegmentedControl(std::vector<std::string> titles)
    : m_titles(std::move(titles)), m_enabled(m_titles.size(), true)
{
}

std::shared_ptr<SegmentedControl> SegmentedControl::make(std::vector<std::string> titles)
{
    auto control = std::make_shared<SegmentedControl>(std::move(titles));
    // Sized for the titles given here; later title or segment edits redraw without resizing.
    control->sizeToFit();
    return control;
}

std::string SegmentedControl::titleForSegment(std::size_t index) const
{
    return index < m_titles.size() ? m_titles[index] : std::string{};
}

void SegmentedControl::setTitle(std::string title, std::size_t index)
{
    if (index < m_titles.size())
        m_titles[index] = std::move(title);
    setNeedsDisplay();
}

void SegmentedControl::insertSegment(std::string title, std::size_t index)
{
    // An index past the end appends.
    index = std::min(index, m_titles.size());
    m_titles.insert(m_titles.begin() + std::ptrdiff_t(index), std::move(title));
    m_enabled.insert(m_enabled.begin() + std::ptrdiff_t(index), true);
    // With segment 2 selected, inserting at 1 makes it 3. kNoSegment is negative, so it never
    // passes this test.
    if (m_selected >= long(index))
        ++m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeSegment(std::size_t index)
{
    if (index >= m_titles.size())
        return;
    m_titles.erase(m_titles.begin() + std::ptrdiff_t(index));
    m_enabled.erase(m_enabled.begin() + std::ptrdiff_t(index));
    // Removing the selected segment leaves none selected; removing an earlier one shifts the
    // index, so 3 becomes 2 when segment 1 goes.
    if (m_selected == long(index))
        m_selected = kNoSegment;
    else if (m_selected > long(index))
        --m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments()
{
    m_titles.clear();
    m_enabled.clear();
    m_selected = kNoSegment;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegment(std::size_t index) const
{
    return index < m_enabled.size() && m_enabled[index];
}

void SegmentedControl::setEnabledForSegment(bool enabled, std::size_t index)
{
    if (index < m_enabled.size())
        m_enabled[index] = enabled;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(long index)
{
    m_selected = index >= 0 && index < long(m_titles.size()) ? index : kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::didTap(const Touch& touch)
{
    // Keeps both divisions below away from zero.
    if (m_titles.empty() || bounds().width() <= 0)
        return;
    const Point p = touch.locationIn(this);
    const double w = bounds().width() / double(m_titles.size());
    // With three segments over 300, w is 100: a tap at 250 picks 2, and one at exactly 300 gives
    // 3, which is clamped back to 2.
    const long index = std::clamp(long(std::floor(p.x / w)), 0L, long(m_titles.size()) - 1);
    if (!isEnabledForSegment(std::size_t(index)) || index == m_selected)
        return;
    // Stored before the event goes out, so a target that asks for the selection gets the new one.
    m_selected = index;
    setNeedsDisplay();
    sendActions(ValueChanged);
}

Size SegmentedControl::sizeThatFits(Size) const
{
    double widest = 0;
    for (const auto& t : m_titles)
        widest = std::max(widest, TextMeasure::size(t, kSegmentFont).width);
    // Every segment gets the widest title's width plus 20: 40.5 with three segments is 181.5,
    // rounded up to 182. Counting at least one segment keeps an empty control from having no
    // width.
    return {std::ceil((widest + 20) * double(std::max<std::size_t>(m_titles.size(), 1))), 29};
}

void SegmentedControl::draw(GraphicsContext& context, const Rect&)
{
    const Rect b = bounds();
    const Color tint = tintColor();
    context.setStrokeColor(tint);
    context.setLineWidth(1);
    context.beginPath();
    // Half the line width inwards, so the outline is not cut off at the bounds.
    context.addRoundedRect(b.insetBy(0.5, 0.5), 4);
    context.strokePath();
    if (m_titles.empty())
        return;
    const double w = b.width() / double(m_titles.size());
    for (std::size_t i = 0; i < m_titles.size(); ++i) {
        const Rect cell{b.x() + w * double(i), b.y(), w, b.height()};
        const bool selected = long(i) == m_selected;
        if (selected)
            context.fillRect(cell, tint);
        TextStyle style;
        style.font = kSegmentFont;
        style.color = selected ? Color::white() : tint;
        style.alignment = TextAlignment::Center;
        style.numberOfLines = 1;
        const double h = TextMeasure::size(m_titles[i], kSegmentFont).height;
        // Centred vertically by hand: a text 16 high in a cell of 29 starts 6.5 down.
        context.drawText(m_titles[i], {cell.x(), cell.y() + (cell.height() - h) / 2, cell.width(), h}, style);
    }
}

}
