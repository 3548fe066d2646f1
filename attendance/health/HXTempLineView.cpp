/*
 * Draws a series of readings as a line with dots and lets a tap pick one. draw first calls
 * layoutPoints, which writes each drawn reading's position into its model and matches the
 * remembered touch point against those positions; the line, the dots and the selection all read
 * what it stored. A tap only records its point and asks for a redraw, so the selection is worked
 * out anew on each drawing. Negative values are not drawn, yet they keep their slot and their
 * date.
 */
#include "attendance/health/HXTempLineView.h"

#include "attendance/health/HXTempGeometry.h"
#include "attendance/health/Keys.h"
#include "attendance/health/TemperatureBands.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/Touch.h"
#include "kit/ColorHex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vq {

namespace {

constexpr double kDotDiameter = 5;
constexpr double kLineWidth = 1.25;

platform::Color lineColor(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::clear());
}

}

HXTempLineView::HXTempLineView(float startNumber, float endNumber, std::vector<HXTempModel> dataArray,
                               const platform::Rect& frame)
    : View(frame), m_dataArray(std::move(dataArray)), m_startNumber(startNumber), m_endNumber(endNumber)
{
    setBackgroundColor(platform::Color::clear());
}

std::shared_ptr<HXTempLineView> HXTempLineView::make(float startNumber, float endNumber, std::vector<HXTempModel> dataArray,
                                                     const platform::Rect& frame)
{
    return std::make_shared<HXTempLineView>(startNumber, endNumber, std::move(dataArray), frame);
}

double HXTempLineView::step() const
{
    // Readings sit at 1 to n steps, leaving one step free on the left and two on the right: five
    // readings in a width of 420 give a step of 60 and x from 60 to 300. The added 2 also keeps an
    // empty list from dividing by zero.
    return bounds().width() / static_cast<double>(m_dataArray.size() + 2);
}

double HXTempLineView::xOf(std::size_t index) const
{
    return step() * static_cast<double>(index + 1);
}

std::string HXTempLineView::labelText(const HXTempModel& model)
{
    // Zero has to be caught before formatting, or it would read as 0.0 degrees.
    if (model.value == 0)
        return kTextNoData;
    std::string text = kTextPointFormat;
    text.replace(text.find("%@"), 2, model.time.value_or(""));
    char value[32];
    std::snprintf(value, sizeof value, "%.1f", static_cast<double>(model.value));
    text.replace(text.find("%.1f"), 4, value);
    return text;
}

std::optional<std::size_t> HXTempLineView::layoutPoints()
{
    if (m_dataArray.empty())
        return std::nullopt;
    const HXTempGeometry geometry{bounds().height(), m_startNumber, m_endNumber};
    for (std::size_t i = 0; i < m_dataArray.size(); ++i) {
        auto& model = m_dataArray[i];
        if (model.value < 0)
            continue;
        model.point = {xOf(i), geometry.yOf(model.value)};
        // Only the newest reading can seed the selection, and only once, so later drawings keep
        // the user's tap. If its value is negative, nothing is selected until a tap lands near a
        // drawn point.
        if (i + 1 == m_dataArray.size() && m_firstLoad) {
            m_lastTouchPoint = model.point;
            m_firstLoad = false;
        }
    }
    if (!m_lastTouchPoint)
        return std::nullopt;
    for (std::size_t i = 0; i < m_dataArray.size(); ++i) {
        const auto& model = m_dataArray[i];
        if (model.value < 0)
            continue;
        // The reach is a square, under 20 each way. At the chart's spacing of 60 no two readings
        // can both match; with tighter spacing the lowest index wins.
        if (std::abs(model.point.x - m_lastTouchPoint->x) < kTouchReach
            && std::abs(model.point.y - m_lastTouchPoint->y) < kTouchReach)
            return i;
    }
    return std::nullopt;
}

void HXTempLineView::touchesEnded(const platform::ui::Touch& touch)
{
    m_lastTouchPoint = touch.locationIn(this);
    setNeedsDisplay();
}

