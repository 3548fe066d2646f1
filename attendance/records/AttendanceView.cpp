/*
 * Builds a three-column strip of counts, each number above its caption, and passes taps and
 * vertical swipes on to a delegate. setModel stores the new figures and asks for a layout pass; it
 * is layoutSubviews that copies them into the labels, so model and labels agree only once that
 * pass has run. The delegate is held weakly, and a gesture that arrives after it is gone does
 * nothing.
 */
#include "attendance/records/AttendanceView.h"

#include "attendance/records/AttendanceColor.h"
#include "attendance/records/Keys.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

namespace {

constexpr double kCountFontSize = 17;
constexpr double kCaptionFontSize = 12;
constexpr double kCountHeight = 28;

}

std::shared_ptr<AttendanceView> AttendanceView::initWithNibname(const std::string& nibName)
{
    // A view found in the registry is returned as it is; build runs only for the one created
    // below.
    if (auto registered = platform::ui::ScreenRegistry::shared().load<AttendanceView>(nibName))
        return registered;
    auto strip = std::make_shared<AttendanceView>();
    // build calls shared_from_this, so it has to run after make_shared has given the view an owner
    // and could not be moved into a constructor.
    strip->build();
    return strip;
}

void AttendanceView::build()
{
    setBackgroundColor(platform::Color::white());
    const char* captions[] = {kAttTextExpected, kAttTextArrived, kAttTextAbsentCount};
    const char* colours[] = {"#333333", kAttColorChosen, kAttColorAbsent};
    for (int i = 0; i < 3; ++i) {
        auto count = platform::ui::Label::make("0", platform::Font::systemFont(kCountFontSize));
        count->setTextAlignment(platform::TextAlignment::Center);
        count->setTextColor(attendanceColor(colours[i]));
        addSubview(count);
        auto caption = platform::ui::Label::make(captions[i], platform::Font::systemFont(kCaptionFontSize));
        caption->setTextAlignment(platform::TextAlignment::Center);
        caption->setTextColor(attendanceColor("#999999"));
        addSubview(caption);
        // Captions are stored in column order, 0 expected, 1 arrived, 2 absent. layoutSubviews
        // pairs them with the counts by index, so both orders must change together.
        m_captions.push_back(caption);
        (i == 0 ? m_yingdaoLabel : (i == 1 ? m_yidaoLabel : m_absentLabel)) = count;
    }
    // The handlers hold the view weakly, so a recognizer doesn't keep its own view alive.
    std::weak_ptr<AttendanceView> weak = std::static_pointer_cast<AttendanceView>(shared_from_this());
    addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->SingleTap();
    }));
    addGestureRecognizer(platform::ui::SwipeGestureRecognizer::make(platform::ui::SwipeGestureRecognizer::Up,
        [weak](platform::ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->handleSwipeUpFrom();
        }));
    addGestureRecognizer(platform::ui::SwipeGestureRecognizer::make(platform::ui::SwipeGestureRecognizer::Down,
        [weak](platform::ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->handleSwipeDownFrom();
        }));
}

void AttendanceView::setModel(CountAttendanceModel model)
{
    m_model = std::move(model);
    setNeedsLayout();
    layoutIfNeeded();
}

void AttendanceView::SingleTap()
{
    if (auto delegate = m_delegate.lock())
        delegate->singleTap();
}

void AttendanceView::handleSwipeUpFrom()
{
    if (auto delegate = m_delegate.lock())
        delegate->swipUp();
}

void AttendanceView::handleSwipeDownFrom()
{
    if (auto delegate = m_delegate.lock())
        delegate->swipDown();
}

void AttendanceView::layoutSubviews()
{
    // A new text asks this view for another pass: only changes are copied.
    const std::pair<const std::shared_ptr<platform::ui::Label>*, const std::string*> copies[] = {
        {&m_yidaoLabel, &m_model.yidao}, {&m_yingdaoLabel, &m_model.yingdao}, {&m_absentLabel, &m_model.absent}};
    for (const auto& [label, text] : copies)
        if ((*label)->text() != *text)
            (*label)->setText(*text);
    const auto size = bounds().size;
    // For a strip 375 wide and 60 high, the columns start at 0, 125 and 250. Counts take y 6 to 34
    // and captions 34 to 54, which leaves 6 below.
    const double third = size.width / 3;
    const std::shared_ptr<platform::ui::Label> counts[] = {m_yingdaoLabel, m_yidaoLabel, m_absentLabel};
    for (int i = 0; i < 3; ++i) {
        counts[i]->setFrame({third * i, 6, third, kCountHeight});
        m_captions[std::size_t(i)]->setFrame({third * i, 6 + kCountHeight, third, size.height - kCountHeight - 12});
    }
}

}
