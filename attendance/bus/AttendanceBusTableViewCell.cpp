/*
 * Builds and lays out the timeline row for one bus day. The constructor makes the views and gives
 * slots and waiting lines their full heights; fillSlot and setSafeHomeModel then store records,
 * close or recolour parts to match, and ask for a layout. layoutSubviews reads the stored heights,
 * shares spare room among the rows still open and stacks them from top to bottom. Records belong
 * in the cell before its first layout, because a slot found empty there is hidden and collapsed,
 * and fillSlot does not open it again.
 */
#include "attendance/bus/AttendanceBusTableViewCell.h"

#include "attendance/bus/Keys.h"
#include "platform/graphics/Font.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kTopMargin = 15;
constexpr double kTimeViewHeight = 28;
constexpr double kBadgeRowHeight = 44;
constexpr double kGoRowHeight = 44;
// A slot's height before stretching; it drops to 0 for a slot without a record or without a time.
constexpr double kSlotHeight = 60;
constexpr double kWaitHeight = 44;
constexpr double kHomeRowHeight = 70;
constexpr double kNodeSide = 14;
// Left edge of the 2-wide line, so its centre is x = 40. Nodes, pictures and badges are placed
// around the same centre: 33 to 47, 28 to 52 and 10 to 70.
constexpr double kLineX = 39;
constexpr double kContentX = 62;
constexpr double kNowHeight = 36;
constexpr double kConfirmWidth = 90;
constexpr double kConfirmHeight = 26;
constexpr double kBadgeWidth = 60;
// Upper limit of what one open row gains: a slot grows to at most 60 + 30 = 90, a waiting line to
// 44 + 30 = 74.
constexpr double kMaxStretch = 30;

// A text that yields no colour becomes clear, so a mistyped constant shows up as a missing
// background or invisible text, not as an error.
platform::Color hex(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::clear());
}

std::string filledFormat(std::string format, const std::string& value)
{
    // Only the first %@ is replaced, and a format without one comes back unchanged. With the value
    // 07:45, 上车时间：%@ becomes 上车时间：07:45.
    if (const auto at = format.find("%@"); at != std::string::npos)
        format.replace(at, 2, value);
    return format;
}

const char* formatOf(AttendanceBusTableViewCell::Slot slot)
{
    switch (slot) {
    case AttendanceBusTableViewCell::EnterUp:
    case AttendanceBusTableViewCell::LeaveUp:
        return kTextBoardFormat;
    case AttendanceBusTableViewCell::EnterDown:
    case AttendanceBusTableViewCell::LeaveDown:
        return kTextAlightFormat;
    case AttendanceBusTableViewCell::Enter:
        return kTextEnteredFormat;
    // SafeLeave ends up here, the one event slot not named above.
    default:
        return kTextLeftFormat;
    }
}

// Decides by slot, not by the record's own enterOrleave; fillSlot uses it for the departure marker
// and the highlight colour.
bool isMorning(AttendanceBusTableViewCell::Slot slot)
{
    return slot == AttendanceBusTableViewCell::EnterUp || slot == AttendanceBusTableViewCell::EnterDown
        || slot == AttendanceBusTableViewCell::Enter;
}

std::shared_ptr<platform::ui::Label> label(const std::string& text, double size, const char* colour)
{
    auto made = platform::ui::Label::make(text, platform::Font::systemFont(size));
    made->setTextColor(hex(colour));
    return made;
}

// White text without a background: awakeFromNib, or the constructor for the home badge, has to
// paint one behind it.
std::shared_ptr<platform::ui::Label> badge(const char* text)
{
    auto made = label(text, 14, "#FFFFFF");
    made->setTextAlignment(platform::TextAlignment::Center);
    return made;
}

}

