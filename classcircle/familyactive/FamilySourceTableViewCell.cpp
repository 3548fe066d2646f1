/*
 * Serves two kinds of row with one class, told apart by the reuse identifier alone. The identifier
 * is given at construction, before awakeFromNib picks the texts and colours by it, and setModel
 * and layoutSubviews ask it again. Setting a record fills the labels and requests a layout, which
 * places the card and its contents from the current width.
 */
#include "classcircle/familyactive/FamilySourceTableViewCell.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

constexpr const char* kFamilyCourseKindText = "课程";

}

FamilySourceTableViewCell::FamilySourceTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
}

std::shared_ptr<FamilySourceTableViewCell> FamilySourceTableViewCell::dequeue(platform::ui::TableView& table, const char* identifier)
{
    auto cell = std::dynamic_pointer_cast<FamilySourceTableViewCell>(table.dequeueReusableCell(identifier));
    if (!cell) {
        cell = std::make_shared<FamilySourceTableViewCell>(identifier);
        // Called by hand on a new cell only; a reused one has its subviews already, and a second
        // call would add them twice.
        cell->awakeFromNib();
    }
    cell->setSelectionStyle(SelectionStyle::None);
    return cell;
}

std::shared_ptr<FamilySourceTableViewCell> FamilySourceTableViewCell::cellWithTableView(platform::ui::TableView& table)
{
    return dequeue(table, kCellFamilySource);
}

std::shared_ptr<FamilySourceTableViewCell> FamilySourceTableViewCell::plainCellWithTableView(platform::ui::TableView& table)
{
    return dequeue(table, kCellFamilyActivePlain);
}

bool FamilySourceTableViewCell::isPlain() const
{
    // The two identifiers also keep the kinds apart in the table's reuse queue, so a cell built as
    // one kind does not come back as the other.
    return reuseIdentifier() == kCellFamilyActivePlain;
}

void FamilySourceTableViewCell::awakeFromNib()
{
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    m_backGroundView = platform::ui::View::make();
    m_backGroundView->setBackgroundColor(platform::Color::white());
    m_backGroundView->setCornerRadius(5);
    m_backGroundView->setClipsToBounds(true);
    m_backGroundView->setBorderWidth(1);
    m_backGroundView->setBorderColor(familyColor(kColorBorder));
    contentView()->addSubview(m_backGroundView);
    m_kindLabel = familyLabel(17, kColorTitle, isPlain() ? kTextUnknownEntry : kFamilyCourseKindText);
    m_timeLabel = familyLabel(14, kColorContent);
    m_timeLabel->setTextAlignment(platform::TextAlignment::Right);
    m_linkImage = platform::ui::ImageView::make(imageWithName(std::string(kImageLink)));
    m_linkImage->setHidden(isPlain());
    m_courseLabel = familyLabel(17, isPlain() ? kColorContent : kColorLink);
    m_courseLabel->setNumberOfLines(2);
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_kindLabel, m_timeLabel, m_linkImage,
             m_courseLabel})
        m_backGroundView->addSubview(part);
}

void FamilySourceTableViewCell::setModel(FamilyActiveModel model)
{
    m_model = std::move(model);
    if (isPlain())
        m_courseLabel->setText(m_model.content.value_or(""));
    else
        m_courseLabel->setText(m_model.hasCourse() ? (*m_model.courses)[0].title.value_or("") : "  ");
    // The plain row is dated by its last update, the course row by its creation.
    m_timeLabel->setText(getYMDFromTimestamp((isPlain() ? m_model.updated_at : m_model.created_at).value_or(""), false));
    setNeedsLayout();
}

void FamilySourceTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // The card is 20 points shorter than the row, 140 of 160, which leaves a gap before the next
    // card.
    m_backGroundView->setFrame({10, 0, width - 20, kRowHeight - 20});
    // Positions below are relative to the card. With a row 320 wide the card is 300: the kind runs
    // from 20 to 150 and the date from 150 to 280.
    const double inner = width - 20;
    m_kindLabel->setFrame({20, 18, inner / 2 - 20, 22});
    m_timeLabel->setFrame({inner / 2, 18, inner / 2 - 20, 22});
    // A course title starts after the link image, 20 + 20 + 8; the plain row hides the image and
    // takes its place.
    const double textLeft = isPlain() ? 20 : 48;
    // Both the image and the two-line title are centred at 78: 68 + 10 and 56 + 22.
    m_linkImage->setFrame({20, 68, 20, 20});
    m_courseLabel->setFrame({textLeft, 56, inner - textLeft - 20, 44});
}

}
