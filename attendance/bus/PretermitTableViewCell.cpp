/*
 * Shows a day without bus records: the time pill, then an enter and a leave badge, each with the
 * no-record text beneath. The constructor creates the labels and calls awakeFromNib to paint the
 * badges, and layoutSubviews places everything at fixed heights. The cell takes no records, so
 * only the time text is left for a caller to fill.
 */
#include "attendance/bus/PretermitTableViewCell.h"

#include "attendance/bus/Keys.h"
#include "platform/graphics/Font.h"
#include "kit/ColorHex.h"

namespace vq {

namespace {

// Falls back to clear when the text yields no colour.
platform::Color pretermitColor(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::clear());
}

// Centred text lets the no-record labels span the whole width and still read from the middle.
std::shared_ptr<platform::ui::Label> pretermitLabel(const std::string& text, double size, const char* colour)
{
    auto made = platform::ui::Label::make(text, platform::Font::systemFont(size));
    made->setTextColor(pretermitColor(colour));
    made->setTextAlignment(platform::TextAlignment::Center);
    return made;
}

}

PretermitTableViewCell::PretermitTableViewCell()
{
    m_timeView = platform::ui::View::make();
    m_timeView->setBackgroundColor(pretermitColor(kColorPage));
    m_timeLabel = pretermitLabel("", 14, "#666666");
    m_timeView->addSubview(m_timeLabel);
    m_enterLabel = pretermitLabel(kTextEnterBadge, 14, "#FFFFFF");
    m_enterEmpty = pretermitLabel(kTextNoRecord, 14, "#AAAAAA");
    m_leaveLabel = pretermitLabel(kTextLeaveBadge, 14, "#FFFFFF");
    m_leaveEmpty = pretermitLabel(kTextNoRecord, 14, "#AAAAAA");
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_timeView, m_enterLabel, m_enterEmpty, m_leaveLabel, m_leaveEmpty})
        contentView()->addSubview(part);
    // Needs both badges to exist, so it follows their creation; without it their white text has no
    // background.
    awakeFromNib();
}

// The name is not used, and there is no action to connect.
std::shared_ptr<PretermitTableViewCell> PretermitTableViewCell::initWithNibname(const std::string&)
{
    return std::make_shared<PretermitTableViewCell>();
}

void PretermitTableViewCell::awakeFromNib()
{
    m_enterLabel->setBackgroundColor(pretermitColor(kBusColorGreen));
    m_enterLabel->setCornerRadius(14);
    m_enterLabel->setClipsToBounds(true);
    m_leaveLabel->setBackgroundColor(pretermitColor(kColorBlue));
    m_leaveLabel->setCornerRadius(14);
    m_leaveLabel->setClipsToBounds(true);
}

// The leave half repeats the enter half 160 lower: 90 and 140 become 250 and 300. The last label
// ends at 320, so a shorter row would not hold it.
void PretermitTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = bounds().width();
    m_timeView->setFrame({(width - 110) / 2, 15, 110, 28});
    m_timeView->setCornerRadius(14);
    m_timeLabel->setFrame(m_timeView->bounds());
    m_enterLabel->setFrame({(width - 60) / 2, 90, 60, 28});
    m_enterEmpty->setFrame({0, 140, width, 20});
    m_leaveLabel->setFrame({(width - 60) / 2, 250, 60, 28});
    m_leaveEmpty->setFrame({0, 300, width, 20});
}

}