AttendanceBusTableViewCell::AttendanceBusTableViewCell()
{
    auto content = contentView();
    m_line = platform::ui::View::make();
    m_line->setBackgroundColor(hex("#cfe3c0"));
    content->addSubview(m_line);

    m_timeView = platform::ui::View::make();
    m_timeView->setBackgroundColor(hex(kColorPage));
    m_timeLabel = label("", 14, "#666666");
    m_timeLabel->setTextAlignment(platform::TextAlignment::Center);
    m_timeView->addSubview(m_timeLabel);
    content->addSubview(m_timeView);

    m_enterView = platform::ui::View::make();
    m_enterLabel = badge(kTextEnterBadge);
    m_enterView->addSubview(m_enterLabel);
    content->addSubview(m_enterView);

    m_goView = platform::ui::View::make();
    m_goImage = platform::ui::ImageView::make();
    m_goLabel = label(kTextDeparture, 14, "#999999");
    m_goView->addSubview(m_goImage);
    m_goView->addSubview(m_goLabel);
    content->addSubview(m_goView);
    setGoImage(kImageDepartureGrey);

    m_witeEnter = platform::ui::View::make();
    m_witeEnter->setClipsToBounds(true);
    // No member keeps this label. layoutSubviews reaches it as the first subview of the waiting
    // line, so it has to stay first.
    m_witeEnter->addSubview(label(kTextWaitEnter, 13, "#AAAAAA"));
    m_witeLeave = platform::ui::View::make();
    m_witeLeave->setClipsToBounds(true);
    m_witeLeave->addSubview(label(kTextWaitLeave, 13, "#AAAAAA"));
    m_witeEnterHeight = kWaitHeight;
    m_witeLeaveHeight = kWaitHeight;

    m_leaveView = platform::ui::View::make();
    m_leaveLabel = badge(kTextLeaveBadge);
    m_leaveView->addSubview(m_leaveLabel);

    // The time label is a child of the highlight box and moves with it; the node is the box's
    // sibling in the slot view.
    for (auto& slot : m_slots) {
        slot.view = platform::ui::View::make();
        slot.view->setClipsToBounds(true);
        slot.now = platform::ui::View::make();
        slot.node = platform::ui::View::make();
        slot.time = label("", 15, "#333333");
        slot.now->addSubview(slot.time);
        slot.view->addSubview(slot.now);
        slot.view->addSubview(slot.node);
        slot.height = kSlotHeight;
    }
    // From here on the rows are added in the top-to-bottom order in which layoutSubviews stacks
    // them.
    for (auto slot : {EnterUp, EnterDown})
        content->addSubview(m_slots[slot].view);
    content->addSubview(m_witeEnter);
    content->addSubview(m_slots[Enter].view);
    content->addSubview(m_leaveView);
    content->addSubview(m_witeLeave);
    for (auto slot : {SafeLeave, LeaveUp, LeaveDown})
        content->addSubview(m_slots[slot].view);

    m_safehome = platform::ui::View::make();
    m_homeImage = platform::ui::ImageView::make();
    // Starts green; applyHomeSlot swaps in the grey picture as long as there is no home record.
    setHomeImage(kImageHomeGreen);
    m_homeLabel = badge(kTextHome);
    m_homeLabel->setBackgroundColor(hex("#cccccc"));
    m_homeLabel->setCornerRadius(13);
    m_homeLabel->setClipsToBounds(true);
    m_babySafelabel = label(kTextBabySafe, 14, "#333333");
    m_confirmHomeButton = platform::ui::Button::make();
    m_confirmHomeButton->setTitle(std::string(kTextConfirmHome));
    m_confirmHomeButton->setTitleColor(platform::Color::white());
    m_confirmHomeButton->titleLabel()->setFont(platform::Font::systemFont(13));
    m_confirmWidth = kConfirmWidth;
    m_confirmHeight = kConfirmHeight;
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_homeImage, m_homeLabel, m_babySafelabel, m_confirmHomeButton})
        m_safehome->addSubview(part);
    content->addSubview(m_safehome);
    // Comes last because it paints the badges, the nodes and the button, which must all exist by
    // now.
    awakeFromNib();
}

std::shared_ptr<AttendanceBusTableViewCell> AttendanceBusTableViewCell::initWithNibname(const std::string&)
{
    auto cell = std::make_shared<AttendanceBusTableViewCell>();
    // Connected here and not in the constructor, since a weak pointer needs the shared owner to
    // exist first. The cell's own button holds the handler, so a strong pointer would form a cycle
    // and keep the cell alive.
    std::weak_ptr<AttendanceBusTableViewCell> weak = cell;
    cell->m_confirmHomeButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->confirmHome();
    });
    return cell;
}

void AttendanceBusTableViewCell::awakeFromNib()
{
    // Each radius below is half the view's height, which gives fully round ends: 14 for 28, 7 for
    // 14, 13 for 26.
    const auto round = [](const std::shared_ptr<platform::ui::View>& view, const char* colour, double radius) {
        view->setBackgroundColor(hex(colour));
        view->setCornerRadius(radius);
        view->setClipsToBounds(true);
    };
    round(m_enterLabel, kBusColorGreen, 14);
    round(m_leaveLabel, kColorBlue, 14);
    for (auto& slot : m_slots)
        round(slot.node, kBusColorGreen, 7);
    round(m_confirmHomeButton, kColorConfirm, 13);
}

