/*
 * Builds a row of seven labels and fills them with weekday names. The labels are created once in
 * make(); reload() then only changes their text, taking the format and first weekday from the
 * manager, and layoutSubviews() spreads them over the width. Until a manager is set and reload()
 * is called, the labels have no text.
 */
#include "attendance/calendar/QZCalendarWeekDayView.h"

#include "attendance/calendar/QZCalendarManager.h"

#include <algorithm>
#include <cctype>

namespace vq {

namespace {

constexpr int kHeaderDays = 7;
constexpr double kNameFontSize = 14;
constexpr double kNameTop = 5;

}

std::shared_ptr<QZCalendarWeekDayView> QZCalendarWeekDayView::make()
{
    auto header = std::make_shared<QZCalendarWeekDayView>();
    for (int i = 0; i < kHeaderDays; ++i) {
        auto label = platform::ui::Label::make();
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(platform::Color::hex("#000000"));
        label->setFont(platform::Font::systemFont(kNameFontSize));
        header->addSubview(label);
        header->m_dayViews.push_back(label);
    }
    return header;
}

void QZCalendarWeekDayView::reload()
{
    auto manager = m_manager.lock();
    if (!manager)
        return;
    const auto formatter = manager->dateHelper().createDateFormatter();
    std::vector<std::string> names;
    switch (manager->settings().weekDayFormat) {
    // A format other than 0, 1 or 2 leaves the list empty, which blanks the labels below.
    case 0: names = formatter->weekdaySymbols(platform::DateFormatter::SymbolWidth::veryShort); break;
    case 1: names = formatter->weekdaySymbols(platform::DateFormatter::SymbolWidth::shorter); break;
    case 2: names = formatter->weekdaySymbols(platform::DateFormatter::SymbolWidth::full); break;
    default: break;
    }
    // The unsigned char parameter matters: passing a negative char to toupper is undefined
    // behaviour.
    for (auto& name : names)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // An empty list must skip this block, because the rotation takes a remainder by its size.
    if (!names.empty()) {
        // A first weekday of 1 gives (1 + 6) % 7 = 0 turns; 2 gives 1 turn, so the second name
        // moves to the front.
        const int turns = (manager->dateHelper().calendar().firstWeekday() + 6) % kHeaderDays;
        std::rotate(names.begin(), names.begin() + turns % int(names.size()), names.end());
    }
    for (std::size_t i = 0; i < m_dayViews.size(); ++i)
        m_dayViews[i]->setText(i < names.size() ? names[i] : std::string());
}

void QZCalendarWeekDayView::layoutSubviews()
{
    const auto size = bounds().size;
    const double width = size.width / kHeaderDays;
    for (std::size_t i = 0; i < m_dayViews.size(); ++i)
        m_dayViews[i]->setFrame({double(i) * width, kNameTop, width, size.height});
}

}
