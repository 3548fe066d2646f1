/*
 * Draws the temperature gauge and moves its marker to the reading. setTemperature checks the text,
 * reveals the hidden parts and has jisuanTemepare pick the band's look and work out two horizontal
 * offsets. Those offsets are the link to layoutSubviews, which sets the frames from them on each
 * pass. The measuring time takes its own path through setTimeStr and needs no accepted reading.
 */
#include "attendance/health/TemperatureView.h"

#include "attendance/health/Keys.h"
#include "attendance/health/TemperatureBands.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"

namespace vq {

namespace {

constexpr double kBoxWidth = 64;
constexpr double kBoxHeight = 30;
constexpr double kBarTop = 62;
constexpr double kBarHeight = 5;
constexpr double kMarkerSide = 10;
constexpr double kAnimationSeconds = 10;
// The bar's segments: where each band starts on the gauge, as a share of its width.
constexpr double kSegmentStarts[TemperatureBands::kCount + 1] = {0, 0.1, 0.7, 0.8, 0.9, 1.0};

platform::Color gaugeColor(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::clear());
}

// Fills the first "%@" with the hour and the next with the minute. The format needs both places,
// as replace throws when find comes back with npos.
std::string filledMeasuredAt(const std::string& hour, const std::string& minute)
{
    std::string text = kTextMeasuredAtFormat;
    text.replace(text.find("%@"), 2, hour);
    text.replace(text.find("%@"), 2, minute);
    return text;
}

}

TemperatureView::TemperatureView()
{
    m_view = platform::ui::View::make();
    m_tempatureView = platform::ui::View::make();
    // Segments are added in band order because layoutSubviews matches them to kSegmentStarts by
    // position. Another subview in the bar would shift that match and read past the table's end.
    for (int i = 0; i < TemperatureBands::kCount; ++i) {
        auto segment = platform::ui::View::make();
        segment->setBackgroundColor(gaugeColor(TemperatureBands::band(i).colour));
        m_tempatureView->addSubview(segment);
    }
    m_yuanView = platform::ui::View::make();
    m_yuanView->setBackgroundColor(platform::Color::white());
    m_yuanView->setBorderWidth(2);
    m_yuanView->setBorderColor(gaugeColor("#9cb732"));
    m_dushuView = platform::ui::View::make();
    m_temperatureLabel = platform::ui::Label::make("", platform::Font::boldSystemFont(22));
    m_temperatureLabel->setTextAlignment(platform::TextAlignment::Center);
    m_dushuView->addSubview(m_temperatureLabel);
    m_shuView = platform::ui::View::make();
    m_shuView->setBackgroundColor(gaugeColor("#dcdcdc"));
    m_noticeLabel = platform::ui::Label::make("", platform::Font::systemFont(14));
    m_noticeLabel->setTextAlignment(platform::TextAlignment::Center);
    m_noticeLabel->setTextColor(gaugeColor("#666666"));
    m_timeLabel = platform::ui::Label::make("", platform::Font::systemFont(12));
    m_timeLabel->setTextAlignment(platform::TextAlignment::Center);
    m_timeLabel->setTextColor(gaugeColor("#999999"));
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_tempatureView, m_shuView, m_yuanView, m_dushuView, m_noticeLabel, m_timeLabel})
        m_view->addSubview(part);
    awakeFromNib();
}

std::shared_ptr<TemperatureView> TemperatureView::make()
{
    auto gauge = std::make_shared<TemperatureView>();
    // Added once the gauge is shared: from the constructor its parts would not know their
    // superview, and would be placed at the gauge's own corner instead of where they show.
    gauge->addSubview(gauge->m_view);
    return gauge;
}

void TemperatureView::awakeFromNib()
{
    // Half of the marker's side of 10, which makes it a circle. The bar's 2.5 is likewise half its
    // height, and clipping cuts the outer segments to the rounded ends.
    m_yuanView->setCornerRadius(5);
    m_yuanView->setClipsToBounds(true);
    m_tempatureView->setCornerRadius(2.5);
    m_tempatureView->setClipsToBounds(true);
    if (m_temperature.empty())
        showReadingViews(false);
}

void TemperatureView::showReadingViews(bool shown)
{
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_yuanView, m_dushuView, m_noticeLabel, m_shuView})
        part->setHidden(!shown);
}

// The cast drops the decimals before comparing, so "43.9" counts as 43 and is accepted, while
// "33.9" counts as 33 and is refused.
bool TemperatureView::accepts(const std::string& temperature)
{
    const auto reading = TemperatureBands::plainReading(temperature);
    if (!reading)
        return false;
    const auto whole = static_cast<long>(*reading);
    return whole >= kTemperatureStart && whole <= kTemperatureEnd;
}

