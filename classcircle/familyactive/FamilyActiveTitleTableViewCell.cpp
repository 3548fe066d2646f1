/*
 * Builds and fills the detail screen's title row. The parts are made once per cell, and each
 * layout record then sets their text and frames. A tap on the course button comes back through
 * courseBtnClick to the block the owner has set.
 */
#include "classcircle/familyactive/FamilyActiveTitleTableViewCell.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"

namespace vq {

FamilyActiveTitleTableViewCell::FamilyActiveTitleTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier)
{
}

std::shared_ptr<FamilyActiveTitleTableViewCell> FamilyActiveTitleTableViewCell::cellWithTableView(platform::ui::TableView& table)
{
    // The cast gives null when no spare cell is available as well as for one of another class;
    // both lead to a new cell.
    if (auto cell = std::dynamic_pointer_cast<FamilyActiveTitleTableViewCell>(table.dequeueReusableCell(kCellFamilyActiveTitle)))
        return cell;
    auto cell = std::make_shared<FamilyActiveTitleTableViewCell>(kCellFamilyActiveTitle);
    cell->setBackgroundColor(platform::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    // Cannot move into the constructor: setupView calls shared_from_this, which needs a shared_ptr
    // that already owns the cell.
    cell->setupView();
    return cell;
}

void FamilyActiveTitleTableViewCell::setupView()
{
    std::weak_ptr<FamilyActiveTitleTableViewCell> weak = std::static_pointer_cast<FamilyActiveTitleTableViewCell>(shared_from_this());
    m_text = FamilyActivityText::make([weak] {
        if (auto self = weak.lock())
            self->courseBtnClick();
    });
    m_bgView = platform::ui::View::make();
    m_bgView->setBackgroundColor(familyColor(kColorBackground));
    m_text.addTo(*contentView());
    contentView()->addSubview(m_bgView);
}

void FamilyActiveTitleTableViewCell::setFamilyDetailFrame(const FamilyDetailFrame& frame)
{
    // Stored first, so the text, the frames and a later tap all draw on the same record.
    m_frame = frame;
    const auto& record = m_frame.activeModel();
    m_text.fill(record, m_frame);
    m_bgView->setFrame(m_frame.bgViewF);
}

void FamilyActiveTitleTableViewCell::courseBtnClick()
{
    if (m_linkBlock)
        m_linkBlock(m_frame.activeModel());
}

}