void HXTempLineView::draw(platform::GraphicsContext& context, const platform::Rect&)
{
    const auto selected = layoutPoints();
    if (m_dataArray.empty())
        return;
    const HXTempGeometry geometry{bounds().height(), m_startNumber, m_endNumber};
    const double unit = geometry.unit();
    const double H = bounds().height();
    const auto dateFont = platform::Font::systemFont(10);
    for (std::size_t i = 0; i < m_dataArray.size(); ++i) {
        const auto& date = m_dataArray[i].date;
        if (!date)
            continue;
        const auto size = platform::TextMeasure::size(*date, dateFont);
        context.drawText(*date, platform::Point{xOf(i) - size.width / 2, H - unit}, dateFont, lineColor(kColorAxisText));
    }

    context.save();
    context.beginPath();
    // The first drawn reading opens the path, whichever index it has. A skipped one further on
    // leaves no gap, as its neighbours are joined directly.
    bool started = false;
    for (const auto& model : m_dataArray) {
        if (model.value < 0)
            continue;
        if (started)
            context.lineTo(model.point);
        else
            context.moveTo(model.point);
        started = true;
    }
    context.setStrokeColor(lineColor(kColorLine));
    context.setLineWidth(kLineWidth);
    context.strokePath();
    context.restore();

    for (const auto& model : m_dataArray) {
        if (model.value < 0)
            continue;
        // Readings below 34, 0 among them, have no band and take the colour of the lowest.
        const auto band = TemperatureBands::bandOf(model.value).value_or(0);
        context.beginPath();
        context.addEllipse({model.point.x - kDotDiameter / 2, model.point.y - kDotDiameter / 2, kDotDiameter, kDotDiameter});
        context.setFillColor(lineColor(TemperatureBands::band(band).colour));
        context.fillPath();
    }
    if (selected)
        drawSelection(context, *selected, unit, geometry.baseLineY());
}

platform::Rect HXTempLineView::visibleRect() const
{
    const auto holder = superview();
    // Without a holder the whole view counts as visible, so the box is still held within the
    // view's own edges.
    return holder ? bounds().intersection(convertRectFrom(holder->bounds(), holder.get())) : bounds();
}

void HXTempLineView::drawSelection(platform::GraphicsContext& context, std::size_t index, double unit, double baseLine)
{
    const auto& model = m_dataArray[index];
    const double H = bounds().height();
    const double width = bounds().width();
    const double x = model.point.x;
    const double top = H - 8.85 * unit;

    context.save();
    context.beginPath();
    context.moveTo({x, baseLine});
    context.lineTo({x, top});
    context.setStrokeColor(platform::Color::gray(0.56));
    context.setLineWidth(0.5);
    context.strokePath();
    context.restore();

    const auto font = platform::Font::systemFont(13);
    const std::string text = labelText(model);
    const auto size = platform::TextMeasure::size(text, font);
    const double w = size.width;
    const double h = size.height;
    double boxX = x - w / 2 - 4;
    double textX = x - w / 2;
    // The end readings use fixed places instead of centring. The last is tested first, so a lone
    // reading takes the right-hand place.
    if (index + 1 == m_dataArray.size()) {
        boxX = width - w - 88;
        textX = width - w - 84;
    } else if (index == 0) {
        boxX = 20;
        textX = 22;
    }
    // The box stays inside the part of the chart in sight, so the value is read whole wherever
    // the chart has been dragged to.
    const auto shown = visibleRect();
    // A negative shift pulls an overhanging right edge back; the next step lets the left edge win
    // when the box is wider than the visible part. With 300 to 675 in sight, a box at 620 and w of
    // 100 ends at 728, so it moves by −53 to 567.
    double shift = std::min(0.0, shown.maxX() - (boxX + w + 8));
    shift = std::max(shift, shown.minX() - boxX);
    boxX += shift;
    textX += shift;
    const auto boxColour = lineColor(kColorLabelBox);
    context.beginPath();
    // The box ends 8 above the selection line's top, where the pointer's base lies. The pointer
    // stays at x even when the box has shifted.
    context.addRoundedRect({boxX, top - h - 16, w + 8, h + 8}, 2);
    context.setFillColor(boxColour);
    context.fillPath();
    context.drawText(text, platform::Point{textX, top - 12 - h}, font, lineColor(kColorLabelText));
    context.beginPath();
    context.moveTo({x, top});
    context.lineTo({x - 4, top - 8});
    context.lineTo({x + 4, top - 8});
    context.closePath();
    context.setFillColor(boxColour);
    context.fillPath();
}

}