void TemperatureView::setTemperature(std::string temperature)
{
    // The text is stored before the check, so temperature() can return a refused text while the
    // gauge still shows the earlier reading.
    m_temperature = std::move(temperature);
    if (!accepts(m_temperature))
        return;
    // Has a value here, because accepts has just read the same text.
    const auto reading = TemperatureBands::plainReading(m_temperature);
    showReadingViews(true);
    jisuanTemepare(m_temperature);
    m_temperatureLabel->setText(TemperatureBands::decimalText(*reading));
}

void TemperatureView::setTimeStr(std::string timeStr)
{
    m_timeStr = std::move(timeStr);
    // Characters 8-9 and 10-11 of yyyyMMddHHmm...; a shorter text shows what it has.
    const auto part = [this](std::size_t at) { return at < m_timeStr.size() ? m_timeStr.substr(at, 2) : std::string(); };
    // A text of ten characters fills the hour and leaves the minute empty. The size check in part
    // matters because substr throws when it starts beyond the end.
    m_timeLabel->setText(filledMeasuredAt(part(8), part(10)));
}

void TemperatureView::jisuanTemepare(const std::string& temperature)
{
    // Lays out first, because the widths of the bar and the value box read below are set only in
    // layoutSubviews. Without it a first reading could be placed on a bar of width 0.
    layoutIfNeeded();
    const double W = m_tempatureView->bounds().width();
    const double t = TemperatureBands::oneDecimal(TemperatureBands::leadingNumber(temperature));
    if (const auto index = TemperatureBands::bandOf(t)) {
        const auto& band = TemperatureBands::band(*index);
        m_noticeLabel->setText(band.advice);
        m_temperatureLabel->setTextColor(gaugeColor(band.colour));
        m_yuanView->setBorderColor(gaugeColor(band.colour));
    }
    const double g = TemperatureBands::markerOffset(t, W);
    const double o = TemperatureBands::boxOffset(g, W, m_dushuView->bounds().width());
    // The new offsets are stored and laid out inside the block, so that the frame changes they
    // cause belong to the animation.
    platform::ui::View::animate(kAnimationSeconds, [this, g, o] {
        m_yuanViewConstraintX = g + kBarInset;
        m_temperViewConstraintX = o + kBarInset;
        setNeedsLayout();
        layoutIfNeeded();
    });
}

void TemperatureView::layoutSubviews()
{
    // The gauge takes the screen's width whatever frame it was given. The frame is set only when
    // the width differs, so a later pass does not set it again.
    const double width = platform::Screen::main().bounds().width();
    auto frame = this->frame();
    if (frame.width() != width)
        setFrame({frame.x(), frame.y(), width, frame.height()});
    m_view->setFrame(bounds());
    const double W = width - 2 * kBarInset;
    m_tempatureView->setFrame({kBarInset, kBarTop, W, kBarHeight});
    const auto& segments = m_tempatureView->subviews();
    // Each width is the distance to the next start, which is why the table has one entry more than
    // there are bands. On a screen 375 wide W is 315, so the second segment starts at 31.5 and is
    // 189 wide.
    for (std::size_t i = 0; i < segments.size(); ++i)
        segments[i]->setFrame({kSegmentStarts[i] * W, 0, (kSegmentStarts[i + 1] - kSegmentStarts[i]) * W, kBarHeight});
    // The stored offset is the marker's centre, so half its side is taken off: an offset of 130
    // puts the left edge at 125. Vertically it is centred on the bar, with its top at 62 + 2.5 - 5
    // = 59.5.
    m_yuanView->setFrame({m_yuanViewConstraintX - kMarkerSide / 2, kBarTop + kBarHeight / 2 - kMarkerSide / 2, kMarkerSide,
        kMarkerSide});
    m_dushuView->setFrame({m_temperViewConstraintX, 14, kBoxWidth, kBoxHeight});
    m_temperatureLabel->setFrame(m_dushuView->bounds());
    // Joins the box to the bar: from the box's bottom at 44 down 18 to the bar's top at 62,
    // centred on the marker.
    m_shuView->setFrame({m_yuanViewConstraintX - 0.5, 14 + kBoxHeight, 1, kBarTop - 14 - kBoxHeight});
    m_noticeLabel->setFrame({10, kBarTop + 22, width - 20, 20});
    m_timeLabel->setFrame({10, kBarTop + 48, width - 20, 18});
}

}
