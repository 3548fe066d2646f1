/*
 * Draws one attendance record as a row on a vertical day line: day text on the left, a dot on the
 * line, a card with the status word on the right. The views are made once in build, setModel then
 * fills in text and colours for each record, and layoutSubviews places everything from the row's
 * current size. A row can be reused, so what setModel leaves alone carries over from the record
 * before.
 */
#include "attendance/records/AttendanceTableViewCell.h"

#include "attendance/calendar/ChinaTime.h"
#include "attendance/records/AttendanceColor.h"
#include "attendance/records/Keys.h"

namespace vq {

namespace {

constexpr double kDayColumn = 70;
constexpr double kLineX = 82;
constexpr double kDotSide = 8;
constexpr double kCardGap = 6;
constexpr const char* kCellTextColour = "#333333";

}

// Makes no subviews. Cells have to come from initWithNibname, since setModel and layoutSubviews
// use the views that build creates.
AttendanceTableViewCell::AttendanceTableViewCell(std::string reuseIdentifier)
    : platform::ui::TableViewCell(Style::Default, std::move(reuseIdentifier))
{
}

// The nib name is ignored; the row is built in code.
std::shared_ptr<AttendanceTableViewCell> AttendanceTableViewCell::initWithNibname(const std::string&)
{
    auto cell = std::make_shared<AttendanceTableViewCell>();
    cell->build();
    return cell;
}

void AttendanceTableViewCell::build()
{
    m_timeLAbel = platform::ui::Label::make("", platform::Font::systemFont(14));
    m_timeLAbel->setTextColor(attendanceColor("#666666"));
    m_timeLAbel->setTextAlignment(platform::TextAlignment::Right);
    m_shangImage = platform::ui::View::make();
    m_xiaImageView = platform::ui::View::make();
    for (const auto& line : {m_shangImage, m_xiaImageView})
        line->setBackgroundColor(attendanceColor(kAttColorRule));
    m_cicleView = platform::ui::View::make();
    // Half of kDotSide, which makes the square a circle; the two must change together.
    m_cicleView->setCornerRadius(4);
    m_cicleView->setBackgroundColor(attendanceColor(kAttColorRule));
    m_contenLabel = platform::ui::View::make();
    m_contenLabel->setBackgroundColor(platform::Color::white());
    m_contenLabel->setCornerRadius(5);
    m_attendancelabel = platform::ui::Label::make("", platform::Font::systemFont(15));
    m_attendancelabel->setTextColor(attendanceColor(kCellTextColour));
    m_detailimage = platform::ui::Label::make("›", platform::Font::systemFont(22));
    m_detailimage->setTextColor(attendanceColor("#bbbbbb"));
    // setModel never touches the arrow, so whoever fills the row has to show or hide it for each
    // record, reused rows included.
    m_detailimage->setHidden(true);
    m_contenLabel->addSubview(m_attendancelabel);
    m_contenLabel->addSubview(m_detailimage);
    // The dot is added last so that it lies over the two line halves that meet beneath it.
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_timeLAbel, m_shangImage, m_xiaImageView, m_contenLabel, m_cicleView})
        contentView()->addSubview(part);
}

void AttendanceTableViewCell::setModel(AttendanceModel model)
{
    m_model = std::move(model);
    // The model carries the day as display text, which is parsed back and written in the short
    // form. A missing or unreadable day clears the label, so no earlier day remains.
    const auto day = m_model.attendance_day ? chinatime::displayDay().date(*m_model.attendance_day) : std::nullopt;
    m_timeLAbel->setText(day ? chinatime::shortDay().string(*day) : std::string());
    const std::string type = m_model.attendance_type.value_or("");
    // A reused row may come from an absent day's red text.
    if (type == kAttTypeSignedIn || type == kAttTypeSignedOut || type == kAttTypeLeave)
        m_attendancelabel->setTextColor(attendanceColor(kCellTextColour));
    if (type == kAttTypeSignedIn || type == kAttTypeSignedOut) {
        m_attendancelabel->setText(kAttTextPresent);
        m_cicleView->setBackgroundColor(attendanceColor(kAttColorChosen));
    } else if (type == kAttTypeLeave) {
        m_attendancelabel->setText(kAttTextAskLeave);
        m_cicleView->setBackgroundColor(attendanceColor(kAttColorLeave));
    } else if (type == kAttTypeAbsent) {
        m_attendancelabel->setText(kAttTextNotSignedIn);
        // Only this type turns the word red, which is why the other known types set the normal
        // colour first.
        m_attendancelabel->setTextColor(platform::Color::rgb(1, 0, 0));
        m_cicleView->setBackgroundColor(platform::Color::rgb(1, 0, 0));
    }
}

void AttendanceTableViewCell::layoutSubviews()
{
    platform::ui::TableViewCell::layoutSubviews();
    const auto size = contentView()->bounds().size;
    const double middle = size.height / 2;
    m_timeLAbel->setFrame({0, middle - 10, kDayColumn, 20});
    // The halves meet at the row's middle, and the half-point shift centres the one-point line on
    // kLineX. Both run to the row's edges, so neighbouring rows join into one line.
    m_shangImage->setFrame({kLineX - 0.5, 0, 1, middle});
    m_xiaImageView->setFrame({kLineX - 0.5, middle, 1, size.height - middle});
    m_cicleView->setFrame({kLineX - kDotSide / 2, middle - kDotSide / 2, kDotSide, kDotSide});
    const double cardX = kLineX + 14;
    // In a row 375 wide and 60 high the card starts at 96 and measures 267 by 48.
    m_contenLabel->setFrame({cardX, kCardGap, size.width - cardX - 12, size.height - 2 * kCardGap});
    const auto card = m_contenLabel->bounds().size;
    // Sized from the card just placed, so the card's frame must be set first. At a width of 267
    // the word ends at 231 and the arrow starts at 239, so they do not overlap.
    m_attendancelabel->setFrame({14, 0, card.width - 50, card.height});
    m_detailimage->setFrame({card.width - 28, 0, 20, card.height});
}

}