void AttendanceBusTableViewCell::setGoImage(const char* name)
{
    m_goImageName = name;
    m_goImage->setImage(imageWithName(std::string(name)));
}

void AttendanceBusTableViewCell::setHomeImage(const char* name)
{
    m_homeImageName = name;
    m_homeImage->setImage(imageWithName(std::string(name)));
}

void AttendanceBusTableViewCell::fillSlot(Slot which, const AttendanceTimeModel& model)
{
    auto& slot = m_slots[which];
    // Stored even when the time is absent. The slot then collapses, but from Enter onwards its
    // record still counts when layoutSubviews decides whether to offer the confirm button.
    slot.model = model;
    if (model.attendance_time) {
        slot.time->setText(filledFormat(formatOf(which), *model.attendance_time));
        // One timed record in any morning slot is enough to turn the departure marker green;
        // afternoon records leave it alone.
        if (isMorning(which)) {
            setGoImage(kImageDepartureGreen);
            m_goLabel->setTextColor(hex(kColorDarkText));
        }
    } else {
        slot.height = 0;
    }
    // The child has entered or left: the waiting line of that half goes, with or without a time.
    if (which == Enter && model.attendance_time) {
        m_witeEnterHeight = 0;
        m_witeEnter->setHidden(true);
    }
    // Here the record alone is enough, while the Enter case above also asks for a time.
    if (which == SafeLeave) {
        m_witeLeaveHeight = 0;
        m_witeLeave->setHidden(true);
    }
    // Nothing here takes the highlight off another slot, so the caller decides which single record
    // carries the mark. The radius of 18 is half of kNowHeight.
    if (model.lastmodel.value_or("") == kBusLastModel) {
        slot.now->setBackgroundColor(hex(isMorning(which) ? kColorMorningNow : kColorAfternoonNow));
        slot.now->setCornerRadius(18);
        slot.now->setClipsToBounds(true);
    }
    setNeedsLayout();
}

void AttendanceBusTableViewCell::setSafeHomeModel(const AttendanceTimeModel& model)
{
    m_safeHomeModel = model;
    applyHomeSlot();
    setNeedsLayout();
}

// Runs from the setter and again on each layout, so repeating it must do no harm. Only the type is
// compared: an absent record and a record of another type both count as not yet home.
void AttendanceBusTableViewCell::applyHomeSlot()
{
    if (m_safeHomeModel && m_safeHomeModel->attendance_type.value_or("") == kBusTypeHome) {
        m_confirmHomeButton->setHidden(true);
        // Hiding the button is not enough, because layoutSubviews sets its hidden state afresh.
        // The zero width is what it tests, so this method has to run before that test.
        m_confirmWidth = 0;
        m_confirmHeight = 0;
        m_homeLabel->setBackgroundColor(hex(kBusColorGreen));
        m_homeLabel->setCornerRadius(13);
        m_homeLabel->setClipsToBounds(true);
    } else {
        m_babySafelabel->setTextColor(hex(kColorGreyText));
        setHomeImage(kImageHomeGrey);
    }
}

// Passes the tap on and changes nothing in the cell; the confirmed look comes only with a home
// record. Without a living delegate the tap has no effect.
void AttendanceBusTableViewCell::confirmHome()
{
    if (auto delegate = m_delegate.lock())
        delegate->confirmHome();
}

// Spans the full cell width and returns the row's bottom edge, which serves as the next row's y.
double AttendanceBusTableViewCell::placeRow(const std::shared_ptr<platform::ui::View>& row, double y, double height)
{
    row->setFrame({0, y, bounds().width(), height});
    return y + height;
}

void AttendanceBusTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    for (auto& slot : m_slots) {
        if (!slot.model) {
            slot.height = 0;
            slot.view->setHidden(true);
        }
    }
    applyHomeSlot();
    const bool reachedKindergarten = m_slots[Enter].model || m_slots[SafeLeave].model || m_slots[LeaveUp].model
        || m_slots[LeaveDown].model;
    // Collapsed to nothing once home is confirmed: hidden too, so no finger or reader finds it.
    m_confirmHomeButton->setHidden(!reachedKindergarten || m_confirmWidth == 0);

    const double width = bounds().width();
    m_timeView->setFrame({(width - 110) / 2, kTopMargin, 110, kTimeViewHeight});
    m_timeView->setCornerRadius(kTimeViewHeight / 2);
    m_timeLabel->setFrame(m_timeView->bounds());

    // The row is as tall as the screen says for its record count: the shown rows share what
    // is left, so the home slot sits near the row's foot.
    double natural = kTopMargin + kTimeViewHeight + 20 + 2 * kBadgeRowHeight + kGoRowHeight + kHomeRowHeight
        + m_witeEnterHeight + m_witeLeaveHeight;
    int stretched = (m_witeEnterHeight > 0) + (m_witeLeaveHeight > 0);
    for (const auto& slot : m_slots) {
        natural += slot.height;
        stretched += slot.height > 0;
    }
    // The fixed parts of natural come to 265. With two timed morning slots and both waiting lines
    // open it is 265 + 88 + 120 = 473 over 4 open rows: at a cell height of 600 each gains (600 -
    // 473 - 20) / 4 = 26.75, at 700 the 51.75 is cut to 30, and at 480 the negative share becomes
    // 0. With no open row the division is skipped.
    const double extra = stretched ? std::clamp((bounds().height() - natural - 20) / stretched, 0.0, kMaxStretch) : 0;
    // A closed row stays at 0 and takes no share, in step with how stretched was counted.
    const auto grown = [extra](double height) { return height > 0 ? height + extra : 0; };

    // This gap of 10 and the one before the leave badge are the 20 in natural; change them
    // together.
    double y = kTopMargin + kTimeViewHeight + 10;
    y = placeRow(m_enterView, y, kBadgeRowHeight);
    m_enterLabel->setFrame({kLineX - kBadgeWidth / 2 + 1, 8, kBadgeWidth, 28});
    const double goTop = y;
    y = placeRow(m_goView, y, kGoRowHeight);
    m_goImage->setFrame({kLineX - 11, 11, 24, 24});
    m_goLabel->setFrame({kContentX, 12, 120, 20});

    // Both helpers advance y by reference, so the order of the calls below is the order on the
    // screen. At height 0 the node starts at -7 and the box at -18, and the slot's clipping leaves
    // nothing of them to see.
    const auto placeSlot = [&](Slot which) {
        auto& slot = m_slots[which];
        const double height = grown(slot.height);
        y = placeRow(slot.view, y, height);
        slot.node->setFrame({kLineX + 1 - kNodeSide / 2, (height - kNodeSide) / 2, kNodeSide, kNodeSide});
        slot.now->setFrame({kContentX - 12, (height - kNowHeight) / 2, width - kContentX - 8, kNowHeight});
        slot.time->setFrame({12, 0, slot.now->bounds().width() - 24, kNowHeight});
    };
    const auto placeWait = [&](const std::shared_ptr<platform::ui::View>& wait, double height) {
        const double rowHeight = grown(height);
        y = placeRow(wait, y, rowHeight);
        if (!wait->subviews().empty())
            wait->subviews().front()->setFrame({kContentX, (rowHeight - 20) / 2, 160, 20});
    };
    placeSlot(EnterUp);
    placeSlot(EnterDown);
    placeWait(m_witeEnter, m_witeEnterHeight);
    placeSlot(Enter);
    y += 10;
    y = placeRow(m_leaveView, y, kBadgeRowHeight);
    m_leaveLabel->setFrame({kLineX - kBadgeWidth / 2 + 1, 8, kBadgeWidth, 28});
    placeWait(m_witeLeave, m_witeLeaveHeight);
    placeSlot(SafeLeave);
    placeSlot(LeaveUp);
    placeSlot(LeaveDown);
    const double homeTop = y;
    y = placeRow(m_safehome, y, kHomeRowHeight);
    m_homeImage->setFrame({kLineX - 11, 12, 24, 24});
    m_homeLabel->setFrame({kContentX, 11, 52, 26});
    m_babySafelabel->setFrame({kContentX + 62, 14, 130, 20});
    m_confirmHomeButton->setFrame({width - 16 - m_confirmWidth, 11, m_confirmWidth, m_confirmHeight});
    // Runs from the middle of the departure row to 22 below the top of the home row, where the
    // home picture covers 12 to 36. The same offset at both ends cancels out, so the length is
    // just homeTop - goTop.
    m_line->setFrame({kLineX, goTop + kGoRowHeight / 2, 2, homeTop - goTop});
}

}
