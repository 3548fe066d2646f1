/*
 * Builds the leave popup and reports what the user does in it. The factory makes the object, then
 * build creates the parts and connects the controls. Segment changes, cancel and OK all go to a
 * weakly held delegate; the popup neither closes itself nor sends anything. layoutSubviews keeps
 * it at a fixed size around its centre.
 */
#include "attendance/records/AskLeavePopView.h"

#include "attendance/records/AttendanceColor.h"
#include "attendance/records/Keys.h"

namespace vq {

namespace {

// Used for both the segmented control and the view holding it, so the control fills its holder
// exactly.
constexpr double kPopupSegmentWidth = 210;
constexpr double kPopupSegmentHeight = 45;
constexpr double kPopupButtonHeight = 44;

}

std::shared_ptr<AskLeavePopView> AskLeavePopView::askLeavePopView()
{
    return initWithNibname("AskLeavePopView");
}

// The name is ignored, as the parts are made in code. build runs after make_shared and not in a
// constructor, because it calls shared_from_this, which needs an owning shared_ptr.
std::shared_ptr<AskLeavePopView> AskLeavePopView::initWithNibname(const std::string&)
{
    auto popup = std::make_shared<AskLeavePopView>();
    popup->build();
    return popup;
}

void AskLeavePopView::build()
{
    setCornerRadius(7);
    setClipsToBounds(true);
    m_titleLabel = platform::ui::Label::make(kAttTextPopupTitle, platform::Font::boldSystemFont(18));
    m_titleLabel->setTextAlignment(platform::TextAlignment::Center);
    m_askView = platform::ui::View::make();
    m_askView->setBackgroundColor(attendanceColor("#f2f2f2"));
    m_askView->setCornerRadius(5);
    m_askView->setBorderWidth(1);
    m_askView->setBorderColor(attendanceColor("#cccccc"));
    m_askTimeLabel = platform::ui::Label::make("", platform::Font::systemFont(16));
    m_askTimeLabel->setTextAlignment(platform::TextAlignment::Center);
    m_askTimeLabel->setTextColor(attendanceColor("#333333"));
    m_askTypeSeg = platform::ui::View::make();
    m_segment = platform::ui::SegmentedControl::make({kAttTextSick, kAttTextPersonal});
    m_segment->setFrame({0, 0, kPopupSegmentWidth, kPopupSegmentHeight});
    m_segment->setTintColor(attendanceColor(kAttColorAccent));
    // Shows the type sent while none is chosen: sick leave.
    m_segment->setSelectedSegmentIndex(0);
    m_askTypeSeg->addSubview(m_segment);
    m_cancelBtn = platform::ui::Button::make();
    m_cancelBtn->setTitle(std::string(kAttTextCancel));
    m_cancelBtn->setTitleColor(attendanceColor("#666666"));
    m_OkBtn = platform::ui::Button::make();
    m_OkBtn->setTitle(std::string(kAttTextOk));
    m_OkBtn->setTitleColor(platform::Color::white());
    m_OkBtn->setBackgroundColor(attendanceColor(kAttColorAccent));
    m_cancelBtn->setBorderWidth(1);
    m_cancelBtn->setBorderColor(attendanceColor(kAttColorRule));
    for (const auto& button : {m_cancelBtn, m_OkBtn})
        button->setCornerRadius(5);
    // These two sit inside the grey box, so their frames count from its corner, not the popup's.
    m_askView->addSubview(m_askTimeLabel);
    m_askView->addSubview(m_askTypeSeg);
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_titleLabel, m_askView, m_cancelBtn, m_OkBtn})
        addSubview(part);
    // The calendar screen paints it white once made.
    setBackgroundColor(platform::Color::rgb(1, 0, 0));

    // The popup owns the controls and they hold these handlers, so a shared pointer captured here
    // would keep the popup alive in a cycle.
    std::weak_ptr<AskLeavePopView> weak = std::static_pointer_cast<AskLeavePopView>(shared_from_this());
    m_segment->addTarget(platform::ui::Control::ValueChanged, [weak](platform::ui::Control&) {
        auto self = weak.lock();
        auto delegate = self ? self->m_delegate.lock() : nullptr;
        // The index follows the order of the titles given to make: 0 is sick leave, 1 personal
        // leave. With no delegate left the change is not reported.
        if (delegate)
            delegate->segClike(self->m_segment->selectedSegmentIndex());
    });
    m_cancelBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->cancelBtnClike();
    });
    m_OkBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->okBtnCLike();
    });
}

// Only passes the tap on, with the button as sender; without a delegate nothing happens.
void AskLeavePopView::cancelBtnClike()
{
    if (auto delegate = m_delegate.lock())
        delegate->cancelbtnClike(*m_cancelBtn);
}

void AskLeavePopView::okBtnCLike()
{
    if (auto delegate = m_delegate.lock())
        delegate->okBtnClike(*m_OkBtn);
}

void AskLeavePopView::layoutSubviews()
{
    // The centre is read before the bounds change and put back after, so the popup takes its fixed
    // size around the point where it was placed.
    const auto centre = center();
    setBounds({0, 0, kWidth, kHeight});
    setCenter(centre);
    m_titleLabel->setFrame({0, 14, kWidth, 30});
    m_askView->setFrame({15, 56, kWidth - 30, 150});
    m_askTimeLabel->setFrame({0, 16, kWidth - 30, 30});
    // Centred in the grey box, whose width is kWidth - 30.
    m_askTypeSeg->setFrame({(kWidth - 30 - kPopupSegmentWidth) / 2, 70, kPopupSegmentWidth, kPopupSegmentHeight});
    // The 45 is three gaps of 15: left, between the buttons and right. With a width of 300 each
    // button would be 127.5 wide, the second starting at 157.5 and ending at 285.
    const double buttonWidth = (kWidth - 45) / 2;
    m_cancelBtn->setFrame({15, kHeight - kPopupButtonHeight - 18, buttonWidth, kPopupButtonHeight});
    m_OkBtn->setFrame({30 + buttonWidth, kHeight - kPopupButtonHeight - 18, buttonWidth, kPopupButtonHeight});
}

}
