/*
 * Builds the list's activity row and fills it from a precomputed frame record. A new cell gets its
 * card, header, text and footer once; after that, setFamilyActiveFrame() only moves and refills
 * them, which lets a cell serve one entry after another. The cell keeps the record, and a tap on
 * the course link reads the course from it.
 */
#include "classcircle/familyactive/FamilyActiveTableViewCell.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/HandInButtons.h"
#include "classcircle/familyactive/Keys.h"
#include "kit/ImageNamed.h"

namespace vq {

FamilyActiveTableViewCell::FamilyActiveTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier)
{
}

std::shared_ptr<FamilyActiveTableViewCell> FamilyActiveTableViewCell::cellWithTableView(platform::ui::TableView& table)
{
    // A dequeued cell already has its subviews, so it skips the setup below and keeps the former
    // entry's content until it gets a new frame record.
    if (auto cell = std::dynamic_pointer_cast<FamilyActiveTableViewCell>(table.dequeueReusableCell(kCellFamilyActive)))
        return cell;
    auto cell = std::make_shared<FamilyActiveTableViewCell>(kCellFamilyActive);
    cell->setBackgroundColor(platform::Color::clear());
    cell->contentView()->setBackgroundColor(platform::Color::clear());
    cell->setSelectionStyle(SelectionStyle::None);
    // The header step comes first because it creates the background view to which the other two
    // add their parts. The type mark is added last and so lies above the card.
    cell->setupHeader();
    cell->setupContent();
    cell->setupFooter();
    cell->m_typeImageView = platform::ui::ImageView::make(imageWithName(std::string(kImageTypeMark)));
    cell->contentView()->addSubview(cell->m_typeImageView);
    return cell;
}

void FamilyActiveTableViewCell::setupHeader()
{
    m_backGroundView = platform::ui::View::make();
    m_backGroundView->setCornerRadius(5);
    // The header and footer bands are as wide as the screen while the card is 20 points narrower;
    // clipping cuts off what sticks out.
    m_backGroundView->setClipsToBounds(true);
    m_backGroundView->setBorderWidth(1);
    m_backGroundView->setBorderColor(familyColor(kColorBorder));
    m_backGroundView->setBackgroundColor(platform::Color::white());
    contentView()->addSubview(m_backGroundView);
    m_headerView = FamilyActiveHeaderView::headerView();
    m_backGroundView->addSubview(m_headerView);
}

void FamilyActiveTableViewCell::setupContent()
{
    m_middleView = platform::ui::View::make();
    m_middleView->setBackgroundColor(familyColor("#FFFFFF"));
    m_backGroundView->addSubview(m_middleView);
    // shared_from_this() fails inside a constructor, which is why the factory runs the setup after
    // make_shared.
    std::weak_ptr<FamilyActiveTableViewCell> weak = std::static_pointer_cast<FamilyActiveTableViewCell>(shared_from_this());
    m_text = FamilyActivityText::make([weak] {
        if (auto self = weak.lock())
            self->courseBtnClick();
    });
    m_text.addTo(*m_middleView);
}

void FamilyActiveTableViewCell::setupFooter()
{
    m_footerView = FamilyActiveFooterView::footerView();
    m_backGroundView->addSubview(m_footerView);
}

void FamilyActiveTableViewCell::setFamilyActiveFrame(const FamilyActiveFrame& frame)
{
    // The record is copied and `entry` refers to the copy, so a later tap does not depend on the
    // caller's argument still existing.
    m_frame = frame;
    const auto& entry = m_frame.familyActiveModel();
    m_headerView->setFrame(m_frame.headerViewF);
    m_headerView->fill(entry);
    m_typeImageView->setFrame(m_frame.imageViewF);
    m_text.fill(entry, m_frame);
    m_middleView->setFrame(m_frame.middleViewF);
    // Set on every fill, for both cases, since a reused cell still carries the former entry's
    // title.
    setFinishButtonTitle(*m_footerView->finishBtn(), entry.hasHomework());
    m_footerView->setFrame(m_frame.toolbarF);
    m_backGroundView->setFrame(m_frame.backGroundViewF);
}

void FamilyActiveTableViewCell::courseBtnClick()
{
    const auto& entry = m_frame.familyActiveModel();
    // Checking hasCourse() first keeps the access to element 0 valid; only the first course is
    // reported.
    if (entry.hasCourse() && m_linkBlock)
        m_linkBlock((*entry.courses)[0]);
}

}
