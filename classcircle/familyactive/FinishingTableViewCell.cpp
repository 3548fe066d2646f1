/*
 * Shows the two hand-in buttons and passes taps on either to one block. The buttons are made by
 * the shared factories and told apart by their tags. The cell does not change the switch itself on
 * a tap; that is left to the block, which receives the button.
 */
#include "classcircle/familyactive/FinishingTableViewCell.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/HandInButtons.h"
#include "classcircle/familyactive/Keys.h"

namespace vq {

FinishingTableViewCell::FinishingTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
}

std::shared_ptr<FinishingTableViewCell> FinishingTableViewCell::cellWithTableView(platform::ui::TableView& table)
{
    auto cell = std::dynamic_pointer_cast<FinishingTableViewCell>(table.dequeueReusableCell(kCellFinishing));
    if (!cell) {
        cell = std::make_shared<FinishingTableViewCell>(kCellFinishing);
        // Has to follow make_shared, as it takes a weak pointer to the cell from shared_from_this.
        cell->awakeFromNib();
    }
    cell->setSelectionStyle(SelectionStyle::None);
    return cell;
}

void FinishingTableViewCell::awakeFromNib()
{
    setBackgroundColor(platform::Color::white());
    m_synClassBtn = makeSyncToClassButton();
    m_synClassBtn->setTag(kSyncTag);
    m_finishBtn = makeFinishButton();
    m_finishBtn->setTag(kFinishTag);
    m_line = platform::ui::View::make();
    m_line->setBackgroundColor(familyColor(kColorBorder));
    std::weak_ptr<FinishingTableViewCell> weak = std::static_pointer_cast<FinishingTableViewCell>(shared_from_this());
    for (const auto& button : {m_synClassBtn, m_finishBtn}) {
        button->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control& sender) {
            if (auto self = weak.lock())
                self->buttonClick(static_cast<platform::ui::Button&>(sender));
        });
        contentView()->addSubview(button);
    }
    contentView()->addSubview(m_line);
}

void FinishingTableViewCell::setModel(const FamilyActiveModel& record)
{
    // The sync switch is not touched, so a reused cell keeps the state it last had.
    setFinishButtonTitle(*m_finishBtn, record.hasHomework());
}

void FinishingTableViewCell::buttonClick(platform::ui::Button& sender)
{
    if (m_click)
        m_click(sender.tag(), sender);
}

void FinishingTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    m_synClassBtn->setFrame({15, 7, 150, 31});
    m_finishBtn->setFrame({width - 15 - 90, 7, 90, 31});
    // The line takes the last point of the row, at 44 of 45.
    m_line->setFrame({0, kRowHeight - 1, width, 1});
}

}
